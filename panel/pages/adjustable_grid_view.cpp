/*
 * Arranges graph frames in a fixed number of rows and lets the user swap two graphs by dragging a
 * frame's header. Every added frame goes through putIntoRow(), which installs this object as its
 * event filter. The filter notes the pressed frame, starts the drag on the next move and, on a
 * drop, exchanges the graphs while the frames keep their places. These steps share m_draggedFrame,
 * m_targetFrame and m_dragStartPoint. Closing a frame takes it out of its row and, if it was the
 * last, may raise a stop notice.
 */
#include "pages/adjustable_grid_view.h"

#include "base/igridviewwidget.h"
#include "engine/instrumentmodel.h"
#include "engine/restarter.h"
#include "pages/grid_view_frame.h"

#include <logger.h>

#include <QDataStream>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

AdjustableGridView::AdjustableGridView(int rows, const QString &name, QWidget *parent)
    : QWidget(parent), m_rowCount(rows)
{
    setObjectName(QString("AdjustableGridView_%1").arg(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < rows; ++i) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        m_layout->addLayout(row, 0);
        m_rows.append(row);
    }
}

// Ties go to the upper row, since only a strictly smaller count wins: counts 2, 1, 1 give row 1.
// With no rows at all the result is still 0, so the caller must check for that first.
int AdjustableGridView::leastFilledRow() const
{
    int best = 0;
    for (int i = 1; i < m_rows.size(); ++i) {
        if (m_rows[i]->count() < m_rows[best]->count())
            best = i;
    }
    return best;
}

QHBoxLayout *AdjustableGridView::rowOf(GridViewFrame *frame) const
{
    for (QHBoxLayout *row : m_rows) {
        if (row->indexOf(frame) >= 0)
            return row;
    }
    return nullptr;
}

// True means "do not add". That is why a null frame also returns true: both addWidget() overloads
// then stop at once.
bool AdjustableGridView::isPlaced(GridViewFrame *frame) const
{
    if (!frame) {
        Logger::instance().critical("Widget is nullptr", LOGGER_LOCATION);
        return true;
    }
    if (rowOf(frame)) {
        Logger::instance().info(
            QString("GridViewFrame %1 is already placed to AdjustableGridView").arg(frame->objectName()),
            LOGGER_LOCATION);
        return true;
    }
    return false;
}

void AdjustableGridView::addWidget(GridViewFrame *frame)
{
    if (isPlaced(frame) || m_rows.isEmpty())
        return;
    putIntoRow(frame, m_rows.at(leastFilledRow()));
}

// A negative row means that the least filled row is chosen. With three rows, 0 to 2 are accepted
// and 3 is logged and ignored.
void AdjustableGridView::addWidget(GridViewFrame *frame, int row)
{
    if (row < 0) {
        addWidget(frame);
        return;
    }
    if (isPlaced(frame))
        return;
    if (row >= m_rowCount) {
        Logger::instance().critical(
            QString("Can't add GridViewFrame to row: %1 - max row count exceeded").arg(row), LOGGER_LOCATION);
        return;
    }
    putIntoRow(frame, m_rows.at(row));
}

void AdjustableGridView::putIntoRow(GridViewFrame *frame, QHBoxLayout *row)
{
    if (!row) {
        Logger::instance().critical("Layout is nullptr!", LOGGER_LOCATION);
        return;
    }
    if (!frame) {
        Logger::instance().critical("WidgetFrame is nullptr!", LOGGER_LOCATION);
        return;
    }
    frame->setParent(this);
    // Routes the frame's mouse and drag events to eventFilter(); together with setAcceptDrops()
    // this makes the frame both a source and a target of drags.
    frame->installEventFilter(this);
    frame->setAcceptDrops(true);
    // The equal stretch of 1 lets the frames of a row share its width evenly, as far as their size
    // limits allow.
    row->addWidget(frame, 1);
    frame->show();
    if (IGridViewWidget *graph = frame->frameWidget())
        graph->setGridWidgetContainer(this);
    // removeWidget() does not disconnect the signal, so a frame that is added again would
    // otherwise be connected twice and handled twice per close.
    connect(frame, &GridViewFrame::gridViewFrameCloseRequested, this,
            &AdjustableGridView::onGridWidgetCloseRequested, Qt::UniqueConnection);
    ++m_frameCount;
}

// Undoes the placement but does not delete the frame: it ends up without a parent, and whoever
// holds it must take care of it. Returns false, with nothing changed, for null or for a frame that
// is in none of the rows.
bool AdjustableGridView::removeWidget(GridViewFrame *frame)
{
    if (!frame) {
        Logger::instance().critical("Widget is nullptr", LOGGER_LOCATION);
        return false;
    }
    QHBoxLayout *row = rowOf(frame);
    if (!row) {
        Logger::instance().critical(QString("Layout for widget: %1 - ain't found!").arg(frame->objectName()),
                                    LOGGER_LOCATION);
        return false;
    }
    row->removeWidget(frame);
    frame->removeEventFilter(this);
    frame->setParent(nullptr);
    // A drag in progress must not keep pointing at a frame that has left the view.
    if (m_draggedFrame == frame || m_targetFrame == frame)
        clearDrag();
    --m_frameCount;
    return true;
}

void AdjustableGridView::onGridWidgetCloseRequested(GridViewFrame *frame)
{
    // Fetched before the removal and kept in a local, because the frame is not touched again after
    // gridWidgetClosed, whose receivers may destroy it.
    InstrumentModel *model =
        frame && frame->frameWidget() ? frame->frameWidget()->instrumentModel() : nullptr;
    // Read before the Restarter gets the model, so it tells whether a measurement ran or was about
    // to run when the close was requested. It is false without a model, which also guards the use
    // of model below.
    const bool measuring = model && (model->isStarted() || model->isStartPending());
    Restarter restarter;
    restarter.setModel(model);
    removeWidget(frame);
    emit gridWidgetClosed(frame);
    // Closing the last graph leaves the measurement stopped: the operator reads why, and how
    // to go on, until he closes the notice or starts again.
    if (m_frameCount <= 0) {
        restarter.reset();
        if (measuring)
            emit model->setStopNotice(
                tr("The measurement stopped: the page has no graph left. Add one with \"+\", then press "
                   "Start (F5)."));
    }
}

// Only the graphs change places; rows, columns and frames stay as they are. It relies on
// setFrameWidget() handing back the graph that the second frame held before.
void AdjustableGridView::switchWidgets(GridViewFrame *first, GridViewFrame *second)
{
    if (!first || !second)
        return;
    // A frame dropped on itself has nothing to swap, but its header must still leave the moving
    // state.
    if (first == second) {
        first->setHeaderBeeingMoved(false);
        return;
    }
    IGridViewWidget *secondsGraph = second->setFrameWidget(first->frameWidget());
    first->setFrameWidget(secondsGraph);
}

// The frames come row by row from the top, and within a row in layout order.
QList<GridViewFrame *> AdjustableGridView::getFrameWidgets() const
{
    QList<GridViewFrame *> frames;
    for (QHBoxLayout *row : m_rows) {
        for (int i = 0; i < row->count(); ++i) {
            QWidget *widget = row->itemAt(i) ? row->itemAt(i)->widget() : nullptr;
            auto *frame = qobject_cast<GridViewFrame *>(widget);
            if (!frame) {
                Logger::instance().warning(QString("Widget is not a gridViewFrame: %1")
                                               .arg(widget ? widget->objectName() : QString("nullptr")),
                                           LOGGER_LOCATION);
                continue;
            }
            frames.append(frame);
        }
    }
    return frames;
}

int AdjustableGridView::count() const
{
    return m_frameCount;
}

// Maps the row number, as a string, to the list of graph types in that row. Two graphs in row 0
// and none in row 1 give only the key "0" with two numbers. Skipped items leave no gap in the
// list, so a position in it equals the layout column only when nothing was skipped.
QHash<QString, QVariant> AdjustableGridView::widgetPlacementData() const
{
    QHash<QString, QVariant> placement;
    for (int rowIndex = 0; rowIndex < m_rows.size(); ++rowIndex) {
        QHBoxLayout *row = m_rows.at(rowIndex);
        QVariantList types;
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem *item = row->itemAt(i);
            if (!item) {
                Logger::instance().warning("Item is nullptr!", LOGGER_LOCATION);
                continue;
            }
            auto *frame = qobject_cast<GridViewFrame *>(item->widget());
            if (!frame) {
                Logger::instance().warning("Layout item is not a GridViewFrame!", LOGGER_LOCATION);
                continue;
            }
            if (!frame->frameWidget()) {
                Logger::instance().critical("Frame's widget is nullptr!", LOGGER_LOCATION);
                continue;
            }
            types.append(static_cast<int>(frame->frameWidget()->gridWidgetType()));
        }
        if (!types.isEmpty())
            placement.insert(QString::number(rowIndex), types);
    }
    return placement;
}

// Returns row and column, both counted from 0, or {-1, -1} for null and for a frame that is not
// placed.
std::pair<int, int> AdjustableGridView::gridWidgetPlaceCoords(GridViewFrame *frame) const
{
    if (!frame) {
        Logger::instance().critical("Widget is nullptr", LOGGER_LOCATION);
        return {-1, -1};
    }
    for (int rowIndex = 0; rowIndex < m_rows.size(); ++rowIndex) {
        const int column = m_rows.at(rowIndex)->indexOf(frame);
        if (column >= 0)
            return {rowIndex, column};
    }
    Logger::instance().info(QString("Layout for widget %1 - ain't found!").arg(frame->objectName()),
                            LOGGER_LOCATION);
    return {-1, -1};
}

void AdjustableGridView::clearDrag()
{
    m_draggedFrame = nullptr;
    m_targetFrame = nullptr;
    m_dragStartPoint = QPoint();
}

// Needs m_draggedFrame to be set; eventFilter() checks that before the call. The frame is rendered
// into a picture that follows the cursor.
void AdjustableGridView::startDrag()
{
    GridViewFrame *frame = m_draggedFrame;
    QImage image(frame->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        // A new QImage has undefined content, so Source mode overwrites every pixel with
        // transparency before the frame is drawn over it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(image.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QImage rendered(frame->size(), QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps the areas that the frame does not paint itself
        // transparent.
        frame->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
        painter.drawImage(0, 0, rendered);
    }
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << m_dragStartPoint;
    auto *mime = new QMimeData;
    mime->setData(kDragMimeType, payload);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(m_dragStartPoint);
    // Blocks until the drag ends. The drag and drop events reach eventFilter() meanwhile, so
    // m_draggedFrame may already be null when this returns.
    drag->exec(Qt::MoveAction);
    delete drag;
}

bool AdjustableGridView::acceptDragEvent(QEvent *event)
{
    // Valid for all three callers: Qt's drag enter and drag move events derive from QDropEvent.
    auto *dropEvent = static_cast<QDropEvent *>(event);
    if (!dropEvent->mimeData() || !dropEvent->mimeData()->hasFormat(kDragMimeType)) {
        dropEvent->ignore();
        return false;
    }
    // A drag that began in this view is forced to a move; one from elsewhere keeps the action its
    // source proposed.
    if (dropEvent->source() == this) {
        dropEvent->setDropAction(Qt::MoveAction);
        dropEvent->accept();
    } else {
        dropEvent->acceptProposedAction();
    }
    return true;
}

bool AdjustableGridView::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<GridViewFrame *>(watched);
    if (!frame)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *header = frame->headerFrame();
        if (header) {
            // Converts the press from frame to header coordinates, which assumes that the header
            // is a direct child of the frame. With the header at (0, 4), a press at (10, 9)
            // becomes (10, 5). A press outside the header starts no drag.
            const QPoint inHeader = mouse->pos() - header->pos();
            if (header->rect().contains(inHeader)) {
                m_draggedFrame = frame;
                m_dragStartPoint = inHeader;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_draggedFrame = nullptr;
        m_dragStartPoint = QPoint();
        break;
    case QEvent::MouseMove:
        // No minimum distance is required: the first move after a press in the header starts the
        // drag.
        if (m_draggedFrame)
            startDrag();
        break;
    case QEvent::DragEnter:
        acceptDragEvent(event);
        break;
    case QEvent::DragMove:
        // Updated on every move, so at the drop it names the last frame the cursor passed over.
        m_targetFrame = frame;
        acceptDragEvent(event);
        break;
    case QEvent::Drop:
        if (!acceptDragEvent(event)) {
            clearDrag();
            break;
        }
        // The swap needs both ends: the frame whose header was pressed and the frame under the
        // cursor.
        if (m_draggedFrame && m_targetFrame) {
            switchWidgets(m_draggedFrame, m_targetFrame);
            m_targetFrame = nullptr;
        }
        m_draggedFrame = nullptr;
        m_dragStartPoint = QPoint();
        break;
    default:
        break;
    }
    // The base filter returns false, so the frame still receives every event that was handled
    // here.
    return QWidget::eventFilter(watched, event);
}
