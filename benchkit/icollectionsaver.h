#pragma once

#include "benchkit_export.h"

#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QVariant>

// Writes a named collection somewhere; made by the caller for one save and deleted after.
class BENCHKIT_EXPORT ICollectionSaver
{
public:
    virtual ~ICollectionSaver();

    // The file written by the last successful save; empty before any.
    virtual QFileInfo savedFileInfo() const = 0;
    virtual bool saveCollection(const QString &name, const QHash<QString, QVariant> &hash) = 0;

    // Completes fileName: an empty one becomes name + "." + suffix, one whose suffix differs
    // (case-sensitive) gets "." + suffix appended. A name that is not a safe file name
    // (see isSafeCollectionName) cannot become a file name: fileName stays empty and the
    // answer is false.
    static bool setFileName(const QString &name, const QString &suffix, QString &fileName);

    // A collection name may become a file name in the current folder, so it must not
    // hold path separators or "..", which would let it reach outside that folder.
    static bool isSafeCollectionName(const QString &name);
};

// Reads a named collection into a hash in place; made by the caller for one load.
class BENCHKIT_EXPORT ICollectionLoader
{
public:
    virtual ~ICollectionLoader();

    virtual bool loadCollection(const QString &name, QHash<QString, QVariant> &hash) = 0;
};
