// Device settings stored in a configuration: the address and setting entries of an
// instrument, and the grid layout of a page. The input is a JSON object.
#include "fuzzfile.h"
#include "panelfuzz.h"

#include "engine/devicesettingshash.h"
#include "pages/grid_view.h"
#include "pages/grid_widget_factory.h"

#include <collectionfromjsonloader.h>

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication("device_settings_fuzz");
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    if (!document.isObject())
        return 0;
    const QHash<QString, QVariant> hash = CollectionFromJsonLoader::fromJson(document.object());

    int channel = 0;
    (void)DeviceSettingsHash::readAddressEntry(hash, channel);
    signalAnalyzer::InstrumentConfiguration config;
    if (DeviceSettingsHash::readInstrument(hash, config))
        DeviceSettingsHash::applySettings(hash.value(QStringLiteral("settings")).toHash(), config);
    QString name;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        (void)DeviceSettingsHash::splitSettingKey(it.key(), name, channel);

    {
        GridView grid(4, false, SpectrumContent, QList<GridWidgetType>(), nullptr);
        (void)grid.deserializeValue(QString(), QVariant(hash));
    }
    GridWidgetFactory::clearWidgets();
    return 0;
}
