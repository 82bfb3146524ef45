/*
 * Builds the side panel of the panorama spectrum view: a channel selector and a full-span button
 * on top, and folders of setting editors below. setModel connects the model and the button; the
 * folders appear when the model emits updateModel, which also refreshes the cached
 * m_vnaOrSimulator flag. setActive relies on that flag to switch the engine back to scalar
 * measurement when the page is activated. As each folder catches its own exceptions, a failing
 * setting does not stop the folders after it.
 */
#include "widgets/panorama_settings.h"

#include "models/instrumentmodel.h"
#include "widgets/channelselectionwidget.h"
#include "widgets/foldingwidget.h"
#include "widgets/panel_folders.h"
#include "widgets/checkboxsetting.h"
#include "widgets/comboboxsetting.h"
#include "widgets/doublespinboxsetting.h"
#include "widgets/spinboxsetting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <exception>

PanoramaSettings::PanoramaSettings(QWidget* parent)
    : SettingsWidget(parent)
{
    auto* channels = new ChannelSelectionWidget(this);
    setChannelSelectionWidget(channels);
    panelFolders::addAboveFolders(this, channels);
    m_fullSpanButton = new QPushButton(tr("Full span"), this);
    auto* buttonLayout = new QHBoxLayout;
    // Without side margins the button lines up with the edges of its layout.
    panelFolders::zeroHorizontalMargins(buttonLayout);
    buttonLayout->addWidget(m_fullSpanButton);
    panelFolders::addAboveFolders(this, buttonLayout);
}

void PanoramaSettings::setModel(InstrumentModel* model)
{
    SettingsWidget::setModel(model);
    if (!model)
        return;
    // Reached only with a model, since both connections need one. The base class must have stored
    // it first, because createFullSpanButton fetches it through model().
    connect(model, &InstrumentModel::updateModel, this, &PanoramaSettings::onUpdateModel);
    createFullSpanButton();
}

// The button itself exists since the constructor; this only wires its click straight to the model.
// Qt drops the connection when either of the two is destroyed.
void PanoramaSettings::createFullSpanButton()
{
    connect(m_fullSpanButton, &QPushButton::clicked, model(), &InstrumentModel::onFullSpan);
}

void PanoramaSettings::setActive(bool active)
{
    SettingsWidget::setActive(active);
    // The flag is set in onUpdateModel, so activating the page before the first update writes
    // nothing. The model is tested as well because the flag may outlive it. Leaving the page
    // writes nothing either.
    if (active && m_vnaOrSimulator && model())
        model()->updateSetting<long>("meas_type", panelFolders::kScalarMeasurement);
}

bool PanoramaSettings::checkVNXUsed() const
{
    // Without a model the answer is false, so the measurement type is left alone and no generator
    // folder is made.
    return model() && (model()->isVNA() || model()->isSimulator());
}

void PanoramaSettings::onUpdateModel()
{
    // Refreshed before the folders are made, because the choice between simulator and generator
    // below reads it.
    m_vnaOrSimulator = checkVNXUsed();
    createFrequencyFolder();
    createResolutionFolder();
    createAmplitudeFolder();
    createMarkerFolder();
    // The simulator is tested first, so a model that reports both kinds gets the simulator folder
    // and no generator folder. In the second branch the flag can only mean a network analyser.
    if (model() && model()->isSimulator())
        createSimulatorFolder();
    else if (m_vnaOrSimulator)
        createGeneratorFolder();
    if (!folders().isEmpty())
        folders().first()->expand();
    if (channelSelectionWidget())
        channelSelectionWidget()->modelUpdated();
}

void PanoramaSettings::createFrequencyFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Frequency"), grid);
    try {
        // Six decimals let the centre frequency be entered finely. A null editor passes through
        // setDecimals without effect.
        panelFolders::setDecimals(createDoubleControl("Fcenter", grid), 6);
        createDoubleControl("Fspan", grid);
        createDoubleControl("F0", grid);
        createDoubleControl("F1", grid);
        createEnumControl("reference", grid);
        createBoolControl("LPF", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createResolutionFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Resolution"), grid);
    try {
        createDoubleControl("RBW", grid);
        createEnumControl("window", grid);
        // T is for display only; the other two controls of this folder stay editable.
        panelFolders::setReadOnly(createDoubleControl("T", grid));
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createAmplitudeFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Amplitude"), grid);
    try {
        createDoubleControl("ref_level", grid);
        createDoubleControl("ref_offset", grid);
        createHolderCombo(grid);
        createYstepCombo(grid);
        createYaxisTypeCombo(grid);
        createEnumControl("input", grid);
        createDoubleControl("attenuation", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createMarkerFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Markers"), grid);
    try {
        createDoubleControl("peak_threshold", grid);
        createDoubleControl("peak_excurse", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createGeneratorFolder()
{
    try {
        // The shared builder makes both the folder and its controls, so the whole call sits inside
        // the try block.
        panelFolders::createGeneratorFolder(this, tr("Generator"));
    } catch (const std::exception&) {
        setMessage();
    }
}

void PanoramaSettings::createSimulatorFolder()
{
    auto* grid = new QGridLayout;
    createFolder(tr("Simulator"), grid);
    try {
        createEnumControl("sim_shape", grid);
        createDoubleControl("sim_F", grid);
        createDoubleControl("sim_noise_level", grid);
        createDoubleControl("sim_Fmodulation", grid);
        createDoubleControl("sim_FM_deviation", grid);
        createDoubleControl("sim_PM_deviation", grid);
        createDoubleControl("sim_AM_depth", grid);
    } catch (const std::exception&) {
        setMessage();
    }
}
