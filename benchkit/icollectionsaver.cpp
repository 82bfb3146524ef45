/*
 * Turns a collection name into a file name for savers; the name is checked only when it has to
 * supply the file name itself.
 */
#include "icollectionsaver.h"

ICollectionSaver::~ICollectionSaver() = default;

ICollectionLoader::~ICollectionLoader() = default;

bool ICollectionSaver::setFileName(const QString &name, const QString &suffix, QString &fileName)
{
    if (fileName.isEmpty()) {
        if (!isSafeCollectionName(name))
            return false;
        fileName = name + QLatin1Char('.') + suffix;
        return true;
    }
    // "run.txt" with suffix "json" becomes "run.txt.json", while "run.json" stays as it is.
    if (QFileInfo(fileName).suffix() != suffix)
        fileName += QStringLiteral(".%1").arg(suffix);
    return true;
}

bool ICollectionSaver::isSafeCollectionName(const QString &name)
{
    // A NUL would cut the file name short where the system reads it.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}
