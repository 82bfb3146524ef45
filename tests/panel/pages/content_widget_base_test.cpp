/*
 * Checks the order in which a content page builds, binds and activates itself, and how pages share
 * one engine. A page derived from the base writes a line for each hook the base calls, and the
 * fixture writes the model's stop and start commands to the same list, so a single comparison
 * covers hooks and commands together. Pages are first initialized, then bound with setModel, then
 * switched with setActive, and the later tests rely on that order. The last two tests compare the
 * frequency span in the engine instead, to show that each page gets back its own settings.
 */
#include "simulator_fixture.h"

#include "fakeengine.h"

#include "controls/drivewidget.h"
#include "controls/settingswidget.h"
#include "engine/instrument.h"
#include "pages/content_widget_base.h"
#include "qtwaits.h"

#include <QSignalSpy>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

// A page that records the steps the base runs, in order.
class RecordingPage : public ContentWidgetBase
{
public:
    // Holds a reference to the fixture's list, so the list must outlive the page; pages made in
    // the same test write to the same list.
    RecordingPage(ContentWidgetType type, QWidget *parent, QStringList &steps)
        : ContentWidgetBase(type, parent), m_steps(steps)
    {
    }

    QString widgetTitle() const override { return "recording"; }

protected:
    QWidget *createContentView() override
    {
        m_steps << "content view";
        return new QWidget(m_parentWidget);
    }
    void createSettingsWidget() override
    {
        m_steps << "settings widget";
        // The base hands this widget out through settingsWidget(), and the static casts in the
        // tests are valid only because a SettingsWidget is created here.
        m_settingsWidget = new SettingsWidget(m_parentWidget);
    }
    void setModelToContentView(InstrumentModel *, DriveWidget *) override { m_steps << "bind content"; }
    void connectDriveWidget() override { m_steps << "connect drive"; }
    void configureViews() override { m_steps << "configure"; }
    // The flag is formatted as a number, so activation reads "content 1" and leaving reads
    // "content 0".
    void activateContentView(bool active) override { m_steps << QString("content %1").arg(active); }
    void activateSettingsView(bool active) override { m_steps << QString("settings %1").arg(active); }
    void checkErrors() override
    {
        m_steps << "check errors";
        // The base version must still run: it passes the engine's start error on to the model,
        // which the two start error tests count.
        ContentWidgetBase::checkErrors();
    }

private:
    QStringList &m_steps;
};

class ContentWidgetBaseTest : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        drive.setModel(&model);
        QObject::connect(&model, &InstrumentModel::stopCommand, [this] { steps << "stop"; });
        QObject::connect(&model, &InstrumentModel::startCommand, [this] { steps << "start"; });
    }
    std::unique_ptr<RecordingPage> makePage(ContentWidgetType type)
    {
        auto page = std::make_unique<RecordingPage>(type, &window, steps);
        // Building is a separate call after construction because virtual calls made from the base
        // constructor would not reach the overrides of RecordingPage.
        page->initialize();
        return page;
    }
    double span()
    {
        const signalAnalyzer::SettingHolder holder = model.info("Fspan");
        // Gives -1 when the model has no such setting.
        return holder ? holder->state().doubleValue : -1.0;
    }

    QWidget window;
    DriveWidget drive;
    QStringList steps;
};

TEST_F(ContentWidgetBaseTest, BuildsContentBeforeSettingsAndBindsOnce)
{
    auto page = makePage(SpectrumContent);
    EXPECT_EQ(steps, QStringList({"content view", "settings widget"}));
    EXPECT_EQ(page->objectName(), "ContentWidgetBase_SpectrumPanorama");
    // Cleared between phases, so that each comparison sees only the steps of the call before it.
    steps.clear();

    page->setModel(&model, &drive);
    EXPECT_EQ(steps, QStringList({"bind content", "connect drive", "configure", "check errors"}));
    EXPECT_EQ(page->topRightWidget(), &drive);
    EXPECT_EQ(static_cast<SettingsWidget *>(page->settingsWidget())->model(), &model);
    steps.clear();

    // Only the model differs in the second call, so a repeated binding would show both in the
    // steps and in page->model().
    InstrumentModel other;
    page->setModel(&other, &drive);
    EXPECT_TRUE(steps.isEmpty()) << "a bound page is bound once";
    EXPECT_EQ(page->model(), &model);
}

TEST_F(ContentWidgetBaseTest, WithoutDriveWidgetOnlyContentAndSettingsAreBound)
{
    auto page = makePage(SpectrumContent);
    steps.clear();
    page->setModel(&model, nullptr);
    // With a null drive widget the connect, configure and error check steps are left out, yet the
    // settings widget still gets the model.
    EXPECT_EQ(steps, QStringList({"bind content"}));
    EXPECT_EQ(static_cast<SettingsWidget *>(page->settingsWidget())->model(), &model);
}

TEST_F(ContentWidgetBaseTest, ActivationRunsItsStepsInOrder)
{
    auto page = makePage(ModulationContent);
    page->setModel(&model, &drive);
    steps.clear();

    page->setActive(true);
    EXPECT_TRUE(page->isActive());
    // The page's settings and subscriptions go to a stopped engine, whatever ran before.
    EXPECT_EQ(steps, QStringList({"stop", "content 1", "settings 1", "start"}));
    steps.clear();

    page->setActive(false);
    EXPECT_FALSE(page->isActive());
    // Leaving ends without a start: the engine stays stopped until something else starts it, such
    // as the activation of the next page.
    EXPECT_EQ(steps, QStringList({"stop", "content 0", "settings 0"}));
}

TEST_F(ContentWidgetBaseTest, ActivationWhileConfiguringIsDropped)
{
    auto page = makePage(SpectrumContent);
    page->setActive(true);
    EXPECT_FALSE(page->isActive()) << "an unbound page ignores activation";

    // A model that has not been configured yet, so that configuring it takes a while.
    InstrumentModel configuring;
    page->setModel(&configuring, &drive);
    // The spy is set before setScheme starts the configuration, so the end of loading cannot slip
    // by before the wait further down.
    QSignalSpy finished(&configuring, &InstrumentModel::schemeLoadFinished);
    configuring.setScheme(nullptr);
    ASSERT_TRUE(configuring.isBusy());
    steps.clear();
    page->setActive(true);
    EXPECT_FALSE(page->isActive());
    // A refused activation does not even send the stop command, so the configuration under way is
    // left undisturbed.
    EXPECT_TRUE(steps.isEmpty());

    ASSERT_TRUE(finished.wait(testsupport::scaledMs(20000)));
    // The same call is now accepted, which shows that the refusal came from the busy model and not
    // from the page or its binding.
    page->setActive(true);
    EXPECT_TRUE(page->isActive());
    page->setActive(false);
}

TEST_F(ContentWidgetBaseTest, SimulatorStartErrorReachesTheStatusLineOnce)
{
    struct Case
    {
        QString error;
        int messages;
    };
    for (const Case &c : {Case{"Simulator failed to start", 1}, Case{QString(), 0}}) {
        // errorMessage() returns a reference to shared state, so the text set here is seen by
        // pages bound afterwards, in other tests too, until it is cleared after the loop.
        Instrument::errorMessage() = c.error;
        QSignalSpy messages(&model, &InstrumentModel::setMessage);
        // Each case needs a new page, because the error is checked while binding and a page is
        // bound only once.
        auto page = makePage(SpectrumContent);
        page->setModel(&model, &drive);
        EXPECT_EQ(messages.count(), c.messages) << c.error.toStdString();
        if (c.messages > 0) {
            EXPECT_EQ(messages.first().first().toString(), c.error);
        }
    }
    Instrument::errorMessage().clear();
}

TEST_F(ContentWidgetBaseTest, SimulatorStartErrorIsAskedOfTheModelsEngine)
{
    auto engine = std::make_shared<FakeEngine>();
    // The text is set on this engine alone, so the message can arrive only if the page asks the
    // engine behind its own model; the count at the end shows it asks once.
    engine->simulatorError = "scripted start failure";
    InstrumentModel scripted(engine);
    QSignalSpy messages(&scripted, &InstrumentModel::setMessage);
    auto page = makePage(SpectrumContent);
    page->setModel(&scripted, &drive);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.first().first().toString(), "scripted start failure");
    EXPECT_EQ(engine->count("errorMessage"), 1);
}

TEST_F(ContentWidgetBaseTest, EachPageReturnsToTheEngineStateItLeft)
{
    auto spectrum = makePage(SpectrumContent);
    auto modulation = makePage(ModulationContent);
    spectrum->setModel(&model, &drive);
    modulation->setModel(&model, &drive);

    // The spectrum page is entered and left once before the modulation page is shown, so both
    // pages have had a turn before either span is changed.
    spectrum->setActive(true);
    spectrum->setActive(false);
    modulation->setActive(true);
    const double modulationSpan = span();
    modulation->setActive(false);

    spectrum->setActive(true);
    // The new span is derived from the other page's, so the two differ by a factor of two: with 10
    // MHz on the modulation page, 5 MHz is set here, far beyond the 1 Hz tolerance.
    const double spectrumSpan = modulationSpan / 2;
    model.updateSetting<double>("Fspan", spectrumSpan);
    ASSERT_NEAR(span(), spectrumSpan, 1.0);
    spectrum->setActive(false);

    // The engine still holds the halved span at this point, so reading the former value shows that
    // activation wrote the page's own settings back.
    modulation->setActive(true);
    EXPECT_NEAR(span(), modulationSpan, 1.0) << "the span changed on the spectrum page stays there";
    modulation->setActive(false);

    spectrum->setActive(true);
    EXPECT_NEAR(span(), spectrumSpan, 1.0);
    spectrum->setActive(false);
}

// A page left while it is not the active one (its activation was refused while the
// engine was configured, or a second leave in a switch taken in by another) keeps the
// settings it had: the engine holds another page's then.
TEST_F(ContentWidgetBaseTest, LeavingAPageThatIsNotActiveKeepsItsSettings)
{
    auto spectrum = makePage(SpectrumContent);
    auto modulation = makePage(ModulationContent);
    spectrum->setModel(&model, &drive);
    modulation->setModel(&model, &drive);

    modulation->setActive(true);
    const double modulationSpan = span();
    modulation->setActive(false);
    spectrum->setActive(true);
    // A quarter of the modulation span marks the spectrum page's own value, to be recognised at
    // the end.
    const double spectrumSpan = modulationSpan / 4;
    model.updateSetting<double>("Fspan", spectrumSpan);
    ASSERT_NEAR(span(), spectrumSpan, 1.0);
    spectrum->setActive(false);

    modulation->setActive(true);
    ASSERT_NEAR(span(), modulationSpan, 1.0);
    // The engine holds the modulation page's span now. If this leave stored the engine's state,
    // the spectrum page would return with four times the span it was given.
    spectrum->setActive(false);
    modulation->setActive(false);

    spectrum->setActive(true);
    EXPECT_NEAR(span(), spectrumSpan, 1.0) << "the modulation page's span leaked into the spectrum page";
    spectrum->setActive(false);
}

} // namespace
