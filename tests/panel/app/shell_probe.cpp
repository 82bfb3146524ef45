// The program's start and shutdown, as main runs them, with a few hooks for tests and the
// start-up benchmark, steered by environment variables (the command line belongs to the
// application object):
//   RFC_PROBE_GEOMETRY=x,y,w,h  move the shown window there, then close it
//   RFC_PROBE_REPORT=1          print "shown x,y,w,h" once the window is exposed, then close it
//   RFC_PROBE_CHANGES=N         once shown, change what a close saves as the operator does:
//                               "Done", then on the spectrum page a span of N MHz and a
//                               simulator noise level of 10 N %, the phase unit N on the
//                               settings page and the first curve colour; print
//                               "changed" and stay open (while measuring)
//   RFC_PROBE_CHANGES=0         change nothing; print "settled" once the start page offers
//                               "Done" and stay open
//   RFC_PROBE_CALIBRATE=1       with RFC_PROBE_CHANGES=N: after the changes, start an
//                               amplitude calibration run on the calibration page (a stand-in
//                               generator as its reference); print "calibrating" once it has
//                               passed a few points
//   RFC_PROBE_MEASURE=1         once shown, "Done"; print "measuring" once the spectrum page
//                               measures and stay open
//   RFC_PROBE_CALIBRATE=finished the same with a run of a few points, to its end, not
//                               applied; print "calibrated" once it has ended
//   RFC_PROBE_ASK=WHAT          after the steps above, print "window ID" (the main window's
//                               native id), open a question or dialog as the operator does
//                               and print "asking" once it is on the screen:
//                               close (the close's own question or notice), delete-configuration
//                               (the start page), generator (the reference's selector dialog),
//                               file (a file dialog), colour (a channel's colour dialog), drag
//                               (a graph dragged and held); close-on-input closes the window
//                               as its close button does at a line on standard input. A
//                               question's text follows as "question: TEXT" on one line
//   RFC_PROBE_ANSWER=BUTTON     with RFC_PROBE_ASK: click the question's button of that text;
//                               "A;B" answers the next question with B. Each question shown
//                               gets its own "asking" and "question: " lines
//   RFC_PROBE_BUILD_ON_INPUT=1  print "building" before the window is made, and make it at a
//                               line on standard input
//   RFC_PROBE_CLOSE_ON_INPUT=1  a line on standard input closes the window as its close
//                               button does (not as a logout)
//   RFC_PROBE_HANG=1            once shown, print "hanging" and keep the GUI thread busy for
//                               good, never back in an event loop (a step that does not end)
// Without any of them the window stays open like the real program's.
#include "app/mainwindow.h"
#include "app/panelapp.h"
#include "app/screencollection.h"
#include "app/screenfactory.h"
#include "base/icontentwidget.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationpaneldrivewidget.h"
#include "calibration/calibrationpanelsettingswidget.h"
#include "calibration/instrumentcalibrator.h"
#include "calibratorsupport.h"
#include "controls/doublespinbox.h"
#include "controls/doublespinboxsetting.h"
#include "controls/enabledchanselectioncheckbox.h"
#include "engine/instrumentmodel.h"
#include "operatortyping.h"
#include "pages/grid_view_frame.h"
#include "plots/annotatedplot.h"
#include "startpage/instrumentselectionwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

QString geometryText(const QRect &rect)
{
    return QString("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

void reportWhenExposed(MainWindow &window, bool closeAfter)
{
    auto *timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, closeAfter]() {
        if (!window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        timer->stop();
        std::cout << "shown " << geometryText(window.geometry()).toStdString() << std::endl;
        if (closeAfter)
            window.close();
    });
    timer->start(0);
}

// Only ends a step whose state never comes: a sanitizer's build on a loaded machine takes
// over a minute to reach measuring. Tests waiting for the probe's lines wait for two steps.
constexpr int configurationTimeoutMs = 150000;

// The start page's action button once it offers "Done" (the module search has ended).
QPushButton *doneButton(MainWindow &window)
{
    InstrumentSelectionWidget *startPage = window.collection().instrumentSelectionWidget();
    auto *button = startPage ? startPage->findChild<QPushButton *>("action_pushButton") : nullptr;
    const bool offered =
        button &&
        QTest::qWaitFor(
            [&] { return button->isVisible() && button->text() == InstrumentSelectionWidget::tr("Done"); },
            configurationTimeoutMs);
    return offered ? button : nullptr;
}

bool pressDone(MainWindow &window)
{
    QPushButton *button = doneButton(window);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
    return button;
}

bool measuring(MainWindow &window)
{
    return QTest::qWaitFor(
        [&] {
            InstrumentModel *model = window.collection().model();
            return window.collection().currentType() == SpectrumContent && model->isOk() &&
                   !model->isBusy() && model->isStarted();
        },
        configurationTimeoutMs);
}

DoubleSpinBoxSetting *editorOf(MainWindow &window, ContentWidgetType type, const QString &key)
{
    IContentWidget *page = window.collection().page(type);
    if (!page || !page->settingsWidget())
        return nullptr;
    for (auto *editor : page->settingsWidget()->findChildren<DoubleSpinBoxSetting *>())
        if (window.collection().model()->getName(editor) == key)
            return editor;
    return nullptr;
}

void reportSettled(MainWindow &window)
{
    std::cout << (doneButton(window) ? "settled" : "not settled") << std::endl;
}

void startMeasuring(MainWindow &window)
{
    std::cout << (pressDone(window) && measuring(window) ? "measuring" : "not measuring") << std::endl;
}

// What the operator changes in a window: the configuration (a page's span), the options
// (a unit) and the plot colours. Says what it could not change.
void makeChanges(MainWindow &window, int n)
{
    if (!pressDone(window) || !measuring(window)) {
        std::cout << "not measuring" << std::endl;
        return;
    }
    DoubleSpinBoxSetting *span = editorOf(window, SpectrumContent, "Fspan");
    DoubleSpinBoxSetting *noise = editorOf(window, SpectrumContent, "sim_noise_level");
    auto *phaseUnit = window.findChild<QComboBox *>("phaseUnitsCombo");
    if (!span || !noise || !phaseUnit) {
        std::cout << "no span or simulator noise editor or phase unit" << std::endl;
        return;
    }
    typeInto(span, QString("%1 MHz").arg(n));
    typeInto(noise, QString("%1 %").arg(10 * n));
    phaseUnit->setCurrentIndex(n % phaseUnit->count());
    AnnotatedPlot::setDefaultColor(0, QColor(0x10 * n, 0x20, 0x30));
    std::cout << "changed" << std::endl;
}

// An amplitude calibration run over the simulator's input, as the operator starts it on the
// calibration page, with a generator standing in for the one "Select" would offer; a short
// one is awaited to its end.
void startCalibrationRun(MainWindow &window, bool shortRun)
{
    static testsupport::FakeGenerator generator;
    window.collection().onChangeContentWidgetType(CalibrationContent);
    auto *page = dynamic_cast<CalibrationPanel *>(window.collection().page(CalibrationContent));
    if (!page || window.collection().currentType() != CalibrationContent) {
        std::cout << "no calibration page" << std::endl;
        return;
    }
    page->calibrator()->setReferenceGenerator(&generator);
    emit page->calibrator()->generatorChosen(generator.description().path, true);
    CalibrationPanelSettingsWidget *settings = page->settingsPanel();
    settings->useDefaultsBox()->setChecked(false);
    const std::pair<const char *, double> range[] = {
        {"startFrequency", 10e6}, {"stopFrequency", shortRun ? 14e6 : 249e6}, {"step", 1e6}};
    for (const auto &value : range)
        settings->findChild<DoubleSpinBox *>(value.first)->setValue(value.second);
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    QSignalSpy finished(page->calibrator(), &InstrumentCalibrator::calibrationFinished);
    auto *start = page->driveWidget()->findChild<QPushButton *>("calibrate_pushButton");
    if (start && start->isEnabled())
        QTest::mouseClick(start, Qt::LeftButton);
    const bool running = page->calibrator()->isCalibrationRunning() &&
                         QTest::qWaitFor([&] { return steps.count() >= 3; }, configurationTimeoutMs);
    if (!shortRun) {
        std::cout << (running ? "calibrating" : "not calibrating") << std::endl;
        return;
    }
    const bool ended = running &&
                       QTest::qWaitFor([&] { return finished.count() > 0; }, configurationTimeoutMs) &&
                       page->calibrator()->hasUnappliedResults();
    std::cout << (ended ? "calibrated" : "not calibrated") << std::endl;
}

// The question or dialog open now, once it is on the screen; null when there is none. A drag
// has no window of its own: its object stands for it.
QObject *shownQuestion(MainWindow &window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != &window)
        return modal->isVisible() && modal->windowHandle() && modal->windowHandle()->isExposed() ? modal
                                                                                                 : nullptr;
    const QList<QDrag *> drags = window.findChildren<QDrag *>();
    return drags.isEmpty() ? nullptr : drags.first();
}

// The question's text on one line, and the operator's answer when the test gives one: the
// answers of RFC_PROBE_ANSWER, separated by ";", go to the questions in turn.
void readAndAnswer(QObject *question, QStringList &answers)
{
    auto *box = qobject_cast<QMessageBox *>(question);
    if (!box)
        return;
    std::cout << "question: " << box->text().simplified().toStdString() << std::endl;
    if (answers.isEmpty())
        return;
    const QString answer = answers.takeFirst();
    for (QAbstractButton *button : box->buttons())
        if (button->text() == answer)
            button->click();
}

// Each question once it shows: "asking", then its text.
void reportWhenAsking(MainWindow &window)
{
    auto *timer = new QTimer(&window);
    auto asked = std::make_shared<QPointer<QObject>>();
    auto answers = std::make_shared<QStringList>(
        qEnvironmentVariable("RFC_PROBE_ANSWER").split(';', Qt::SkipEmptyParts));
    QObject::connect(timer, &QTimer::timeout, &window, [&window, asked, answers] {
        QObject *question = shownQuestion(window);
        if (!question || question == *asked)
            return;
        *asked = question;
        std::cout << "asking" << std::endl;
        readAndAnswer(question, *answers);
    });
    timer->start(20);
}

void closeOnInput(MainWindow &window)
{
    auto *input = new QSocketNotifier(0, QSocketNotifier::Read, &window);
    QObject::connect(input, &QSocketNotifier::activated, &window, [&window, input] {
        input->setEnabled(false);
        window.close();
    });
}

// A page shown as by its button in the top line, with its side bar; null when it is not there.
IContentWidget *showPage(MainWindow &window, ContentWidgetType type)
{
    window.collection().onChangeContentWidgetType(type);
    IContentWidget *page = window.collection().page(type);
    return page && window.collection().currentType() == type ? page : nullptr;
}

template <typename Widget> QList<Widget *> widgetsOfPage(MainWindow &window, ContentWidgetType type)
{
    IContentWidget *page = showPage(window, type);
    if (!page)
        return {};
    QList<Widget *> found = page->widget()->findChildren<Widget *>();
    if (QWidget *settings = page->settingsWidget())
        found += settings->findChildren<Widget *>();
    return found;
}

QPushButton *buttonOnPage(MainWindow &window, ContentWidgetType type, const QString &name)
{
    for (auto *button : widgetsOfPage<QPushButton>(window, type))
        if (button->objectName() == name || button->text() == name)
            return button;
    return nullptr;
}

// A graph's header pressed and moved as far as a drag starts; the drag then waits for a
// release that never comes.
bool dragGraph(MainWindow &window)
{
    const QList<GridViewFrame *> frames = widgetsOfPage<GridViewFrame>(window, SpectrumContent);
    if (frames.isEmpty() || !frames.first()->headerFrame())
        return false;
    GridViewFrame *frame = frames.first();
    const QPoint inHeader = frame->headerFrame()->geometry().center();
    QTest::mousePress(frame, Qt::LeftButton, {}, inHeader);
    // Sent, not made by moving the pointer: the display knows of no button held.
    const QPoint moved = inHeader + QPoint(40, 40);
    QMouseEvent move(QEvent::MouseMove, moved, frame->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    return true;
}

// A channel's switch clicked with the right button, which asks for the channel's colour.
bool chooseChannelColour(MainWindow &window)
{
    const auto switches = widgetsOfPage<EnabledChanSelectionCheckBox>(window, SpectrumContent);
    if (switches.isEmpty())
        return false;
    QTest::mouseClick(switches.first(), Qt::RightButton);
    return true;
}

// Opens what the operator meets; it waits for an answer in an event loop of its own, so the
// step is queued and the probe goes on in that loop. A step that finds nothing to open ends
// the probe (status 3).
void openQuestion(MainWindow &window, const std::string &what)
{
    bool opened = true;
    if (what == "close")
        window.close();
    else if (what == "close-on-input")
        closeOnInput(window);
    else if (what == "drag")
        opened = dragGraph(window);
    else if (what == "colour")
        opened = chooseChannelColour(window);
    else {
        const std::pair<const char *, std::pair<ContentWidgetType, const char *>> buttons[] = {
            {"delete-configuration", {InstrumentSelectionContent, "CloseButton"}},
            {"generator", {CalibrationContent, "selectGenerator"}},
            {"file", {CalibrationContent, "Import"}}};
        QPushButton *button = nullptr;
        for (const auto &entry : buttons)
            if (what == entry.first)
                button = buttonOnPage(window, entry.second.first, entry.second.second);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        opened = button;
    }
    if (!opened) {
        std::cout << "nothing to open for " << what << std::endl;
        QCoreApplication::exit(3);
    }
}

void ask(MainWindow &window, const std::string &what)
{
    std::cout << "window " << window.winId() << std::endl;
    reportWhenAsking(window);
    QTimer::singleShot(0, &window, [&window, what] { openQuestion(window, what); });
}

// The GUI thread at work that never ends, as a step stuck in a loop would be.
[[noreturn]] void hangForGood()
{
    std::cout << "hanging" << std::endl;
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Made only at a line on standard input: the test meanwhile takes the display away.
void waitForInput()
{
    std::cout << "building" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

int main(int argc, char **argv)
{
    ignoreFileSizeLimitSignal(); // before the first line is written
    if (!checkQtVersion(argc > 0 ? argv[0] : nullptr))
        return -1;
    ScreenFactory::registerProgramScreens();
    try {
        PanelApp app(argc, argv);
        app.setup();
        if (qEnvironmentVariableIntValue("RFC_PROBE_BUILD_ON_INPUT") == 1)
            waitForInput();
        MainWindow window(nullptr);
        window.setTechno(app.isTechno());

        const QStringList place = qEnvironmentVariable("RFC_PROBE_GEOMETRY").split(',', Qt::SkipEmptyParts);
        if (place.size() == 4) {
            window.setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
            reportWhenExposed(window, true);
        } else if (qEnvironmentVariableIntValue("RFC_PROBE_REPORT") == 1) {
            reportWhenExposed(window, true);
        } else if (qEnvironmentVariableIsSet("RFC_PROBE_CHANGES")) {
            const int changes = qEnvironmentVariableIntValue("RFC_PROBE_CHANGES");
            QTimer::singleShot(0, &window, [&window, changes] {
                if (changes > 0)
                    makeChanges(window, changes);
                else
                    reportSettled(window);
                const QString calibrate = qEnvironmentVariable("RFC_PROBE_CALIBRATE");
                if (calibrate == "1" || calibrate == "finished")
                    startCalibrationRun(window, calibrate == "finished");
                const QString question = qEnvironmentVariable("RFC_PROBE_ASK");
                if (!question.isEmpty())
                    ask(window, question.toStdString());
            });
        }
        if (qEnvironmentVariableIntValue("RFC_PROBE_CLOSE_ON_INPUT") == 1)
            closeOnInput(window);
        if (qEnvironmentVariableIntValue("RFC_PROBE_MEASURE") == 1) {
            QTimer::singleShot(0, &window, [&window] { startMeasuring(window); });
        }
        if (qEnvironmentVariableIntValue("RFC_PROBE_HANG") == 1)
            QTimer::singleShot(0, &window, [] { hangForGood(); });
        return app.exec();
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
        return -1;
    }
}
