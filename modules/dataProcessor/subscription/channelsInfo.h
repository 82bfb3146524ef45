#pragma once

// Translation between engine-wide user channels (1-based, over all instruments
// in configuration order) and each instrument's own channels, with the mailbox
// of the instrument agent that serves a channel, one interrupt flag and one count of
// measurement runs per instrument.

#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "actor/mbox.h"

namespace signalAnalyzer {

class ChannelsInfo
{
public:
    struct ChannelInfo
    {
        unsigned instrument = 0; // index of the owning instrument
        actor::Mbox mbox;

        ChannelInfo() = default;
        ChannelInfo(unsigned instrument_, actor::Mbox mbox_) : instrument(instrument_), mbox(std::move(mbox_))
        {
        }
        ChannelInfo(const ChannelInfo &) = default;
        ChannelInfo &operator=(const ChannelInfo &) = default;
        ChannelInfo &operator=(ChannelInfo &&) = default;
    };

    ChannelsInfo() = default;

    // Appends an instrument with n channels served by mbox, with its interrupt flag and its
    // count of measurement runs (null when the instrument keeps none).
    void add(unsigned n, actor::Mbox mbox, std::shared_ptr<std::atomic_flag> flag,
             std::shared_ptr<const std::atomic<unsigned>> runs = nullptr);
    void clear();

    // Mailbox of 0-based channel key; empty when there is none.
    actor::Mbox findMbox(int key) const;
    // Mailbox of user channel u; ChannelException(u, "Mbox", "not found") when none.
    actor::Mbox mbox(int u) const;
    bool hasMbox(int u) const;
    // First user channel of the instrument served by mbox; 0 when none.
    int findChannel(const actor::Mbox &mbox) const;
    // All 0-based keys, ascending.
    std::vector<int> allChannels() const;
    // First user channel of instrument i.
    int firstInstrumentChannel(int i) const;
    // The instrument's own (1-based) channel of user channel u.
    int instrumentChannel(int u) const;
    // Flag of the instrument owning user channel u; OutOfRangeException("channel", u) when none.
    std::shared_ptr<std::atomic_flag> channelInterruptor(int u) const;
    // Count of measurement runs of the instrument owning user channel u; null when there is
    // none or the instrument keeps none.
    std::shared_ptr<const std::atomic<unsigned>> channelRuns(int u) const;

    int size() const { return static_cast<int>(m_channels.size()); }
    bool empty() const { return m_channels.empty(); }
    int ninstruments() const { return static_cast<int>(m_channelsPerInstrument.size()); }

private:
    std::map<int, ChannelInfo> m_channels;
    int m_count = 0;
    std::vector<unsigned> m_channelsPerInstrument;
    std::vector<std::shared_ptr<std::atomic_flag>> m_interruptors;
    std::vector<std::shared_ptr<const std::atomic<unsigned>>> m_runs;
};

} // namespace signalAnalyzer
