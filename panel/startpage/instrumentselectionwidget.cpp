/*
 * Runs the start page from reading the saved configurations to leaving for the main screen with a
 * scheme. Once the configurations are loaded a module search starts; its reports fill
 * m_foundInstruments, and its end puts them on the current scheme, on a saved configuration of the
 * same modules or on a new scheme. The operator's actions arrive as signals from the menu, the
 * table and the shared InstrumentSelector. Longer steps run between startBusyLabel and
 * stopBusyLabel, and setNextAction decides what the action button does. After releaseSchemes, late
 * reports from the loader and the search are ignored.
 */
#include "startpage/instrumentselectionwidget.h"

#include "base/applicationoptions.h"
#include "base/printablename.h"
#include "base/verbosity.h"
#include "engine/instrumentmodel.h"
#include "schemes/autosearchsimulator.h"
#include "schemes/configurationloader.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/instrumentfactory.h"
#include "schemes/instrumentselector.h"
#include "schemes/instrumentwidgetfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"
#include "startpage/foundmodulematch.h"
#include "startpage/foundmodulestable.h"
#include "startpage/instrumentselectionmenuwidget.h"
#include "startpage/istartpagehost.h"
#include "startpage/schemedisplaywidget.h"
#include "startpage/startpagestatus.h"
#include "ui_instrumentselectionwidget.h"

#include <QDir>
#include <QEvent>
#include <QStandardPaths>

#include <utility>

#include <logger.h>

namespace {

// Goes to logUserMessage with the demo notice: 5000 ms is 5 s. The warning about unread files
// passes 0 in the same place.
constexpr int demoNoticeMs = 5000;

} // namespace

// The order of the steps matters. m_configDir must be set before the scheme display and the loader
// receive it, init() makes m_status, which setNextAction uses at once, and the load comes last
// because its result needs the menu, the scheme display and the table.
InstrumentSelectionWidget::InstrumentSelectionWidget(IStartPageHost *host, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::InstrumentSelectionWidget)
{
    m_ui->setupUi(this);
    m_configDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(m_configDir);

    QSet<LoggerMessageType> recorded{LoggerMessageType::Info, LoggerMessageType::Warning,
                                     LoggerMessageType::Critical, LoggerMessageType::Log};
    // The drive widget's tick times, asked for through the environment, are debug records;
    // so is everything the operator asks for with --verbose.
    if (qEnvironmentVariableIsSet("RFC_LOG_TICK_TIME") || isVerbose())
        recorded.insert(LoggerMessageType::Debug);
    Logger::instance().setMessageTypeFilter(recorded);
    Logger::instance().setAppendTime(true);

    init();
    setNextAction(NoAction);
    setupMenuWidget();
    setupSchemeWidget();
    setupInstrumentsTableWidget();
    setupSchemeConfigLoad();

    m_host = host;
}

InstrumentSelectionWidget::~InstrumentSelectionWidget()
{
    // The factory keeps the schemes, instruments and channels made for this page (a module
    // search may still report after the window closed) until they are released.
    InstrumentSelector::instance()->setCurrentScheme(nullptr);
    // The selector has let go of the current scheme by now. Child widgets such as m_schemeDisplay
    // still exist here, since the QWidget destructor deletes them after this body has run.
    InstrumentFactory::clearSchemes();
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
    if (m_autoSearch)
        m_autoSearch->deleteLater();
    delete m_ui;
}

ContentWidgetType InstrumentSelectionWidget::contentWidgetType() const
{
    return InstrumentSelectionContent;
}

QString InstrumentSelectionWidget::widgetTitle() const
{
    return tr("Scheme selection");
}

QWidget *InstrumentSelectionWidget::widget()
{
    return this;
}

void InstrumentSelectionWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

// ---- construction ------------------------------------------------------------------------

void InstrumentSelectionWidget::init()
{
    // The last argument is a question asked later, not a value taken now: m_schemeDisplay is still
    // null at this point, and the lambda answers false until it exists.
    m_status = std::make_unique<StartPageStatus>(
        m_ui->busy_label, m_ui->instrumentTableHeader_label, m_ui->action_pushButton,
        [this] { return m_schemeDisplay && m_schemeDisplay->isCurrentConfigEmpty(); });
    // The selector is shared and not owned by the page. Naming this page as the receiver makes Qt
    // drop the connections when the page goes.
    InstrumentSelector *selector = InstrumentSelector::instance();
    connect(selector, &InstrumentSelector::schemeInstrumentSelected, this,
            &InstrumentSelectionWidget::onSchemeInstrumentSelectionChanged);
    connect(selector, &InstrumentSelector::removeInstrFromFoundInstrumentsTable, this,
            &InstrumentSelectionWidget::onRemoveInstrFromFoundInstrumentsTable);
    connect(selector, &InstrumentSelector::deselectTableInstrument, this,
            &InstrumentSelectionWidget::onDeselectTableInstrument);
    connect(m_ui->restartSearch_pushButton, &QPushButton::clicked, this,
            &InstrumentSelectionWidget::restartAutoSearch);
}

void InstrumentSelectionWidget::setupMenuWidget()
{
    if (m_menu)
        return;
    // The connections below need m_schemeDisplay as sender or receiver, so it is made here first.
    // The constructor's own call to setupSchemeWidget then finds it and returns.
    setupSchemeWidget();
    m_menu = new InstrumentSelectionMenuWidget(this);
    connect(m_menu, &InstrumentSelectionMenuWidget::createNewConfigClicked, this,
            &InstrumentSelectionWidget::onCreateNewSchemeConfig);
    connect(m_menu, &InstrumentSelectionMenuWidget::configSelected, this,
            &InstrumentSelectionWidget::onConfigSelected);
    connect(m_menu, &InstrumentSelectionMenuWidget::configDeletionRequested, this,
            &InstrumentSelectionWidget::onConfigDeletionRequested);
    connect(m_menu, &InstrumentSelectionMenuWidget::configNameChangedByUser, m_schemeDisplay,
            &SchemeDisplayWidget::onSchemeNameChangedByUser);
    connect(m_schemeDisplay, &SchemeDisplayWidget::currentConfigNameChanged, m_menu,
            &InstrumentSelectionMenuWidget::setCurrentConfigName);
    connect(m_schemeDisplay, &SchemeDisplayWidget::newConfigNameInvalid, m_menu,
            &InstrumentSelectionMenuWidget::onNewConfigNameInvalid);
    connect(m_schemeDisplay, &SchemeDisplayWidget::newConfigNameTooLong, m_menu,
            &InstrumentSelectionMenuWidget::onNewConfigNameTooLong);
    connect(m_schemeDisplay, &SchemeDisplayWidget::configNamesListUpdated, m_menu,
            &InstrumentSelectionMenuWidget::onConfigNamesListUpdated);
    connect(m_menu, &InstrumentSelectionMenuWidget::isDemoChanged, this, &InstrumentSelectionWidget::setDemo);
    m_ui->instrSelectionMenu_verticalLayout->addWidget(m_menu);
    Options options = load_from_cache();
    options.demoMode = true;
    // m_table does not exist yet. Were demoModeChanged already connected, a change of the box here
    // would lead through restartAutoSearch to m_table->clear() on a null pointer.
    setDemo(options.demoMode);
    // Connected only now, so that the first check of the DEMO box does not reach it.
    connect(m_menu, &InstrumentSelectionMenuWidget::isDemoChanged, this,
            &InstrumentSelectionWidget::demoModeChanged);
}

void InstrumentSelectionWidget::setupSchemeWidget()
{
    if (m_schemeDisplay)
        return;
    // Owned by its parent widget, so the destructor does not delete it.
    m_schemeDisplay = new SchemeDisplayWidget(m_ui->schemeAreaContentsWidget);
    m_ui->schemeAreaContentsWidget->layout()->addWidget(m_schemeDisplay);
    m_schemeDisplay->appendInstrumentSchemeCreator();
    m_schemeDisplay->setConfigDir(m_configDir);
    InstrumentSelector *selector = InstrumentSelector::instance();
    connect(selector, &InstrumentSelector::schemeDeletionRequested, m_schemeDisplay,
            &SchemeDisplayWidget::onDeleteSchemeClicked);
    connect(selector, &InstrumentSelector::autoChangeCurrentConfigName, m_schemeDisplay,
            &SchemeDisplayWidget::onAutoChangeCurrentConfigName);
    // An emptied scheme offers no "Done" and says so, like a new one.
    connect(m_schemeDisplay, &SchemeDisplayWidget::schemeRemovedByOperator, this,
            [this] { setNextAction(Proceed); });
}

void InstrumentSelectionWidget::setupInstrumentsTableWidget()
{
    QTableWidget *table = m_ui->foundInstruments_tableWidget;
    m_table = std::make_unique<FoundModulesTable>(table);
    connect(table, &QTableWidget::cellClicked, this, &InstrumentSelectionWidget::instrumentTableCellClicked);
}

void InstrumentSelectionWidget::setupSchemeConfigLoad()
{
    if (m_configLoader)
        return;
    // Connected before the load starts, so that even a load that ended inside
    // loadInBackgroundIfLarge would reach configurationsLoaded.
    m_configLoader = new ConfigurationLoader(m_configDir, ConfigSaveType::JSON, this);
    connect(m_configLoader, &ConfigurationLoader::loadFinished, this,
            &InstrumentSelectionWidget::configurationsLoaded);
    // A configuration of megabytes takes seconds to read and check: such files are read on
    // the pool, and the page says so meanwhile.
    startBusyLabel(tr("Reading the saved configurations, please wait..."));
    m_configLoader->loadInBackgroundIfLarge();
}

void InstrumentSelectionWidget::configurationsLoaded()
{
    // The window closed while the files were read: its schemes are gone.
    if (m_schemesReleased)
        return;
    const QList<SchemeConfiguration *> loaded =
        m_configLoader->foundConfigurations(ConfigurationLoader::LastModified);
    const QString unread = m_configLoader->unreadFilesNotice();
    if (!unread.isEmpty())
        Logger::instance().logUserMessage(unread, LoggerUserMessageType::Warning, 0, QString());
    if (m_menu)
        m_menu->clearSchemeNames();
    // With nothing loaded the page still needs a current configuration, and an empty one is made
    // unless there is one already. Otherwise the first in LastModified order becomes current.
    if (loaded.isEmpty()) {
        if (!m_schemeDisplay->currentSchemeConfig())
            m_schemeDisplay->onCreateNewConfig();
    } else {
        m_schemeDisplay->appendLoadedConfigs(loaded);
        m_schemeDisplay->setCurrentSchemeConfig(loaded.first(), false);
    }
    // The search comes after the configurations because its results are compared with them:
    // moduleFound looks for the module in the current scheme, and placeFoundModulesElsewhere looks
    // through all saved configurations.
    setupInstrumentSearch();
}

// ---- busy state, action, header ----------------------------------------------------------

void InstrumentSelectionWidget::startBusyLabel(const QString &text)
{
    // Going busy also withdraws the offered action, and stopBusyLabel does not bring it back. A
    // step that should end with a button must call setNextAction after this call; whether that
    // comes before or after stopBusyLabel does not matter.
    m_status->startBusy(text);
    setNextAction(NoAction);
    enableInteractableWidgets(false);
}

// The steps of this page run to their end without a turn of the event loop: an event taken
// in the middle of one (a close, a click, a queued slot) would meet a half-placed scheme,
// and the step would wait for whatever that event started. The busy state is painted
// directly instead.
void InstrumentSelectionWidget::paintBusyState()
{
    m_status->paintBusy();
}

void InstrumentSelectionWidget::stopBusyLabel(const QString &text)
{
    m_status->stopBusy(text);
    // Enabling is a plain switch, not a count of nested busy steps. When
    // tryInsertFoundInstrumentsOnCurrentScheme runs inside onConfigSelected, its own stop already
    // enables the controls, and the outer stop only repeats that with its own text.
    enableInteractableWidgets(true);
}

void InstrumentSelectionWidget::enableInteractableWidgets(bool enabled)
{
    if (m_menu)
        m_menu->setInteractablesEnabled(enabled);
    if (m_schemeDisplay)
        m_schemeDisplay->setEnabled(enabled);
    m_ui->action_pushButton->setEnabled(enabled);
    m_ui->restartSearch_pushButton->setEnabled(enabled);
}

// Proceed is a request, not a state of the button: it becomes Done if the current scheme holds
// something and no action if it is empty or not there yet. Callers can therefore ask for Proceed
// without checking the scheme first. Done leads through showDemo to goForward, Back to goBackward.
void InstrumentSelectionWidget::setNextAction(NextActionType type)
{
    switch (type) {
    case Proceed:
        if (!m_schemeDisplay || m_schemeDisplay->isCurrentConfigEmpty())
            m_status->offerNothing();
        else
            setNextAction(Done);
        break;
    case Back:
        m_status->offer(tr("Back"), [this] { goBackward(); });
        break;
    case Done:
        m_status->offer(tr("Done"), [this] { showDemo(); });
        break;
    case NoAction:
    default:
        m_status->offerNothing();
        break;
    }
    m_status->tellWhatAnEmptySchemeNeeds();
}

void InstrumentSelectionWidget::setHeaderText(const QString &text)
{
    // setDemo passes the same text on every call, and it runs at setup, on proceeding and after a
    // search without result. The check keeps those repeats from emitting the signal again.
    if (text == m_headerText)
        return;
    m_headerText = text;
    emit changeHeaderText(text);
}

QString InstrumentSelectionWidget::headerText() const
{
    return m_headerText;
}

// ---- demo mode ---------------------------------------------------------------------------

bool InstrumentSelectionWidget::isDemo() const
{
    // Until the menu exists the answer is true, the same state that setDemo gives the box.
    return m_menu ? m_menu->isDemo() : true;
}

// The argument is ignored: whatever the caller passes, the page, the cached options and the box
// end in demo mode. The cache is written only if it says otherwise, so repeated calls cost a read
// and no write.
void InstrumentSelectionWidget::setDemo(bool)
{
    if (!m_menu)
        return;
    setHeaderText(tr("DEMO Instrument selection"));
    // The options learn demo mode now, not only when the main window closes, so that the
    // first start already reads simulator settings and uses the simulated device search.
    Options options = load_from_cache();
    if (!options.demoMode) {
        options.demoMode = true;
        save_to_cache(options);
    }
    m_menu->setDemo(true);
}

// Stores the state, then lets setDemo settle it. For false, the cache gets false first, and
// setDemo reads that back and writes true over it. The search starts anew in either case, and a
// scheme that holds something gives way to a new configuration, while an empty one stays.
void InstrumentSelectionWidget::demoModeChanged(bool state)
{
    Options options = load_from_cache();
    options.demoMode = state;
    save_to_cache(options);
    setDemo(state);
    restartAutoSearch();
    if (!m_schemeDisplay->isCurrentConfigEmpty())
        m_schemeDisplay->onCreateNewConfig();
}

void InstrumentSelectionWidget::autoInitializationChanged(bool state)
{
    // The whole set is read first, so that saving it changes this one option and keeps the others.
    Options options = load_from_cache();
    options.auto_initialization = state;
    save_to_cache(options);
}

// ---- proceeding --------------------------------------------------------------------------

void InstrumentSelectionWidget::showDemo()
{
    setDemo(true);
    goForward();
}

// The busy state begun here lasts until onInstrumentsInitialized runs. With an unchanged scheme it
// is called directly; with a changed one this method only announces the configuration and does not
// end the busy state itself.
void InstrumentSelectionWidget::goForward()
{
    startBusyLabel(tr("Proceeding to main screen, please wait..."));
    if (m_schemeDisplay->isCurrentConfigChanged()) {
        emit schemeConfigurationChanged(m_schemeDisplay->currentSchemeConfig());
        // Cleared after the signal, so a directly connected receiver still finds the configuration
        // marked as changed. The next call, with no change in between, takes the other branch.
        m_schemeDisplay->setChanged(false);
    } else {
        onInstrumentsInitialized();
        // An unchanged scheme is preset only if the search was restarted since the operator last
        // proceeded; merely going back and forth leaves the model as it is.
        if (m_host && m_host->model() && m_searchRestarted)
            m_host->model()->onPreset();
    }
    // Cleared in both branches. Until then the flag also tells placeFoundModulesElsewhere to fill
    // an empty configuration instead of leaving it for a saved one.
    m_searchRestarted = false;
}

void InstrumentSelectionWidget::onInstrumentsInitialized()
{
    // Without a host the spectrum page is the one to go to. Back is then offered here, for when
    // the operator returns to this page.
    emit changeContentWidget(m_host ? m_host->defaultPage() : SpectrumContent);
    setNextAction(Back);
    stopBusyLabel(tr("Spectrum analyzer is ready"));
}

void InstrumentSelectionWidget::goBackward()
{
    emit setPreviousContent();
}

// ---- configurations ----------------------------------------------------------------------

void InstrumentSelectionWidget::onConfigSelected(const QString &configName)
{
    if (!m_schemeDisplay) {
        Logger::instance().warning(QStringLiteral("SchemeDisplayWidget wasn't set!"), LOGGER_LOCATION);
        return;
    }
    SchemeConfiguration *current = m_schemeDisplay->currentSchemeConfig();
    // Selecting the current configuration again must not reload it: there is nothing to switch,
    // and its settings would be saved and its widgets hidden for no gain.
    if (current && current->configName() == configName)
        return;
    // Asked for while the old configuration is still current, since newConfigSelected below
    // replaces it. An empty one has nothing to save.
    if (!m_schemeDisplay->isCurrentConfigEmpty())
        emit saveSchemes();
    startBusyLabel(tr("Loading scheme %1, please wait...").arg(printableName(configName)));
    m_schemeDisplay->hide();
    paintBusyState();
    if (!m_schemeDisplay->newConfigSelected(configName)) {
        stopBusyLabel(tr("Not managed to load scheme %1").arg(printableName(configName)));
        setNextAction(NoAction);
        return;
    }
    // The loaded scheme may lack a primary instrument, so the found modules are tried on it. This
    // call also sets the next action, which the stopBusyLabel below leaves alone.
    tryInsertFoundInstrumentsOnCurrentScheme();
    m_schemeDisplay->show();
    m_table->show(m_foundInstruments);
    stopBusyLabel(tr("Scheme %1 was loaded successfully").arg(printableName(configName)));
}

void InstrumentSelectionWidget::onCreateNewSchemeConfig()
{
    if (!m_schemeDisplay) {
        Logger::instance().warning(QStringLiteral("SchemeDisplayWidget wasn't set!"), LOGGER_LOCATION);
        return;
    }
    // Three cases: a scheme that holds something is saved and a new one made; an empty one that is
    // the only configuration is kept, as another would add nothing; an empty one beside others is
    // left unsaved and a new one made. So an empty scheme with configs().size() 1 stops here, and
    // with 2 goes on.
    if (!m_schemeDisplay->isCurrentConfigEmpty()) {
        emit saveSchemes();
    } else if (m_schemeDisplay->configs().size() <= 1) {
        Logger::instance().info(
            QStringLiteral(
                "Empty config is already exists and it's the only one - skipping new config creation"),
            LOGGER_LOCATION);
        setNextAction(NoAction);
        return;
    }
    m_schemeDisplay->onCreateNewConfig();
    // The selector places modules on the scheme it was last given, so it must be told of the new
    // one before a click in the table.
    InstrumentSelector::instance()->setCurrentScheme(m_schemeDisplay->currentSchemeConfig());
    m_table->show(m_foundInstruments);
    setNextAction(NoAction);
}

void InstrumentSelectionWidget::onConfigDeletionRequested(const QString &configName)
{
    setNextAction(NoAction);
    if (m_schemeDisplay->deleteSchemeConfig(configName, true)) {
        // The deleted configuration may have been the current one, so whichever is current now is
        // tried with the found modules. That call also decides on the action withdrawn above.
        tryInsertFoundInstrumentsOnCurrentScheme();
        m_table->show(m_foundInstruments);
    }
}

void InstrumentSelectionWidget::onSaveDeviceSettings(const QString &schemeName, const VariantHash &collection)
{
    if (!m_schemeDisplay)
        return;
    // Settings for a name that no configuration has are dropped without a message.
    if (SchemeConfiguration *config = m_schemeDisplay->getSchemeConfig(schemeName))
        config->setSimulatorSettings(collection);
}

// Saves the current configuration and releases the schemes without waiting for the save to end. If
// given, the callback gets an empty string when nothing is left unsaved, or else the file that
// could not be written.
void InstrumentSelectionWidget::clearInstrumentSchemes(std::function<void(const QString &unsaved)> then)
{
    emit saveSchemes();
    SchemeConfiguration *current = m_schemeDisplay ? m_schemeDisplay->currentSchemeConfig() : nullptr;
    if (current) {
        QString file = current->configFilePath();
        // The path may come without its ending: "a" is reported as "a.json", and "a.json" stays as
        // it is.
        if (!file.endsWith(QStringLiteral(".json")))
            file += QStringLiteral(".json");
        // Saved as it is now; the schemes go at once, and nothing queued meanwhile (a search's
        // report) meets them released or half saved.
        current->saveThen(nullptr, [file, then](bool saved) {
            // Works on copies of the path and the callback and does not touch the page, so it does
            // not matter whether the page still exists when the save ends.
            if (then)
                then(saved ? QString() : file);
        });
    } else if (then) {
        // Nothing to save, so the callback runs right here, before releaseSchemes. It must not
        // count on the schemes being gone.
        then(QString());
    }
    releaseSchemes();
}

// The flag is set before anything is cleared and is not reset, so this is a one-way step:
// configurationsLoaded, moduleFound and instrumentSearchFinished return at once from then on.
void InstrumentSelectionWidget::releaseSchemes()
{
    // A search still running reports into a queue; its result must not meet the released
    // instruments.
    m_schemesReleased = true;
    if (m_autoSearch) {
        disconnect(m_autoSearch, nullptr, this, nullptr);
        m_autoSearch->cancel();
    }
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
    InstrumentWidgetFactory::clearWidgets();
}

QString InstrumentSelectionWidget::changedConfigurationName()
{
    // Asking has a side effect: the settings are collected first, so that changes not yet handed
    // over count too. The result is empty if there is no current configuration or it has no
    // changes of its own.
    emit saveSchemes();
    const SchemeConfiguration *current = m_schemeDisplay ? m_schemeDisplay->currentSchemeConfig() : nullptr;
    return current && current->hasOwnChanges() ? current->configName() : QString();
}

// ---- module search -----------------------------------------------------------------------

void InstrumentSelectionWidget::setupInstrumentSearch()
{
    createAutosearch();
    m_autoSearch->find();
    startBusyLabel(tr("Instrument search is in progress, please wait..."));
}

void InstrumentSelectionWidget::createAutosearch()
{
    // The earlier search is cut off before it is deleted, so that none of its reports can mix with
    // those of the new one.
    if (m_autoSearch) {
        disconnect(m_autoSearch, nullptr, this, nullptr);
        delete m_autoSearch;
    }
    m_autoSearch = new AutoSearchSimulator({ModuleTypes::VSA3, ModuleTypes::VSC9});
    connect(m_autoSearch, &AutoSearch::found, this, &InstrumentSelectionWidget::moduleFound);
    connect(m_autoSearch, &AutoSearch::autoSearchFinished, this,
            &InstrumentSelectionWidget::instrumentSearchFinished);
}

void InstrumentSelectionWidget::restartAutoSearch()
{
    m_table->clear();
    // Only the pointers are dropped; the instruments stay with the factory. Those on the current
    // scheme are found again by moduleFound through getSchemeConfigInstr.
    m_foundInstruments.clear();
    m_searchRestarted = true;
    createAutosearch();
    startBusyLabel(tr("Instrument search is in progress, please wait..."));
    m_autoSearch->find();
}

void InstrumentSelectionWidget::moduleFound(const ModuleDescription &description)
{
    if (m_schemesReleased)
        return;
    Logger::instance().info(QString(), LOGGER_LOCATION);
    m_table->showHeader();
    if (getFoundInstrument(description)) {
        Logger::instance().info(QStringLiteral("Found instrument already exists with the description: %1")
                                    .arg(description.toString()),
                                LOGGER_LOCATION);
        return;
    }
    // The current scheme is asked before a new instrument is made, so that the table and the
    // scheme share one object for one module. After a restarted search, a module already placed
    // gets its placed instrument back instead of a twin with another id.
    IInstrument *instrument = getSchemeConfigInstr(description);
    if (!instrument)
        instrument = makeFoundInstrument(description);
    if (!instrument)
        return;
    m_foundInstruments.append(instrument);
    m_table->append(instrument);
}

IInstrument *InstrumentSelectionWidget::makeFoundInstrument(const ModuleDescription &description)
{
    return InstrumentFactory::create(FactoryInstrumentType::Instrument,
                                     {{QStringLiteral("ModuleType"), static_cast<int>(description.type)},
                                      {QStringLiteral("Path"), description.path},
                                      {QStringLiteral("Position"), description.position},
                                      {QStringLiteral("Slot"), description.slot}});
}

// Unknown stands for no filter and gives the list unchanged. For another type the order is kept:
// from types A, B, A a filter on A leaves the first and the third.
QList<IInstrument *> InstrumentSelectionWidget::filterInstrumentsByType(InstrumentType type) const
{
    if (type == InstrumentType::Unknown)
        return m_foundInstruments;
    QList<IInstrument *> filtered;
    for (IInstrument *instrument : m_foundInstruments)
        if (instrument && instrument->instrType() == type)
            filtered.append(instrument);
    return filtered;
}

IInstrument *InstrumentSelectionWidget::getFoundInstrument(const ModuleDescription &description) const
{
    for (IInstrument *instrument : m_foundInstruments)
        if (instrument && instrument->description() == description)
            return instrument;
    return nullptr;
}

IInstrument *InstrumentSelectionWidget::getSchemeConfigInstr(const ModuleDescription &description)
{
    if (!m_schemeDisplay || m_schemeDisplay->isCurrentConfigEmpty())
        return nullptr;
    for (IInstrument *instrument : m_schemeDisplay->getInitializationList())
        if (instrument && instrument->description() == description)
            return instrument;
    return nullptr;
}

// True means that the current scheme has a primary instrument, found there or just placed. If it
// had one already, nothing is placed and the other found modules stay in the table. For false,
// instrumentSearchFinished looks for another scheme.
bool InstrumentSelectionWidget::tryInsertFoundInstrumentsOnCurrentScheme()
{
    if (m_schemeDisplay->isCurrentConfigEmpty()) {
        setNextAction(NoAction);
        return false;
    }
    if (m_schemeDisplay->isCurrentConfigHasPrimaryInstr(false)) {
        setNextAction(Proceed);
        return true;
    }
    startBusyLabel(tr("Filling current scheme with instruments, please wait..."));
    if (!placeFoundModulesOnTheCurrentScheme()) {
        stopBusyLabel(tr("Instruments for current scheme config were not found"));
        setNextAction(NoAction);
        return false;
    }
    stopBusyLabel(tr("Instrument scheme is ready"));
    // Comes after startBusyLabel, which would otherwise withdraw the action again.
    setNextAction(Proceed);
    return true;
}

// The primary modules first, the others once one of them stands; false when none does.
bool InstrumentSelectionWidget::placeFoundModulesOnTheCurrentScheme()
{
    InstrumentSelector *selector = InstrumentSelector::instance();
    selector->setCurrentScheme(m_schemeDisplay->currentSchemeConfig());
    QList<IInstrument *> setAside;
    bool placed = false;
    // The loop runs over a copy: placing makes the selector send signals, and a slot that changed
    // m_foundInstruments would otherwise disturb the loop.
    const QList<IInstrument *> found = m_foundInstruments;
    for (IInstrument *instrument : found) {
        if (!instrument)
            continue;
        if (!instrument->isPrimary()) {
            setAside.append(instrument);
            continue;
        }
        // The call stands to the left of || so that it runs for each primary module. With placed
        // first, the loop would stop placing after the first success. Results of true, then false
        // leave placed true.
        placed = selector->onFoundInstrumentSelected(instrument->instrId(), false) || placed;
    }
    if (!placed)
        return false;
    // Results are not looked at here: a module that finds no place stays in the table and does not
    // make the scheme a failure.
    for (IInstrument *instrument : setAside)
        selector->onFoundInstrumentSelected(instrument->instrId(), false);
    return true;
}

bool InstrumentSelectionWidget::findConfigForFoundInstruments(const QVector<ModuleDescription> &found)
{
    SchemeConfiguration *config = foundModuleMatch::configurationOf(m_schemeDisplay->configs(), found);
    if (!config)
        return false;
    // True tells that a matching configuration exists, not that it was loaded.
    // instrumentSearchFinished therefore checks the scheme for a primary instrument afterwards.
    onConfigSelected(config->configName());
    return true;
}

// Tries the current scheme, then the other ways, and judges by the outcome:
// placeFoundModulesElsewhere returns nothing, so the scheme itself is asked for a primary
// instrument. Without one, or with no modules at all, the page ends in demo mode.
void InstrumentSelectionWidget::instrumentSearchFinished(const QVector<ModuleDescription> &found)
{
    if (m_schemesReleased)
        return;
    if (found.isEmpty())
        return goToDemoMode(tr("Modules are not found, switching to DEMO mode"));
    if (!tryInsertFoundInstrumentsOnCurrentScheme())
        placeFoundModulesElsewhere(found);
    if (!m_schemeDisplay->isCurrentConfigHasPrimaryInstr(false))
        return goToDemoMode(tr("Primary-instrument modules are not found, switching to DEMO mode"));
    m_schemeDisplay->clearPlaceholderSchemes();
    // Comes after the placing and clearing, so that what is remembered is the scheme as the search
    // left it.
    if (SchemeConfiguration *current = m_schemeDisplay->currentSchemeConfig())
        current->rememberAsBuilt();
    m_table->show(m_foundInstruments);
    m_schemeDisplay->show();
    stopBusyLabel(tr("Instrument scheme is ready, you may proceed"));
    setNextAction(Proceed);
}

// The current scheme cannot take the found modules: a saved configuration of exactly these
// modules is taken, or a scheme is built around the first primary module found.
void InstrumentSelectionWidget::placeFoundModulesElsewhere(const QVector<ModuleDescription> &found)
{
    // A search the operator restarts on an empty configuration (a new one) fills that
    // one: going over to a saved configuration of these modules would drop the new one,
    // and what the operator then changes would be saved into the other.
    const bool fillCurrent = m_searchRestarted && m_schemeDisplay->isCurrentConfigEmpty();
    // fillCurrent is tested first because the search for a match also switches to the
    // configuration it finds.
    if (!fillCurrent && findConfigForFoundInstruments(found)) {
        tryInsertFoundInstrumentsOnCurrentScheme();
        return;
    }
    for (IInstrument *instrument : qAsConst(m_foundInstruments)) {
        // The first module that passes all the checks gets the scheme, and the rest are not tried.
        // If none passes, nothing is built and the caller's check leads to demo mode.
        if (instrument && instrument->isPrimary() && instrument->isPlaceableOnScheme()) {
            m_schemeDisplay->createNewSchemeForInstrument(qobject_cast<IPrimaryInstrument *>(instrument));
            return;
        }
    }
}

// Ends the busy state but sets no action, so after startBusyLabel the button offers nothing.
void InstrumentSelectionWidget::goToDemoMode(const QString &why)
{
    stopBusyLabel(why);
    Logger::instance().logUserMessage(why, LoggerUserMessageType::Information, demoNoticeMs, QString());
    setDemo(true);
}

// ---- table and tile selection ------------------------------------------------------------

void InstrumentSelectionWidget::instrumentTableCellClicked(int row, int)
{
    // The table is asked, not m_foundInstruments, because a type filter shifts the rows: with
    // types A, B and a filter on B, row 0 is the second found instrument.
    IInstrument *instrument = m_table->instrumentAt(row);
    if (!instrument) {
        Logger::instance().critical(QStringLiteral("Instrument not found for table row: %1").arg(row),
                                    LOGGER_LOCATION);
        return;
    }
    InstrumentSelector::instance()->onFoundInstrumentSelected(instrument->instrId(), true);
}

// Selecting an instrument on the scheme narrows the table to its type. Deselecting it, or an id
// the factory does not know, gives Unknown and so the full list.
void InstrumentSelectionWidget::onSchemeInstrumentSelectionChanged(int instrId, bool isSelected)
{
    IInstrument *instrument = isSelected ? InstrumentFactory::getInstrumentById(instrId) : nullptr;
    m_typeFilter = instrument ? instrument->instrType() : InstrumentType::Unknown;
    m_table->show(filterInstrumentsByType(m_typeFilter));
}

void InstrumentSelectionWidget::onDeselectTableInstrument(bool deselected)
{
    // For false the filter stays, and the table is only drawn again.
    if (deselected)
        m_typeFilter = InstrumentType::Unknown;
    m_table->show(filterInstrumentsByType(m_typeFilter));
}

// m_foundInstruments is not changed here; the table is drawn again under the filter in force. A
// primary instrument makes the scheme worth proceeding with, and Proceed still checks that it is
// not empty.
void InstrumentSelectionWidget::onRemoveInstrFromFoundInstrumentsTable(int instrId)
{
    IInstrument *instrument = InstrumentFactory::getInstrumentById(instrId);
    if (instrument && instrument->isPrimary())
        setNextAction(Proceed);
    m_table->show(filterInstrumentsByType(m_typeFilter));
}
