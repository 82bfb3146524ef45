/*
 * Holds the scheme configurations and shows the current one as a row of scheme frames, which can
 * end with a tile that adds a new scheme. A switch goes through setCurrentSchemeConfig: it saves
 * or drops the configuration being left, clears the row, loads the next one, tells
 * InstrumentSelector and displays it. Deleting a scheme first hands its modules back through the
 * selector, then takes away the frame, the configuration's entry and last the scheme itself.
 * m_currentConfig may be null, so methods test it or let checkConfigNotEmpty create a
 * configuration. New names are compared with the known configurations and with the files on disk.
 */
#include "startpage/schemedisplaywidget.h"

#include "base/printablename.h"
#include "base/storedfilenotice.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/ichannel.h"
#include "schemes/instrument_scheme_creator.h"
#include "schemes/instrumentfactory.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentschemedisplaywidget.h"
#include "schemes/instrumentselector.h"
#include "schemes/instrumentwidgetfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"
#include "ui_schemedisplaywidget.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QRegion>
#include <QSet>

#include <logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <panelsettingsutils.h>
#include <storedfile.h>

namespace {

// Compared with QString::size() of the name without ".json". The byte limit of the file system in
// use is a separate check, made in onSchemeNameChangedByUser.
constexpr int maxFileNameLength = 260;

// Built on the first call and shared afterwards. The entries are upper case and the lookup is
// exact, so a caller must upper-case a name before searching for it.
const QSet<QString> &reservedDeviceNames()
{
    static const QSet<QString> names = []() {
        QSet<QString> set{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                          QStringLiteral("NUL"), QStringLiteral("CLOCK$")};
        // Adds COM0 to COM9 and LPT0 to LPT9, twenty names on top of the five above, so the set
        // holds 25.
        for (int i = 0; i <= 9; ++i) {
            set.insert(QStringLiteral("COM%1").arg(i));
            set.insert(QStringLiteral("LPT%1").arg(i));
        }
        return set;
    }();
    return names;
}

// Refuses control characters (codes 0 to 31) as well as the listed punctuation. Both slashes are
// in the list, so "a/b" is refused while "a b" passes.
bool hasForbiddenCharacter(const QString &name)
{
    static const QString forbidden = QStringLiteral("<>:\"|?*\\/");
    for (const QChar c : name)
        if (c.unicode() <= 31 || forbidden.contains(c))
            return true;
    return false;
}

} // namespace

SchemeDisplayWidget::SchemeDisplayWidget(QWidget *parent) : QWidget(parent), m_ui(new Ui::SchemeDisplayWidget)
{
    m_ui->setupUi(this);
    // The widget filters its own events, so eventFilter sees a mouse press before the normal
    // handling does.
    installEventFilter(this);
    // A press on the blank part of the row reaches the selector through this connection, with
    // false and -1 as its arguments.
    connect(this, &SchemeDisplayWidget::instrumentWidgetSelectionChanged, InstrumentSelector::instance(),
            &InstrumentSelector::onInstrumentWidgetSelectionChanged);
}

SchemeDisplayWidget::~SchemeDisplayWidget()
{
    // The form object is no QObject child and needs its own delete. The widgets it set up belong
    // to Qt's parent tree, and so do configurations made by onCreateNewConfig, which have this
    // widget as parent.
    delete m_ui;
}

// Configurations created later get this folder; those already in the list are not touched. While
// it is empty, checkConfigNameExists looks at the list alone and longestFileName measures the
// working directory.
void SchemeDisplayWidget::setConfigDir(const QString &folder)
{
    m_configDir = folder;
    Logger::instance().debug(QStringLiteral("_configDir: %1").arg(folder), LOGGER_LOCATION);
}

// Adds to the list without selecting, so nothing is loaded or displayed until a configuration is
// made current. The name lookups and getConfigsNames skip null entries.
void SchemeDisplayWidget::appendLoadedConfigs(const QList<SchemeConfiguration *> &configs)
{
    m_configs.append(configs);
    emit configNamesListUpdated(getConfigsNames());
}

// Exact, case-sensitive match that stays silent on a miss, unlike findConfigByName, which ignores
// case and logs. With "Setup" in the list, "setup" gives null here and the configuration there.
SchemeConfiguration *SchemeDisplayWidget::getSchemeConfig(const QString &name) const
{
    for (SchemeConfiguration *config : m_configs)
        if (config && config->configName() == name)
            return config;
    return nullptr;
}

// ---- names -------------------------------------------------------------------------------

bool SchemeDisplayWidget::checkConfigNameExists(const QString &name) const
{
    // Names that differ in case alone count as the same, as "Setup.json" and "setup.json" would be
    // one file on a case-insensitive file system.
    for (SchemeConfiguration *config : m_configs)
        if (config && config->configName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    // A file that was not read (left in place as it is no regular file) keeps its name:
    // a configuration of that name would be saved onto it.
    if (!m_configDir.isEmpty()) {
        const QFileInfo file(QDir(m_configDir).filePath(name + QStringLiteral(".json")));
        // exists() follows a link and is false when its target is gone, so isSymLink() is asked
        // too. A dangling link therefore still keeps its name taken.
        if (file.exists() || file.isSymLink())
            return true;
    }
    return false;
}

QString SchemeDisplayWidget::makeUniqueConfigNameWithCounter(const QString &base, const QString &format) const
{
    // The plain name is tried first: "%1 %2" with "Empty config" and an empty second argument
    // leaves a trailing space, which trimmed() takes off. If that name is taken, the loop tries
    // "Empty config 1", "Empty config 2" and so on until one is free.
    QString candidate = format.arg(base, QString()).trimmed();
    for (int counter = 1; checkConfigNameExists(candidate); ++counter)
        candidate = format.arg(base).arg(counter).trimmed();
    return candidate;
}

QString SchemeDisplayWidget::chooseUniqueEmptyConfigName() const
{
    return makeUniqueConfigNameWithCounter(tr("Empty config"), QStringLiteral("%1 %2"));
}

bool SchemeDisplayWidget::checkConfigNameValid(const QString &name) const
{
    // The tests stop at the first failure, so an empty name is refused before it could be looked
    // up as the file ".json".
    return !name.isEmpty() && !checkConfigNameExists(name) && checkConfigFileNameValidWin(name);
}

// Tests a name by the Windows rules on whatever platform the program runs. The work is done on an
// upper-case copy, so the caller's name stays as typed.
bool SchemeDisplayWidget::checkConfigFileNameValidWin(const QString &name)
{
    // The long-path prefix would let the rest of the name through unchecked, and here the
    // name becomes a path: it is refused outright.
    if (name.startsWith(QStringLiteral("\\\\?\\")))
        return false;
    QString upper = name.toUpper();
    if (upper.size() >= 2 && upper.at(1) == QLatin1Char(':') && upper.at(0) >= QLatin1Char('A') &&
        upper.at(0) <= QLatin1Char('Z'))
        upper.remove(0, 2);
    if (hasForbiddenCharacter(upper))
        return false;
    // Windows reserves a device name whatever extension follows it, so the part before the first
    // dot is compared. "com1.old" gives "COM1" and is refused, while "COM10" is not in the set and
    // passes this test.
    if (reservedDeviceNames().contains(upper.section(QLatin1Char('.'), 0, 0)))
        return false;
    // Windows does not keep a trailing dot or space in a file name. The test also turns away "."
    // and "..".
    if (upper.endsWith(QLatin1Char('.')) || upper.endsWith(QLatin1Char(' ')))
        return false;
    if (upper.size() > maxFileNameLength)
        return false;
    // The name must also stay a file inside the configuration folder.
    return SchemeConfiguration::isSafeConfigName(upper);
}

// Ignoring case agrees with checkConfigNameExists, so a name that a listed configuration has taken
// is also found here. A miss is logged as critical, so this suits names that are expected to
// exist.
SchemeConfiguration *SchemeDisplayWidget::findConfigByName(const QString &name) const
{
    if (name.isEmpty()) {
        Logger::instance().info(QStringLiteral("Config name is empty!"), LOGGER_LOCATION);
        return nullptr;
    }
    for (SchemeConfiguration *config : m_configs)
        if (config && config->configName().compare(name, Qt::CaseInsensitive) == 0)
            return config;
    Logger::instance().critical(QStringLiteral("Config not found for name: %1").arg(printableName(name)),
                                LOGGER_LOCATION);
    return nullptr;
}

// Gives the first configuration in list order whose name differs; deleteSchemeConfig takes it as
// the successor. Null for a non-empty name means that nothing else is left, and the caller then
// creates an empty configuration.
SchemeConfiguration *SchemeDisplayWidget::findConfigByExcludingName(const QString &name) const
{
    if (name.isEmpty()) {
        Logger::instance().critical(QStringLiteral("Config name is empty!"), LOGGER_LOCATION);
        return nullptr;
    }
    for (SchemeConfiguration *config : m_configs)
        if (config && config->configName().compare(name, Qt::CaseInsensitive) != 0)
            return config;
    return nullptr;
}

QStringList SchemeDisplayWidget::getConfigsNames() const
{
    QStringList names;
    for (SchemeConfiguration *config : m_configs)
        if (config)
            names << config->configName();
    return names;
}

// m_currentConfig must be set, which both callers ensure through checkConfigNotEmpty. The flag is
// true for a name typed by the operator and false for a generated one. The signal reads the name
// back from the configuration, so listeners get the one it really holds.
void SchemeDisplayWidget::updateCurrentConfigName(const QString &name, bool notAutoChangeable)
{
    m_currentConfig->setConfigName(name, notAutoChangeable);
    emit currentConfigNameChanged(m_currentConfig->configName());
    emit configNamesListUpdated(getConfigsNames());
}

// Tests for a missing configuration, not for one without schemes. When none is current it creates
// and selects an empty one, so the caller can use m_currentConfig afterwards.
void SchemeDisplayWidget::checkConfigNotEmpty()
{
    if (m_currentConfig)
        return;
    Logger::instance().critical(QStringLiteral("Current scheme config is unexpectedly nullptr!"),
                                LOGGER_LOCATION);
    onCreateNewConfig();
}

// Counts bytes after encoding, not characters. With UTF-8 file names "éé" takes 4 bytes and
// ".json" 5, so the result is 9.
int SchemeDisplayWidget::fileNameBytes(const QString &name) const
{
    return QFile::encodeName(name + QStringLiteral(".json")).size();
}

int SchemeDisplayWidget::longestFileName() const
{
    return StoredFile::longestName(m_configDir.isEmpty() ? QStringLiteral(".") : m_configDir);
}

void SchemeDisplayWidget::onSchemeNameChangedByUser(QString newName)
{
    checkConfigNotEmpty();
    // Either refusal leaves the current name as it was and reports through its own signal; the one
    // for length also carries the size in bytes and the limit.
    if (!checkConfigNameValid(newName)) {
        emit newConfigNameInvalid(newName);
        return;
    }
    // Every name taken here can be saved: its file, and what a save makes beside it, which
    // never outgrows what the file system holds.
    if (fileNameBytes(newName) > longestFileName()) {
        emit newConfigNameTooLong(newName, fileNameBytes(newName), longestFileName());
        return;
    }
    updateCurrentConfigName(newName, true);
}

void SchemeDisplayWidget::onAutoChangeCurrentConfigName(QString newName)
{
    checkConfigNotEmpty();
    QString candidate = newName;
    // A generated name that is taken is numbered, not refused as a typed one is: "Probe config"
    // becomes "Probe config 1", then "Probe config 2", until one is free.
    for (int counter = 1; checkConfigNameExists(candidate); ++counter)
        candidate = newName + QStringLiteral(" %1").arg(counter);
    updateCurrentConfigName(candidate, false);
}

// ---- configurations ----------------------------------------------------------------------

void SchemeDisplayWidget::onCreateNewConfig()
{
    auto *config = new SchemeConfiguration(chooseUniqueEmptyConfigName(), this);
    config->setConfigDir(m_configDir);
    // Listed before the switch, because deleteSchemeConfig refuses to drop an empty current
    // configuration while it is the last in the list. With the new one added the count is at least
    // 2, and the emptied one can go.
    m_configs.append(config);
    setCurrentSchemeConfig(config, false);
    emit configNamesListUpdated(getConfigsNames());
}

// The switch goes on at once: the save works on what the configuration held when it was left,
// and the operator learns when it is done whether the changes are on disk.
void SchemeDisplayWidget::saveLeftConfig(SchemeConfiguration *config)
{
    // The save may end after the configuration was deleted. The callback therefore holds a
    // QPointer, which turns null in that case, and its own copy of the name for the messages.
    const QPointer<SchemeConfiguration> left = config;
    const QString name = config->configName();
    config->saveThen(nullptr, [left, name](bool saved) {
        Logger::instance().info(
            QStringLiteral("Current scheme config: %1 - was saved with status: %2")
                .arg(printableName(name), saved ? QStringLiteral("OK") : QStringLiteral("ERROR")),
            LOGGER_LOCATION);
        if (saved)
            return;
        // With the configuration gone, or with no reason given by it, the general write error text
        // is used, so the operator's message still names a reason.
        QString reason = left ? left->saveFailure() : QString();
        if (reason.isEmpty())
            reason = StoredFileNotice::writeReason(StoredFile::WriteError::Other);
        Logger::instance().logUserMessage(
            tr("Scheme configuration %1 could not be saved: %2; its changes are lost")
                .arg(printableName(name), reason),
            LoggerUserMessageType::Warning, 10000, QString());
    });
}

// Returns false just for a null configuration, and then the current one stays untouched. A failed
// load is logged but still ends in true, with the configuration current and displayed.
bool SchemeDisplayWidget::setCurrentSchemeConfig(SchemeConfiguration *config, bool loadSchemes)
{
    if (!config) {
        Logger::instance().critical(QStringLiteral("New scheme config is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    if (m_currentConfig) {
        if (m_currentConfig->isConfigEmpty()) {
            // A file read from disk that held no scheme stays: only a configuration the
            // operator emptied in this run is dropped with its file.
            if (m_currentConfig->mayDropFileWhenEmpty())
                deleteSchemeConfig(m_currentConfig->configName(), false);
            else
                clearCurrentSchemeDisplay();
        } else {
            // The save has to start before the display is cleared. Clearing puts placeholders in
            // place of the primaries and deletes spare schemes, so a save begun afterwards would
            // take in the stripped configuration.
            saveLeftConfig(m_currentConfig);
            clearCurrentSchemeDisplay();
        }
    }
    m_currentConfig = config;
    // Works through m_currentConfig, so it has to follow the assignment; earlier, the flag would
    // go to the configuration being left, or to none.
    setChanged(true);
    if (loadSchemes && !config->loadConfig())
        Logger::instance().warning(
            QStringLiteral("Not managed to load schemeConfig: %1").arg(printableName(config->configName())),
            LOGGER_LOCATION);
    InstrumentSelector::instance()->setCurrentScheme(config);
    displayCurrentSchemeConfig();
    return true;
}

bool SchemeDisplayWidget::newConfigSelected(const QString &name)
{
    SchemeConfiguration *config = findConfigByName(name);
    if (!config) {
        Logger::instance().critical(
            QStringLiteral("Config with name: %1 - ain't found!").arg(printableName(name)), LOGGER_LOCATION);
        return false;
    }
    // Selecting the current configuration again has to stop here. setCurrentSchemeConfig would
    // treat it as the one being left and could delete it when it is empty, then go on using it.
    if (config == m_currentConfig) {
        Logger::instance().info(QStringLiteral("Config: %1 - is already selected!").arg(printableName(name)),
                                LOGGER_LOCATION);
        return false;
    }
    return setCurrentSchemeConfig(config, true);
}

// The result tells whether another existing configuration was selected, not whether the deletion
// took place. Deleting one that is not current returns false, and so does a deletion after which a
// new empty configuration is created.
bool SchemeDisplayWidget::deleteSchemeConfig(const QString &name, bool selectAnother)
{
    SchemeConfiguration *config = findConfigByName(name);
    if (!config) {
        Logger::instance().critical(
            QStringLiteral("Config with name: %1 - ain't found!").arg(printableName(name)), LOGGER_LOCATION);
        return false;
    }
    bool result = false;
    if (config == m_currentConfig) {
        // An empty current configuration stays when it is the last one in the list. With a second
        // one listed, or with a scheme still in it, the deletion goes on.
        if (config->isConfigEmpty() && m_configs.size() == 1) {
            Logger::instance().info(
                QStringLiteral("Won't delete empty scheme config: %1 because it's a last config left")
                    .arg(printableName(name)),
                LOGGER_LOCATION);
            return false;
        }
        Logger::instance().info(QStringLiteral("Deleting current scheme config: %1").arg(printableName(name)),
                                LOGGER_LOCATION);
        // The schemes go while the configuration is still current, because onDeleteSchemeClicked
        // looks them up by id in m_currentConfig. The loop runs over its own list, as a deletion
        // takes an entry out of the configuration.
        const QList<IInstrumentScheme *> schemes = config->instrumentSchemes();
        for (IInstrumentScheme *scheme : schemes)
            if (scheme)
                onDeleteSchemeClicked(scheme->schemeId(), true);
        PanelSettingsUtils::clearLayout(m_ui->schemeContents_horizontalLayout);
        // Cleared before a successor is chosen, so setCurrentSchemeConfig finds nothing to leave
        // and neither saves nor deletes the configuration that is on its way out.
        m_currentConfig = nullptr;
        InstrumentSelector::instance()->setCurrentScheme(nullptr);
        if (selectAnother) {
            // The old configuration is still listed here, so a replacement cannot take its name.
            // When "Empty config" holds a scheme and is deleted as the last one, the new one
            // becomes "Empty config 1" if that is free.
            if (SchemeConfiguration *other = findConfigByExcludingName(name))
                result = newConfigSelected(other->configName());
            else
                onCreateNewConfig();
        }
    }
    deleteConfig(config);
    emit configNamesListUpdated(getConfigsNames());
    return result;
}

// Does not look at m_currentConfig. The caller must have moved that pointer off this
// configuration, as deleteSchemeConfig does, or it would dangle after the delete.
bool SchemeDisplayWidget::deleteConfig(SchemeConfiguration *config)
{
    if (!config) {
        Logger::instance().critical(QStringLiteral("Config is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // The removal may report after the object is deleted below, so the callback takes a copy of
    // the name and touches neither the configuration nor this widget.
    const QString name = config->configName();
    // After the saves of it still on their way, which would write it again.
    config->removeFileAfterItsSaves(true, [name](bool removed) {
        if (!removed)
            Logger::instance().critical(
                QStringLiteral("Failed to delete config with name: %1").arg(printableName(name)),
                LOGGER_LOCATION);
    });
    m_configs.removeAll(config);
    delete config;
    return true;
}

bool SchemeDisplayWidget::isCurrentConfigEmpty() const
{
    // A missing current configuration counts as empty, so callers need no null check of their own.
    return !m_currentConfig || m_currentConfig->isConfigEmpty();
}

// A configuration whose one scheme has a placeholder as primary gives true with countPlaceholders
// set and false without it. Schemes that have no primary at all do not count either way.
bool SchemeDisplayWidget::isCurrentConfigHasPrimaryInstr(bool countPlaceholders) const
{
    if (!m_currentConfig)
        return false;
    for (IInstrumentScheme *scheme : m_currentConfig->instrumentSchemes()) {
        IPrimaryInstrument *primary = scheme ? scheme->primaryInstrument() : nullptr;
        if (primary && (countPlaceholders || !primary->isPlaceholder()))
            return true;
    }
    return false;
}

bool SchemeDisplayWidget::isCurrentConfigChanged() const
{
    // Two flags count, this widget's m_changed and the one the configuration keeps, so a change
    // noted on either side is enough.
    return m_currentConfig && (m_changed || m_currentConfig->isChanged());
}

// Writes both flags, so passing false clears both; with no current configuration just the widget's
// own is written.
void SchemeDisplayWidget::setChanged(bool changed)
{
    m_changed = changed;
    if (m_currentConfig)
        m_currentConfig->setChanged(changed);
}

QList<IInstrument *> SchemeDisplayWidget::getInitializationList() const
{
    return m_currentConfig ? m_currentConfig->getInitializationList() : QList<IInstrument *>();
}

// ---- the scheme row ----------------------------------------------------------------------

bool SchemeDisplayWidget::appendInstrumentSchemeCreator()
{
    // The widget has at most one creator: a second call returns false and changes nothing. The
    // connection below is made once, here, so showing the tile again later does not add another.
    if (m_schemeCreator)
        return false;
    m_schemeCreator = qobject_cast<InstrumentSchemeCreator *>(
        InstrumentFactory::create(FactoryInstrumentType::InstrumentSchemeCreator, {}));
    if (!m_schemeCreator)
        return false;
    connect(m_schemeCreator, &InstrumentSchemeCreator::createNewSchemeClicked, this,
            &SchemeDisplayWidget::onCreateNewScheme);
    displayInstrumentSchemeCreator();
    return true;
}

bool SchemeDisplayWidget::removeInstrumentSchemeCreator()
{
    if (!m_schemeCreator)
        return false;
    // The tile leaves the row while the creator still exists to name it. Then the factory drops
    // the instrument by its id, and clearing the pointer lets appendInstrumentSchemeCreator make a
    // new one.
    removeInstrumentSchemeCreatorFromCurrentScheme();
    InstrumentFactory::clearInstrumentById(m_schemeCreator->instrId());
    m_schemeCreator = nullptr;
    return true;
}

// addWidget puts the tile at the end of the row. It is not checked whether the tile is already
// there, so code that adds frames takes it out first and calls this afterwards.
void SchemeDisplayWidget::displayInstrumentSchemeCreator()
{
    if (!m_schemeCreator)
        return;
    if (!m_schemeCreator->setupInstrumentWidgets()) {
        Logger::instance().critical(QStringLiteral("Not managed to setup widget for InstrumentCreator: %1")
                                        .arg(m_schemeCreator->toString()),
                                    LOGGER_LOCATION);
        return;
    }
    QWidget *tile = m_schemeCreator->instrWidget(0);
    if (!tile) {
        Logger::instance().critical(
            QStringLiteral("Can't display InstrumentSchemeCreator - it' widget is nullptr!"),
            LOGGER_LOCATION);
        return;
    }
    tile->setParent(this);
    m_ui->schemeContents_horizontalLayout->addWidget(tile, 0);
    tile->show();
}

// Takes the tile out of the row but keeps m_schemeCreator, so displayInstrumentSchemeCreator can
// place it behind newly added frames.
void SchemeDisplayWidget::removeInstrumentSchemeCreatorFromCurrentScheme()
{
    if (!m_schemeCreator)
        return;
    QWidget *tile = m_schemeCreator->instrWidget(0);
    if (!tile) {
        Logger::instance().info(QStringLiteral("Widget is not set to InstrumentSchemeCreator!"),
                                LOGGER_LOCATION);
        return;
    }
    PanelSettingsUtils::removeWidgetFromLayout(m_ui->schemeContents_horizontalLayout, tile);
}

void SchemeDisplayWidget::displayCurrentSchemeConfig()
{
    if (!m_currentConfig) {
        Logger::instance().critical(QStringLiteral("Can't display current scheme - it's nullptr!"),
                                    LOGGER_LOCATION);
        return;
    }
    // The tile is taken out once before the loop and put back once after it, and the frames are
    // added with keepCreatorLast false. For three schemes that is one move of the tile instead of
    // three.
    removeInstrumentSchemeCreatorFromCurrentScheme();
    for (IInstrumentScheme *scheme : m_currentConfig->instrumentSchemes())
        displayInstrumentScheme(scheme, false);
    displayInstrumentSchemeCreator();
    emit currentConfigNameChanged(m_currentConfig->configName());
}

void SchemeDisplayWidget::displayInstrumentScheme(IInstrumentScheme *scheme, bool keepCreatorLast)
{
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Instrument scheme is empty!"), LOGGER_LOCATION);
        return;
    }
    if (keepCreatorLast)
        removeInstrumentSchemeCreatorFromCurrentScheme();
    // A frame already bound to the scheme is used again, and just a scheme without one gets a new
    // frame. A bound widget of another type is logged, and the scheme is not shown.
    QWidget *bound = scheme->instrumentSchemeWidget();
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(bound);
    if (bound && !frame) {
        Logger::instance().critical(
            QStringLiteral("SchemeWidget has an unknown type for scheme: %1").arg(scheme->toString()),
            LOGGER_LOCATION);
        return;
    }
    if (!frame) {
        frame = qobject_cast<InstrumentSchemeDisplayWidget *>(
            InstrumentWidgetFactory::create(InstrumentWidgetType::InstrumentSchemeDisplay, {}));
        if (!frame)
            return;
        if (!scheme->setInstrumentSchemeWidget(frame))
            Logger::instance().critical(
                QStringLiteral("Not managed to set schemeWidget to scheme: %1 - it has a wrong type??")
                    .arg(scheme->toString()),
                LOGGER_LOCATION);
    }
    // Drops what an earlier display of the same frame connected. Otherwise a second display would
    // connect the slot twice, and one click on delete would run it twice.
    disconnect(frame, nullptr, nullptr, nullptr);
    connect(frame, &InstrumentSchemeDisplayWidget::deleteSchemeClicked, this,
            &SchemeDisplayWidget::onDeleteSchemeClicked);
    frame->setParent(this);
    m_ui->schemeContents_horizontalLayout->addWidget(frame, 0);
    if (!frame->displayInstrumentScheme()) {
        Logger::instance().critical(
            QStringLiteral("Not managed to display instrumentScheme: %1").arg(scheme->toString()),
            LOGGER_LOCATION);
        return;
    }
    if (keepCreatorLast)
        displayInstrumentSchemeCreator();
}

// Takes the frame off the row; the scheme stays in the configuration. With clearContent the frame
// first gives up what it shows, and if that fails it stays in the row. deleteScheme passes false,
// as the scheme itself goes next.
bool SchemeDisplayWidget::removeInstrumentScheme(IInstrumentScheme *scheme, bool clearContent)
{
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Scheme is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(scheme->instrumentSchemeWidget());
    if (!frame) {
        Logger::instance().critical(
            QStringLiteral("SchemeWidget is empty or has an unknown type for scheme: %1")
                .arg(scheme->toString()),
            LOGGER_LOCATION);
        return false;
    }
    if (clearContent && !frame->removeInstrumentScheme()) {
        Logger::instance().critical(QStringLiteral("Not managed to hide scheme: %1 on schemeWidget: %2")
                                        .arg(scheme->toString(), frame->objectName()),
                                    LOGGER_LOCATION);
        return false;
    }
    PanelSettingsUtils::removeWidgetFromLayout(m_ui->schemeContents_horizontalLayout, frame);
    return true;
}

void SchemeDisplayWidget::clearCurrentSchemeDisplay()
{
    if (!m_currentConfig) {
        Logger::instance().critical(QStringLiteral("Current scheme is nullptr - can't clear it!"),
                                    LOGGER_LOCATION);
        return;
    }
    // Spare schemes are deleted here, while the others stay in the configuration and just leave
    // the row. The list is held apart because a deletion shortens the configuration's own.
    const QList<IInstrumentScheme *> schemes = m_currentConfig->instrumentSchemes();
    for (IInstrumentScheme *scheme : schemes) {
        if (!scheme)
            continue;
        if (scheme->isSpare()) {
            onDeleteSchemeClicked(scheme->schemeId(), true);
            continue;
        }
        InstrumentSelector::instance()->replaceInstrumentWithPlaceholder(
            scheme->primaryInstrument()->instrId());
        if (!removeInstrumentScheme(scheme, true))
            Logger::instance().critical(
                QStringLiteral("Not managed to remove scheme: %1 from schemeDisplay").arg(scheme->toString()),
                LOGGER_LOCATION);
    }
    // The loop does not touch the creator tile; displayCurrentSchemeConfig puts it back when the
    // next configuration is shown.
    PanelSettingsUtils::clearLayout(m_ui->schemeContents_horizontalLayout);
}

void SchemeDisplayWidget::onCreateNewScheme()
{
    addNewScheme(InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme, {}));
}

void SchemeDisplayWidget::addNewScheme(IInstrumentScheme *scheme)
{
    // Makes sure there is a configuration to append to. The scheme goes into it before being
    // displayed, since a delete click on the frame finds the scheme there by id through getScheme.
    checkConfigNotEmpty();
    m_currentConfig->appendNewInstrumentScheme(scheme);
    displayInstrumentScheme(scheme, true);
}

void SchemeDisplayWidget::createNewSchemeForInstrument(IPrimaryInstrument *primaryInstr)
{
    // The key is true exactly when a primary was passed in, which is then set on the scheme below.
    // With null the scheme keeps whatever primary the factory gave it.
    IInstrumentScheme *scheme = InstrumentFactory::createInstrScheme(
        FactoryInstrumentSchemeType::InstrumentScheme,
        {{QStringLiteral("SkipPrimaryInstrCreation"), primaryInstr != nullptr}});
    if (!scheme)
        return;
    if (primaryInstr)
        scheme->setPrimaryInstrument(primaryInstr);
    else
        Logger::instance().critical(QStringLiteral("PrimaryInstr is nullptr!"), LOGGER_LOCATION);
    addNewScheme(scheme);
    // The configuration is named after the scheme's primary: untranslated, a display name of "X1"
    // asks for "X1 config", and onAutoChangeCurrentConfigName adds a number when that is taken. A
    // spare scheme, or one without a primary, asks for "Empty config".
    IPrimaryInstrument *primary = scheme->primaryInstrument();
    if (scheme->isSpare() || !primary)
        onAutoChangeCurrentConfigName(tr("Empty config"));
    else
        onAutoChangeCurrentConfigName(tr("%1 config").arg(primary->displayName()));
}

// Finds the scheme by id in the current configuration. Internal clean-ups pass withoutRequest as
// true, which skips both the question and schemeRemovedByOperator. A click on a scheme with a
// placeholder as primary asks nothing either, but does send the signal.
void SchemeDisplayWidget::onDeleteSchemeClicked(int schemeId, bool withoutRequest)
{
    IInstrumentScheme *scheme = getScheme(schemeId);
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Scheme not found for id: %1").arg(schemeId),
                                    LOGGER_LOCATION);
        return;
    }
    IPrimaryInstrument *primary = scheme->primaryInstrument();
    if (!primary) {
        Logger::instance().critical(
            QStringLiteral("PrimaryInstr ain't set for scheme: %1").arg(scheme->toString()), LOGGER_LOCATION);
        return;
    }
    if (!primary->isPlaceholder() && !withoutRequest) {
        const auto answer = QMessageBox::question(
            nullptr, tr("Delete scheme"), tr("Are you sure want to delete %1?").arg(scheme->schemeName()),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No)
            return;
    }
    deleteScheme(scheme);
    if (!withoutRequest)
        emit schemeRemovedByOperator();
}

void SchemeDisplayWidget::deleteScheme(IInstrumentScheme *scheme)
{
    if (!scheme)
        return;
    if (!m_currentConfig) {
        Logger::instance().critical(
            QStringLiteral("SchemeConfig is empty! - can't remove instrument scheme from it!"),
            LOGGER_LOCATION);
        return;
    }
    // The order matters: modules are released while the scheme still links them, then the frame
    // goes, then the configuration's entry, and the factory clears the scheme last, when the
    // configuration no longer points to it. A failure in the first two steps ends the deletion
    // with the scheme still in the configuration.
    if (!releaseSchemeInstruments(scheme)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to return instruments to found instr table on deletion of scheme: %1")
                .arg(scheme->toString()),
            LOGGER_LOCATION);
        return;
    }
    if (!removeInstrumentScheme(scheme, false)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to remove scheme: %1 from schemeDisplay widget")
                .arg(scheme->toString()),
            LOGGER_LOCATION);
        return;
    }
    m_currentConfig->removeInstrumentScheme(scheme);
    InstrumentFactory::clearSchemeById(scheme->schemeId());
}

// Walks the primary's channels, disconnects each module that is no placeholder and asks the
// selector to handle its tile, then does the same for the primary itself. True also covers a
// scheme with nothing to release, where the primary is missing or a placeholder.
bool SchemeDisplayWidget::releaseSchemeInstruments(IInstrumentScheme *scheme)
{
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Scheme is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    IPrimaryInstrument *primary = scheme->primaryInstrument();
    if (!primary) {
        Logger::instance().info(
            QStringLiteral("InstrumentScheme: %1 - has no primaryInstr, nothing to remove")
                .arg(scheme->toString()),
            LOGGER_LOCATION);
        return true;
    }
    if (primary->isPlaceholder()) {
        Logger::instance().info(
            QStringLiteral("PrimaryInstr is a placeholder for scheme: %1").arg(scheme->toString()),
            LOGGER_LOCATION);
        return true;
    }
    InstrumentSelector *selector = InstrumentSelector::instance();
    for (int index = 0; index < primary->numChans(); ++index) {
        IChannel *chan = primary->connectedChannel(index);
        if (!chan) {
            Logger::instance().warning(QStringLiteral("Chan with num: %1 is nullptr for primaryInstr: %2")
                                           .arg(index)
                                           .arg(primary->toString()),
                                       LOGGER_LOCATION);
            // A missing channel is skipped with a warning, whereas a null module, a missing tile
            // or a failed disconnection below ends the release with false.
            continue;
        }
        // Held as a separate list because disconnectInstrument changes what the channel holds
        // while the loop runs.
        const QList<IInstrument *> instruments = chan->chanInstruments();
        for (IInstrument *instr : instruments) {
            if (!instr) {
                Logger::instance().warning(
                    QStringLiteral("CahnInstr is nullptr for chan: %1").arg(chan->toString()),
                    LOGGER_LOCATION);
                return false;
            }
            if (instr->isPlaceholder()) {
                Logger::instance().info(QStringLiteral("ChanInstr: %1 - is a placeholder, no return needed")
                                            .arg(instr->toString()),
                                        LOGGER_LOCATION);
                continue;
            }
            // The tile is looked up before the module is disconnected, because its index comes
            // from the module's link to this channel. A module can have a tile per connected
            // channel, so the channel decides which one is meant.
            auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(
                instr->instrWidget(instr->connectedChanNum(chan)));
            if (!tile) {
                Logger::instance().critical(QStringLiteral("ChanInstrWidget is nullptr!"), LOGGER_LOCATION);
                return false;
            }
            if (!chan->disconnectInstrument(instr)) {
                Logger::instance().critical(
                    QStringLiteral("Not managed to disconnect instr: %1 from chan: %2")
                        .arg(instr->toString(), chan->toString()),
                    LOGGER_LOCATION);
                return false;
            }
            // Comes after the disconnection, so the selector handles the tile of a module that is
            // no longer on the channel.
            selector->onInstrumentWidgetDeletionRequested(tile->widgetId(), false);
        }
    }
    // The tile is fetched before the scheme lets go of its primary, and the primary goes last
    // because the loop above needs it to reach the channels.
    auto *primaryTile = qobject_cast<InstrumentPlaceholderWidget *>(primary->instrWidget(0));
    scheme->setPrimaryInstrument(nullptr);
    if (!primaryTile) {
        Logger::instance().critical(
            QStringLiteral("Instr widget is nullptr or has an unknown type for primaryInstr: %1")
                .arg(primary->toString()),
            LOGGER_LOCATION);
        return false;
    }
    selector->onInstrumentWidgetDeletionRequested(primaryTile->widgetId(), false);
    return true;
}

void SchemeDisplayWidget::clearPlaceholderSchemes()
{
    if (!m_currentConfig)
        return;
    // Goes over a separate list, since both branches below take schemes out of the configuration.
    const QList<IInstrumentScheme *> schemes = m_currentConfig->instrumentSchemes();
    for (IInstrumentScheme *scheme : schemes) {
        if (!scheme)
            continue;
        IPrimaryInstrument *primary = scheme->primaryInstrument();
        // A scheme with a real primary stays, even when its channels hold placeholders. Those with
        // a placeholder as primary, or with none, go on to be deleted.
        if (primary && !primary->isPlaceholder())
            continue;
        if (primary) {
            onDeleteSchemeClicked(scheme->schemeId(), true);
        } else {
            // Without a primary the scheme cannot go through the usual deletion.
            removeInstrumentScheme(scheme, false);
            m_currentConfig->removeInstrumentScheme(scheme);
            InstrumentFactory::clearSchemeById(scheme->schemeId());
        }
    }
}

IInstrumentScheme *SchemeDisplayWidget::getScheme(int schemeId) const
{
    // A negative id gives null without a log entry, while an id that is not found in the current
    // configuration is logged as critical.
    if (schemeId < 0)
        return nullptr;
    if (!m_currentConfig) {
        Logger::instance().critical(QStringLiteral("SchemeConfig is empty!"), LOGGER_LOCATION);
        return nullptr;
    }
    for (IInstrumentScheme *scheme : m_currentConfig->instrumentSchemes())
        if (scheme && scheme->schemeId() == schemeId)
            return scheme;
    Logger::instance().critical(
        QStringLiteral(
            "InstrumentScheme with id: %1 - wasn't found in scheme collection of config with name: %2")
            .arg(schemeId)
            .arg(printableName(m_currentConfig->configName())),
        LOGGER_LOCATION);
    return nullptr;
}

bool SchemeDisplayWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // A press that a child did not take can travel up to this widget. It must not clear the
        // selection, so it stops short of this widget's own handler; being marked as ignored, it
        // is still offered to the parent.
        if (childrenRegion().contains(press->pos())) {
            event->ignore();
            return true;
        }
        // The press hit the blank area between or around the tiles, so the selection is dropped:
        // false stands for unselected, and -1 names no widget. Returning false lets the press take
        // its normal course afterwards.
        emit instrumentWidgetSelectionChanged(false, -1);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
