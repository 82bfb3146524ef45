#include "controls/panorama_settings.h"

#include "engine/instrumentmodel.h"
#include "controls/channelselectionwidget.h"
#include "controls/panel_folders.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/spinboxsetting.h"

#include <QGridLayout>
#include <QPushButton>

#include <exception>

PanoramaSettings::PanoramaSettings(QWidget* parent)
    : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
    m_fullSpanButton = panelFolders::addButtonAboveFolders(this, tr("Full span"));
}

void PanoramaSettings::setModel(InstrumentModel* model)
{
    SettingsWidget::setModel(model);
    if (!model)
        return;
    connect(model, &InstrumentModel::updateModel, this, &PanoramaSettings::onUpdateModel);
    createFullSpanButton();
}

void PanoramaSettings::createFullSpanButton()
{
    connect(m_fullSpanButton, &QPushButton::clicked, model(), &InstrumentModel::onFullSpan);
}

void PanoramaSettings::setActive(bool active)
{
    SettingsWidget::setActive(active);
    if (active && m_vnaOrSimulator && model())
        model()->updateSetting<long>("meas_type", panelFolders::kScalarMeasurement);
}

bool PanoramaSettings::checkVNXUsed() const
{
    return model() && (model()->isVNA() || model()->isSimulator());
}

void PanoramaSettings::onUpdateModel()
{
    m_vnaOrSimulator = checkVNXUsed();
    createFrequencyFolder();
    createResolutionFolder();
    createAmplitudeFolder();
    createMarkerFolder();
    if (model() && model()->isSimulator())
        createSimulatorFolder();
    else if (m_vnaOrSimulator)
        createGeneratorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

void PanoramaSettings::createFrequencyFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Frequency"), grid);
    try {
        panelFolders::setDecimals(createDoubleControl("Fcenter", grid), 6);
        createDoubleControl("Fspan", grid);
        createDoubleControl("F0", grid);
        createDoubleControl("F1", grid);
        createEnumControl("reference", grid);
        createBoolControl("LPF", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createResolutionFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Resolution"), grid);
    try {
        panelFolders::addResolutionEditors(this, grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createAmplitudeFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Amplitude"), grid);
    try {
        createDoubleControl("ref_level", grid);
        createDoubleControl("ref_offset", grid);
        createHolderCombo(grid);
        createYstepCombo(grid);
        createYaxisTypeCombo(grid);
        createEnumControl("input", grid);
        createDoubleControl("attenuation", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createMarkerFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Markers"), grid);
    try {
        createDoubleControl("peak_threshold", grid);
        createDoubleControl("peak_excurse", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createGeneratorFolder()
{
    try {
        panelFolders::createGeneratorFolder(this, tr("Generator"));
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createSimulatorFolder()
{
    panelFolders::createSimulatorFolder(this, tr("Simulator"));
}
