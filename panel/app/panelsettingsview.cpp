/*
 * Shows the settings page: it edits the cached options, lists driver libraries and runs the
 * engine's self-test. An option handler loads the whole cached set, changes one field and stores
 * the set again. Units are then passed on to the bound model, while language and theme only bring
 * up a restart notice. The model's signals lead to one method that decides which controls are
 * usable. A self-test goes from the button to the model and comes back through a callback that
 * updates the flag, the status label and the controls.
 */
#include "app/panelsettingsview.h"

#include "base/applicationoptions.h"
#include "base/customtablewidget.h"
#include "base/engineaccess.h"
#include "base/iconprovider.h"
#include "engine/instrumentmodel.h"
#include "engine/restarter.h"
#include "ui_panelsettingsview.h"

#include <logger.h>

#include <QHeaderView>
#include <QMovie>

namespace {

constexpr int noticeTimeMs = 5000;
constexpr const char *panelVersion = "1.0.0";

} // namespace

const QStringList PanelSettingsView::driverLibraries = {
    "vsa3drv_32.dll",  "vsa4drv_32.dll", "vnx8drv_32.dll", "vxd12drv_32.dll",
    "vcarrdrv_32.dll", "vqg5drv_32.dll", "rssmb_32.dll"};

PanelSettingsView::PanelSettingsView(QWidget *parent) : QWidget(parent), m_ui(new Ui::PanelSettingsView)
{
    m_ui->setupUi(this);
    setup();
}

PanelSettingsView::~PanelSettingsView()
{
    delete m_ui;
}

IContentWidget *PanelSettingsView::createWidget(QWidget *parent)
{
    return new PanelSettingsView(parent);
}

void PanelSettingsView::setup()
{
    m_busyMovie = new QMovie(":/icons/busy-indicator.gif", QByteArray(), this);
    // The animation takes the size the label has now; the result icons are drawn at the label's
    // size too.
    m_busyMovie->setScaledSize(m_ui->selftestStatusIcon_label->size());

    m_ui->panelVersion_label->setText(panelVersion);

    // The order counts: the indexes set below take English and Dark as 0, Russian and Light as 1.
    // The change handlers compare the chosen text with the same tr() strings, so a text changed
    // here must change there too.
    m_ui->panelLanguage_comboBox->addItems({tr("English"), tr("Russian")});
    m_ui->panelTheme_comboBox->addItems({tr("Dark"), tr("Light")});

    const Options options = load_from_cache();
    // A stored language other than "en" is shown as Russian.
    m_ui->panelLanguage_comboBox->setCurrentIndex(options.app_language == "en" ? 0 : 1);
    m_ui->panelTheme_comboBox->setCurrentIndex(options.color_theme != 0 ? 1 : 0);
    // The stored unit is the combo box index itself, so reordering the items in the form would
    // change the meaning of options already saved.
    m_ui->powerUnitsCombo->setCurrentIndex(options.power_unit);
    m_ui->phaseUnitsCombo->setCurrentIndex(options.phase_unit);

    // Connected only now, so that showing the stored state changes nothing.
    connect(m_ui->panelLanguage_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PanelSettingsView::onPanelLanguageComboBoxIndexChanged);
    connect(m_ui->panelTheme_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PanelSettingsView::onPanelThemeComboBoxIndexChanged);
    connect(m_ui->powerUnitsCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PanelSettingsView::onPowerUnitsChanged);
    connect(m_ui->phaseUnitsCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PanelSettingsView::onPhaseUnitsChanged);

    setupDriverTable();
    updateControlsEnabled();
}

// Meant to run once: a second call would append the libraries to m_drivers again and add another
// table to the group box.
void PanelSettingsView::setupDriverTable()
{
    for (const QString &library : driverLibraries)
        m_drivers.append({library, getFileVersion(library)});

    m_driverTable = new CustomTableWidget(m_ui->hardware_groupBox);
    m_ui->hardware_groupBox->layout()->addWidget(m_driverTable);
    m_driverTable->setDefaultTableTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_driverTable->setShowGrid(false);
    m_driverTable->setAlternatingRowColors(true);
    m_driverTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_driverTable->setupColumns({{tr("Name"), 1}, {tr("Version"), 1}});
    for (int row = 0; row < m_drivers.size(); ++row)
        m_driverTable->setRowData(row, {{0, m_drivers.at(row).first}, {1, m_drivers.at(row).second}});
    m_driverTable->updateTable();
    // Few rows: show them all rather than a scroll bar.
    m_driverTable->resizeRowsToContents();
    // The vertical header's length is the sum of the row heights, so this has to follow
    // resizeRowsToContents. With a header of 24 pixels, seven rows of 20 and a frame of 1, the
    // minimum is 24 + 140 + 2 = 166.
    m_driverTable->setMinimumHeight(m_driverTable->horizontalHeader()->sizeHint().height() +
                                    m_driverTable->verticalHeader()->length() +
                                    2 * m_driverTable->frameWidth());
}

QString PanelSettingsView::getFileVersion(const QString & /*path*/)
{
    // Driver libraries carry Windows version resources; there are none on this platform.
    return QString();
}

// Each entry starts with a line break, so the list begins below the message it is inserted into:
// "a" and "b" give "\na\nb". No entries give an empty text.
QString PanelSettingsView::joinSelftestFailures(const std::vector<std::string> &results)
{
    QString text;
    for (const std::string &entry : results)
        text += "\n" + QString::fromStdString(entry);
    return text;
}

// Accepts null to unbind. The old model's connections to this view are all dropped first;
// otherwise it would go on triggering updates, and binding the same model again would double them.
void PanelSettingsView::setModel(InstrumentModel *model, DriveWidget * /*driveWidget*/)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // The version of the engine the bound model drives.
        m_ui->libraryVersion_label->setText(QString::fromStdString(m_model->engine().version()));
        // The model marks itself busy right after announcing a reset: look again once it has.
        connect(m_model, &InstrumentModel::resetModel, this, &PanelSettingsView::updateControlsEnabled,
                Qt::QueuedConnection);
        connect(m_model, &InstrumentModel::updateModel, this, &PanelSettingsView::updateControlsEnabled);
        connect(m_model, &InstrumentModel::schemeLoadFinished, this,
                &PanelSettingsView::updateControlsEnabled);
        connect(m_model, &InstrumentModel::instrumentInitialized, this,
                &PanelSettingsView::updateControlsEnabled);
    }
    updateControlsEnabled();
}

// A missing model counts as not ready, and the order of the tests keeps it from being
// dereferenced. The self-test button also stays off while this view waits for its own test.
void PanelSettingsView::updateControlsEnabled()
{
    const bool engineReady = m_model && m_model->isOk() && !m_model->isBusy();
    m_ui->runSelftest_pushButton->setEnabled(engineReady && !m_selftestRunning);
    m_ui->powerUnitsCombo->setEnabled(engineReady);
    m_ui->phaseUnitsCombo->setEnabled(engineReady);
}

ContentWidgetType PanelSettingsView::contentWidgetType() const
{
    return SettingsContent;
}

QString PanelSettingsView::widgetTitle() const
{
    return tr("Settings");
}

QWidget *PanelSettingsView::widget()
{
    return this;
}

bool PanelSettingsView::showPresetButton()
{
    return true;
}

bool PanelSettingsView::useGridView() const
{
    return false;
}

QString PanelSettingsView::widgetIconPath() const
{
    return IconProvider::instance()->getIconName("settings_dis");
}

// The model's state is read afresh whenever the page becomes active, so the controls do not depend
// on its signals alone.
void PanelSettingsView::setActive(bool active)
{
    if (active)
        updateControlsEnabled();
}

// Loading the current cache first keeps the options that other parts changed since this page was
// built. The new unit is stored before applyUnits, because setOptions is given no values there.
void PanelSettingsView::onPowerUnitsChanged(int index)
{
    Options options = load_from_cache();
    options.power_unit = index;
    save_to_cache(options);
    applyUnits();
}

void PanelSettingsView::onPhaseUnitsChanged(int index)
{
    Options options = load_from_cache();
    options.phase_unit = index;
    save_to_cache(options);
    applyUnits();
}

void PanelSettingsView::applyUnits()
{
    if (!m_model)
        return;
    // A running measurement publishes its spectra in the new units at once, but the peak
    // search keeps the threshold and excursion it was started with, which are given in the
    // display unit: a cycling run pauses for the change and goes on with both converted.
    Restarter restarter(m_model);
    // Runs while the restarter is in scope; the restarter is destroyed only when the method
    // returns, after the new options are in.
    m_model->setOptions();
}

void PanelSettingsView::onPanelLanguageComboBoxIndexChanged()
{
    Options options = load_from_cache();
    // PanelApp reads the language while it is constructed, so the new value waits in the cache and
    // the running window keeps its texts.
    options.app_language = m_ui->panelLanguage_comboBox->currentText() == tr("English") ? "en" : "ru";
    save_to_cache(options);
    showRestartNotice();
}

void PanelSettingsView::onPanelThemeComboBoxIndexChanged()
{
    Options options = load_from_cache();
    // The values match PanelApp::setOptions, which takes 1 as the light theme.
    options.color_theme = m_ui->panelTheme_comboBox->currentText() == tr("Dark") ? 0 : 1;
    save_to_cache(options);
    showRestartNotice();
}

void PanelSettingsView::showRestartNotice()
{
    Logger::instance().logUserMessage(tr("Application restart needed for changes to take effect"), 0,
                                      noticeTimeMs, LOGGER_LOCATION);
}

bool PanelSettingsView::isSelftestRunning() const
{
    return m_selftestRunning;
}

// No connect call here names this slot: setupUi connects it by its name, so renaming the button or
// the method breaks the link.
void PanelSettingsView::on_runSelftest_pushButton_clicked()
{
    if (m_selftestRunning) {
        Logger::instance().logUserMessage(tr("Selftest is in progress, please wait..."), 0, noticeTimeMs,
                                          LOGGER_LOCATION);
        return;
    }
    // Checked again at the click, since the enabled state may lag behind the model: the update
    // after a reset is queued.
    if (!m_model || !m_model->isOk() || m_model->isBusy())
        return;
    // The model runs it as its one engine job, so no configuration can replace the
    // engine object under it.
    QPointer<PanelSettingsView> self(this);
    // The view may be destroyed before the test ends; the guarded pointer is then null and the
    // result is dropped.
    const bool started = m_model->runSelftest([self](bool passed) {
        if (self)
            self->onSelftestFinished(passed);
    });
    if (!started)
        return;
    // Set only after a successful start, so a refused one leaves the page as it was. This relies
    // on the callback coming after runSelftest returns: a result delivered inside the call would
    // be overwritten here and the page would stay in progress.
    m_selftestRunning = true;
    updateSelftestStatusLabel(SelftestInProgress);
    updateControlsEnabled();
}

// The flag is cleared first, so that the last call can enable the button again. If the model is
// still busy at that moment, the button stays off until a later update.
void PanelSettingsView::onSelftestFinished(bool passed)
{
    m_selftestRunning = false;
    if (passed) {
        Logger::instance().logUserMessage(tr("Selftest successfully finished"), 0, noticeTimeMs,
                                          LOGGER_LOCATION);
        updateSelftestStatusLabel(SelftestSucceeded);
    } else {
        // Without a model the failure is still reported, only with no details.
        const QString failures = m_model ? joinSelftestFailures(m_model->selftestResult()) : QString();
        Logger::instance().logUserMessage(tr("Selftest finished with errors: %1").arg(failures), 2, 0,
                                          LOGGER_LOCATION);
        updateSelftestStatusLabel(SelftestFailed);
    }
    updateControlsEnabled();
}

// Stops the animation before choosing the new state, so it runs only during a test. The label does
// not own the movie, which belongs to the view and can be shown again for the next test. An
// unknown status clears the text and tooltip but leaves the icon.
void PanelSettingsView::updateSelftestStatusLabel(int status)
{
    QLabel *icon = m_ui->selftestStatusIcon_label;
    QString text;
    m_busyMovie->stop();
    switch (status) {
    case SelftestFailed:
        icon->setPixmap(renderSvgToPixmap("://images/dialog-warning.svg", icon->size()));
        text = tr("Selftest finished with error");
        break;
    case SelftestInProgress:
        icon->setMovie(m_busyMovie);
        m_busyMovie->start();
        text = tr("Selftest is in progress, please wait...");
        break;
    case SelftestSucceeded:
        icon->setPixmap(renderSvgToPixmap("://images/dialog-ok.svg", icon->size()));
        text = tr("Selftest successfully finished");
        break;
    default:
        break;
    }
    icon->setToolTip(text);
    m_ui->selftestStatusText_label->setText(text);
}

// The reference points into the view and is valid only as long as the view exists.
const QList<QPair<QString, QString>> &PanelSettingsView::drivers() const
{
    return m_drivers;
}
