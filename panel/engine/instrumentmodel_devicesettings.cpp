// Device settings of a scheme: writing and reading the hash, saving, grid views.
#include "engine/instrumentmodel.h"

#include "base/engineaccess.h"
#include "engine/devicesettingshash.h"
#include "logger.h"
#include "schemes/schemeconfiguration.h"

#include <QDebug>

using namespace signalAnalyzer;

namespace {

QString instrumentKey(int number)
{
    return QStringLiteral("instrument_%1").arg(number);
}

QString pageKey(int number)
{
    return QStringLiteral("page_%1").arg(number);
}

// The pages that keep engine settings of their own: the start, settings and calibration pages
// measure with those of the page shown before them.
bool keepsPageSettings(ContentWidgetType type)
{
    return type >= SpectrumContent && type <= NetworkAnalyzerContent;
}

// Earlier saves made while the start page showed kept the settings shown there under its
// name: no page reads them, so they are neither read nor written again.
bool isStartPageEntry(ContentWidgetType type)
{
    return type == InstrumentSelectionContent;
}

// Stored hashes may come back from files as maps.
bool holdsHash(const QVariant &value)
{
    return value.type() == QVariant::Hash || value.type() == QVariant::Map;
}

} // namespace

VariantHash InstrumentModel::serialize() const
{
    if (!m_ok)
        return {};
    return runReportingErrors([&] {
        VariantHash hash;
        int instrument = 1;
        for (auto *cfg = m_config.top(); cfg; cfg = ProducerConfig::next(cfg)) {
            const VariantHash addresses = DeviceSettingsHash::instrumentAddresses(*cfg);
            if (!addresses.isEmpty())
                hash[instrumentKey(instrument++)] = addresses;
        }

        int page = 1;
        for (auto it = m_pageConfigs.cbegin(); it != m_pageConfigs.cend(); ++it) {
            if (isStartPageEntry(it.key()))
                continue;
            VariantHash pageHash;
            int position = 1;
            for (auto *cfg = it.value().top(); cfg; cfg = ProducerConfig::next(cfg))
                pageHash[instrumentKey(position++)] =
                    VariantHash{{"settings", DeviceSettingsHash::settings(*cfg)}};
            if (position == 1)
                continue;
            pageHash["name"] = contentWidgetTypeToString(it.key());
            hash[pageKey(page++)] = pageHash;
        }

        hash["activeChannel"] = m_activeChannel;
        hash["powerUnit"] = m_levelUnit;
        hash["peakExcursionUnit"] = QStringLiteral("dB");
        hash["gridViewCollection"] = gridViewLayouts();
        hash["traceInfoWidgetCollection"] = traceInfoCollection();
        hash["markerCollection"] = markerCollection();
        return hash;
    });
}

bool InstrumentModel::deserialize(const VariantHash &hash)
{
    DeviceSettings settings;
    if (!readDeviceSettings(hash, settings))
        return false;
    m_config = settings.config;
    applyDeviceSettings(settings);
    return true;
}

bool InstrumentModel::readDeviceSettings(const VariantHash &hash, DeviceSettings &out) const
{
    try {
        for (int i = 1; holdsHash(hash.value(instrumentKey(i))); ++i) {
            InstrumentConfiguration cfg;
            if (DeviceSettingsHash::readInstrument(hash.value(instrumentKey(i)).toHash(), cfg))
                out.config.add(cfg);
        }

        out.hasGridViewCollection = hash.contains("gridViewCollection");
        out.gridViewCollection = hash.value("gridViewCollection").toHash();
        out.hasTraceInfoCollection = hash.contains("traceInfoWidgetCollection");
        out.traceInfoCollection = hash.value("traceInfoWidgetCollection").toHash();
        out.hasMarkerCollection = hash.contains("markerCollection");
        out.markerCollection = hash.value("markerCollection").toHash();

        if (out.config.empty())
            return true;

        if (hash.contains("powerUnit"))
            out.levelUnit = hash.value("powerUnit").toInt();
        out.excursionInDb = hash.value("peakExcursionUnit").toString() == QLatin1String("dB");

        if (hash.contains("activeChannel")) {
            const int channel = hash.value("activeChannel").toInt();
            if (channel > 0 && channel <= static_cast<int>(out.config.top()->maxChannelsCount()))
                out.activeChannel = channel;
        }

        for (int i = 1; holdsHash(hash.value(pageKey(i))); ++i) {
            const VariantHash pageHash = hash.value(pageKey(i)).toHash();
            const QString name = pageHash.value("name").toString();
            const ContentWidgetType type = contentWidgetTypeFromString(name);
            if (type == ContentWidgetTypeNone) {
                qDebug() << "unknown ContentWidgetType : " << name;
                continue;
            }
            if (isStartPageEntry(type))
                continue;
            ProducerConfig &pageConfig = out.pageConfigs[type];
            int position = 1;
            for (auto *cfg = out.config.top(); cfg; cfg = ProducerConfig::next(cfg), ++position) {
                InstrumentConfiguration *added = pageConfig.add(*cfg);
                const QVariant entry = pageHash.value(instrumentKey(position));
                if (holdsHash(entry))
                    DeviceSettingsHash::applySettings(entry.toHash().value("settings").toHash(), *added);
            }
        }
        return true;
    } catch (const std::exception &e) {
        qDebug() << "InstrumentModel::deserialize EXCEPTION : " << e.what();
        return false;
    }
}

void InstrumentModel::applyDeviceSettings(const DeviceSettings &settings)
{
    if (settings.hasGridViewCollection)
        m_gridViewCollection = settings.gridViewCollection;
    else
        Logger::instance().info("gridViewCollection wasn't found in deserializable collection",
                                LOGGER_LOCATION);
    if (settings.hasTraceInfoCollection)
        m_traceInfoCollection = settings.traceInfoCollection;
    else
        Logger::instance().info("traceInfoWidgetCollection wasn't found in deserializable collection",
                                LOGGER_LOCATION);
    // Saved before markers were kept: none stored.
    if (settings.hasMarkerCollection)
        m_markerCollection = settings.markerCollection;
    if (settings.config.empty())
        return;
    if (settings.activeChannel > 0) {
        m_activeChannel = settings.activeChannel;
        appendEnabledChan(settings.activeChannel);
    }
    m_pageConfigs = settings.pageConfigs;
    m_pagesAsStored = QSet<ContentWidgetType>(m_pageConfigs.keyBegin(), m_pageConfigs.keyEnd());
    dropLinearExcursions(settings);
    // Levels stored in another amplitude unit than the one the engine is set to now.
    if (settings.levelUnit >= 0) {
        m_levelUnit = settings.levelUnit;
        carryPeakLevelsToUnit(static_cast<int>(options().powerUnit), PeakLevelBounds());
    }
}

void InstrumentModel::onSaveSchemes()
{
    save();
}

void InstrumentModel::save()
{
    // The file as read is copied beside it before a save may write it without what was left out.
    m_keepJob.waitForFinished();
    // While a configuration runs the engine object is being replaced.
    if (!m_ok || m_busy)
        return;
    // Saved under the name the configuration has now: the operator may have renamed it.
    if (m_scheme)
        m_configName = m_scheme->configName();
    if (m_configName.isEmpty()) {
        Logger::instance().critical("Scheme config name is empty!", LOGGER_LOCATION);
        return;
    }
    m_settingWrites->finishAll();
    runReportingErrors([&] {
        ProducerConfig running = m_engine->getConfiguration();
        if (!running.empty())
            m_config = std::move(running);
        if (m_config.empty())
            return;
        if (keepsPageSettings(m_contentType))
            m_pageConfigs[m_contentType] = m_config;
        emit saveDeviceSettings(m_configName, serialize());
    });
}
