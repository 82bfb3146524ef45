// The tool bars: page buttons and the other-pages list, the status widget handed to the
// logger on page switches, and the model's messages as error notices.
#include "fakepage.h"

#include "app/emptytoolbarwidget.h"
#include "app/stdtoplinewidget.h"
#include "controls/dropdownlistwidget.h"
#include "controls/statusdisplaywidget.h"
#include "controls/statuswidget.h"
#include "engine/instrumentmodel.h"
#include "qtwaits.h"
#include "startpage/instrumentselectiontoolbarwidget.h"

#include <logger.h>

#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The top line has taken the window's width once the window's layout has placed it, and only
// then has it fitted its titles; the new titles' own layout requests settle the buttons.
bool waitForLineToFill(QWidget &window, QWidget *topLine)
{
    // The vertical layout gives the line the full width inside its margins, so equal widths mean
    // the line has been placed. qWaitFor runs the event loop while it checks and returns false at
    // its timeout.
    const bool filled =
        QTest::qWaitFor([&] { return topLine->width() == window.layout()->contentsRect().width(); });
    // A null receiver delivers the pending layout requests of all objects now, not at some later
    // turn of the event loop. Without this, a caller could measure buttons still placed for their
    // former titles.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return filled;
}

// A shown window with the top line above an empty stretch. Three pages are added as buttons and
// two as entries of the other-pages list, so each test starts with both kinds. The window owns the
// line and the pages; the pointer to the line only borrows it.
class TopLineTest : public ::testing::Test
{
protected:
    TopLineTest()
    {
        // As the main window does: signal spies need the page kind by name.
        qRegisterMetaType<ContentWidgetType>("ContentWidgetType");
        m_window.resize(900, 600);
        auto *layout = new QVBoxLayout(&m_window);
        m_topLine = new StdTopLineWidget(&m_window, &m_window);
        layout->addWidget(m_topLine);
        layout->addStretch();
        for (ContentWidgetType type : {SpectrumContent, PhaseNoiseContent, IqContent})
            addPage(type, false);
        for (ContentWidgetType type : {CalibrationContent, SettingsContent})
            addPage(type, true);
        m_window.show();
        // EXPECT, because gtest's ASSERT macros return from the function and so cannot stand in a
        // constructor. A window that never shows marks the test as failed, but its body still
        // runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void addPage(ContentWidgetType type, bool asOtherPage)
    {
        auto *page = new FakePage(type, false, &m_window);
        // The page is a child of the window but in no layout. Left unhidden, it would appear with
        // the window and could lie over the line and take its clicks.
        page->hide();
        m_topLine->addContentFrame(page, asOtherPage);
    }

    // Finds the page buttons by their object name and keeps the checked ones. Tests compare the
    // whole list, so a second button left checked fails them as surely as a missing one.
    QList<QPushButton *> checkedButtons() const
    {
        QList<QPushButton *> checked;
        for (QPushButton *button : m_topLine->findChildren<QPushButton *>("PageName")) {
            if (button->isChecked())
                checked << button;
        }
        return checked;
    }

    QWidget m_window;
    StdTopLineWidget *m_topLine = nullptr;
};

// The text the status widget's message panel shows.
QString shownText(StatusWidget *statusWidget)
{
    // The cast gives null for a panel of another class. The text is then empty, and the caller's
    // comparison fails instead of the test crashing.
    auto *panel = qobject_cast<StatusDisplayWidget *>(statusWidget->statusDisplayWidget());
    return panel ? panel->text() : QString();
}

} // namespace

// Goes from narrow to wide, so it checks both that titles are shortened and that they come back
// whole. The current page is the middle one, so a line that only favoured its first or last button
// would fail.
TEST_F(TopLineTest, ANarrowLineShortensTheOtherTitlesAndKeepsTheCurrentOne)
{
    m_topLine->onContentWidgetActivated(PhaseNoiseContent);

    const struct
    {
        // The narrow width is taken from the line's own minimum, not a fixed number, so it follows
        // the font and style in use. It is computed once, before the first resize.
        int width;
        bool compact;
    } cases[] = {{m_topLine->minimumSizeHint().width() + 20, true}, {900, false}};
    for (const auto &c : cases) {
        m_window.resize(c.width, 600);
        ASSERT_TRUE(waitForLineToFill(m_window, m_topLine)) << c.width;
        for (ContentWidgetType type : {SpectrumContent, PhaseNoiseContent, IqContent}) {
            QPushButton *button = m_topLine->pageButton(type);
            // The title a FakePage has when the test sets none: "Page " and the number of its
            // type.
            const QString title = QString("Page %1").arg(int(type));
            const bool titleShown = !c.compact || type == PhaseNoiseContent;
            if (titleShown) {
                EXPECT_EQ(button->text(), title) << c.width << " page " << int(type);
                EXPECT_EQ(button->toolTip(), QString()) << c.width << " page " << int(type);
            } else {
                EXPECT_NE(button->text(), title) << c.width << " page " << int(type);
                // Without its ellipsis (U+2026) the shown text must be the beginning of the title:
                // "Pa…" leaves "Pa", which "Page 3" starts with. The inner QString is a copy,
                // because remove() changes the string it is called on. A text of the ellipsis
                // alone passes too, since every string starts with the empty one.
                EXPECT_TRUE(title.startsWith(QString(button->text()).remove(QChar(0x2026))));
                EXPECT_EQ(button->toolTip(), title) << "the whole title on the pointer";
            }
            EXPECT_LE(button->geometry().right(), m_topLine->width()) << "nothing is cut off at " << c.width;
        }
    }
}

// In a narrow line a short title that fits its share stays whole; the longer ones share
// what it leaves.
TEST(TopLineTitles, AShortTitleStaysWholeWhileLongerOnesAreShortened)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *topLine = new StdTopLineWidget(&window, &window);
    layout->addWidget(topLine);
    const QList<QPair<ContentWidgetType, QString>> pages{{SpectrumContent, "Spectrum"},
                                                         {PhaseNoiseContent, "Phase noise measurement"},
                                                         {ModulationContent, "Modulation view"},
                                                         {IqContent, "IQ"},
                                                         {NetworkAnalyzerContent, "Network analyzer"}};
    for (const auto &p : pages) {
        auto *page = new FakePage(p.first, false, &window);
        page->title = p.second;
        page->hide();
        topLine->addContentFrame(page, false);
    }
    topLine->onContentWidgetActivated(SpectrumContent);
    // Sized before it is shown, so the line is narrow from its first layout on. The room above the
    // minimum is enough for "IQ" but not for the three long titles.
    window.resize(topLine->minimumSizeHint().width() + 60, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForLineToFill(window, topLine));
    EXPECT_EQ(topLine->pageButton(SpectrumContent)->text(), "Spectrum") << "the current page";
    EXPECT_EQ(topLine->pageButton(IqContent)->text(), "IQ") << "short enough for its share";
    // The room the short title leaves goes to the shortened ones.
    for (ContentWidgetType shortened : {PhaseNoiseContent, ModulationContent, NetworkAnalyzerContent}) {
        QPushButton *button = topLine->pageButton(shortened);
        EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
        // With equal shares for all, "IQ" would leave part of its share unused and these buttons
        // would be no wider than its own.
        EXPECT_GT(button->width(), topLine->pageButton(IqContent)->width()) << button->text().toStdString();
    }
    for (const auto &p : pages) {
        QPushButton *button = topLine->pageButton(p.first);
        // The layout must not have squeezed a button below its minimum to make the line fit.
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << p.second.toStdString();
        EXPECT_LE(button->geometry().right(), topLine->width()) << p.second.toStdString();
    }
}

// Where the whole titles do not fit but the pages' short titles do, every button, the
// current one too, shows its short title whole, the whole title on the pointer; a line with
// room shows the whole titles again.
TEST(TopLineTitles, ShortTitlesStandInForWholeOnesThatDoNotFit)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *topLine = new StdTopLineWidget(&window, &window);
    layout->addWidget(topLine);
    // An empty shortTitle means the page has none, and its whole title is expected in every step.
    struct Titles
    {
        ContentWidgetType type;
        QString title;
        QString shortTitle;
    };
    const QList<Titles> pages{{SpectrumContent, "Spectrum", ""},
                              {PhaseNoiseContent, "Phase noise measurement", "Phase noise"},
                              {ModulationContent, "Modulation view", "Modulation"},
                              {NetworkAnalyzerContent, "Network analyzer", ""}};
    for (const Titles &p : pages) {
        auto *page = new FakePage(p.type, false, &window);
        page->title = p.title;
        page->shortTitle = p.shortTitle;
        page->hide();
        topLine->addContentFrame(page, false);
    }
    topLine->onContentWidgetActivated(PhaseNoiseContent);
    // Wide enough for every whole title, so the size hint read below is that of the line with
    // nothing shortened.
    window.resize(1400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForLineToFill(window, topLine));
    const int wholeWidth = topLine->sizeHint().width();
    // Too narrow for the whole titles by a margin smaller than what the two short titles save. A
    // larger cut would bring in the ellipsis, which the test above covers.
    window.resize(wholeWidth - 40, 200);
    ASSERT_TRUE(waitForLineToFill(window, topLine));
    for (const Titles &p : pages) {
        QPushButton *button = topLine->pageButton(p.type);
        // "Phase noise measurement" is expected as "Phase noise" with the whole title as tool tip;
        // "Spectrum", which has no short title, stays as it is and gets no tool tip.
        const QString shown = p.shortTitle.isEmpty() ? p.title : p.shortTitle;
        EXPECT_EQ(button->text().toStdString(), shown.toStdString());
        EXPECT_EQ(button->toolTip(), p.shortTitle.isEmpty() ? QString() : p.title) << shown.toStdString();
        // Measured against the size hint, not the minimum: at its preferred width the button has
        // room for its complete text.
        EXPECT_GE(button->width(), button->sizeHint().width()) << shown.toStdString() << " is whole";
    }
    // The addition to the line's preferred width also covers the margins that the window's layout
    // takes off.
    window.resize(wholeWidth + 120, 200);
    ASSERT_TRUE(waitForLineToFill(window, topLine));
    for (const Titles &p : pages)
        EXPECT_EQ(topLine->pageButton(p.type)->text().toStdString(), p.title.toStdString());
}

// Checks which way each page went: a button carries its page type in a property, a list entry
// under Qt::UserRole. Both keep the order in which the pages were added.
TEST_F(TopLineTest, MeasurementPagesGetButtonsAndTheOthersListEntries)
{
    const QList<QPushButton *> buttons = m_topLine->findChildren<QPushButton *>("PageName");
    ASSERT_EQ(buttons.size(), 3);
    // Below any valid position, so a first button at x = 0 passes too.
    int previousX = -1;
    for (ContentWidgetType type : {SpectrumContent, PhaseNoiseContent, IqContent}) {
        QPushButton *button = m_topLine->pageButton(type);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(button->property("ContentWidgetType").toInt(), int(type));
        EXPECT_EQ(button->text(), QString("Page %1").arg(int(type)));
        EXPECT_GT(button->x(), previousX); // in the order the pages were added
        previousX = button->x();
    }
    // A page of the list has no button: pageButton() gives null for it, which callers have to
    // expect.
    EXPECT_EQ(m_topLine->pageButton(SettingsContent), nullptr);
    DropDownListWidget *list = m_topLine->otherPagesList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), int(CalibrationContent));
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), int(SettingsContent));
    EXPECT_EQ(m_topLine->presetButton()->objectName(), "GreenButton");
    EXPECT_EQ(m_topLine->otherPagesButton()->objectName(), "StdTopLineWidget_OtherPagesButton");
}

// Moves from a button page to a list page and back, since each change must also clear the mark of
// the other kind.
TEST_F(TopLineTest, ActivatedPageIsMarked)
{
    m_topLine->onContentWidgetActivated(PhaseNoiseContent);
    EXPECT_EQ(checkedButtons(), QList<QPushButton *>{m_topLine->pageButton(PhaseNoiseContent)});

    // A list page: its entry is selected and no page button stays checked.
    m_topLine->onContentWidgetActivated(SettingsContent);
    EXPECT_TRUE(checkedButtons().isEmpty());
    EXPECT_EQ(m_topLine->otherPagesList()->currentItem(), m_topLine->otherPageItem(SettingsContent));

    m_topLine->onContentWidgetActivated(SpectrumContent);
    EXPECT_EQ(checkedButtons(), QList<QPushButton *>{m_topLine->pageButton(SpectrumContent)});
    // The selection is checked, not currentItem(): a Qt list can keep a current item after its
    // selection is cleared.
    EXPECT_TRUE(m_topLine->otherPagesList()->selectedItems().isEmpty());
}

// A click only emits the request with the page type. takeFirst() empties the spy each time, so the
// count expected after the second click is 1 again.
TEST_F(TopLineTest, ButtonsAndListEntriesAskForTheirPage)
{
    QSignalSpy requested(m_topLine, &StdTopLineWidget::changeContentWidget);
    QTest::mouseClick(m_topLine->pageButton(IqContent), Qt::LeftButton);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(pageTypeOf(requested.takeFirst().at(0)), IqContent);

    QTest::mouseClick(m_topLine->otherPagesButton(), Qt::LeftButton);
    DropDownListWidget *list = m_topLine->otherPagesList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->size(),
              QSize(StdTopLineWidget::otherPagesListWidth, StdTopLineWidget::otherPagesListHeight));
    QPushButton *button = m_topLine->otherPagesButton();
    // pos() is relative to the list's parent, so the button's lower left corner is mapped to the
    // window: for a button 30 high, the point (0, 30) is just beneath it.
    EXPECT_EQ(list->pos(), button->mapTo(&m_window, QPoint(0, button->height())));

    // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not
    // to the list itself. The list has to be open by then, or the entry has no place to click.
    const QRect entry = list->visualItemRect(m_topLine->otherPageItem(SettingsContent));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(pageTypeOf(requested.takeFirst().at(0)), SettingsContent);
    EXPECT_FALSE(list->isVisible());
}

// The second setModel() call must neither replace the first model nor add to it: only the first
// one's messages reach the logger.
TEST_F(TopLineTest, ModelMessagesBecomeErrorNoticesAndOnlyTheFirstModelCounts)
{
    InstrumentModel first(nullptr);
    InstrumentModel second(nullptr);
    m_topLine->setModel(&first);
    m_topLine->setModel(&second);
    // Puts a page with this tool bar on show, so that the logger writes to this line's status
    // widget, which is read at the end.
    m_topLine->onContentWidgetTypeChanged(SpectrumContent, InstrumentSelectionContent);
    QSignalSpy notices(&Logger::instance(), &Logger::userMessageLogged);

    emit first.setMessage(QString());
    // Lets a queued delivery arrive before the count. Without it, a notice still on its way would
    // pass as none.
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.count(), 0);

    emit second.setMessage("from the second model");
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.count(), 0);

    emit first.setMessage("timeout expired");
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).value<LoggerMessageType>(), LoggerMessageType::Critical);
    EXPECT_EQ(shownText(m_topLine->statusWidget()), "timeout expired");
}

// A notice's dot comes into the top line in a place kept for it: no page button moves.
TEST_F(TopLineTest, NoticeDotMovesNothingInTheLine)
{
    InstrumentModel model(nullptr);
    m_topLine->setModel(&model);
    m_topLine->onContentWidgetTypeChanged(SpectrumContent, InstrumentSelectionContent);
    QCoreApplication::processEvents();
    QWidget *dot = m_topLine->statusWidget()->notificationButton();
    ASSERT_FALSE(dot->isVisible());
    // Collects the places, in window coordinates, of the visible buttons except the dot. Comparing
    // the lists shows a button that moved, changed size, appeared or vanished.
    const auto places = [&] {
        QList<QRect> rects;
        for (QPushButton *button : m_topLine->findChildren<QPushButton *>())
            if (button != dot && button->isVisible())
                rects << QRect(button->mapTo(&m_window, QPoint(0, 0)), button->size());
        return rects;
    };
    const QList<QRect> before = places();
    // Two empty lists would be equal and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    emit model.setMessage("timeout expired");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dot->isVisible(); }, testsupport::scaledMs(2000)));
    // The dot's appearance may post a new layout; it has to take effect before the places are read
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), before);
}

// Switches between the two bars in both directions and logs a notice after each switch. The window
// is never shown: the text is read from the panel, whether or not it is visible.
TEST(ToolBars, StatusWidgetFollowsTheToolBarOnShow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *startBar = new InstrumentSelectionToolBarWidget(&window, &window);
    auto *topLine = new StdTopLineWidget(&window, &window);
    layout->addWidget(startBar);
    layout->addWidget(topLine);
    EXPECT_EQ(startBar->toolBarWidgetType(), InstrumentSelectionToolBar);
    EXPECT_EQ(topLine->toolBarWidgetType(), StdTopLineToolBar);
    EXPECT_EQ(startBar->widget(), startBar);

    struct Step
    {
        ContentWidgetType shown;
        StatusWidget *expected;
    };
    const Step steps[] = {
        {SpectrumContent, topLine->statusWidget()},
        {InstrumentSelectionContent, startBar->statusWidget()},
        {SettingsContent, topLine->statusWidget()},
        {InstrumentSelectionContent, startBar->statusWidget()},
    };
    int n = 0;
    for (const Step &step : steps) {
        // The start bar is told first at every step. On the way back to the start page it has
        // therefore taken over the logger before the top line hears of the change, and the top
        // line must not undo that.
        startBar->onContentWidgetTypeChanged(step.shown, ContentWidgetTypeNone);
        topLine->onContentWidgetTypeChanged(step.shown, ContentWidgetTypeNone);
        // A new text for each step, so one left from before cannot pass: in step 3 the top line
        // may still hold "notice 1", but "notice 3" is expected.
        const QString text = QString("notice %1").arg(++n);
        Logger::instance().logUserMessage(text, LoggerUserMessageType::Information, 5000);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownText(step.expected), text) << "step " << n;
    }
}

TEST(ToolBars, HeaderTextAndEmptyToolBar)
{
    QWidget window;
    // Declared after its parent window, so it is destroyed first and leaves the window's children.
    // In the other order the window would delete an object on the stack.
    InstrumentSelectionToolBarWidget startBar(&window, &window);
    EXPECT_EQ(startBar.headerText(), "Instrument selection");
    startBar.onChangeHeaderText("Schemes");
    EXPECT_EQ(startBar.headerText(), "Schemes");

    EmptyToolBarWidget empty;
    EXPECT_EQ(empty.toolBarWidgetType(), EmptyToolBar);
    // Unlike the start bar, whose widget() is itself, the empty bar gives null although it holds a
    // label. Code that handles tool bars in general has to allow for that.
    EXPECT_EQ(empty.widget(), nullptr);
    EXPECT_NE(empty.findChild<QLabel *>(), nullptr);
}
