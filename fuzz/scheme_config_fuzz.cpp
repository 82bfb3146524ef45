// Scheme configuration files: every file either becomes a configuration or is refused.
#include "fuzzfile.h"
#include "panelfuzz.h"

#include "base/gridplacementrules.h"
#include "schemes/instrumentfactory.h"
#include "schemes/schemeconfiguration.h"

#include <collectionfromjsonloader.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("scheme_config_fuzz");
    // The scratch file is reopened with "wb" for each input, so a short input leaves no tail of a
    // longer one before it.
    const QString file = QString::fromStdString(writeFuzzFile("cfg.json", data, size));
    {
        CollectionFromJsonLoader loader(file);
        SchemeConfiguration config(QStringLiteral("cfg"));
        // A refused file skips the readers but still reaches the clearing below.
        if (config.loadCollection(&loader)) {
            (void)config.serialize();
            (void)refusedStoredGridLayoutEntries(config.schemeConfigCollection());
            (void)config.getInitializationList();
            (void)config.loadConfig();
        }
    }
    // Cleared after the block ends, so config and loader are destroyed before the factory's
    // instruments and channels go.
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
    return 0;
}
