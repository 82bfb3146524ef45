// Start-up of the program: from process start to the main window shown (exposed), on the
// offscreen platform with a fresh home. The probe runs main's steps and reports the moment
// the window is exposed; it closes right after, and its shutdown is not measured.
// Goal: under 1.5 s.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "benchMain.h"

namespace {

void BM_ProcessStartToMainWindowShown(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("RFC_PROBE_REPORT", "1");

    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.setWorkingDirectory(home.path());
        QElapsedTimer clock;
        clock.start();
        probe.start(RFC_SHELL_PROBE, QStringList());
        QByteArray output;
        while (!output.contains("shown") && probe.waitForReadyRead(30000))
            output += probe.readAllStandardOutput();
        const double seconds = clock.nsecsElapsed() * 1e-9;
        probe.waitForFinished(30000);
        if (!output.contains("shown")) {
            state.SkipWithError("the probe never showed its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(BM_ProcessStartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
