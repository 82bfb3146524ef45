/*
 * Fills a settings panel from tables of setting names. A new model's updateModel signal leads to
 * onUpdateModel, which builds the folders, adds the simulator's folder for a simulated instrument
 * and then finishes the set. The edit slots carry the linked simulator editors' values back into
 * Fspan and Fcenter.
 */
#include "controls/vna_settings_widget.h"

#include "controls/checkboxsetting.h"
#include "controls/comboboxsetting.h"
#include "controls/doublespinboxsetting.h"
#include "controls/foldingwidget.h"
#include "controls/panel_folders.h"
#include "controls/spinboxsetting.h"
#include "engine/instrumentmodel.h"

#include <QGridLayout>
#include <QPushButton>

#include <exception>

VNAsettingsWidget::VNAsettingsWidget(QWidget *parent) : SettingsWidget(parent)
{
    m_fullSpanButton = panelFolders::addButtonAboveFolders(this, tr("Full span"));
}

void VNAsettingsWidget::setModel(InstrumentModel *model)
{
    // The base class goes first, because connectFullSpanButton reads the model back through
    // model(). A null model still reaches the base but gets no connections here.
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
    // Leaving the page writes no measurement type; entering it does, after the base class has
    // switched.
    if (active)
        keepPageMeasurement();
}

void VNAsettingsWidget::keepPageMeasurement()
{
    if (offersMeasurementType())
        model()->updateSetting<long>("meas_type", panelFolders::kSParameterMeasurement);
}

void VNAsettingsWidget::onUpdateModel()
{
    if (!model())
        return;
    using Row = panelFolders::FolderRow;
    // Cleared before the next folders exist: opening one of these closes the later
    // ones, while opening those leaves it alone.
    constexpr bool kKeepOthers = false;
    // QT_TR_NOOP marks the titles without translating them, so the class's meta-object goes along
    // to supply the translation context.
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Frequency"),
          {{Row::Double, "Fcenter"}, {Row::Double, "Fspan"}, {Row::Long, "VNA_step_count"}},
          kKeepOthers},
         {QT_TR_NOOP("Resolution"), {{Row::Double, "T"}}, kKeepOthers},
         {QT_TR_NOOP("Amplitude"),
          {{Row::Double, "ref_offset"}, {Row::Ystep}, {Row::Double, "generator_power"}},
          kKeepOthers}});
    // Has to come before finishFolders, so that the simulator folder is part of the finished set.
    if (model()->isSimulator())
        createSimulatorFolder();
    panelFolders::finishFolders(this, nullptr);
}

void VNAsettingsWidget::createSimulatorFolder()
{
    using Row = panelFolders::FolderRow;
    // Runs with the editor made for the row; a null one is logged and building goes on.
    const auto shapeMissing = [](QWidget *shape, QGridLayout *) {
        if (!shape)
            panelFolders::logMissingEditor("createSimulatorFolder");
    };
    const auto linkedEditors = [this](QWidget *, QGridLayout *grid) {
        panelFolders::createLinkedSimulatorEditors(this, grid, &VNAsettingsWidget::carrierFreqSimEditFinished,
                                                   &VNAsettingsWidget::modulFreqSimEditFinished);
    };
    // The Custom row names no setting: its contents come from linkedEditors, which puts both
    // editors into the folder's grid.
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Simulator"),
          {{Row::Enum, "sim_shape", shapeMissing}, {Row::Custom, nullptr, linkedEditors}}}});
}

void VNAsettingsWidget::modulFreqSimEditFinished()
{
    // The editor is taken from sender(), so this slot has to be reached through a signal, not by a
    // direct call.
    panelFolders::writeFromEditor(this, sender(), "Fspan", 30.0);
}

void VNAsettingsWidget::carrierFreqSimEditFinished()
{
    panelFolders::writeFromEditor(this, sender(), "Fcenter", 1.0);
}
