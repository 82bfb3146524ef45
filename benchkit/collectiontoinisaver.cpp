#include "collectiontoinisaver.h"

#include "collectionfromjsonloader.h"
#include "inijsonform.h"
#include "storedfile.h"

#include <storedroad.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString iniSuffix = QStringLiteral("ini");

QVariant storableValue(const QVariant &value)
{
    if (IniJsonForm::isJsonType(value.userType()))
        return IniJsonForm::toText(value);
    return value;
}

void writeGroup(QSettings &settings, const QString &name, const QHash<QString, QVariant> &hash)
{
    settings.beginGroup(name);
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        settings.setValue(it.key(), storableValue(it.value()));
    settings.endGroup();
}

} // namespace

CollectionToIniSaver::CollectionToIniSaver(const QString &fileName, QSettings *settings)
    : m_fileName(fileName), m_settings(settings)
{
}

CollectionToIniSaver::~CollectionToIniSaver() = default;

QFileInfo CollectionToIniSaver::savedFileInfo() const
{
    return m_fileInfo;
}

bool CollectionToIniSaver::saveCollection(const QString &name, const QHash<QString, QVariant> &hash)
{
    if (!ICollectionSaver::setFileName(name, iniSuffix, m_fileName))
        return false;
    m_fileInfo = QFileInfo(m_fileName);
    return m_settings ? saveToCallerSettings(name, hash) : saveToFile(name, hash);
}

bool CollectionToIniSaver::saveToFile(const QString &name, const QHash<QString, QVariant> &hash)
{
    // The settings store writes its INI text into a scratch file first; the target is
    // then replaced in one step, so a failed write never costs the earlier file.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString scratchFile = scratch.filePath(QStringLiteral("collection.ini"));
    {
        QSettings settings(scratchFile, QSettings::IniFormat);
        writeGroup(settings, name, hash);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QByteArray content;
    QFile written(scratchFile);
    if (written.exists()) {
        if (!written.open(QIODevice::ReadOnly))
            return false;
        content = written.readAll();
    }

    return storedRoad::replaceAsItStands(
               StoredFile::nameOf(m_fileName), StoredFile::bytesOf(content),
               static_cast<std::uint64_t>(CollectionFromJsonLoader::defaultMaxBytes))
               .outcome == storedRoad::Outcome::Written;
}

bool CollectionToIniSaver::saveToCallerSettings(const QString &name, const QHash<QString, QVariant> &hash)
{
    // The values reach the disk when the caller's settings object is synchronised; the
    // file is only checked to be writable (created when missing), never emptied.
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    writeGroup(*m_settings, name, hash);
    return true;
}
