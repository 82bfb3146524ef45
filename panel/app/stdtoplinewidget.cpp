/*
 * Builds the tool line above the pages and turns clicks on it into changeContentWidget and
 * presetRequested signals. A click only asks for a page; onContentWidgetActivated marks the one
 * that was activated. Pages come in through addContentFrame, as a button or as an entry of the
 * drop-down list, and carry their kind as an int. The button texts depend on the width of the
 * button area and are fitted again when it is resized, a button is added or a button's page is
 * activated. The model's messages go to the logger, and the last one is remembered for
 * clearMessage.
 */
#include "app/stdtoplinewidget.h"

#include "base/icontentwidget.h"
#include "base/storedenum.h"
#include "controls/dropdownlistwidget.h"
#include "controls/statuswidget.h"
#include "engine/instrumentmodel.h"
#include "pages/grid_widget_creator.h"

#include <logger.h>

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QListWidgetItem>
#include <QPair>
#include <QPushButton>

#include <algorithm>

StdTopLineWidget::StdTopLineWidget(QWidget *mainWindow, QWidget *parent)
    : QWidget(parent), IToolBarWidget(StdTopLineToolBar), m_mainWindow(mainWindow)
{
    setupWidgets();
}

QWidget *StdTopLineWidget::widget()
{
    return this;
}

void StdTopLineWidget::setupWidgets()
{
    // Constructing the layout with this installs it, so layout() is valid when
    // createControlsWidget hands it on. That call also comes before the addWidget calls, because
    // the order of insertion is the order from left to right.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    createControlsWidget();
    // Stretch 8 to 1 gives the page buttons most of the spare width; the other-pages area, with 0,
    // takes none of it while the others can grow.
    layout->addWidget(createPageButtonArea(), 8);
    layout->addWidget(createOtherPagesArea(), 0);
    layout->addWidget(createPresetArea(), 1);
}

void StdTopLineWidget::createControlsWidget()
{
    m_statusWidget = new StatusWidget(this);
    m_statusWidget->placeButton(m_mainWindow, this, layout());
    // The creator puts its add-graph button into this line's layout.
    m_gridWidgetCreator = new GridWidgetCreator(m_mainWindow, this);
}

QWidget *StdTopLineWidget::createPageButtonArea()
{
    m_pageButtonArea = new QWidget(this);
    m_pageButtonArea->setObjectName("StdTopLineWidget_PageSelectionWidget");
    m_pageButtonLayout = new QHBoxLayout(m_pageButtonArea);
    m_pageButtonLayout->setContentsMargins(0, 0, 0, 0);
    // The area may be narrower than all titles: fitPageButtons then shows icons.
    m_pageButtonArea->installEventFilter(this);
    return m_pageButtonArea;
}

QWidget *StdTopLineWidget::createOtherPagesArea()
{
    m_otherPagesArea = new QWidget(this);
    m_otherPagesArea->setObjectName("StdTopLineWidget_OtherPagesWidget");
    auto *layout = new QHBoxLayout(m_otherPagesArea);
    layout->setContentsMargins(0, 0, 0, 0);
    m_otherPagesButton = new QPushButton(m_otherPagesArea);
    m_otherPagesButton->setObjectName("StdTopLineWidget_OtherPagesButton");
    m_otherPagesButton->setToolTip(tr("Show additional pages"));
    layout->addWidget(m_otherPagesButton);
    connect(m_otherPagesButton, &QPushButton::clicked, this, &StdTopLineWidget::showOtherPages);

    // A child of the main window, not of this line, so that it can drop down over the page without
    // being clipped to the line's height.
    m_otherPagesList = new DropDownListWidget(m_mainWindow);
    m_otherPagesList->setObjectName("StdTopLineWidget_OtherPagesListWidget");
    // The list has a fixed width: long page titles wrap instead of scrolling sideways.
    m_otherPagesList->setWordWrap(true);
    m_otherPagesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_otherPagesList->hide();
    connect(m_otherPagesList, &QListWidget::itemClicked, this, &StdTopLineWidget::onOtherPageClicked);
    return m_otherPagesArea;
}

QWidget *StdTopLineWidget::createPresetArea()
{
    auto *area = new QWidget(this);
    area->setObjectName("StdTopLineWidget_PresetButtonWidget");
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_presetButton = new QPushButton(tr("Preset"), area);
    m_presetButton->setObjectName("GreenButton");
    layout->addWidget(m_presetButton);
    return area;
}

void StdTopLineWidget::showOtherPages()
{
    // Lower-left corner of the button, in main-window coordinates.
    QPoint corner = m_otherPagesButton->pos();
    // The button's position is relative to its area, so the area's own offset is added. With the
    // button at (0, 0), the area at (700, 10) and a button height of 30, the list opens at (700,
    // 40).
    if (m_mainWindow)
        corner += m_otherPagesArea->mapTo(m_mainWindow, QPoint(0, 0));
    corner.ry() += m_otherPagesButton->height();
    m_otherPagesList->move(corner);
    m_otherPagesList->setFixedSize(otherPagesListWidth, otherPagesListHeight);
    m_otherPagesList->show();
    // Other children of the main window may lie above the list in the stacking order.
    m_otherPagesList->raise();
}

void StdTopLineWidget::onOtherPageClicked(QListWidgetItem *item)
{
    m_otherPagesList->hide();
    // The kind was stored in the item by addContentFrame; a null item or a value that gives no
    // kind only closes the list.
    if (const auto type = item ? enumFromStored<ContentWidgetType>(item->data(Qt::UserRole)) : std::nullopt)
        emit changeContentWidget(*type);
}

void StdTopLineWidget::setModel(InstrumentModel *model)
{
    // The first model stays for good: a null or a second one is ignored, so no signal is connected
    // twice.
    if (m_model || !model)
        return;
    m_model = model;
    connect(m_presetButton, &QPushButton::clicked, this, &StdTopLineWidget::presetRequested);
    // The model may speak from the thread pool.
    connect(m_model, &InstrumentModel::setMessage, this, &StdTopLineWidget::setMessage, Qt::QueuedConnection);
    connect(m_model, &InstrumentModel::setStopNotice, this, &StdTopLineWidget::setStopNotice,
            Qt::QueuedConnection);
    connect(m_model, &InstrumentModel::clearMessage, this, &StdTopLineWidget::clearMessage,
            Qt::QueuedConnection);
}

void StdTopLineWidget::addContentFrame(IContentWidget *page, bool asOtherPage)
{
    m_pages.append(page);
    if (!page) {
        Logger::instance().critical("Widget is nullptr", LOGGER_LOCATION);
        return;
    }
    const int type = static_cast<int>(page->contentWidgetType());
    if (asOtherPage) {
        auto *item = new QListWidgetItem(QIcon(page->widgetIconPath()), page->widgetTitle());
        // onOtherPageClicked reads the kind back from this role, as onPageButtonClicked does from
        // the button's property.
        item->setData(Qt::UserRole, type);
        // The list owns the item from here on; m_otherPageItems only refers to it.
        m_otherPagesList->addItem(item);
        m_otherPageItems.insert(type, item);
        return;
    }
    auto *button = new QPushButton(QIcon(page->widgetIconPath()), page->widgetTitle(), m_pageButtonArea);
    button->setObjectName("PageName");
    button->setCheckable(true);
    // Both titles are kept as properties because the button's text may be a shortened one, from
    // which the full title could not be restored.
    button->setProperty(pageTypeProperty, type);
    button->setProperty(pageTitleProperty, page->widgetTitle());
    button->setProperty(pageShortTitleProperty, page->widgetShortTitle());
    m_pageButtonLayout->addWidget(button);
    m_pageButtons.insert(type, button);
    connect(button, &QPushButton::clicked, this, &StdTopLineWidget::onPageButtonClicked);
    // The new button raises the least width of the area, and the texts of the earlier buttons may
    // have to shrink to make room for it.
    updatePageButtonAreaMinimum();
    fitPageButtons();
}

// Gives the width the button would ask for with this text, whatever it shows now. Polishing comes
// first, since a style sheet that is not yet applied would give a wrong size hint.
int StdTopLineWidget::pageButtonWidth(QPushButton *button, const QString &text) const
{
    button->ensurePolished();
    if (button->text() == text)
        return button->sizeHint().width();
    // Measured on a twin that is never shown: the button itself keeps its text.
    QPushButton twin(button->icon(), text, m_pageButtonArea);
    twin.setObjectName(button->objectName());
    twin.setCheckable(true);
    twin.setIconSize(button->iconSize());
    twin.ensurePolished();
    return twin.sizeHint().width();
}

QString StdTopLineWidget::shortestTitle(const QString &title)
{
    // The first letter tells the pages apart; the ellipsis says that more follows.
    return title.left(1) + QChar(0x2026);
}

void StdTopLineWidget::updatePageButtonAreaMinimum()
{
    // Room for the current page's short title and the shortest title of each other page:
    // a button with text is never narrower than the style allows, so a smaller share would
    // squeeze the current title too.
    int shortest = 0;
    int widestExtra = 0;
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        const QString title = button->property(pageShortTitleProperty).toString();
        const int least = pageButtonWidth(button, shortestTitle(title));
        shortest += least + m_pageButtonLayout->spacing();
        widestExtra = qMax(widestExtra, pageButtonWidth(button, title) - least);
    }
    m_pageButtonArea->setMinimumWidth(shortest + widestExtra);
}

namespace {
// Extra width in pixels that must be free before longer titles come back.
constexpr int titleLevelHysteresis = 24;
// Room between a page button's icon and its title.
constexpr int titleGap = 6;
} // namespace

// Counts one spacing for each button, the last included, so the sum is one spacing more than the
// gaps between them.
int StdTopLineWidget::pageButtonsWidth(const char *titleProperty) const
{
    int width = 0;
    for (QPushButton *button : qAsConst(m_pageButtons))
        width += pageButtonWidth(button, button->property(titleProperty).toString()) +
                 m_pageButtonLayout->spacing();
    return width;
}

StdTopLineWidget::TitleLevel StdTopLineWidget::titleLevelFor(int width) const
{
    // Indexed by TitleLevel: WholeTitles is 0 and ShortTitles is 1. CutTitles has no entry, and
    // both loops stop before reading one.
    const int needed[] = {pageButtonsWidth(pageTitleProperty), pageButtonsWidth(pageShortTitleProperty)};
    int level = WholeTitles;
    while (level < CutTitles && needed[level] > width)
        ++level;
    // Back to longer titles only with a margin: the new texts change the line's layout, and
    // the buttons should not switch to and fro.
    while (level < m_titleLevel && needed[level] + titleLevelHysteresis > width)
        ++level;
    return TitleLevel(level);
}

void StdTopLineWidget::cutTitles(QHash<QPushButton *, QString> &texts, int width) const
{
    // The current page keeps its text and the others share the rest: a text that fits an
    // equal share stays whole and leaves what it does not need to the longer ones, which
    // are cut to fit.
    const int spacing = m_pageButtonLayout->spacing();
    // With width 300, spacing 6, a current button of 100 and others of 50 and 150, rest starts at
    // 194. The first share is 194 / 2 - 6 = 91, so 50 stays whole and rest becomes 138. The second
    // share is 132, so the button of 150 is cut to that.
    int rest = width;
    QList<QPair<int, QPushButton *>> others;
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        const int textWidth = pageButtonWidth(button, texts.value(button));
        if (button->isChecked())
            rest -= textWidth + spacing;
        else
            others.append({textWidth, button});
    }
    // Narrowest first: what a short text leaves over is then known before the longer ones get
    // their share. In another order a long text could be cut although there was room for it.
    std::sort(others.begin(), others.end(),
              [](const QPair<int, QPushButton *> &a, const QPair<int, QPushButton *> &b) {
                  return a.first < b.first;
              });
    for (int i = 0; i < others.size(); ++i) {
        QPushButton *button = others[i].second;
        // The divisor counts the buttons still to be served, this one included, so it never
        // reaches zero. The share itself can become negative in a very narrow line.
        const int share = rest / (others.size() - i) - spacing;
        const int given = qMin(others[i].first, share);
        rest -= given + spacing;
        if (given >= others[i].first)
            continue;
        const QString text = texts.value(button);
        // The width without text stands for icon and frame; what remains after the gap is for the
        // letters. It is held at zero or more for elidedText.
        const int room = given - pageButtonWidth(button, QString()) - titleGap;
        QString cut = button->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, room));
        // Eliding may leave only the ellipsis or nothing, which would not tell the pages apart.
        // This floor can make the button wider than its share; the area's minimum width reserves
        // room for such titles.
        if (cut.size() < shortestTitle(text).size())
            cut = shortestTitle(text);
        texts.insert(button, cut);
    }
}

void StdTopLineWidget::fitPageButtons()
{
    const int width = m_pageButtonArea->width();
    // Must come before the texts are chosen, and replaces the old level that titleLevelFor has
    // just compared with.
    m_titleLevel = titleLevelFor(width);
    const char *shown = m_titleLevel == WholeTitles ? pageTitleProperty : pageShortTitleProperty;
    QHash<QPushButton *, QString> texts;
    for (QPushButton *button : qAsConst(m_pageButtons))
        texts.insert(button, button->property(shown).toString());
    if (m_titleLevel == CutTitles)
        cutTitles(texts, width);
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        const QString title = button->property(pageTitleProperty).toString();
        const QString text = texts.value(button);
        if (button->text() != text)
            button->setText(text);
        // An empty tool tip removes one left from an earlier, narrower fit.
        button->setToolTip(text == title ? QString() : title);
    }
}

bool StdTopLineWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageButtonArea && event->type() == QEvent::Resize)
        fitPageButtons();
    // The event is only observed, not consumed, so the area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void StdTopLineWidget::onPageButtonClicked()
{
    // One slot serves all page buttons; sender() tells which was clicked. The click has already
    // toggled that checkable button, and onContentWidgetActivated sets the checks of all of them.
    const QObject *button = sender();
    if (const auto type =
            button ? enumFromStored<ContentWidgetType>(button->property(pageTypeProperty)) : std::nullopt)
        emit changeContentWidget(*type);
}

// Keeps the marking on one side, buttons or list. A kind found in neither leaves both as they
// were.
void StdTopLineWidget::onContentWidgetActivated(ContentWidgetType type)
{
    const int key = static_cast<int>(type);
    if (m_pageButtons.contains(key)) {
        for (auto it = m_pageButtons.cbegin(); it != m_pageButtons.cend(); ++it)
            it.value()->setChecked(it.key() == key);
        m_otherPagesList->clearSelection();
        // cutTitles spares the checked button, so the texts depend on which page is current and
        // the checks must be set first.
        fitPageButtons();
    } else if (m_otherPageItems.contains(key)) {
        m_otherPagesList->setCurrentItem(m_otherPageItems.value(key));
        for (QPushButton *button : qAsConst(m_pageButtons))
            button->setChecked(false);
    }
}

void StdTopLineWidget::showPresetButton(bool show)
{
    m_presetButton->setVisible(show);
}

void StdTopLineWidget::enableAddGridWidgetButton(bool enable)
{
    if (m_gridWidgetCreator && m_gridWidgetCreator->addWidgetButton())
        m_gridWidgetCreator->addWidgetButton()->setEnabled(enable);
}

GridWidgetCreator *StdTopLineWidget::gridWidgetCreator() const
{
    return m_gridWidgetCreator;
}

void StdTopLineWidget::setMessage(const QString &text)
{
    if (!text.isEmpty()) {
        // An empty text leaves the remembered message in place, so clearMessage can still find it.
        m_modelMessage = text;
        Logger::instance().logUserMessage(text, 2, 0, QString());
    }
    qDebug().noquote() << "ERROR " + text;
}

void StdTopLineWidget::setStopNotice(const QString &text)
{
    if (text.isEmpty())
        return;
    // Shares m_modelMessage with setMessage, so clearMessage takes a notice away just as it does
    // an error; the notice is logged as information.
    m_modelMessage = text;
    Logger::instance().logUserMessage(text, LoggerUserMessageType::Information, 0, QString());
}

void StdTopLineWidget::clearMessage()
{
    auto *panel =
        m_statusWidget ? qobject_cast<StatusDisplayWidget *>(m_statusWidget->statusDisplayWidget()) : nullptr;
    // The text decides: if the panel shows something other than the remembered message, it stays
    // open. The message is forgotten in either case, so a second call hides nothing.
    if (panel && !m_modelMessage.isEmpty() && panel->text() == m_modelMessage)
        panel->hide();
    m_modelMessage.clear();
}

void StdTopLineWidget::onContentWidgetTypeChanged(ContentWidgetType newWidgetType,
                                                  ContentWidgetType /*previous*/)
{
    if (newWidgetType == InstrumentSelectionContent)
        return;
    // The logger is given this line's status widget, then whatever was left open over the previous
    // page is closed.
    Logger::instance().setStatusWidget(m_statusWidget);
    if (m_gridWidgetCreator)
        m_gridWidgetCreator->hide();
    m_otherPagesList->hide();
    m_statusWidget->hide();
}

QPushButton *StdTopLineWidget::pageButton(ContentWidgetType type) const
{
    // Gives nullptr for a kind without a button, such as one added to the list; otherPageItem does
    // the same for kinds outside the list.
    return m_pageButtons.value(static_cast<int>(type));
}

QListWidgetItem *StdTopLineWidget::otherPageItem(ContentWidgetType type) const
{
    return m_otherPageItems.value(static_cast<int>(type));
}

DropDownListWidget *StdTopLineWidget::otherPagesList() const
{
    return m_otherPagesList;
}

QPushButton *StdTopLineWidget::otherPagesButton() const
{
    return m_otherPagesButton;
}

QPushButton *StdTopLineWidget::presetButton() const
{
    return m_presetButton;
}

StatusWidget *StdTopLineWidget::statusWidget() const
{
    return m_statusWidget;
}
