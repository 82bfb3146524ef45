#pragma once

// One instrument model for a whole test program, configured once on the built-in
// simulator (four channels). Its engine door passes everything to the real engine,
// except what a test scripts on top: another channel count, or settings the
// simulator does not have. Tests that change any of it put it back themselves.

#include "engine/instrumentengine.h"
#include "engine/instrumentmodel.h"

#include "qtwaits.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>

namespace testsupport {

class ScriptedSimulator : public InstrumentEngine
{
public:
    // Above 0: the channel count the engine reports.
    std::atomic<int> channelOverride{0};
    // Settings answered here instead of by the engine; edits of them are only recorded.
    std::map<std::string, signalAnalyzer::SettingHolder> extraSettings;
    std::vector<std::string> extraEdits;

    int channelCount() override
    {
        const int scripted = channelOverride;
        return scripted > 0 ? scripted : InstrumentEngine::channelCount();
    }

    signalAnalyzer::SettingHolder getSetting(int channel, const std::string &name) override
    {
        const auto extra = extraSettings.find(name);
        if (extra != extraSettings.end())
            return extra->second;
        return InstrumentEngine::getSetting(channel, name);
    }

    void updateSettingCheckResult(int channel, const std::string &name, signalAnalyzer::SettingState state,
                                  bool &changedOthers) override
    {
        if (extraSettings.count(name)) {
            extraEdits.push_back(name);
            return;
        }
        InstrumentEngine::updateSettingCheckResult(channel, name, state, changedOthers);
    }
};

inline const std::shared_ptr<ScriptedSimulator> &simulatorDoor()
{
    static const std::shared_ptr<ScriptedSimulator> engine = std::make_shared<ScriptedSimulator>();
    return engine;
}

inline ScriptedSimulator &simulatorEngine()
{
    return *simulatorDoor();
}

inline InstrumentModel &simulatorModel()
{
    static InstrumentModel *model = [] {
        auto *created = new InstrumentModel(simulatorDoor());
        QSignalSpy configured(created, &InstrumentModel::updateModel);
        created->setScheme(nullptr);
        processEventsUntil([&] { return configured.count() > 0; }, testsupport::scaledMs(30000));
        return created;
    }();
    return *model;
}

} // namespace testsupport
