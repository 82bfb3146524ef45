/*
 * Builds the sweep editors of the phase-noise page and keeps the engine on settings the page can
 * show. A model update runs onUpdateModel, which passes a table of rows to panelFolders and adds
 * the simulator folder when the model is a simulator. Activation and a taken preset both end in
 * keepPageMeasurement, which corrects the engine's window. One list of removed positions drives
 * both that check and the trimming of the window box, so the two agree on what is offered.
 */
#include "controls/phase_noise_settings.h"

#include "controls/channelselectionwidget.h"
#include "controls/comboboxsetting.h"
#include "controls/panel_folders.h"
#include "engine/instrumentmodel.h"

#include <QComboBox>
#include <QGridLayout>

PhaseNoiseSettings::PhaseNoiseSettings(QWidget *parent) : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
}

void PhaseNoiseSettings::setModel(InstrumentModel *model)
{
    SettingsWidget::setModel(model);
    if (model)
        connect(model, &InstrumentModel::updateModel, this, &PhaseNoiseSettings::onUpdateModel);
}

void PhaseNoiseSettings::setActive(bool active)
{
    SettingsWidget::setActive(active);
    if (!active || !model())
        return;
    // The page measures the signal itself: another page's type (the network analyser's
    // S parameters) must not carry over to it.
    if (offersMeasurementType())
        model()->updateSetting<long>("meas_type", panelFolders::kScalarMeasurement);
    // The base class has just connected presetTaken to this same method, but that covers later
    // presets only; the window in use at activation has to be checked here.
    keepPageMeasurement();
}

void PhaseNoiseSettings::keepPageMeasurement()
{
    if (!model())
        return;
    // The holder is empty when the engine has no such setting, and then nothing is written.
    // Windows 0, 8 and 9 stay as they are, while 5 or 10 becomes 9.
    const signalAnalyzer::SettingHolder window = model()->info("window");
    if (window && !offersWindow(window->state().longValue))
        model()->updateSetting<long>("window", kStartWindow);
}

void PhaseNoiseSettings::onBorderChanges(int)
{
    emit borderChanged();
}

void PhaseNoiseSettings::onUpdateModel()
{
    createSweepFolder();
    if (model() && model()->isSimulator())
        createSimulatorFolder();
    panelFolders::finishFolders(this, channelSelectionWidget());
}

const QList<int> &PhaseNoiseSettings::removedWindowPositions()
{
    // The order matters twice: keepWindowSubset needs descending positions, and offersWindow takes
    // the first entry as the highest one.
    static const QList<int> positions{10, 7, 6, 5, 4, 3, 2, 1};
    return positions;
}

bool PhaseNoiseSettings::offersWindow(long index)
{
    // The engine's list ends with the last position removed here.
    const int lastPosition = removedWindowPositions().first();
    return index >= 0 && index < lastPosition && !removedWindowPositions().contains(static_cast<int>(index));
}

void PhaseNoiseSettings::keepWindowSubset(QComboBox *windowEditor)
{
    if (!windowEditor)
        return;
    for (int position : removedWindowPositions()) {
        // With eleven entries, removing 10 and then 7 down to 1 leaves the former entries 0, 8 and
        // 9. The count check skips positions that a shorter list does not have.
        if (position < windowEditor->count())
            windowEditor->removeItem(position);
    }
}

void PhaseNoiseSettings::createSweepFolder()
{
    QComboBox *startOffset = nullptr;
    QComboBox *stopOffset = nullptr;
    // The returned callback writes through a reference to a local pointer of this function, so it
    // must not be called after the function returns.
    const auto keep = [](QComboBox *&kept) {
        return [&kept](QWidget *editor, QGridLayout *) { kept = qobject_cast<QComboBox *>(editor); };
    };
    using Row = panelFolders::FolderRow;
    panelFolders::buildFolders(
        this, staticMetaObject,
        {{QT_TR_NOOP("Sweep settings"),
          {{Row::Double, "Fcenter"},
           {Row::Enum, "phase_noise_F0", keep(startOffset)},
           {Row::Enum, "phase_noise_F1", keep(stopOffset)},
           {Row::Bool, "phase_noise_auto_tune"},
           {Row::Double, "Fspan"},
           {Row::Ystep},
           {Row::Double, "RBW"},
           {Row::Enum, "window",
            [](QWidget *editor, QGridLayout *) { keepWindowSubset(qobject_cast<QComboBox *>(editor)); }},
           {Row::Enum, "reference"},
           {Row::Double, "ref_level"}}}});
    // The pointer is still null when no combo box was handed to the callback for this row; the
    // same holds for the stop offset.
    if (startOffset) {
        connect(startOffset, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &PhaseNoiseSettings::onBorderChanges);
    }
    if (stopOffset) {
        connect(stopOffset, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &PhaseNoiseSettings::onBorderChanges);
    }
}

void PhaseNoiseSettings::createSimulatorFolder()
{
    panelFolders::createSimulatorFolder(this, tr("Simulator"));
}
