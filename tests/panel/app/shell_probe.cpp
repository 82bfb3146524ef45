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
//   RFC_PROBE_CLOSE_ON_INPUT=1  a line on standard input closes the window as its close
//                               button does (not as a logout)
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
#include "engine/instrumentmodel.h"
#include "operatortyping.h"
#include "plots/annotatedplot.h"
#include "startpage/instrumentselectionwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <iostream>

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
        button && QTest::qWaitFor([&] { return button->isVisible() && button->text() == "Done"; },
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
// calibration page, with a generator standing in for the one "Select" would offer.
void startCalibrationRun(MainWindow &window)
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
        {"startFrequency", 10e6}, {"stopFrequency", 249e6}, {"step", 1e6}};
    for (const auto &value : range)
        settings->findChild<DoubleSpinBox *>(value.first)->setValue(value.second);
    QSignalSpy steps(page->calibrator(), &InstrumentCalibrator::calibrationStepPassed);
    auto *start = page->driveWidget()->findChild<QPushButton *>("calibrate_pushButton");
    if (start && start->isEnabled())
        QTest::mouseClick(start, Qt::LeftButton);
    const bool running = page->calibrator()->isCalibrationRunning() &&
                         QTest::qWaitFor([&] { return steps.count() >= 3; }, configurationTimeoutMs);
    std::cout << (running ? "calibrating" : "not calibrating") << std::endl;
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
                if (qEnvironmentVariableIntValue("RFC_PROBE_CALIBRATE") == 1)
                    startCalibrationRun(window);
            });
        }
        if (qEnvironmentVariableIntValue("RFC_PROBE_CLOSE_ON_INPUT") == 1) {
            auto *input = new QSocketNotifier(0, QSocketNotifier::Read, &window);
            QObject::connect(input, &QSocketNotifier::activated, &window, [&window, input] {
                input->setEnabled(false);
                window.close();
            });
        }
        if (qEnvironmentVariableIntValue("RFC_PROBE_MEASURE") == 1) {
            QTimer::singleShot(0, &window, [&window] { startMeasuring(window); });
        }
        return app.exec();
    } catch (const std::exception &error) {
        std::cerr << error.what() << std::endl;
        return -1;
    }
}
