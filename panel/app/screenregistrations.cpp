// The program's pages, registered with the screen factory before main runs, in the order
// of their buttons.
#include "app/panelsettingsview.h"
#include "app/screenfactory.h"
#include "calibration/calibrationpanel.h"
#include "pages/iq_view.h"
#include "pages/modulation_view.h"
#include "pages/phase_noise_view.h"
#include "pages/spectrum_view.h"
#include "pages/vna_view.h"

namespace {

const ScreenFactory::registerScreenType spectrum(SpectrumContent, SpectrumView::createWidget);
const ScreenFactory::registerScreenType phaseNoise(PhaseNoiseContent, PhaseNoiseView::createWidget);
const ScreenFactory::registerScreenType modulation(ModulationContent, ModulationView::createWidget);
const ScreenFactory::registerScreenType iq(IqContent, IQview::createWidget);
const ScreenFactory::registerScreenType networkAnalyser(NetworkAnalyzerContent, VNAview::createWidget);
const ScreenFactory::registerScreenType calibration(CalibrationContent, CalibrationPanel::createWidget);
const ScreenFactory::registerScreenType settings(SettingsContent, PanelSettingsView::createWidget);

} // namespace

void ScreenFactory::registerProgramScreens()
{
    // The registrations above run when this file is linked; calling this links it.
}
