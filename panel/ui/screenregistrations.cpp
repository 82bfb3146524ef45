// The program's pages, registered with the screen factory before main runs.
#include "ui/panelsettingsview.h"
#include "ui/screenfactory.h"
#include "ui/standinpage.h"

#include <QCoreApplication>

namespace {

IContentWidget* createCalibrationStandIn(QWidget* parent)
{
    // The kind given here is what the page reports from contentWidgetType(), so it must match the
    // kind this function is registered under below. The title is translated once, when the page is
    // created.
    return new StandInPage(CalibrationContent, QCoreApplication::translate("StandInPage", "Calibration"), parent);
}

IContentWidget* createSpectrumStandIn(QWidget* parent)
{
    return new StandInPage(SpectrumContent, QCoreApplication::translate("StandInPage", "Spectrum"), parent);
}

IContentWidget* createPhaseNoiseStandIn(QWidget* parent)
{
    return new StandInPage(PhaseNoiseContent, QCoreApplication::translate("StandInPage", "Phase noise"), parent);
}

IContentWidget* createModulationStandIn(QWidget* parent)
{
    return new StandInPage(ModulationContent, QCoreApplication::translate("StandInPage", "Modulation"), parent);
}

IContentWidget* createIqStandIn(QWidget* parent)
{
    return new StandInPage(IqContent, QCoreApplication::translate("StandInPage", "IQ"), parent);
}

IContentWidget* createNetworkAnalyserStandIn(QWidget* parent)
{
    return new StandInPage(NetworkAnalyzerContent, QCoreApplication::translate("StandInPage", "Network analyzer"),
                           parent);
}

// Constructing the object is the registration; its name is not used again. Objects in this file
// are initialised from top to bottom, but their order against globals of other files is not fixed.
const ScreenFactory::registerScreenType spectrum(SpectrumContent, createSpectrumStandIn);
const ScreenFactory::registerScreenType phaseNoise(PhaseNoiseContent, createPhaseNoiseStandIn);
const ScreenFactory::registerScreenType modulation(ModulationContent, createModulationStandIn);
const ScreenFactory::registerScreenType iq(IqContent, createIqStandIn);
const ScreenFactory::registerScreenType networkAnalyser(NetworkAnalyzerContent, createNetworkAnalyserStandIn);
// Until the calibration page exists.
const ScreenFactory::registerScreenType calibration(CalibrationContent, createCalibrationStandIn);
const ScreenFactory::registerScreenType settings(SettingsContent, PanelSettingsView::createWidget);

} // namespace

// The body can stay empty: a linker takes an object file from a static library only when something
// refers to a symbol in it, and a call to this function is such a reference.
void ScreenFactory::registerProgramScreens()
{
    // The registrations above run when this file is linked; calling this links it.
}
