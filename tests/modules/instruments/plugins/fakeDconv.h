/*
 * Keeps the address, session, IF and attenuation in its data block, where the adapter reads them,
 * and records direct-connection calls and the last RF in public fields for the tests.
 */
#pragma once

// A down-converter plug-in object for tests: records the calls it gets.

#include "dconvInterface.h"

#include <string>

namespace fakeplugin {

class FakeDconv : public signalAnalyzer::DconvInterface
{
public:
    void init(signalAnalyzer::InstrumentAddress const &address) override
    {
        m_data.address = address;
        // Session 1 marks the converter as open until close() sets it back to 0.
        m_data.session = 1;
    }
    void reset() override {}
    void updateSetting(signalAnalyzer::MsgSettingState const &) override {}
    int state() const override { return 5; }
    void close() override { m_data.session = 0; }
    std::string instrumentId() const override { return "fake dconv"; }
    signalAnalyzer::DconvData &data() override { return m_data; }
    signalAnalyzer::DconvData const &data() const override { return m_data; }
    // Counts the call and leaves the block alone; the connection state found there is recorded by
    // the adapter.
    void setDirectConnectionToModule(bool) override { ++directCalls; }
    void setRF(double frequency) override { rf = frequency; }
    void setIF(double frequency) override { m_data.intermidiateFrequency = frequency; }
    void setAtten(double attenuation) override { m_data.atten = attenuation; }

    int directCalls = 0;
    double rf = 0.0;

private:
    signalAnalyzer::DconvData m_data;
};

} // namespace fakeplugin
