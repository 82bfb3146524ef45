/*
 * Keeps a flat map from 0-based channel key to the owning instrument's index and mailbox, beside
 * vectors with one entry per instrument. Adding an instrument extends them all together, so the
 * index stored with a channel also finds that instrument's interrupt flag and run count. Map
 * lookups by 1-based user channel subtract one to get the key.
 */
#include "dataProcessor/subscription/channelsInfo.h"

#include "exceptions.h"

namespace signalAnalyzer {

void ChannelsInfo::add(unsigned n, actor::Mbox mbox, std::shared_ptr<std::atomic_flag> flag,
                       std::shared_ptr<const std::atomic<unsigned>> runs)
{
    const unsigned index = static_cast<unsigned>(m_channelsPerInstrument.size());
    // Keys run on from the instruments before: after one with 2 channels, an instrument with 4
    // gets keys 2 to 5, which are user channels 3 to 6.
    for (unsigned i = 0; i < n; ++i)
        m_channels[m_count + static_cast<int>(i)] = ChannelInfo(index, mbox);
    m_count += static_cast<int>(n);
    m_channelsPerInstrument.push_back(n);
    m_interruptors.push_back(std::move(flag));
    m_runs.push_back(std::move(runs));
}

void ChannelsInfo::clear()
{
    m_channels.clear();
    m_count = 0;
    m_channelsPerInstrument.clear();
    m_interruptors.clear();
    m_runs.clear();
}

actor::Mbox ChannelsInfo::findMbox(int key) const
{
    auto it = m_channels.find(key);
    return it == m_channels.end() ? actor::Mbox() : it->second.mbox;
}

actor::Mbox ChannelsInfo::mbox(int u) const
{
    auto box = findMbox(u - 1);
    if (!box)
        throw ChannelException(u, "Mbox", "not found");
    return box;
}

bool ChannelsInfo::hasMbox(int u) const
{
    return findMbox(u - 1) != nullptr;
}

int ChannelsInfo::findChannel(const actor::Mbox &mbox) const
{
    if (!mbox)
        return 0;
    // The map is ordered by key, so the first match is the lowest channel of that mailbox.
    for (const auto &[key, info] : m_channels)
        if (info.mbox == mbox)
            return key + 1;
    return 0;
}

std::vector<int> ChannelsInfo::allChannels() const
{
    std::vector<int> keys;
    keys.reserve(m_channels.size());
    for (const auto &entry : m_channels)
        keys.push_back(entry.first);
    return keys;
}

int ChannelsInfo::firstInstrumentChannel(int i) const
{
    int first = 1;
    // With instruments of 2 and 4 channels, i = 1 gives 3; i = 2 or more gives 7, one past the
    // last channel.
    for (int k = 0; k < i && k < ninstruments(); ++k)
        first += static_cast<int>(m_channelsPerInstrument[static_cast<std::size_t>(k)]);
    return first;
}

int ChannelsInfo::instrumentChannel(int u) const
{
    // With 2 and 4 channels, u = 5 loses the first 2 and stops at 3, the second instrument's third
    // channel.
    for (unsigned n : m_channelsPerInstrument) {
        if (u <= static_cast<int>(n))
            break;
        u -= static_cast<int>(n);
    }
    return u;
}

std::shared_ptr<std::atomic_flag> ChannelsInfo::channelInterruptor(int u) const
{
    auto it = m_channels.find(u - 1);
    if (it == m_channels.end())
        throw OutOfRangeException("channel", u);
    return m_interruptors.at(it->second.instrument);
}

std::shared_ptr<const std::atomic<unsigned>> ChannelsInfo::channelRuns(int u) const
{
    auto it = m_channels.find(u - 1);
    return it == m_channels.end() ? nullptr : m_runs.at(it->second.instrument);
}

} // namespace signalAnalyzer
