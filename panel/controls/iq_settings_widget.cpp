/*
 * Builds the IQ page's folders from the current model and pushes the page's measurement settings
 * to the engine when the page is activated. Each updateModel signal leads to onUpdateModel(),
 * which refreshes the measurement-type editor, makes the folders and adds a simulator or generator
 * folder where the model calls for one. That pass also records whether the type editor is on
 * offer, which keepPageMeasurement() needs before it writes. Finished simulator edits come back
 * through two slots that turn them into centre and span.
 */
#include "controls/iq_settings_widget.h"

#include "controls/channelselectionwidget.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/panel_folders.h"
#include "controls/spinboxsetting.h"
#include "engine/instrumentmodel.h"

#include <QGridLayout>

#include <exception>

IQsettingsWidget::IQsettingsWidget(QWidget *parent) : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
}

void IQsettingsWidget::setModel(InstrumentModel *model)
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
    // The type is written before the span. Until onUpdateModel() has run with an editor on offer,
    // the type is left alone and just the span is set.
    keepPageMeasurement();
    model()->updateSetting<double>("Fspan", kIqSpan);
}

void IQsettingsWidget::keepPageMeasurement()
{
    if (m_measTypeShown && model())
        model()->updateSetting<long>("meas_type", panelFolders::kIqMeasurement);
}

void IQsettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    const bool vnaOrSimulator = offersMeasurementType();
    m_measTypeEditor = panelFolders::updateMeasurementTypeEditor(this, m_measTypeEditor, vnaOrSimulator);
    // Stays false when the engine gives no editor, even if the scheme offers measurement types, so
    // no type is written then.
    m_measTypeShown = vnaOrSimulator && m_measTypeEditor;
    using Row = panelFolders::FolderRow;
    panelFolders::buildFolders(this, staticMetaObject,
                               {{QT_TR_NOOP("Frequency"),
                                 {{Row::Double, "Fcenter", panelFolders::withDecimals(6)},
                                  {Row::Double, "IF_bandwidth"},
                                  {Row::Double, "Fspan"},
                                  {Row::Enum, "reference"}}},
                                {QT_TR_NOOP("Resolution"), {{Row::Resolution}}},
                                {QT_TR_NOOP("Amplitude"),
                                 {{Row::Double, "ref_level"},
                                  {Row::Double, "ref_offset"},
                                  {Row::HoldType},
                                  {Row::Ystep},
                                  {Row::YaxisType}}}});
    // The simulator is tested first, so a model that answers yes to both questions gets the
    // simulator folder alone.
    if (model()->isSimulator())
        createSimulatorFolder();
    else if (model()->isVNA())
        createGeneratorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

void IQsettingsWidget::createSimulatorFolder()
{
    using Row = panelFolders::FolderRow;
    // A Custom row has no editor of its own, so the first argument is null and the editors go
    // straight into the grid.
    const auto linkedEditors = [this](QWidget *, QGridLayout *grid) {
        panelFolders::createLinkedSimulatorEditors(this, grid, &IQsettingsWidget::carrierFreqSimEditFinished,
                                                   &IQsettingsWidget::modulFreqEditFinished);
    };
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Simulator"), {{Row::Enum, "sim_shape"}, {Row::Custom, nullptr, linkedEditors}}}});
}

void IQsettingsWidget::createGeneratorFolder()
{
    try {
        // The builder may return null for the frequency editor; setDecimals() ignores that.
        panelFolders::setDecimals(panelFolders::createGeneratorFolder(this, tr("Generator")), 6);
    } catch (const std::exception &) {
        setMessage();
    }
}

void IQsettingsWidget::carrierFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fcenter", 1.0);
}

void IQsettingsWidget::modulFreqEditFinished()
{
    // A modulation frequency of 10000 queues an Fspan of 300000.
    panelFolders::writeFromEditor(this, sender(), "Fspan", 30.0);
}
