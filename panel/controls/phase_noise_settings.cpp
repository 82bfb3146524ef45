#include "controls/phase_noise_settings.h"

#include "engine/instrumentmodel.h"
#include "controls/channelselectionwidget.h"
#include "controls/panel_folders.h"
#include "controls/comboboxsetting.h"

#include <QComboBox>
#include <QGridLayout>

#include <exception>

PhaseNoiseSettings::PhaseNoiseSettings(QWidget* parent)
    : SettingsWidget(parent)
{
    setChannelSelectionWidget(panelFolders::addChannelSelector(this));
}

void PhaseNoiseSettings::setModel(InstrumentModel* model)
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
    const signalAnalyzer::SettingHolder window = model()->info("window");
    if (!window)
        return;
    if (!offersWindow(window->state().longValue))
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

const QList<int>& PhaseNoiseSettings::removedWindowPositions()
{
    static const QList<int> positions{10, 7, 6, 5, 4, 3, 2, 1};
    return positions;
}

bool PhaseNoiseSettings::offersWindow(long index)
{
    // The engine's list ends with the last position removed here.
    const int lastPosition = removedWindowPositions().first();
    return index >= 0 && index < lastPosition && !removedWindowPositions().contains(static_cast<int>(index));
}

void PhaseNoiseSettings::keepWindowSubset(QComboBox* windowEditor)
{
    if (!windowEditor)
        return;
    for (int position : removedWindowPositions()) {
        if (position < windowEditor->count())
            windowEditor->removeItem(position);
    }
}

void PhaseNoiseSettings::createSweepFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Sweep settings"), grid);
    QComboBox* startOffset = nullptr;
    QComboBox* stopOffset = nullptr;
    try {
        createDoubleControl("Fcenter", grid);
        startOffset = createEnumControl("phase_noise_F0", grid);
        stopOffset = createEnumControl("phase_noise_F1", grid);
        createBoolControl("phase_noise_auto_tune", grid);
        createDoubleControl("Fspan", grid);
        createYstepCombo(grid);
        createDoubleControl("RBW", grid);
        keepWindowSubset(createEnumControl("window", grid));
        createEnumControl("reference", grid);
        createDoubleControl("ref_level", grid);
    } catch (const std::exception&) {
        setMessage();
    }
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
