/*
 * Checks how a StatusWidget turns a notice into a message panel and a notification button. A
 * notice arrives as dynamic properties, set directly by a test or sent through the Logger, and the
 * change flag completes it. The widget then consumes the properties, fills and places the panel,
 * shows the button and runs the display time. Owners place the button and the panel in their own
 * layouts, so the tests also cover where the panel lands and what happens when a placed part or
 * the widget itself is destroyed. Notices sent through the Logger are awaited by turning the event
 * loop, while directly set ones are checked at once.
 */
#include "controls/statusdisplaywidget.h"
#include "controls/statuswidget.h"

#include "logger.h"
#include "qtwaits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using testsupport::processEventsUntil;

// Sends one notice without the Logger. The flag has to be set last: it makes the widget act on
// what the other three hold, so setting it earlier would show the notice before its text had come.
// The call does its work in the caller's thread, and tests check the panel right after it. A time
// of 0 means no time limit.
void notify(QObject *widget, const QString &text, const QString &icon, int displayTimeMs)
{
    widget->setProperty("set_message_display_time_property", displayTimeMs);
    widget->setProperty("set_icon_path_property", icon);
    widget->setProperty("set_text_property", text);
    widget->setProperty("is_changed_property", true);
}

// A window laid out as the owners do it: the button in a top line, the panel in the
// content area below it.
class StatusWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        topLine = new QWidget(&window);
        content = new QWidget(&window);
        auto *topLayout = new QVBoxLayout(topLine);
        layout->addWidget(topLine);
        layout->addWidget(content, 1);
        status = new StatusWidget(&window);
        status->hide();
        topLayout->addWidget(status->notificationButton());
        // The panel gets a parent but no layout, so it floats over the content and no layout will
        // move it. In Qt, setParent() also hides the widget.
        status->statusDisplayWidget()->setParent(content);
        status->notificationButton()->hide();
        window.show();
        panel = static_cast<StatusDisplayWidget *>(status->statusDisplayWidget());
        button = static_cast<QPushButton *>(status->notificationButton());
    }

    // Tests hand the logger a pointer to status, which dies with the window after TearDown(). The
    // logger outlives it and must let go first.
    void TearDown() override { Logger::instance().setStatusWidget(nullptr); }

    QWidget window;
    QWidget *topLine = nullptr;
    QWidget *content = nullptr;
    StatusWidget *status = nullptr;
    StatusDisplayWidget *panel = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(StatusWidgetTest, NotificationFromWorkerThreadShowsTextIconAndTime)
{
    Logger::instance().setStatusWidget(status);
    // Widgets may be touched only in the GUI thread, so the message has to cross over from the
    // worker. That is why the main thread turns its event loop until the panel appears instead of
    // checking straight away.
    QThread *worker = QThread::create([] {
        Logger::instance().logUserMessage("Channel 2 overloaded", LoggerUserMessageType::Warning, 10000);
    });
    worker->start();
    processEventsUntil([&] { return panel->isVisible(); });
    // The thread must have ended before the delete; destroying a running QThread aborts the
    // program.
    worker->wait();
    delete worker;

    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(panel->text(), "Channel 2 overloaded");
    EXPECT_EQ(status->messageDisplayTime(), 10000);
    // Every property is consumed.
    for (const char *name : {"set_text_property", "set_icon_path_property",
                             "set_message_display_time_property", "is_changed_property"})
        EXPECT_FALSE(status->property(name).isValid()) << name;
    // The panel opens on the bottom edge of its area, in the button's column, and keeps
    // off the top of the content, where the titles of tables and graphs are.
    const QPoint buttonBottom = button->mapToGlobal(QPoint(0, button->height()));
    const QRect placed(panel->mapTo(content, QPoint(0, 0)), panel->size());
    // QRect::bottom() is the last row inside the rectangle. In a content area 500 high that is row
    // 499, and the margin of 6 puts the panel's bottom at 493.
    EXPECT_EQ(placed.bottom(), content->height() - 1 - 6);
    EXPECT_GT(placed.top(), content->height() / 2);
    EXPECT_LE(panel->mapToGlobal(QPoint(0, 0)).x(), buttonBottom.x());
}

// With a message area shown (a side bar) the panel opens in its lower right corner, off the
// readings along the bottom of the page; with the area hidden, below the button again.
TEST_F(StatusWidgetTest, PanelOpensInTheMessageAreaWhileItIsShown)
{
    auto *row = new QHBoxLayout;
    auto *page = new QWidget(content);
    auto *sideBar = new QWidget(content);
    row->addWidget(page, 1);
    row->addWidget(sideBar);
    sideBar->setFixedWidth(250);
    content->setLayout(row);
    status->statusDisplayWidget()->setParent(&window);
    status->setMessageArea(sideBar);
    Logger::instance().setStatusWidget(status);
    // A layout shows and places newly added widgets through queued events, so the loop must run
    // before the side bar has the geometry that the panel is placed by.
    QCoreApplication::processEvents();

    Logger::instance().logUserMessage("Saved to the folder /tmp/data", LoggerUserMessageType::Information,
                                      10000);
    processEventsUntil([&] { return panel->isVisible(); });
    ASSERT_TRUE(panel->isVisible());
    const QRect placed(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    const QRect area(sideBar->mapTo(&window, QPoint(0, 0)), sideBar->size());
    EXPECT_EQ(placed.right(), area.right() - 6);
    EXPECT_EQ(placed.bottom(), area.bottom() - 6);
    EXPECT_GE(placed.left(), area.left()) << "nothing of the page beside it is covered";

    // A long text wraps within the area.
    panel->hide();
    const QString longText = "The next raw oscillogram of each channel is saved to the folder "
                             "/home/bench/Documents/Vestrel/Spectrum analyzer (files named by channel)";
    Logger::instance().logUserMessage(longText, LoggerUserMessageType::Information, 10000);
    // The panel was hidden before this notice, so becoming visible marks the new text; otherwise
    // the wait would end at once on the old one.
    processEventsUntil([&] { return panel->isVisible(); });
    const QRect wrapped(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    EXPECT_GE(wrapped.left(), area.left());
    EXPECT_EQ(wrapped.bottom(), area.bottom() - 6);
    EXPECT_GT(wrapped.height(), placed.height()) << "more lines";

    sideBar->hide();
    panel->hide();
    Logger::instance().logUserMessage("Another notice", LoggerUserMessageType::Information, 10000);
    processEventsUntil([&] { return panel->isVisible(); });
    EXPECT_LE(panel->mapToGlobal(QPoint(0, 0)).x(), button->mapToGlobal(QPoint(0, 0)).x() + 1)
        << "in the button's column";
    // The point lies one row below the panel's last one, hence no -1 here. In a window 600 high it
    // is at 594 and the last row at 593, the same margin of 6 as above.
    EXPECT_EQ(panel->mapTo(&window, QPoint(0, panel->height())).y(), window.height() - 6);
}

// A notice can be logged from the middle of any step of the window. Showing it turned the
// event loop to let the panel take its size, so an event queued before it (a queued slot,
// a close) ran inside that step. The panel now takes its size and place at once.
TEST_F(StatusWidgetTest, ShowingANoticeRunsNoQueuedEventAndPlacesThePanelAtOnce)
{
    // Empties the queue first, so that the event posted next is the one that tells whether the
    // notice turned the loop.
    QCoreApplication::processEvents();
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        &window, [&] { queuedRan = true; }, Qt::QueuedConnection);

    QString longText;
    while (panel->fontMetrics().horizontalAdvance(longText) <= 2 * StatusDisplayWidget::maximumTextWidth)
        longText += "measurement ";
    notify(status, longText, QString(), 0);
    EXPECT_FALSE(queuedRan) << "an event queued before the notice ran inside it";
    ASSERT_TRUE(panel->isVisible());
    const QRect placed(panel->mapTo(content, QPoint(0, 0)), panel->size());
    EXPECT_EQ(placed.bottom(), content->height() - 1 - 6) << "placed with its final size";
    EXPECT_GE(panel->height(), 2 * panel->fontMetrics().lineSpacing()) << "the wrapped lines";

    // Now the loop does turn, and the queued event runs along with any pending layout. The panel's
    // rectangle must come out the same as the one computed at once.
    ASSERT_TRUE(processEventsUntil([&] { return queuedRan; }));
    EXPECT_EQ(QRect(panel->mapTo(content, QPoint(0, 0)), panel->size()), placed)
        << "the layout done later changed the panel";
}

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white. (255, 0, 0) and (200, 20, 10) are 55 + 20 + 10 = 85 apart.
int colourDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// The colour covering most of the label's area in a picture of the panel.
QColor backgroundBehind(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    // Starting from 0 needs no special case: value() gives 0 for a key that is absent, so the
    // first colour met replaces it. On a tie the colour met first stays. The result is the
    // background only while the letters cover less than it does.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor(most);
}

// Counts pixels close to the given colour instead of equal to it, since the edges of drawn letters
// are blended with what lies behind. For black text (15, 15, 15) is 45 away and counts, while (30,
// 30, 30) is 90 away and does not. The caller also expects text and background to be over 150
// apart, so plain background stays out of the count.
int pixelsNear(const QImage &picture, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += colourDistance(picture.pixelColor(x, y), colour) < 60 ? 1 : 0;
    return count;
}

// Under the program's own themes a logged notification shows its text readably, on one
// line while it fits, and wraps a long one within the panel's width limit.
TEST_F(StatusWidgetTest, LoggedNotificationIsReadableUnderBothThemes)
{
    for (const QString theme : {":/stylesheets/light_large.theme", ":/stylesheets/dark_large.theme"}) {
        SCOPED_TRACE(theme.toStdString());
        QFile file(theme);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        Logger::instance().setStatusWidget(status);
        const QString text = "Calibration results were successfully applied";
        Logger::instance().logUserMessage(text, LoggerUserMessageType::Information, 0);
        // Visibility alone is not enough here: in the second pass the panel is still open with the
        // long text of the first, as its display time is 0.
        processEventsUntil([&] { return panel->isVisible() && panel->text() == text; });

        QLabel *label = panel->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), text);
        const QFontMetrics metrics = label->fontMetrics();
        EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(text)) << "short text broken";
        EXPECT_LT(label->height(), 2 * metrics.lineSpacing());

        const QImage picture = panel->grab().toImage();
        const QRect labelArea(label->mapTo(panel, QPoint(0, 0)), label->size());
        ASSERT_TRUE(picture.rect().contains(labelArea));
        const QColor textColour = label->palette().color(label->foregroundRole());
        EXPECT_GT(colourDistance(textColour, backgroundBehind(picture, labelArea)), 150)
            << "text colour differs from what lies behind it";
        EXPECT_GT(pixelsNear(picture, labelArea, textColour), 0) << "the text is drawn";

        QString longText;
        while (metrics.horizontalAdvance(longText) <= 2 * StatusDisplayWidget::maximumTextWidth)
            longText += "measurement ";
        Logger::instance().logUserMessage(longText, LoggerUserMessageType::Warning, 0);
        processEventsUntil([&] { return panel->text() == longText; });
        EXPECT_LE(label->width(), StatusDisplayWidget::maximumTextWidth);
        EXPECT_GE(label->height(), 2 * metrics.lineSpacing());
    }
    // The style sheet belongs to the whole application and would otherwise carry over into later
    // tests.
    qApp->setStyleSheet(QString());
}

// A time of 0 must mean staying open, not closing at once: the timer is not started, and even a
// direct call of the time-out slot changes nothing.
TEST_F(StatusWidgetTest, ZeroDisplayTimeStaysUntilClosed)
{
    notify(status, "Instrument lost", ":/icons/notification/error.svg", 0);
    ASSERT_TRUE(panel->isVisible());
    // No display time runs down, and a time-out that came all the same leaves it open.
    const auto *displayTimer = status->findChild<QTimer *>();
    ASSERT_NE(displayTimer, nullptr);
    EXPECT_FALSE(displayTimer->isActive());
    status->onTimeout();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());

    auto *closeButton = panel->findChild<QPushButton *>("CloseButton");
    ASSERT_NE(closeButton, nullptr);
    closeButton->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(button->isVisible()) << "closing the panel hides the notification button too";
}

TEST_F(StatusWidgetTest, PanelClosesAfterDisplayTimeAndButtonReopensIt)
{
    notify(status, "Saved", ":/icons/notification/information.svg", 100);
    ASSERT_TRUE(panel->isVisible());
    processEventsUntil([&] { return !panel->isVisible(); }, testsupport::scaledMs(2000));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(button->isVisible());

    // Running out of time closes the panel but keeps the button, so the last message can be called
    // up again. Reopening starts the display time anew, which the second wait confirms.
    button->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), "Saved");
    processEventsUntil([&] { return !panel->isVisible(); }, testsupport::scaledMs(2000));
    EXPECT_FALSE(panel->isVisible());
}

// Qt sends no change event when a dynamic property is set to the value it already has. The second
// notice is identical to the first, so it gets through only because the widget cleared the
// properties, the flag included, after showing the first.
TEST_F(StatusWidgetTest, SameTextAgainReopensThePanel)
{
    notify(status, "Repeated", ":/icons/notification/information.svg", 0);
    panel->hide();
    notify(status, "Repeated", ":/icons/notification/information.svg", 0);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), "Repeated");
}

TEST_F(StatusWidgetTest, IncompleteOrCancelledNotificationShowsNothing)
{
    status->setProperty("set_text_property", QString("waiting"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(status->property("set_text_property").isValid()) << "content waits for completion";

    // A false flag cancels the showing, not the content: the flag is consumed while the text stays
    // stored. Because the flag is gone, setting it to true further down is a change again and
    // shows that same text.
    status->setProperty("is_changed_property", false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(status->property("is_changed_property").isValid());

    // A later notification that sets only the flag shows the waiting text with the
    // default display time.
    status->setProperty("is_changed_property", true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), "waiting");
    EXPECT_EQ(status->messageDisplayTime(), StatusWidget::defaultDisplayTimeMs);
}

TEST_F(StatusWidgetTest, IconComesFromThePathGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iconFile = dir.filePath("warning.png");
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    ASSERT_TRUE(pixmap.save(iconFile));

    notify(status, "with icon", iconFile, 0);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->iconSize(), QSize(24, 24));

    notify(status, "unreadable icon", dir.filePath("missing.png"), 0);
    // The pixmap is asked for, not isNull() of the icon: an icon made from a file name can be
    // non-null although the file cannot be read.
    EXPECT_TRUE(button->icon().pixmap(24, 24).isNull());
}

TEST_F(StatusWidgetTest, PlacedPartsDestroyedFirstAreNotTouched)
{
    const QPointer<QWidget> placedPanel = status->statusDisplayWidget();
    // From here on the fixture's panel member points to a destroyed widget and must not be used;
    // placedPanel, which turns null by itself, takes its place in the checks.
    delete content; // takes the message panel with it
    content = nullptr;
    ASSERT_TRUE(placedPanel.isNull());
    EXPECT_EQ(status->statusDisplayWidget(), nullptr) << "the widget still holds the destroyed panel";

    // A notification has nowhere to show: the surviving button stays hidden and no display
    // time starts.
    notify(status, "after teardown", QString(), 1000);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(status->findChild<QTimer *>()->isActive());
    // Hiding the widget has to cope with a panel that is gone while the button still exists.
    status->hide();
    EXPECT_FALSE(button->isVisible());
}

TEST(StatusDisplayWidgetTest, SizeHintFollowsOneLineOfTextUpToTheLimit)
{
    StatusDisplayWidget panel;
    const QFontMetrics metrics(panel.font());
    const QString shortText = "ok";
    panel.setText(shortText);
    EXPECT_EQ(panel.sizeHint(), metrics.boundingRect(shortText).size());

    QString longText;
    while (metrics.boundingRect(longText).width() <= StatusDisplayWidget::maximumTextWidth)
        longText += "measurement ";
    panel.setText(longText);
    // The text was grown until one line of it just passed the limit, so the hint has to stop at
    // the limit instead of following the text.
    EXPECT_EQ(panel.sizeHint().width(), StatusDisplayWidget::maximumTextWidth);
    EXPECT_EQ(panel.minimumSizeHint(), panel.sizeHint());
}

TEST(StatusWidgetLifetimeTest, UnplacedButtonAndPanelGoWithTheWidget)
{
    QPointer<QWidget> button;
    QPointer<QWidget> panel;
    {
        StatusWidget status;
        button = status.notificationButton();
        panel = status.statusDisplayWidget();
    }
    // No event loop runs in this test, so deletions put off with deleteLater() would stay pending.
    // Delivering them by hand lets the check hold whether the parts are destroyed at once or
    // later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    EXPECT_TRUE(panel.isNull());
}

} // namespace
