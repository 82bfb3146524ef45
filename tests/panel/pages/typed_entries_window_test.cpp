// Values typed into the side bar one after another at the operator's pace, on the real main
// window measuring on the simulator: every entry reaches the engine in order, and the last
// one is the one the engine keeps and the field shows.
#include "mainwindowroad.h"
#include "qtwaits.h"

#include "controls/drivewidget.h"
#include "controls/foldingwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

class TypedEntriesWindowTest : public MainWindowRoad
{
protected:
    // The operator's triple click on a field as the window system hands it over: three
    // clicks 20 ms apart, stamped with the moment they happen, so that the platform tells
    // double clicks from single ones as it does for him (QTest's own clicks are stamped
    // apart to never make one).
    void tripleClick(QLineEdit *field)
    {
        QWidget *top = field->window();
        const QPoint local = field->mapTo(top, field->rect().center());
        const QPoint global = field->mapToGlobal(field->rect().center());
        for (int click = 0; click < 3; ++click) {
            const int at = stamp() + 20 * click;
            qt_handleMouseEvent(top->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, Qt::NoModifier, at);
            qt_handleMouseEvent(top->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, Qt::NoModifier, at + 10);
        }
        QCoreApplication::processEvents();
    }
    int stamp()
    {
        if (!m_clock.isValid()) {
            m_clock.start();
            m_base = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
        }
        const int now = m_base + static_cast<int>(m_clock.elapsed());
        // QTest's later clicks come after these.
        QTest::lastMouseTimestamp = now + 100;
        return now;
    }
    static FoldingWidget *folderOf(QWidget *editor)
    {
        for (QWidget *w = editor; w; w = w->parentWidget()) {
            if (auto *folder = qobject_cast<FoldingWidget *>(w))
                return folder;
        }
        return nullptr;
    }

    QElapsedTimer m_clock;
    int m_base = 0;
};

TEST_F(TypedEntriesWindowTest, TenEntriesAtTheOperatorsPaceReachTheEngineAndTheLastStays)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(pressDone(window));
    ASSERT_TRUE(shown(window, SpectrumContent));
    ASSERT_TRUE(runs(window));
    DoubleSpinBoxSetting *rbw = editorOf(window, SpectrumContent, "RBW");
    ASSERT_NE(rbw, nullptr);
    FoldingWidget *folder = folderOf(rbw);
    ASSERT_NE(folder, nullptr);
    folder->expand();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return rbw->isVisible(); }));
    QLineEdit *field = rbw->findChild<QLineEdit *>();

    QSignalSpy committed(rbw, &DoubleSpinBoxSetting::settingEdited);
    QSignalSpy refused(rbw, &DoubleSpinBox::textRefused);
    const struct
    {
        const char *typed;
        double hertz;
    } entries[] = {{"2 kHz", 2e3},       {"4 kHz", 4e3},   {"6 kHz", 6e3},   {"8 kHz", 8e3},
                   {"12 kHz", 12e3},     {"14 kHz", 14e3}, {"16 kHz", 16e3}, {"18 kHz", 18e3},
                   {"30.5 kHz", 30.5e3}, {"61 kHz", 61e3}};
    for (const auto &entry : entries) {
        tripleClick(field);
        QTest::keyClicks(rbw, entry.typed);
        QTest::keyClick(rbw, Qt::Key_Return);
        // The operator's pace: the next entry 0.3 s later, the measurement running meanwhile.
        QTest::qWait(300);
    }
    EXPECT_EQ(refused.count(), 0) << refused.value(0).value(0).toString().toStdString();
    ASSERT_EQ(committed.count(), int(std::size(entries)));
    for (int i = 0; i < committed.count(); ++i)
        EXPECT_DOUBLE_EQ(committed.at(i).at(0).toDouble(), entries[i].hertz) << entries[i].typed;

    EXPECT_DOUBLE_EQ(engineValue(window, "RBW"), 61e3);
    // A few measurements later, with the refreshes they bring, the field still shows it.
    QSignalSpy ticks(window.collection().driveWidget(), &DriveWidget::updateSignal);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ticks.count() >= 3; }));
    EXPECT_EQ(rbw->text().trimmed().toStdString(), "61.000 kHz");
    EXPECT_DOUBLE_EQ(engineValue(window, "RBW"), 61e3);
    window.close();
}

} // namespace
