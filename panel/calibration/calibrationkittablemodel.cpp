/*
 * Edits calibration kits and keeps them as one JSON collection in the folder given to the model.
 * The list model and the table model work on one vector of kits, whose last entry is a placeholder
 * for the next new kit. Choosing a row copies that kit into a working copy; names and files change
 * the copy until Save writes it back and stores the list. Removals act on the vector at once, and
 * Cancel brings them back from a snapshot. Row selection makes a round trip: the model asks the
 * view by a signal, and the view's current-index change loads the kit.
 */
#include "calibration/calibrationkittablemodel.h"

#include "base/storedfilenotice.h"
#include "base/storedfileroad.h"

#include "collectionfromjsonloader.h"
#include "collectiontojsonsaver.h"
#include "logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

// Root key in the JSON: saveToFile() writes the kits under it and loadFromFile() looks them up by
// it, so both must use the same text.
const QString collectionName = QStringLiteral("CalibrationKits");
constexpr int connectionRows = 4;
// Upper bound of the "conn N" search in deserializeValue(), which otherwise ends at the first
// missing number.
constexpr int maxConnections = 99;
constexpr int kitWarningTime = 10000;

// Gives free functions and the nested list model one translation context, the one the
// QT_TRANSLATE_NOOP marks name. Text without a translation comes back unchanged.
QString kitTr(const char *text)
{
    return QCoreApplication::translate("CalibrationKitTableModel", text);
}

} // namespace

// The connector words are marked for translation but stored as they stand, so a kit file does not
// depend on the interface language; data() translates them for display. The order here is the row
// order of a new kit.
const std::vector<CalibrationKit::ConnectionInfo> CalibrationKitTableModel::_defaultConnections{
    {QT_TRANSLATE_NOOP("CalibrationKitTableModel", "open"), {}},
    {QT_TRANSLATE_NOOP("CalibrationKitTableModel", "short"), {}},
    {QT_TRANSLATE_NOOP("CalibrationKitTableModel", "match"), {}},
    {QT_TRANSLATE_NOOP("CalibrationKitTableModel", "through"), {}},
};

CalibrationKit CalibrationKitTableModel::defaultKit()
{
    return {kitTr(QT_TRANSLATE_NOOP("CalibrationKitTableModel", "new kit")), _defaultConnections};
}

// Compares the translated name alone. A kit that bears this name counts as the placeholder
// whatever its files are: serialize() leaves it out and onSave() refuses it when edited.
bool CalibrationKitTableModel::isDefaultKit(const CalibrationKit &kit)
{
    return kit.name == kitTr("new kit");
}

bool CalibrationKitTableModel::validateKit(const CalibrationKit &kit)
{
    return !kit.name.isEmpty() && !kit.connections.empty();
}

// ---- list of kits ----

CalibrationKitTableModel::CalibrationKitListModel::CalibrationKitListModel(std::vector<CalibrationKit> &kits,
                                                                           QObject *parent)
    : QAbstractTableModel(parent), m_kits(kits)
{
}

int CalibrationKitTableModel::CalibrationKitListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_kits.size());
}

int CalibrationKitTableModel::CalibrationKitListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CalibrationKitTableModel::CalibrationKitListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0 || index.row() >= rowCount())
        return {};
    return m_kits[index.row()].name;
}

QVariant CalibrationKitTableModel::CalibrationKitListModel::headerData(int section,
                                                                       Qt::Orientation orientation,
                                                                       int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == 0)
            return QCoreApplication::translate("QAbstractTableModel", "kit name");
        if (section == 1)
            return QStringLiteral("X");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CalibrationKitTableModel::CalibrationKitListModel::flags(const QModelIndex &index) const
{
    // The placeholder in the last row can be selected but not removed, so its button cell gets no
    // flags. With 3 kits, row 2 is the last (2 + 1 >= 3); in rows 0 and 1 column 1 is editable,
    // which lets the view open the delegate's editor there.
    if (!index.isValid() || index.row() + 1 >= rowCount())
        return index.isValid() && index.column() == 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                      : Qt::NoItemFlags;
    return index.column() == 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                               : Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void CalibrationKitTableModel::CalibrationKitListModel::appendRow()
{
    // rowCount() is read before the kit is added: with 3 kits the new row is announced as 3 to 3.
    // The change itself must stay between the begin and end calls, or attached views lose track of
    // the rows.
    beginInsertRows(QModelIndex(), rowCount(), rowCount());
    m_kits.push_back(defaultKit());
    endInsertRows();
}

void CalibrationKitTableModel::CalibrationKitListModel::updateRow(int row)
{
    emit dataChanged(index(row, 0), index(row, 1));
}

void CalibrationKitTableModel::CalibrationKitListModel::onCancel(const std::vector<CalibrationKit> &savedKits)
{
    // The assignment goes through the reference, so the outer model's kits change too. Its working
    // copy does not; the callers refresh that themselves.
    beginResetModel();
    m_kits = savedKits;
    endResetModel();
}

bool CalibrationKitTableModel::CalibrationKitListModel::removeRows(int row, int count,
                                                                   const QModelIndex &parent)
{
    const int kits = static_cast<int>(m_kits.size());
    if (row < 0 || row >= kits)
        return false;
    // With 4 kits, row 1 and count 5 the limit is 4 - 1 - 1 = 2, so rows 1 and 2 go and row 3
    // stays. For row 3 the limit is 0 and nothing is removed.
    count = std::min(count, kits - row - 1); // the "new kit" row stays
    if (count <= 0)
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_kits.erase(m_kits.begin() + row, m_kits.begin() + row + count);
    endRemoveRows();
    return true;
}

bool CalibrationKitTableModel::CalibrationKitListModel::addKit(const CalibrationKit &kit)
{
    if (!validateKit(kit))
        return false;
    // Sends no row signals. Loading calls this on a temporary list that no view shows; a list on
    // display needs beginInsertRows() around the change, as in appendRow().
    m_kits.push_back(kit);
    return true;
}

QHash<QString, QVariant> CalibrationKitTableModel::CalibrationKitListModel::serialize() const
{
    QHash<QString, QVariant> hash;
    // Counts written kits, not vector positions, so a skipped placeholder leaves no gap. The first
    // kit becomes "Kit 1" with "kit" for its name and "conn 1", "conn 2" and so on, each a single
    // pair of connector and file.
    int number = 0;
    for (const CalibrationKit &kit : m_kits) {
        if (isDefaultKit(kit))
            continue;
        QHash<QString, QVariant> entry{{QStringLiteral("kit"), kit.name}};
        int connection = 0;
        for (const CalibrationKit::ConnectionInfo &info : kit.connections)
            entry.insert(QStringLiteral("conn %1").arg(++connection),
                         QHash<QString, QVariant>{{info.connector, info.file}});
        hash.insert(QStringLiteral("Kit %1").arg(++number), entry);
    }
    return hash;
}

bool CalibrationKitTableModel::CalibrationKitListModel::deserialize(const QHash<QString, QVariant> &hash)
{
    m_kits.clear();
    // In the order they were written; a bad entry is skipped, the others still load.
    std::map<int, QString> ordered;
    QStringList others;
    // QHash has no order, so the numbers in the keys restore it: "Kit 2" comes before "Kit 10",
    // which sorting by text would reverse. Keys without a number follow, sorted by text.
    for (auto it = hash.begin(); it != hash.end(); ++it) {
        bool numbered = false;
        const int number = it.key().startsWith(QLatin1String("Kit ")) ? it.key().mid(4).toInt(&numbered) : 0;
        if (numbered)
            ordered.emplace(number, it.key());
        else
            others << it.key();
    }
    others.sort();
    for (const auto &entry : ordered)
        if (!deserializeValue(entry.second, hash.value(entry.second)))
            Logger::instance().warning(QStringLiteral("Calibration kit entry %1 skipped").arg(entry.second));
    for (const QString &key : qAsConst(others))
        if (!deserializeValue(key, hash.value(key)))
            Logger::instance().warning(QStringLiteral("Calibration kit entry %1 skipped").arg(key));
    // Placeholders are not stored, so one is added after each reading. This also keeps the list
    // from being empty, which loadFromFile() relies on.
    m_kits.push_back(defaultKit());
    return true;
}

bool CalibrationKitTableModel::CalibrationKitListModel::deserializeValue(const QString &,
                                                                         const QVariant &value)
{
    const QHash<QString, QVariant> entry = value.toHash();
    CalibrationKit kit;
    kit.name = entry.value(QStringLiteral("kit")).toString();
    if (kit.name.isEmpty())
        return false;
    // Numbers must run on from 1: with "conn 1" and "conn 3" present the search stops at 2 and the
    // third is not read. An empty connector name is passed over without ending the search. A kit
    // left with no standards is refused by addKit().
    for (int number = 1; number <= maxConnections; ++number) {
        const QVariant member = entry.value(QStringLiteral("conn %1").arg(number));
        const QHash<QString, QVariant> connection = member.toHash();
        if (!member.isValid() || connection.isEmpty())
            break;
        const QString connector = connection.begin().key();
        if (!connector.isEmpty())
            kit.connections.push_back({connector, connection.begin().value().toString()});
    }
    return addKit(kit);
}

// ---- the kit being edited ----

CalibrationKitTableModel::CalibrationKitTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_current(defaultKit())
{
    // Lets Qt carry a kit as a signal argument in queued connections.
    qRegisterMetaType<CalibrationKit>("CalibrationKit");
    // The list model holds a reference to m_kits, not a copy. The row added next gives the list
    // its placeholder before a file is read.
    m_list = new CalibrationKitListModel(m_kits, this);
    m_list->appendRow();
}

int CalibrationKitTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_defaultConnections.size());
}

int CalibrationKitTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CalibrationKitTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // A kit read with fewer standards leaves the remaining rows empty.
    const bool present = index.row() < static_cast<int>(m_current.connections.size());
    switch (index.column()) {
    case 0:
        // The stored word is the translation key. A connector without a translation is shown as it
        // is stored.
        return present ? kitTr(m_current.connections[index.row()].connector.toLatin1().constData())
                       : QString();
    case 1:
        // Shows the file name alone; the kit keeps the full path.
        return present ? QFileInfo(m_current.connections[index.row()].file).fileName() : QString();
    case 2:
        return present ? kitTr(QT_TRANSLATE_NOOP("CalibrationKitTableModel", "select")) : QString();
    }
    return {};
}

QVariant CalibrationKitTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return tr("connector");
        case 1:
            return tr("touchstone file");
        case 2:
            return QStringLiteral(" ");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString CalibrationKitTableModel::configurationFile() const
{
    return QFileInfo(QDir(m_folder), QLatin1String(fileName)).absoluteFilePath();
}

void CalibrationKitTableModel::activate()
{
    // Runs each time the panel becomes active. A file that reads well replaces the list and drops
    // an edit in progress; a missing or unreadable one leaves both as they are.
    loadFromFile();
}

void CalibrationKitTableModel::selectKit(int row)
{
    // Nothing is loaded here: the view's selection model moves and answers through
    // onKitIndexChanged(). It stays silent when the row is already current.
    emit setCurrentIndex(m_list->index(row, 0), QItemSelectionModel::SelectCurrent);
}

void CalibrationKitTableModel::onKitIndexChanged(const QModelIndex &index, const QModelIndex &)
{
    // While a kit is being edited a move in the list is ignored, so the working copy is not
    // replaced under the operator.
    if (index.isValid() && canChangeKit() && index.column() == 0)
        setCurrentKit(index.row());
}

void CalibrationKitTableModel::setCurrentKit(int index)
{
    if (index < 0 || index >= static_cast<int>(m_kits.size()))
        return;
    beginResetModel();
    m_currentIndex = index;
    m_current = m_kits[index];
    // Cleared before the signals below, since the buttons' visibility is worked out from it.
    // Loading a kit thus also discards the edits, which is how onCancel() uses it.
    m_edited = false;
    endResetModel();
    emit setButtonsState();
    emit kitNameChanged(m_current.name);
}

void CalibrationKitTableModel::onKitNameChanged(const QString &name)
{
    m_current.name = name;
    m_edited = true;
    emit setButtonsState();
}

void CalibrationKitTableModel::setCurrentKitChanged(bool changed)
{
    if (changed == m_edited)
        return;
    m_edited = changed;
    emit setButtonsState();
}

QString CalibrationKitTableModel::chooseKitFile()
{
    QFileDialog dialog(nullptr, tr("Select calibration kit file"), m_folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Touchstone files (*.s1p *.s2p)"), QStringLiteral("All files(*.*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void CalibrationKitTableModel::onSelectFile(const QModelIndex &index)
{
    // Clicks in other columns do nothing, nor do those on rows beyond the kit's own standards.
    if (!index.isValid() || index.column() != 2 ||
        index.row() >= static_cast<int>(m_current.connections.size()))
        return;
    const QString file = chooseKitFile();
    if (file.isEmpty())
        return;
    // m_folder serves both the next dialog and configurationFile(), so from here on the kits are
    // stored in the folder of the picked file.
    m_folder = QFileInfo(file).absolutePath();
    m_current.connections[index.row()].file = file;
    emit dataChanged(this->index(index.row(), 1), this->index(index.row(), 1));
    setCurrentKitChanged(true);
}

void CalibrationKitTableModel::onSave()
{
    if (!currentKitChanged())
        return;
    // Asked of edits alone: a removal can be saved while the unnamed placeholder is the current
    // kit.
    if (m_edited && (isDefaultKit(m_current) || m_current.name.trimmed().isEmpty())) {
        Logger::instance().logUserMessage(tr("Insert kit name"), LoggerUserMessageType::Warning,
                                          kitWarningTime);
        return;
    }
    // After a removal while editing the index may lie past the list's end.
    m_currentIndex = std::min(m_currentIndex, static_cast<int>(m_kits.size()) - 1);
    if (m_edited)
        m_kits[m_currentIndex] = m_current;
    if (!saveToFile())
        Logger::instance().logUserMessage(
            tr("Not managed to write calibration kits to %1: %2")
                .arg(configurationFile(), StoredFileRoad::failureOf(configurationFile())),
            LoggerUserMessageType::Warning, kitWarningTime);
    m_list->updateRow(m_currentIndex);
    const bool wasEdited = m_edited;
    // Saving into the last row turns the placeholder into a real kit, so a new one follows. With 3
    // kits and index 2 edited, 2 + 1 equals 3 and a fourth row is added.
    if (wasEdited && m_currentIndex + 1 == static_cast<int>(m_kits.size()))
        m_list->appendRow();
    m_savedKits = m_kits;
    // Cleared before the button signal, or Save would still show as needed.
    m_removed = false;
    // setCurrentKitChanged() emits nothing when the flag does not change, so after a mere removal
    // the signal is sent directly.
    if (wasEdited)
        setCurrentKitChanged(false);
    else
        emit setButtonsState();
}

void CalibrationKitTableModel::onCancel()
{
    // Removed kits come back first, because the reload below indexes the restored list.
    if (m_removed) {
        m_list->onCancel(m_savedKits);
        selectKit(0);
        m_removed = false;
    }
    // With an edit open, Cancel drops the edit and stays on the page; otherwise it asks for the
    // page to be closed.
    if (!m_edited)
        emit cancel();
    else
        setCurrentKit(m_currentIndex);
}

void CalibrationKitTableModel::onSelectKit()
{
    emit kitSelected(m_current);
    m_savedKits = m_kits;
}

void CalibrationKitTableModel::removeKit(int row)
{
    // Moves the selection to the first row before rows disappear. With an edit open the working
    // copy does not follow.
    selectKit(0);
    if (m_list->removeRows(row, 1)) {
        m_removed = true;
        // The index may have lost its row: with 4 kits and index 3, one removal leaves 3 kits and
        // the index becomes 2.
        if (m_currentIndex >= static_cast<int>(m_kits.size()))
            m_currentIndex = static_cast<int>(m_kits.size()) - 1;
        selectKit(0);
    }
}

void CalibrationKitTableModel::addEmptyKit()
{
    m_list->appendRow();
}

// A kit file that cannot be read is never saved over: a damaged one goes aside with its
// bytes, anything else is left alone; the operator is told either way.
void CalibrationKitTableModel::keepUnreadFile(const StoredFileRoad::Reading &reading)
{
    const bool damaged =
        reading.status == StoredFile::ReadStatus::Ok || reading.status == StoredFile::ReadStatus::TooLarge;
    // A reading that is Ok reaches this point because its content could not be parsed, so the
    // status gives no reason and the content is named instead.
    const QString reason = reading.status == StoredFile::ReadStatus::Ok
                               ? StoredFileNotice::damagedContent()
                               : StoredFileNotice::reason(reading.status);
    QString keptAs;
    if (damaged)
        keptAs = StoredFileRoad::setAside(reading);
    else
        StoredFileRoad::leaveAlone(reading.path);
    StoredFileNotice::unread(reading.path, reason, keptAs, QString());
}

bool CalibrationKitTableModel::saveToFile()
{
    // Saved when the operator asks: a file left alone at its reading is a save that failed.
    const StoredFileRoad::Outcome outcome = StoredFileRoad::saveJson(
        configurationFile(), CollectionToJsonSaver::toJson(collectionName, m_list->serialize()),
        CollectionFromJsonLoader::defaultMaxBytes, [] { return true; });
    return outcome != StoredFileRoad::Outcome::LeftAlone && StoredFileRoad::succeeded(outcome);
}

void CalibrationKitTableModel::loadFromFile()
{
    QHash<QString, QVariant> hash;
    const StoredFileRoad::Reading reading =
        StoredFileRoad::read(configurationFile(), CollectionFromJsonLoader::defaultMaxBytes);
    // No file yet is an ordinary start: the list keeps what it has, without a notice.
    if (reading.status == StoredFile::ReadStatus::Missing)
        return;
    CollectionFromJsonLoader loader;
    loader.setContent(reading.bytes);
    if (reading.status != StoredFile::ReadStatus::Ok || !loader.loadCollection(collectionName, hash)) {
        keepUnreadFile(reading);
        return;
    }
    std::vector<CalibrationKit> loaded;
    // Parsed into a separate vector, so the shown list changes in one reset once reading is over.
    CalibrationKitListModel(loaded, nullptr).deserialize(hash.value(collectionName).toHash());
    beginResetModel();
    m_list->onCancel(loaded);
    // The list was rebuilt: the working copy follows its first kit.
    m_currentIndex = 0;
    m_current = m_kits.front();
    m_edited = false;
    endResetModel();
    m_savedKits = m_kits;
    selectKit(0);
}
