// The run-control bar's save while the measurement stands stopped, on the main window's
// modulation page: the engine saves the next oscillogram, which the next Start measures, and what
// the page shows of the stopped measurement stays, its graph and its readings.
#include "modulationpageroad.h"
#include "qtwaits.h"

#include "app/screencollection.h"
#include "base/applicationoptions.h"
#include "base/iplotdata.h"
#include "controls/drivewidget.h"
#include "plots/annotatedplot.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stops a running measurement on the modulation page, clicks save and then Start, and checks the
// screen and the data folder at each step. The fixture points the cached options at a temporary
// folder before the base fixture runs and finds the three buttons by their captions. The page
// counts as unchanged when the waveform's point count and one reading are the same before and
// after the save. The capture must be absent while stopped and appear only once Start has been
// clicked.
constexpr int nextRecordTimeoutMs = testsupport::scaledMs(15000);

class SaveWhileStoppedWindowTest : public ModulationPageRoad
{
protected:
    void SetUp() override
    {
        // The engine saves into the data folder of the options: one of the test's own.
        ASSERT_TRUE(dataFolder.isValid());
        // Cached before the base SetUp, so that whatever it builds already finds the temporary
        // folder.
        Options options = load_from_cache();
        formerDataFolder = options.data_directory;
        options.data_directory = dataFolder.path();
        save_to_cache(options);
        ModulationPageRoad::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the code below would use a window that may not exist.
        if (HasFatalFailure())
            return;
        for (auto *button : window->collection().driveWidget()->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Start"))
                start = button;
            else if (button->text() == QStringLiteral("Stop"))
                stop = button;
            else if (button->toolTip() == QStringLiteral("save oscillogramm"))
                save = button;
        }
        ASSERT_NE(start, nullptr);
        ASSERT_NE(stop, nullptr);
        ASSERT_NE(save, nullptr);
    }

    void TearDown() override
    {
        ModulationPageRoad::TearDown();
        Options options = load_from_cache();
        options.data_directory = formerDataFolder;
        save_to_cache(options);
    }

    std::size_t amPoints() const
    {
        // A missing curve counts as 0 points, so the first wait of the test goes on instead of
        // dereferencing null.
        const IPlotData *data = am->plot()->data(1);
        return data ? data->dataSize() : 0;
    }
    QString amIndex() const { return results->data(results->index(0, 1)).toString(); }

    QTemporaryDir dataFolder;
    QString formerDataFolder;
    QPushButton *start = nullptr;
    QPushButton *stop = nullptr;
    QPushButton *save = nullptr;
};

TEST_F(SaveWhileStoppedWindowTest, KeepsWhatIsShownAndSavesTheNextRecord)
{
    // Both must be there before Stop: with 0 points and an empty reading the later comparisons
    // would pass without proving anything.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return amPoints() > 0 && !amIndex().isEmpty(); },
                                                nextRecordTimeoutMs));
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_FALSE(model->isStarted());
    const std::size_t points = amPoints();
    const QString index = amIndex();
    const QString capture = QDir(dataFolder.path()).filePath(QStringLiteral("1.txt"));
    ASSERT_FALSE(QFileInfo::exists(capture));

    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(testsupport::settingsWritten(*model));
    // Half a second of event processing lets a late clearing of the page arrive before the
    // comparison.
    QTest::qWait(500);
    EXPECT_EQ(amPoints(), points) << "the stopped measurement's waveform went";
    EXPECT_EQ(amIndex(), index) << "the stopped measurement's reading went";

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(
        testsupport::processEventsUntil([&] { return QFileInfo::exists(capture); }, nextRecordTimeoutMs))
        << "no oscillogram saved at " << capture.toStdString();
}

} // namespace
