#include "controls/statusdisplaywidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int canvasMargin = 3;
constexpr int canvasSpacing = 3;
// The narrowest text a width limit leaves: a few words a line.
constexpr int minimumTextWidth = 160;
} // namespace

StatusDisplayWidget::StatusDisplayWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName("StatusDisplayWidget");
    // A plain QWidget subclass paints no style-sheet background without this, and the
    // themes' white text would then lie on the window's own light background.
    setAttribute(Qt::WA_StyledBackground, true);
    setup();
    connect(this, &StatusDisplayWidget::closeButtonClicked, this, &QWidget::hide);
}

void StatusDisplayWidget::setup()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The panel follows the size of its contents.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    m_canvas = new QWidget(this);
    m_canvas->setObjectName("CanvasWidget");
    auto *canvasLayout = new QHBoxLayout(m_canvas);
    canvasLayout->setContentsMargins(canvasMargin, canvasMargin, canvasMargin, canvasMargin);
    canvasLayout->setSpacing(canvasSpacing);
    canvasLayout->addLayout(setupStatusLabelLayout(), 1);
    canvasLayout->addLayout(setupCloseButtonLayout(), 0);
    outer->addWidget(m_canvas, 1);
}

QVBoxLayout *StatusDisplayWidget::setupStatusLabelLayout()
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    return layout;
}

QVBoxLayout *StatusDisplayWidget::setupCloseButtonLayout()
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    auto *closeButton = new QPushButton(this);
    m_closeButton = closeButton;
    closeButton->setObjectName("CloseButton");
    connect(closeButton, &QPushButton::clicked, this, &StatusDisplayWidget::closeButtonClicked);
    layout->addWidget(closeButton, 0);
    layout->addStretch();
    return layout;
}

QString StatusDisplayWidget::text() const
{
    return m_label->text();
}

void StatusDisplayWidget::setText(const QString &message)
{
    m_label->setText(message);
    fitLabelToText();
}

void StatusDisplayWidget::setWidthLimit(int panelWidth)
{
    const int chrome = 2 * canvasMargin + canvasSpacing + m_closeButton->sizeHint().width();
    const int limit = qBound(minimumTextWidth, panelWidth - chrome, static_cast<int>(maximumTextWidth));
    if (limit == m_textWidthLimit)
        return;
    m_textWidthLimit = limit;
    fitLabelToText();
}

void StatusDisplayWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const bool looksChanged = event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange;
    if (looksChanged && m_label)
        fitLabelToText();
}

void StatusDisplayWidget::showEvent(QShowEvent *event)
{
    fitLabelToText();
    QWidget::showEvent(event);
}

void StatusDisplayWidget::fitLabelToText()
{
    // A word-wrapping label guesses its own width and breaks even short texts; give it
    // the width the text needs in the label's own (style-sheet) font, up to the limit.
    m_label->ensurePolished();
    const QRect room(0, 0, m_textWidthLimit, QWIDGETSIZE_MAX);
    const int textWidth =
        m_label->fontMetrics().boundingRect(room, Qt::TextWordWrap, m_label->text()).width();
    const QMargins margins = m_label->contentsMargins();
    const int frame = margins.left() + margins.right() + 2 * m_label->margin();
    m_label->setFixedWidth(qMin(textWidth, m_textWidthLimit) + frame);
}

void StatusDisplayWidget::fitToContents()
{
    // Inner layout first: its size is what the outer, fixed-size layout gives the panel.
    m_canvas->layout()->activate();
    m_canvas->updateGeometry();
    layout()->activate();
}

QSize StatusDisplayWidget::sizeHint() const
{
    return minimumSizeHint();
}

QSize StatusDisplayWidget::minimumSizeHint() const
{
    // One line of the text in the panel's font, cut to the panel's width limit.
    QSize size = QFontMetrics(font()).boundingRect(text()).size();
    size.setWidth(qMin(size.width(), m_textWidthLimit));
    return size;
}
