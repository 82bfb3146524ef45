#include "controls/iq_settings_widget.h"

#include "engine/instrumentmodel.h"
#include "controls/channelselectionwidget.h"
#include "controls/panel_folders.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/spinboxsetting.h"

#include <QGridLayout>

#include <exception>

IQsettingsWidget::IQsettingsWidget(QWidget* parent)
    : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
}

void IQsettingsWidget::setModel(InstrumentModel* model)
{
    SettingsWidget::setModel(model);
    if (model)
        connect(model, &InstrumentModel::updateModel, this, &IQsettingsWidget::onUpdateModel);
}

void IQsettingsWidget::setActive(bool active)
{
    SettingsWidget::setActive(active);
    if (!active || !model())
        return;
    if (m_measTypeShown)
        model()->updateSetting<long>("meas_type", panelFolders::kIqMeasurement);
    model()->updateSetting<double>("Fspan", kIqSpan);
}

void IQsettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    const bool vnaOrSimulator = model()->isVNA() || model()->isSimulator();
    m_measTypeEditor = panelFolders::updateMeasurementTypeEditor(this, m_measTypeEditor, vnaOrSimulator);
    m_measTypeShown = vnaOrSimulator && m_measTypeEditor;
    createFrequencyFolder();
    createResolutionFolder();
    createAmplitudeFolder();
    if (model()->isSimulator())
        createSimulatorFolder();
    else if (model()->isVNA())
        createGeneratorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

void IQsettingsWidget::reportFolderError(const std::exception& error)
{
    emit setMessage(tr(error.what()));
}

void IQsettingsWidget::createFrequencyFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Frequency"), grid);
    try {
        panelFolders::setDecimals(createDoubleControl("Fcenter", grid), 6);
        createDoubleControl("IF_bandwidth", grid);
        createDoubleControl("Fspan", grid);
        createEnumControl("reference", grid);
    } catch (const std::exception& error) {
        reportFolderError(error);
    }
}

void IQsettingsWidget::createResolutionFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Resolution"), grid);
    try {
        panelFolders::addResolutionEditors(this, grid);
    } catch (const std::exception& error) {
        reportFolderError(error);
    }
}

void IQsettingsWidget::createAmplitudeFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Amplitude"), grid);
    try {
        createDoubleControl("ref_level", grid);
        createDoubleControl("ref_offset", grid);
        createHolderCombo(grid);
        createYstepCombo(grid);
        createYaxisTypeCombo(grid);
    } catch (const std::exception& error) {
        reportFolderError(error);
    }
}

void IQsettingsWidget::createSimulatorFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Simulator"), grid);
    try {
        createEnumControl("sim_shape", grid);
        panelFolders::createLinkedSimulatorEditors(this, grid, &IQsettingsWidget::carrierFreqSimEditFinished,
                                                   &IQsettingsWidget::modulFreqEditFinished);
    } catch (const std::exception& error) {
        reportFolderError(error);
    }
}

void IQsettingsWidget::createGeneratorFolder()
{
    try {
        panelFolders::setDecimals(panelFolders::createGeneratorFolder(this, tr("Generator")), 6);
    } catch (const std::exception& error) {
        reportFolderError(error);
    }
}

void IQsettingsWidget::carrierFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fcenter", 1.0);
}

void IQsettingsWidget::modulFreqEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fspan", 30.0);
}
