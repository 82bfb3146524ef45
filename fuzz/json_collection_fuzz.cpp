// JSON collections: every file either loads or is refused.
#include "fuzzfile.h"

#include "collectionfromjsonloader.h"

#include <QCoreApplication>
#include <QHash>
#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "json_collection_fuzz";
    static char *argv[] = {name, nullptr};
    // Made once and never destroyed: the libraries keep what it owns until the process ends.
    static QCoreApplication *application = new QCoreApplication(argc, argv);
    (void)application;

    const QString file = QString::fromStdString(writeFuzzFile("cfg.json", data, size));
    QHash<QString, QVariant> hash;
    CollectionFromJsonLoader loader(file);
    loader.loadCollection(QStringLiteral("cfg"), hash);
    return 0;
}
