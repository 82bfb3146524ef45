/*
 * Builds the adapter around a digitizer and works on its data block for the engine. The module
 * name picks either the built-in simulator or a plug-in object, and the adapter then owns that
 * object. The calibration functions search the tables held in the data block by channel.
 */
#include "instruments/oscilloscope/oscilloscope.h"

#include <algorithm>

#include "instruments/plugins/pluginLoader.h"
#include "instruments/sim/oscSim.h"

namespace signalAnalyzer {

const char *const Oscilloscope::simulatorModuleName = "oscSim";

Oscilloscope::Oscilloscope(OscInterface *osc) : m_osc(osc)
{
    if (!m_osc)
        throw InvObjectException("Oscilloscope");
}

Oscilloscope::~Oscilloscope() = default;

std::unique_ptr<Oscilloscope> Oscilloscope::create(const std::string &name, Logger &logger)
{
    // The comparison is exact: "OscSim" is an ordinary plug-in name.
    std::unique_ptr<OscInterface> osc;
    if (name == simulatorModuleName)
        osc = std::make_unique<OscSim>(logger);
    else
        osc.reset(createPluginObject<OscInterface>(name, IntrumentPluginCollection::digitizerPrefix, logger));
    auto adapter = std::make_unique<Oscilloscope>(osc.get());
    // Ownership is given up only once the adapter exists, so a failed allocation still frees the
    // digitizer. A null digitizer makes the constructor throw.
    osc.release();
    return adapter;
}

OscMetaInfo Oscilloscope::metaInfo(const std::string &name)
{
    // Answered without creating a digitizer; the simulator's description comes from a static
    // function and bypasses the loader.
    if (name == simulatorModuleName)
        return OscSim::metaInfo();
    return pluginInfo<OscMetaInfo>(name);
}

int Oscilloscope::usedChans() const
{
    int used = 0;
    const int channels = maxChans();
    for (int i = 0; i < channels; ++i)
        if (isChannelOn(i))
            ++used;
    return used;
}

CalibrationTable Oscilloscope::flashCalibrations(int channel) const
{
    const auto &tables = data()->m_flashCalibrations;
    auto found = std::find_if(tables.begin(), tables.end(), [channel](const CalibrationTableWithID &entry) {
        return entry.table.channel() == channel;
    });
    return found != tables.end() ? found->table : CalibrationTable();
}

void Oscilloscope::setInstrumentId(int channel, const std::string &id)
{
    auto &tables = data()->m_flashCalibrations;
    auto found = std::find_if(tables.begin(), tables.end(), [channel](const CalibrationTableWithID &entry) {
        return entry.table.channel() == channel;
    });
    // Nothing happens without a table for the channel or when its id already matches.
    if (found == tables.end() || found->id == id)
        return;
    // Logged before the erase, which invalidates found.
    writeLog("Oscilloscope: drop calibr for ", found->id);
    tables.erase(found);
}

} // namespace signalAnalyzer
