#pragma once

#include <QString>

#include <memory>

#include "measureCore.h"

// Owner of the one engine object of the program. A configuration that follows an
// earlier one always runs on a brand-new engine object, so that no state of the old
// configuration leaks into the new one.
class Instrument
{
public:
    static Instrument *instance();
    // The current engine object; do not keep the reference across a re-configuration.
    static signalAnalyzer::MeasureCore &sa();

    // Applies a configuration to a fresh engine object (the first one is used as it is).
    static void setConfiguration(signalAnalyzer::ProducerConfig config,
                                 const signalAnalyzer::Options &options);
    // Applies a configuration to the current engine object.
    static void updateConfiguration(signalAnalyzer::ProducerConfig config);
    // Starts the built-in simulator on the current engine object.
    static void setSimulator(const signalAnalyzer::Options &options);
    static void reset();
    static bool isDemo();
    // Text of the last failure of the simulator start; never cleared.
    static QString &errorMessage();

    void resetSA();
    void initSim();
    void addDefaultSettings(signalAnalyzer::ProducerConfig &config) const;
    // Settings the program sets itself on every channel, which the operator neither sees nor
    // sets: results are published while the scan runs, as the GUI polls them every tick.
    static bool isProgramsOwnSetting(const std::string &name);
    // Gives every channel of the current engine those settings again (a preset gave them the
    // engine's defaults).
    static void applyProgramsOwnSettings();

private:
    Instrument();

    std::unique_ptr<signalAnalyzer::MeasureCore> m_sa;
    bool m_configured = false;
    static QString _errorMessage;
};
