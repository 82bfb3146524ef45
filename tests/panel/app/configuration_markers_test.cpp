// The operator's markers on the spectrum and phase-noise pages of the main window, on the
// simulated module search and the engine's simulator: through a round trip over the start page
// (another configuration chosen, then the first one again) and through a close and a new start.
#include "mainwindowroad.h"

#include "base/iplotdata.h"
#include "base/translationloader.h"

#include "controls/panorama_settings.h"

#include "pages/grid_view.h"
#include "pages/marker_content_widget_base.h"
#include "pages/phase_noise_content_view.h"
#include "pages/phase_noise_view.h"
#include "plots/curve_data.h"
#include "plots/marker_data.h"
#include "plots/markertoolbar.h"
#include "plots/markertoolbarmodel.h"
#include "plots/plotmodelinterface.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// What the operator sees of a marker: its channel, where it reads and, for a delta marker,
// where its reference stands; and where it was put, which the configuration keeps.
struct ShownMarker
{
    int channel = 0;
    bool delta = false;
    bool free = false;
    double x = 0.0;
    double referenceX = 0.0;
    double placeX = 0.0;
};

class ConfigurationMarkersTest : public MainWindowRoad
{
protected:
    // The page's graph with markers: the spectrum of the spectrum page, the phase-noise plot.
    static MarkerContentWidgetBase *graph(MainWindow &window, ContentWidgetType type)
    {
        IContentWidget *page = window.collection().page(type);
        if (auto *phaseNoise = dynamic_cast<PhaseNoiseView *>(page))
            return phaseNoise->contentView();
        auto *grid = page ? qobject_cast<GridView *>(page->widget()) : nullptr;
        return grid ? dynamic_cast<MarkerContentWidgetBase *>(grid->getWidget(SpectrumPanoramaGrid))
                    : nullptr;
    }

    // The tool bar's button of that text, pressed.
    static bool press(MainWindow &window, ContentWidgetType type, const char *text)
    {
        MarkerContentWidgetBase *shown = graph(window, type);
        const QString wanted = QCoreApplication::translate("MarkerToolBar", text);
        for (QAction *action : shown ? shown->markerToolBar()->actions() : QList<QAction *>())
            if (action->text() == wanted && action->isEnabled()) {
                action->trigger();
                return true;
            }
        return false;
    }

    // The shown markers, once each reads its trace (a level of its own).
    static std::vector<ShownMarker> markersOnTheirTraces(MainWindow &window, ContentWidgetType type)
    {
        std::vector<ShownMarker> shown;
        const auto read = [&] {
            shown.clear();
            MarkerContentWidgetBase *page = graph(window, type);
            if (!page || !page->markerModel())
                return false;
            for (const MarkerData &marker : page->markerModel()->markers()) {
                if (!marker.isEnabled())
                    continue;
                const MarkerData::State state = marker.currentState();
                if (marker.awaitsTrace() || !std::isfinite(state.position.y()))
                    return false;
                shown.push_back({marker.channel(), marker.isDelta(), marker.behaviour() == MarkerData::Free,
                                 state.position.x(), state.refPosition.x(), marker.placeX()});
            }
            return true;
        };
        if (!QTest::qWaitFor(read, configurationTimeoutMs))
            ADD_FAILURE() << "a marker reads no trace";
        return shown;
    }

    // The markers stand where they stood and read the trace close by, within a thousandth of
    // the span shown. A free one reads the strongest sample around its place, which the noise
    // moves from one picture to the next: so its place is compared, and its reading with it.
    static void expectAsBefore(MainWindow &window, ContentWidgetType type,
                               const std::vector<ShownMarker> &before)
    {
        SCOPED_TRACE(contentWidgetTypeToString(type).toStdString());
        const std::vector<ShownMarker> now = markersOnTheirTraces(window, type);
        ASSERT_EQ(now.size(), before.size());
        const PlotModelInterface *plot = graph(window, type)->plotModel();
        const double near = 1e-3 * std::fabs(plot->xHigh() - plot->xLow());
        for (size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(now[i].channel, before[i].channel);
            EXPECT_EQ(now[i].delta, before[i].delta);
            EXPECT_NEAR(now[i].x, before[i].placeX, near);
            EXPECT_EQ(now[i].free, before[i].free);
            if (before[i].free) {
                EXPECT_DOUBLE_EQ(now[i].placeX, before[i].placeX);
            }
            if (before[i].delta) {
                EXPECT_NEAR(now[i].referenceX, before[i].referenceX, near);
            }
        }
    }

    // Two markers on the spectrum, the second a delta marker, and one on the phase-noise plot.
    static void placeMarkers(MainWindow &window)
    {
        ASSERT_TRUE(show(window, SpectrumContent) && runs(window));
        ASSERT_TRUE(press(window, SpectrumContent, "add new marker"));
        ASSERT_EQ(markersOnTheirTraces(window, SpectrumContent).size(), 1u);
        ASSERT_TRUE(press(window, SpectrumContent, "add new marker"));
        ASSERT_EQ(markersOnTheirTraces(window, SpectrumContent).size(), 2u);
        ASSERT_TRUE(press(window, SpectrumContent, "delta marker"));
        ASSERT_TRUE(show(window, PhaseNoiseContent) && runs(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return press(window, PhaseNoiseContent, "add new marker"); },
                                    configurationTimeoutMs));
        ASSERT_EQ(markersOnTheirTraces(window, PhaseNoiseContent).size(), 1u);
    }

    void expectMarkersAsBefore(MainWindow &window)
    {
        ASSERT_TRUE(shown(window, SpectrumContent) && runs(window));
        expectAsBefore(window, SpectrumContent, spectrum);
        ASSERT_TRUE(show(window, PhaseNoiseContent) && runs(window));
        expectAsBefore(window, PhaseNoiseContent, phaseNoise);
    }

    std::vector<ShownMarker> spectrum;
    std::vector<ShownMarker> phaseNoise;
};

TEST_F(ConfigurationMarkersTest, MarkersComeBackAfterAnotherConfigurationAndANewStart)
{
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        placeMarkers(window);
        if (HasFatalFailure())
            return;
        phaseNoise = markersOnTheirTraces(window, PhaseNoiseContent);
        ASSERT_TRUE(show(window, SpectrumContent) && runs(window));
        spectrum = markersOnTheirTraces(window, SpectrumContent);
        ASSERT_TRUE(spectrum.at(1).delta);

        const QString first = currentName(window);
        ASSERT_TRUE(show(window, InstrumentSelectionContent));
        createNewConfiguration(window);
        ASSERT_TRUE(chooseSaved(window, first));
        ASSERT_TRUE(pressDone(window));
        expectMarkersAsBefore(window);
        window.close();
    }
    runDeferredDeletes();

    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window));
    expectMarkersAsBefore(window);
    window.close();
}

// At the full span the spectrum is reduced to a sample per group of bins, and a line between
// two bins stands on one sample with the noise's on the next. A marker that followed the tone
// there was restored reading between the two, 50 dB under the tone, and so found no peak near
// enough to follow again: after a new start it read that level at the tone's frequency.
TEST_F(ConfigurationMarkersTest, MarkerOnTheToneAtTheFullSpanFollowsItAgainAfterANewStart)
{
    const auto followedTone = [](MainWindow &window, double &level) {
        const MarkerContentWidgetBase *page = graph(window, SpectrumContent);
        if (!page || !page->markerModel() || page->markerModel()->markers().empty())
            return false;
        const MarkerData &marker = page->markerModel()->markers().front();
        level = marker.currentState().position.y();
        return marker.isEnabled() && marker.isConnectedToPeak() && std::isfinite(level);
    };
    double toneLevel = 0.0;
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        auto *settings =
            qobject_cast<PanoramaSettings *>(window.collection().page(SpectrumContent)->settingsWidget());
        ASSERT_NE(settings, nullptr);
        const double spanBefore = engineValue(window, "Fspan");
        QTest::mouseClick(settings->fullSpanButton(), Qt::LeftButton);
        ASSERT_GT(engineValue(window, "Fspan"), 10.0 * spanBefore);
        // The new span's picture, with the tone's peak, before the marker goes onto it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const MarkerContentWidgetBase *page = graph(window, SpectrumContent);
                for (const CurveData &curve : page->markerModel()->curves())
                    if (curve.hasPeaks() && curve.plotData() &&
                        curve.plotData()->dataSample(curve.plotData()->dataSize() - 1).x() > 1e8)
                        return true;
                return false;
            },
            configurationTimeoutMs));
        ASSERT_TRUE(press(window, SpectrumContent, "add new marker"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return followedTone(window, toneLevel); }, configurationTimeoutMs));
        ASSERT_GT(toneLevel, -20.0) << "the marker is on no tone";
        window.close();
    }
    runDeferredDeletes();

    MainWindow window;
    window.show();
    ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
    double level = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return followedTone(window, level) && std::fabs(level - toneLevel) < 1.0; },
                        configurationTimeoutMs))
        << "the restored marker reads " << level << " dBm against the tone's " << toneLevel << " dBm";
    window.close();
}

// The stored configuration's text, with the name of the configuration itself taken out (an
// operator's name, in whatever script he wrote it).
QString storedTextBut(const QString &file, const QString &name)
{
    QFile stored(file);
    if (!stored.open(QIODevice::ReadOnly))
        return "unreadable " + file;
    return QString::fromUtf8(stored.readAll()).remove(name);
}

// A configuration saved by a run in Russian stored the markers' unit as "дБм", a scheme's key
// with "Схема приборов" and a trace's key with "лог": the file depended on the language it was
// written in. It keeps the engine's units and fixed names now, and reads back in English with
// every marker on its trace; a file written so by an earlier version reads alike.
TEST_F(ConfigurationMarkersTest, FileWrittenInRussianHoldsFixedNamesAndReadsBackInEnglish)
{
    QString name;
    TranslationLoader::instance()->load(QStringLiteral("ru"));
    {
        MainWindow window;
        window.show();
        QPushButton *button = action(window);
        const QString done = QCoreApplication::translate("InstrumentSelectionWidget", "Done");
        ASSERT_NE(done, "Done") << "the program runs in Russian";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return button->isVisible() && button->text() == done; }, searchTimeoutMs));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(shown(window, SpectrumContent) && runs(window));
        ASSERT_TRUE(press(window, SpectrumContent, "add new marker"));
        ASSERT_EQ(markersOnTheirTraces(window, SpectrumContent).size(), 1u);
        ASSERT_TRUE(press(window, SpectrumContent, "add new marker"));
        spectrum = markersOnTheirTraces(window, SpectrumContent);
        ASSERT_EQ(spectrum.size(), 2u);
        // The network analyser's page stores its trace list.
        ASSERT_TRUE(show(window, NetworkAnalyzerContent) && runs(window));
        name = currentName(window);
        window.close();
    }
    runDeferredDeletes();
    TranslationLoader::instance()->load(QStringLiteral("en"));
    const QString file = folder + "/" + name + ".json";
    const QString stored = storedTextBut(file, name);
    EXPECT_FALSE(stored.contains(QRegularExpression("[\\x{0400}-\\x{04FF}]")))
        << "text of the language left in the file: " << stored.toStdString();
    EXPECT_TRUE(stored.contains("\"unit\": \"dBm\"")) << stored.toStdString();

    // Read back in English; then the same file as an earlier version wrote it in Russian.
    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion ? "written by an earlier version" : "written now");
        if (earlierVersion) {
            QFile edited(file);
            ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(edited.readAll());
            edited.close();
            text.replace("\"unit\": \"dBm\"", QString::fromUtf8("\"unit\": \"дБм\""));
            text.replace("schemeName: Instrument scheme", QString::fromUtf8("schemeName: Схема приборов"));
            ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
            edited.write(text.toUtf8());
        }
        MainWindow window;
        window.show();
        ASSERT_TRUE(pressDone(window) && shown(window, SpectrumContent) && runs(window));
        expectAsBefore(window, SpectrumContent, spectrum);
        // Levels in dBm, as stored: none taken as another unit's.
        for (const MarkerData &marker : graph(window, SpectrumContent)->markerModel()->markers()) {
            if (marker.isEnabled()) {
                EXPECT_TRUE(marker.value().y() > -200.0 && marker.value().y() < 20.0) << marker.value().y();
            }
        }
        window.close();
        runDeferredDeletes();
    }
}

} // namespace
