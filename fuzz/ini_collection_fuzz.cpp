// INI collections: every file loads into a typed hash without changing its types.
#include "fuzzfile.h"

#include "collectionfrominiloader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QVariant>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "ini_collection_fuzz";
    static char *argv[] = {name, nullptr};
    // Made once and never destroyed: the libraries keep what it owns until the process ends.
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    (void)application;

    const QString file = QString::fromStdString(writeFuzzFile("fuzz.ini", data, size));
    QHash<QString, QVariant> hash{{"b", true},          {"i", 1},           {"u", 1u},
                                  {"d", 1.5},           {"s", "text"},      {"l", QStringList{"a"}},
                                  {"m", QVariantMap{}}, {"t", QDateTime()}, {"j", QJsonObject{}},
                                  {"f", 1.5F}};
    QHash<QString, int> types;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        types.insert(it.key(), it.value().userType());
    CollectionFromIniLoader loader(file);
    loader.loadCollection(QStringLiteral("cfg"), hash);
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        if (it.value().userType() != types.value(it.key()))
            std::abort();
    }
    return 0;
}
