/*
 * Wraps a down-converter plug-in object and owns it for its lifetime. Most calls go straight to
 * the plug-in, while switching the direct connection and reading the configuration work on the
 * data block that the plug-in exposes.
 */
#include "instruments/plugins/downConverter.h"

#include "instruments/plugins/pluginLoader.h"

namespace signalAnalyzer {

DownConverter::DownConverter(DconvInterface *converter) : m_converter(converter) {}

DownConverter::~DownConverter() = default;

// The caller owns the returned adapter.
DownConverter *DownConverter::create(std::string const &moduleName, Logger &logger)
{
    std::unique_ptr<DconvInterface> converter(createPluginObject<DconvInterface>(
        moduleName, IntrumentPluginCollection::downConverterPrefix, logger));
    auto *adapter = new DownConverter(converter.get());
    // Released after the adapter has been built, so the converter is not leaked if that allocation
    // throws.
    converter.release();
    return adapter;
}

void DownConverter::init(InstrumentAddress const &address)
{
    m_converter->init(address);
}

void DownConverter::reset()
{
    m_converter->reset();
}

void DownConverter::updateSetting(MsgSettingState const &setting)
{
    m_converter->updateSetting(setting);
}

int DownConverter::state() const
{
    return m_converter->state();
}

void DownConverter::close()
{
    m_converter->close();
}

std::string DownConverter::instrumentId() const
{
    return m_converter->instrumentId();
}

bool DownConverter::selftest(std::string &report) const
{
    return m_converter->selftest(report);
}

DconvData &DownConverter::data()
{
    return m_converter->data();
}

DconvData const &DownConverter::data() const
{
    return m_converter->data();
}

void DownConverter::setDirectConnectionToModule(bool direct)
{
    m_converter->setDirectConnectionToModule(direct);
}

void DownConverter::setRF(double frequency)
{
    m_converter->setRF(frequency);
}

void DownConverter::setIF(double frequency)
{
    m_converter->setIF(frequency);
}

void DownConverter::setAtten(double attenuation)
{
    m_converter->setAtten(attenuation);
}

void DownConverter::setDirectConnection(bool direct)
{
    const int mode = direct ? DconvData::kDirectConnection : DconvData::kConvertedConnection;
    // A request for the mode already recorded returns here, before the session check and without
    // touching the module.
    if (data().connection == mode)
        return;
    checkSession();
    setDirectConnectionToModule(direct);
    // Recorded last: if the check or the module call throws, the old mode stays and the same
    // request is tried again next time.
    data().connection = mode;
}

// The same group is returned for every channel, taken from the data block and not from the
// plug-in's own configuration().
SettingGroup const &DownConverter::configuration(int channel) const
{
    (void)channel;
    return data().configuration;
}

} // namespace signalAnalyzer
