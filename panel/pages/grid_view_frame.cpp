/*
 * Builds the box around one graph and lets another graph take its place later. The constructor and
 * setFrameWidget both rely on createHeader and showInScrollArea, and setFrameWidget creates
 * whatever the constructor left out when it returned early. Frame and graph point at each other,
 * so setFrameWidget updates both sides. Mouse events of the header and the close button pass
 * through eventFilter, which keeps the drag flag and the cursor in step, while closing is only
 * requested by a signal.
 */
#include "pages/grid_view_frame.h"

#include "base/igridviewwidget.h"

#include <logger.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

GridViewFrame::GridViewFrame(IGridViewWidget *widget, QWidget *parent) : QFrame(parent), m_frameWidget(widget)
{
    setFrameShape(QFrame::NoFrame);
    // Both early returns leave the layout, header and scroll area null. title() and
    // setFrameWidget() allow for that, so a frame built without a graph can still be filled later.
    if (!widget) {
        Logger::instance().critical("Frame widget ain't set!", LOGGER_LOCATION);
        return;
    }
    QWidget *content = widget->gridWidget();
    const QString contentName = content ? content->objectName() : QString();
    // The name is taken once, from the first graph, and a later swap does not change it.
    setObjectName(
        QString("GridViewFrameForWidget_%1")
            .arg(contentName.isEmpty() ? gridWidgetTypeName(widget->gridWidgetType()) : contentName));
    if (!content) {
        Logger::instance().critical(
            QString("Grid widget ain't set for frame widget: %1").arg(widget->gridWidgetTitle()),
            LOGGER_LOCATION);
        return;
    }
    widget->setGridWidgetFrame(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    createHeader();
    m_layout->addWidget(m_header, 0);
    showInScrollArea(content);
}

void GridViewFrame::createHeader()
{
    m_header = new QFrame(this);
    m_header->setObjectName("GridViewFrame_HeaderFrame");
    m_header->setFrameStyle(QFrame::StyledPanel);
    m_header->setMinimumHeight(kHeaderHeight);
    m_header->setMaximumHeight(kHeaderHeight);
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(3, 3, 3, 3);
    m_title = new QLabel(m_frameWidget->gridWidgetTitle(), m_header);
    headerLayout->addWidget(m_title, 1);
    headerLayout->addStretch();
    m_closeButton = new QPushButton(m_header);
    m_closeButton->setObjectName("FrameCloseButton");
    m_closeButton->setMaximumWidth(kCloseButtonMaxWidth);
    headerLayout->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, &GridViewFrame::closeButtonClicked);
    // The button covers part of the header, so it is filtered as well: it shows an arrow while the
    // header around it shows an open hand.
    m_closeButton->installEventFilter(this);
    const bool visible = m_frameWidget->hasHeader();
    m_header->setVisible(visible);
    if (visible)
        m_header->installEventFilter(this);
}

// Uses a fresh scroll area for each content. setWidget makes the area's viewport the parent of the
// content, so a previous area is found two parents up, and an area owns its content until
// takeWidget releases it.
void GridViewFrame::showInScrollArea(QWidget *content)
{
    if (m_scrollArea) {
        // The old area may still hold the other graph's widget during a swap; the
        // second half of the swap moves it out before the event loop deletes the area.
        m_layout->removeWidget(m_scrollArea);
        m_scrollArea->deleteLater();
        m_scrollArea = nullptr;
    }
    // During a swap the content still sits in the other frame's scroll area; that area lets
    // go of it first, or both areas would keep resizing the same widget without end.
    if (auto *previousArea = content->parentWidget()
                                 ? qobject_cast<QScrollArea *>(content->parentWidget()->parentWidget())
                                 : nullptr)
        if (previousArea->widget() == content)
            previousArea->takeWidget();
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(content);
    m_layout->addWidget(m_scrollArea, 0);
    // A frame on screen does not show children added later by itself.
    m_scrollArea->show();
}

QWidget *GridViewFrame::headerFrame() const
{
    return m_header;
}

IGridViewWidget *GridViewFrame::frameWidget() const
{
    return m_frameWidget;
}

QString GridViewFrame::title() const
{
    return m_title ? m_title->text() : QString();
}

// A swap takes two calls. The first puts graph 2 into frame A: graph 1 loses its frame pointer and
// graph 2 now points at A. The second puts graph 1 into frame B, whose previous graph is graph 2;
// that one already points at A, so the comparison with this leaves its pointer alone.
IGridViewWidget *GridViewFrame::setFrameWidget(IGridViewWidget *widget)
{
    IGridViewWidget *previous = m_frameWidget;
    m_frameWidget = widget;
    if (previous && previous->gridWidgetFrame() == this)
        previous->setGridWidgetFrame(nullptr);
    // Ends a drag in progress. It runs after m_frameWidget has changed, so the new graph's
    // hasHeader() decides whether the cursor is reset.
    setHeaderBeeingMoved(false);
    // Null only detaches the graph: header, title text and scroll area stay as they are, and the
    // content is not moved out.
    if (!widget)
        return previous;
    widget->setGridWidgetFrame(this);
    if (!m_layout) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    if (!m_header) {
        createHeader();
        m_layout->insertWidget(0, m_header, 0);
    }
    if (QWidget *content = widget->gridWidget())
        showInScrollArea(content);
    m_title->setText(widget->gridWidgetTitle());
    const bool visible = widget->hasHeader();
    m_header->setVisible(visible);
    // The old and the new graph may differ in having a header, so the filter is dropped first and
    // put back only for a visible one.
    m_header->removeEventFilter(this);
    if (visible)
        m_header->installEventFilter(this);
    return previous;
}

bool GridViewFrame::isHeaderVisible() const
{
    return m_frameWidget ? m_frameWidget->hasHeader() : false;
}

void GridViewFrame::setHeaderBeeingMoved(bool moving)
{
    m_headerBeeingMoved = moving;
    if (m_frameWidget && m_frameWidget->hasHeader())
        setCursor(moving ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

void GridViewFrame::closeButtonClicked()
{
    emit gridViewFrameCloseRequested(this);
}

bool GridViewFrame::eventFilter(QObject *watched, QEvent *event)
{
    // During a drag the button's Enter and Leave events change nothing, so the closed hand stays.
    if (watched == m_closeButton && !m_headerBeeingMoved) {
        if (event->type() == QEvent::Enter)
            setCursor(Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            setCursor(Qt::OpenHandCursor);
    } else if (watched == m_header) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (!m_headerBeeingMoved)
                setCursor(Qt::OpenHandCursor);
            break;
        case QEvent::Leave:
            if (!m_headerBeeingMoved)
                setCursor(Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonPress:
            setHeaderBeeingMoved(true);
            break;
        case QEvent::MouseButtonRelease:
            setHeaderBeeingMoved(false);
            break;
        default:
            break;
        }
    }
    // The base implementation returns false, so the header and the button still receive their
    // events, clicks included.
    return QFrame::eventFilter(watched, event);
}
