/*
 * Builds the side panel that edits the modulation measurement. The constructor places the channel
 * selector; once setModel has connected a model, its updateModel signal runs onUpdateModel, which
 * makes the folders that suit the kind of instrument and fills them with editors looked up by
 * setting name. An exception while a folder is being filled ends in setMessage, and the remaining
 * folders are still built. On a simulator, finished edits of the carrier and modulation
 * frequencies are also written to Fcenter and Fspan, so the view follows the simulated signal.
 */
#include "widgets/modulation_view_settings_widget.h"

#include "models/instrumentmodel.h"
#include "widgets/channelselectionwidget.h"
#include "widgets/foldingwidget.h"
#include "widgets/panel_folders.h"
#include "widgets/checkboxsetting.h"
#include "widgets/comboboxsetting.h"
#include "widgets/doublespinboxsetting.h"
#include "widgets/spinboxsetting.h"

#include <logger.h>

#include <QGridLayout>
#include <QLabel>

#include <exception>

namespace {
QString location(const char* function, int line)
{
    // The three parts are substituted in one call, so location("createModulationFolder", 40) gives
    // "panel/widgets/modulation_view_settings_widget createModulationFolder 40".
    return QString("%1 %2 %3").arg("panel/widgets/modulation_view_settings_widget", function, QString::number(line));
}

// The caller passes its own __func__ and __LINE__; taken in here they would name this helper
// instead of the place where the editor was missing.
void logMissingEditor(const char* function, int line)
{
    Logger::instance().critical("Setting widget type is invalid!", location(function, line));
}
} // namespace

ModulationViewSettingsWidget::ModulationViewSettingsWidget(QWidget* parent)
    : SettingsWidget(parent)
{
    auto* channels = new ChannelSelectionWidget(this);
    setChannelSelectionWidget(channels);
    panelFolders::addAboveFolders(this, channels);
}

void ModulationViewSettingsWidget::setModel(InstrumentModel* model)
{
    SettingsWidget::setModel(model);
    // Only the connection is made here: the folders wait for the model's next updateModel signal.
    // A null model still reaches the base class but gets no connection.
    if (model)
        connect(model, &InstrumentModel::updateModel, this, &ModulationViewSettingsWidget::onUpdateModel);
}

void ModulationViewSettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    const bool vna = model()->isVNA();
    // The editor returned last time is handed back in, so repeated updates show or hide one editor
    // instead of adding another.
    m_measTypeEditor =
        panelFolders::updateMeasurementTypeEditor(this, m_measTypeEditor, vna || model()->isSimulator());
    if (vna)
        createGeneratorFolder();
    createModulationFolder();
    createResolutionFolder();
    createAmplitudeFolder();
    if (model()->isSimulator())
        createSimulatorFolder();
    // first() must not be called on an empty list, hence the check.
    if (!folders().isEmpty())
        folders().first()->expand();
    if (channelSelectionWidget())
        channelSelectionWidget()->modelUpdated();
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
    // The folder is made before the try block, so a setting that throws skips only the controls
    // after it, not the folder itself.
    createFolder(tr("Modulation"), grid);
    try {
        if (QWidget* centre = createDoubleControl("Fcenter", grid))
            panelFolders::setDecimals(centre, 6);
        else
            logMissingEditor(__func__, __LINE__);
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
        createDoubleControl("RBW", grid);
        createEnumControl("window", grid);
        // T is shown but cannot be typed into. setReadOnly accepts null, so an engine without this
        // setting needs no check here.
        panelFolders::setReadOnly(createDoubleControl("T", grid));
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
            logMissingEditor(__func__, __LINE__);
        // The editor may be null, and connecting needs a real sender, so a missing one is logged
        // and the rest of the folder is still built.
        if (auto* carrier = createDoubleControl("sim_F", grid))
            connect(carrier, &DoubleSpinBoxSetting::editingFinished, this,
                    &ModulationViewSettingsWidget::carrierFreqSimEditFinished);
        else
            logMissingEditor(__func__, __LINE__);
        createDoubleControl("sim_noise_level", grid);
        if (auto* modulation = createDoubleControl("sim_Fmodulation", grid))
            connect(modulation, &DoubleSpinBoxSetting::editingFinished, this,
                    &ModulationViewSettingsWidget::modulFreqSimEditFinished);
        else
            logMissingEditor(__func__, __LINE__);
        createDoubleControl("sim_AM_depth", grid);
        createDoubleControl("sim_FM_deviation", grid);
        createDoubleControl("sim_PM_deviation", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void ModulationViewSettingsWidget::modulFreqSimEditFinished()
{
    // Fspan becomes the edited modulation frequency times kSpanPerModulationFrequency, so the span
    // grows in step with it. sender() is valid only while the slot runs from a signal; called
    // directly, this writes nothing.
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
