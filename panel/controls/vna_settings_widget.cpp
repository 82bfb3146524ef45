#include "controls/vna_settings_widget.h"

#include "engine/instrumentmodel.h"
#include "controls/foldingwidget.h"
#include "controls/panel_folders.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/spinboxsetting.h"

#include <QGridLayout>
#include <QPushButton>

#include <exception>

VNAsettingsWidget::VNAsettingsWidget(QWidget* parent)
    : SettingsWidget(parent)
{
    m_fullSpanButton = panelFolders::addButtonAboveFolders(this, tr("Full span"));
}

void VNAsettingsWidget::setModel(InstrumentModel* model)
{
    SettingsWidget::setModel(model);
    if (!model)
        return;
    connect(model, &InstrumentModel::updateModel, this, &VNAsettingsWidget::onUpdateModel);
    connectFullSpanButton();
}

void VNAsettingsWidget::connectFullSpanButton()
{
    connect(m_fullSpanButton, &QPushButton::clicked, model(), &InstrumentModel::onFullSpan);
}

void VNAsettingsWidget::setActive(bool active)
{
    SettingsWidget::setActive(active);
    if (active && model() && (model()->isVNA() || model()->isSimulator()))
        model()->updateSetting<long>("meas_type", panelFolders::kSParameterMeasurement);
}

void VNAsettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    createFrequencyFolder();
    createResolutionFolder();
    createAmplitudeFolder();
    if (model()->isSimulator())
        createSimulatorFolder();
    panelFolders::finishFolders(this, nullptr);
}

void VNAsettingsWidget::createFrequencyFolder()
{
    auto* grid = new QGridLayout;
    // Cleared before the next folders exist: opening this one closes the later
    // ones, while opening those leaves it alone.
    createFolder(tr("Frequency"), grid)->setAutoCollapse(false);
    try {
        createDoubleControl("Fcenter", grid);
        createDoubleControl("Fspan", grid);
        createLongControl("VNA_step_count", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void VNAsettingsWidget::createResolutionFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Resolution"), grid)->setAutoCollapse(false);
    try {
        createDoubleControl("T", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void VNAsettingsWidget::createAmplitudeFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Amplitude"), grid)->setAutoCollapse(false);
    try {
        createDoubleControl("ref_offset", grid);
        createYstepCombo(grid);
        createDoubleControl("generator_power", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void VNAsettingsWidget::createSimulatorFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Simulator"), grid);
    try {
        if (!createEnumControl("sim_shape", grid))
            panelFolders::logMissingEditor(__func__);
        panelFolders::createLinkedSimulatorEditors(this, grid, &VNAsettingsWidget::carrierFreqSimEditFinished,
                                                   &VNAsettingsWidget::modulFreqSimEditFinished);
    } catch (const std::exception&) {
        setMessage();
    }
}

void VNAsettingsWidget::modulFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fspan", 30.0);
}

void VNAsettingsWidget::carrierFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fcenter", 1.0);
}
