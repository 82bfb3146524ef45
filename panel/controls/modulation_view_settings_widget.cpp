#include "controls/modulation_view_settings_widget.h"

#include "engine/instrumentmodel.h"
#include "controls/channelselectionwidget.h"
#include "controls/panel_folders.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/spinboxsetting.h"

#include <QGridLayout>
#include <QLabel>

#include <exception>

ModulationViewSettingsWidget::ModulationViewSettingsWidget(QWidget* parent)
    : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
}

void ModulationViewSettingsWidget::setModel(InstrumentModel* model)
{
    SettingsWidget::setModel(model);
    if (model)
        connect(model, &InstrumentModel::updateModel, this, &ModulationViewSettingsWidget::onUpdateModel);
}

void ModulationViewSettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    const bool vna = model()->isVNA();
    m_measTypeEditor =
        panelFolders::updateMeasurementTypeEditor(this, m_measTypeEditor, vna || model()->isSimulator());
    if (vna)
        createGeneratorFolder();
    createModulationFolder();
    createResolutionFolder();
    createAmplitudeFolder();
    if (model()->isSimulator())
        createSimulatorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

void ModulationViewSettingsWidget::createGeneratorFolder()
{
    try {
        panelFolders::createGeneratorFolder(this, tr("Generator"));
    } catch (const std::exception&) {
        setMessage();
    }
}

void ModulationViewSettingsWidget::createModulationFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Modulation"), grid);
    try {
        if (QWidget* centre = createDoubleControl("Fcenter", grid))
            panelFolders::setDecimals(centre, 6);
        else
            panelFolders::logMissingEditor(__func__);
        createDoubleControl("IF_bandwidth", grid);
        if (createDoubleControl("Fspan", grid)) {
            // The label row sits right above the editor.
            QLayoutItem* labelItem = grid->itemAtPosition(grid->rowCount() - 2, 0);
            if (auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr)
                label->setText(tr("RF frequency span"));
        }
        createEnumControl("reference", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void ModulationViewSettingsWidget::createResolutionFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Resolution"), grid);
    try {
        panelFolders::addResolutionEditors(this, grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void ModulationViewSettingsWidget::createAmplitudeFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Amplitude"), grid);
    try {
        createDoubleControl("ref_level", grid);
        createDoubleControl("ref_offset", grid);
        createYstepCombo(grid);
        createYaxisTypeCombo(grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void ModulationViewSettingsWidget::createSimulatorFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Simulator"), grid);
    try {
        if (!createEnumControl("sim_shape", grid))
            panelFolders::logMissingEditor(__func__);
        panelFolders::createLinkedSimulatorEditors(this, grid, &ModulationViewSettingsWidget::carrierFreqSimEditFinished,
                                                   &ModulationViewSettingsWidget::modulFreqSimEditFinished);
    } catch (const std::exception&) {
        setMessage();
    }
}

void ModulationViewSettingsWidget::modulFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fspan", kSpanPerModulationFrequency);
}

void ModulationViewSettingsWidget::carrierFreqEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fcenter", 1.0);
}

void ModulationViewSettingsWidget::carrierFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fcenter", 1.0);
}
