// The program's pages, registered with the screen factory before main runs.
#include "ui/panelsettingsview.h"
#include "ui/screenfactory.h"
#include "ui/standinpage.h"

#include <QCoreApplication>

namespace {

IContentWidget* createCalibrationStandIn(QWidget* parent)
{
    return new StandInPage(ContentWidgetType(8), QCoreApplication::translate("StandInPage", "Calibration"), parent);
}

IContentWidget* createSpectrumStandIn(QWidget* parent)
{
    return new StandInPage(ContentWidgetType(2), QCoreApplication::translate("StandInPage", "Spectrum"), parent);
}

IContentWidget* createPhaseNoiseStandIn(QWidget* parent)
{
    return new StandInPage(ContentWidgetType(3), QCoreApplication::translate("StandInPage", "Phase noise"), parent);
}

IContentWidget* createModulationStandIn(QWidget* parent)
{
    return new StandInPage(ContentWidgetType(4), QCoreApplication::translate("StandInPage", "Modulation"), parent);
}

IContentWidget* createIqStandIn(QWidget* parent)
{
    return new StandInPage(ContentWidgetType(5), QCoreApplication::translate("StandInPage", "IQ"), parent);
}

IContentWidget* createNetworkAnalyserStandIn(QWidget* parent)
{
    return new StandInPage(ContentWidgetType(6), QCoreApplication::translate("StandInPage", "Network analyzer"),
                           parent);
}

const ScreenFactory::registerScreenType spectrum(ContentWidgetType(2), createSpectrumStandIn);
const ScreenFactory::registerScreenType phaseNoise(ContentWidgetType(3), createPhaseNoiseStandIn);
const ScreenFactory::registerScreenType modulation(ContentWidgetType(4), createModulationStandIn);
const ScreenFactory::registerScreenType iq(ContentWidgetType(5), createIqStandIn);
const ScreenFactory::registerScreenType networkAnalyser(ContentWidgetType(6), createNetworkAnalyserStandIn);
// Until the calibration page exists.
const ScreenFactory::registerScreenType calibration(ContentWidgetType(8), createCalibrationStandIn);
const ScreenFactory::registerScreenType settings(ContentWidgetType(7), PanelSettingsView::createWidget);

} // namespace

void ScreenFactory::registerProgramScreens()
{
    // The registrations above run when this file is linked; calling this links it.
}
