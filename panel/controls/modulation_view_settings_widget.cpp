/*
 * Builds the modulation page's folders on each model update and keeps the page's measurement type
 * across visits. setActive() reads the type from the engine on leaving and writes it back on
 * return, with m_measurementType holding it in between. The simulator's carrier and modulation
 * editors are connected to slots that queue a new centre or span. Small callbacks in the folder
 * tables adjust single editors as they are made.
 */
#include "controls/modulation_view_settings_widget.h"

#include "controls/channelselectionwidget.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/panel_folders.h"
#include "controls/spinboxsetting.h"
#include "engine/instrumentmodel.h"

#include <QGridLayout>
#include <QLabel>

ModulationViewSettingsWidget::ModulationViewSettingsWidget(QWidget *parent)
    : SettingsWidget(parent), m_measurementType(panelFolders::kScalarMeasurement)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
}

void ModulationViewSettingsWidget::setModel(InstrumentModel *model)
{
    SettingsWidget::setModel(model);
    if (model)
        connect(model, &InstrumentModel::updateModel, this, &ModulationViewSettingsWidget::onUpdateModel);
}

void ModulationViewSettingsWidget::setActive(bool active)
{
    // Read before the base class is told of the change. If the engine has no such setting, the
    // last remembered type stays. Leaving with type 1 stores 1, and the next activation writes 1
    // back.
    if (!active && offersMeasurementType()) {
        if (const signalAnalyzer::SettingHolder type = model()->info("meas_type"))
            m_measurementType = type->state().longValue;
    }
    SettingsWidget::setActive(active);
    if (active && offersMeasurementType())
        model()->updateSetting<long>("meas_type", m_measurementType);
}

void ModulationViewSettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    m_measTypeEditor =
        panelFolders::updateMeasurementTypeEditor(this, m_measTypeEditor, offersMeasurementType());
    // Made ahead of the table's folders, and independent of the simulator test further down, so a
    // model that is both gets both folders.
    if (model()->isVNA())
        createGeneratorFolder();
    using Row = panelFolders::FolderRow;
    const auto centreDecimals = [](QWidget *centre, QGridLayout *) {
        if (centre)
            panelFolders::setDecimals(centre, 6);
        else
            panelFolders::logMissingEditor("createModulationFolder");
    };
    // Runs straight after the span editor is added, so the grid's last rows still belong to it:
    // with 6 rows the editor is in row 5 and its label in row 4. Moving this to a later row's
    // callback would rename another label.
    const auto spanLabel = [](QWidget *span, QGridLayout *grid) {
        if (!span)
            return;
        // The label row sits right above the editor.
        QLayoutItem *labelItem = grid->itemAtPosition(grid->rowCount() - 2, 0);
        // The cell may be empty or hold something other than a label; the text is then left as it
        // is.
        if (auto *label = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr)
            label->setText(tr("RF frequency span"));
    };
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Modulation"),
          {{Row::Double, "Fcenter", centreDecimals},
           {Row::Double, "IF_bandwidth"},
           {Row::Double, "Fspan", spanLabel},
           {Row::Enum, "reference"}}},
         {QT_TR_NOOP("Resolution"), {{Row::Resolution}}},
         {QT_TR_NOOP("Amplitude"),
          {{Row::Double, "ref_level"}, {Row::Double, "ref_offset"}, {Row::Ystep}, {Row::YaxisType}}}});
    if (model()->isSimulator())
        createSimulatorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

void ModulationViewSettingsWidget::createGeneratorFolder()
{
    // The frequency editor returned by the shared builder is dropped, so its decimals stay as
    // created, unlike on the IQ page.
    InstrumentModel::runReportingErrors(model(),
                                        [&] { panelFolders::createGeneratorFolder(this, tr("Generator")); });
}

void ModulationViewSettingsWidget::createSimulatorFolder()
{
    using Row = panelFolders::FolderRow;
    // The function name is passed as text because __func__ inside a lambda would name the lambda's
    // call operator. A missing shape editor is logged, and the linked editors are still made.
    const auto shapeMissing = [](QWidget *shape, QGridLayout *) {
        if (!shape)
            panelFolders::logMissingEditor("createSimulatorFolder");
    };
    const auto linkedEditors = [this](QWidget *, QGridLayout *grid) {
        panelFolders::createLinkedSimulatorEditors(this, grid,
                                                   &ModulationViewSettingsWidget::carrierFreqSimEditFinished,
                                                   &ModulationViewSettingsWidget::modulFreqSimEditFinished);
    };
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Simulator"),
          {{Row::Enum, "sim_shape", shapeMissing}, {Row::Custom, nullptr, linkedEditors}}}});
}

void ModulationViewSettingsWidget::modulFreqSimEditFinished()
{
    // With the factor of 30, a modulation frequency of 1000 queues a span of 30000.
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
