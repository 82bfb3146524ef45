// The calibration kit file's collection: every kit list either reads or is refused.
#include "fuzzfile.h"
#include "panelfuzz.h"

#include "calibration/calibrationkittablemodel.h"

#include <collectionfromjsonloader.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("calibration_kits_fuzz");
    const QString file = QString::fromStdString(writeFuzzFile("kits.json", data, size));
    CollectionFromJsonLoader loader(file);
    QHash<QString, QVariant> hash;
    // Input that does not load as a collection ends the run here.
    if (!loader.loadCollection(QString(), hash))
        return 0;
    // Every top-level value is tried as a kit list, whatever its key; one that is not a hash
    // reaches deserialize as an empty hash.
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        // A new list for each value keeps kits from carrying over.
        std::vector<CalibrationKit> kits;
        CalibrationKitTableModel::CalibrationKitListModel(kits, nullptr).deserialize(it.value().toHash());
    }
    return 0;
}
