/*
 * Builds the panorama page's folders on each model update and selects scalar measurement when the
 * page is activated. onUpdateModel() stores whether the scheme offers measurement types, and both
 * the generator folder and the later setActive() call depend on that flag. The channel selector
 * and the full-span button are made once in the constructor and survive the rebuilds.
 */
#include "controls/panorama_settings.h"

#include "controls/channelselectionwidget.h"
#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/panel_folders.h"
#include "controls/spinboxsetting.h"
#include "engine/instrumentmodel.h"

#include <QGridLayout>
#include <QPushButton>

PanoramaSettings::PanoramaSettings(QWidget *parent) : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
    // Added after the channel selector, so it sits below it.
    m_fullSpanButton = panelFolders::addButtonAboveFolders(this, tr("Full span"));
}

void PanoramaSettings::setModel(InstrumentModel *model)
{
    SettingsWidget::setModel(model);
    if (!model)
        return;
    connect(model, &InstrumentModel::updateModel, this, &PanoramaSettings::onUpdateModel);
    createFullSpanButton();
}

void PanoramaSettings::createFullSpanButton()
{
    // The model is the receiver, so Qt drops this connection when the model is destroyed.
    connect(m_fullSpanButton, &QPushButton::clicked, model(), &InstrumentModel::onFullSpan);
}

void PanoramaSettings::setActive(bool active)
{
    SettingsWidget::setActive(active);
    // The flag dates from the last model update; until the first one it decides that no type is
    // written.
    if (active && m_vnaOrSimulator && model())
        model()->updateSetting<long>("meas_type", panelFolders::kScalarMeasurement);
}

void PanoramaSettings::onUpdateModel()
{
    m_vnaOrSimulator = offersMeasurementType();
    using Row = panelFolders::FolderRow;
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Frequency"),
          {{Row::Double, "Fcenter", panelFolders::withDecimals(6)},
           {Row::Double, "Fspan"},
           {Row::Double, "F0"},
           {Row::Double, "F1"},
           {Row::Enum, "reference"},
           {Row::Bool, "LPF"}}},
         {QT_TR_NOOP("Resolution"), {{Row::Resolution}}},
         {QT_TR_NOOP("Amplitude"),
          {{Row::Double, "ref_level"},
           {Row::Double, "ref_offset"},
           {Row::HoldType},
           {Row::Ystep},
           {Row::YaxisType},
           {Row::Enum, "input"},
           {Row::Double, "attenuation"}}},
         {QT_TR_NOOP("Markers"), {{Row::Double, "peak_threshold"}, {Row::Double, "peak_excurse"}}}});
    // There is no early return without a model here, so the pointer is checked before use. The
    // simulator takes precedence over the generator.
    if (model() && model()->isSimulator())
        createSimulatorFolder();
    else if (m_vnaOrSimulator)
        createGeneratorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

void PanoramaSettings::createGeneratorFolder()
{
    InstrumentModel::runReportingErrors(model(),
                                        [&] { panelFolders::createGeneratorFolder(this, tr("Generator")); });
}

void PanoramaSettings::createSimulatorFolder()
{
    // The shared folder connects no edit handlers, so a new carrier or modulation frequency does
    // not move the centre or span on this page.
    panelFolders::createSimulatorFolder(this, tr("Simulator"));
}
