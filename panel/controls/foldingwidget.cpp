/*
 * Ties a checkable title bar to a contents widget that is shown or hidden with it. The title's
 * toggled signal drives switchExpand(): unchecking hides the contents at once, while checking
 * emits the two signals and leaves the showing to onExpand(), which runs later from the event
 * loop. The title's check mark is the shared state that onExpand() reads again.
 */
#include "controls/foldingwidget.h"

#include "controls/collapsepanetitle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int titleStretch = 10;
}

FoldingWidget::FoldingWidget(const QString &title, QWidget *parent, QLayout *contents) : QWidget(parent)
{
    m_title = new CollapsePaneTitle(title, parent);
    m_contents = new QWidget(this);
    // Made open; the panel closes it when it joins (before any connection exists).
    m_title->setChecked(true);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_title, titleStretch);
    // Nesting the header in the installed main layout also reparents the title to this widget.
    m_mainLayout->addLayout(header, 0);
    setPopupLayout(contents);
    m_mainLayout->addWidget(m_contents, 0);

    connect(m_title, &QCheckBox::toggled, this, &FoldingWidget::switchExpand);
    connect(this, &FoldingWidget::expandSignal, this, &FoldingWidget::onExpand, Qt::QueuedConnection);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
}

void FoldingWidget::setPopupLayout(QLayout *layout)
{
    if (layout)
        m_contents->setLayout(layout);
}

QLayout *FoldingWidget::popupLayout() const
{
    return m_contents->layout();
}

void FoldingWidget::expand()
{
    m_title->setChecked(true);
}

bool FoldingWidget::autoCollapse() const
{
    return m_autoCollapse;
}

void FoldingWidget::setAutoCollapse(bool autoCollapse)
{
    m_autoCollapse = autoCollapse;
}

CollapsePaneTitle *FoldingWidget::title() const
{
    return m_title;
}

QWidget *FoldingWidget::contentsWidget() const
{
    return m_contents;
}

void FoldingWidget::collapse()
{
    m_title->setChecked(false);
    // setChecked(false) emits nothing when the title is already unchecked, so the contents are
    // hidden here as well.
    m_contents->hide();
}

void FoldingWidget::switchExpand(bool expanded)
{
    if (!expanded) {
        m_contents->hide();
        return;
    }
    // Direct listeners of collapseSignal have finished before expandSignal is even queued.
    emit collapseSignal();
    emit expandSignal();
}

void FoldingWidget::onExpand()
{
    // The folder may have been closed again before this queued call arrived.
    if (m_title->isChecked())
        m_contents->show();
}
