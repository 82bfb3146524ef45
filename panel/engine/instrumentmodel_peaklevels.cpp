// Peak search levels of the kept configurations across a change of the amplitude unit.
#include "engine/instrumentmodel.h"

#include "base/engineaccess.h"
#include "base/levelunits.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace signalAnalyzer;

namespace {

// Carries the peak search threshold over when the amplitude unit changes, both in the engine and
// in the configurations the model keeps. setOptionsKeepingPeakLevels reads the old threshold,
// hands the options to the engine, reads the new range, converts the kept configurations and last
// writes the converted level to the engine. m_levelUnit records the unit the kept thresholds are
// in, so it has to change together with them. dropLinearExcursions stands apart: it replaces or
// removes excursions that were stored in volts or watts.
const char *const thresholdName = "peak_threshold";
const char *const excursionName = "peak_excurse";

// Rewrites the states a configuration keeps: change gives each state's replacement, or nothing
// to leave the state out.
template <typename Change> void rewriteStates(InstrumentConfiguration &config, Change change)
{
    InstrumentConfigurationImpl *data = config.impl();
    if (!data)
        return;
    // Has to be a copy: the states are cleared next, and the loop below refills the configuration
    // from the old ones.
    const SettingStateMap states = data->settingStateMap();
    data->clearStates();
    for (const auto &entry : states) {
        if (const std::optional<SettingState> state = change(entry.first.name, entry.second))
            data->setState(entry.first.name, *state, entry.first.channel);
    }
}

} // namespace

// known stays false if the model is not ready, or if the threshold is missing or no double;
// callers then must not use the numbers.
InstrumentModel::PeakLevelBounds InstrumentModel::peakLevelBounds()
{
    PeakLevelBounds bounds;
    if (!m_ok)
        return bounds;
    runReportingErrors([&] {
        const SettingHolder threshold = m_engine->getSetting(m_activeChannel, thresholdName);
        if (const auto *setting = threshold ? threshold.get<SettingDouble>() : nullptr) {
            bounds.known = true;
            bounds.thresholdLow = setting->low();
            bounds.thresholdHigh = setting->high();
            bounds.thresholdNow = setting->value();
        }
    });
    return bounds;
}

// The threshold is a level: it is carried into the new unit (and into the engine's range
// for it). The excursion is a ratio of levels, in dB in every unit: it stays as it is.
void InstrumentModel::carryPeakLevels(InstrumentConfiguration &config, int fromUnit, int toUnit,
                                      const PeakLevelBounds &bounds)
{
    rewriteStates(
        config, [&](const std::string &name, const SettingState &state) -> std::optional<SettingState> {
            // A threshold kept in another type than double holds no level to convert and passes
            // through as it is.
            if (name != thresholdName || state.type != SettingState::Double)
                return state;
            double level = levelUnits::convert(levelUnits::levelUnitOfOption(fromUnit),
                                               levelUnits::levelUnitOfOption(toUnit), state.doubleValue);
            // The range is the new unit's, so the clamp comes after the conversion: with a range
            // of -100 to 20, a converted 25 is kept as 20. Without a known range the converted
            // level stays as it is.
            if (bounds.known)
                level = std::clamp(level, bounds.thresholdLow, bounds.thresholdHigh);
            // The clamp has already brought an infinite level to a bound if the range is known.
            // What is still not finite here is left out of the configuration.
            if (!std::isfinite(level))
                return std::nullopt;
            return SettingState(level);
        });
}

void InstrumentModel::dropLinearExcursions(const DeviceSettings &settings)
{
    if (settings.excursionInDb)
        return;
    // A negative levelUnit means the settings name no unit; the current power unit option then
    // decides.
    const int unit = settings.levelUnit >= 0 ? settings.levelUnit : static_cast<int>(options().powerUnit);
    const levelUnits::LevelUnit stored = levelUnits::levelUnitOfOption(unit);
    if (stored != levelUnits::LevelUnit::Volt && stored != levelUnits::LevelUnit::Watt)
        return;
    // The engine's default in dB takes its place; without an engine to ask, the value is dropped.
    bool defaultKnown = false;
    double excursionDefault = 0.0;
    // Asked once before the walk, so that each configuration gets the same default.
    runReportingErrors([&] {
        const SettingHolder excursion =
            m_ok ? m_engine->getSetting(m_activeChannel, excursionName) : SettingHolder();
        if (const auto *setting = excursion ? excursion.get<SettingDouble>() : nullptr) {
            defaultKnown = true;
            excursionDefault = setting->defaultValue();
        }
    });
    const auto drop = [&](InstrumentConfiguration &config) {
        rewriteStates(config,
                      [&](const std::string &name, const SettingState &state) -> std::optional<SettingState> {
                          if (name != excursionName)
                              return state;
                          if (defaultKnown)
                              return SettingState(excursionDefault);
                          return std::nullopt;
                      });
    };
    for (auto it = m_pageConfigs.begin(); it != m_pageConfigs.end(); ++it) {
        for (auto *cfg = it.value().top(); cfg; cfg = ProducerConfig::next(cfg))
            drop(*cfg);
    }
    for (auto *cfg = m_config.top(); cfg; cfg = ProducerConfig::next(cfg))
        drop(*cfg);
}

// Since m_levelUnit is set here, a second call with the same unit returns early and no level is
// converted twice.
void InstrumentModel::carryPeakLevelsToUnit(int unit, const PeakLevelBounds &bounds)
{
    const int from = m_levelUnit;
    m_levelUnit = unit;
    if (from == unit)
        return;
    for (auto it = m_pageConfigs.begin(); it != m_pageConfigs.end(); ++it) {
        for (auto *cfg = it.value().top(); cfg; cfg = ProducerConfig::next(cfg))
            carryPeakLevels(*cfg, from, unit, bounds);
    }
    for (ProducerConfig *kept : {&m_config, &m_startConfig})
        for (auto *cfg = kept->top(); cfg; cfg = ProducerConfig::next(cfg))
            carryPeakLevels(*cfg, from, unit, bounds);
}

// The engine gives both settings its new unit's defaults; the operator's threshold is
// carried over instead.
void InstrumentModel::setOptionsKeepingPeakLevels()
{
    const int unit = static_cast<int>(options().powerUnit);
    // With the unit unchanged the carry does nothing. With the engine not ready the kept levels
    // are still converted, but without a range to clamp them to.
    if (unit == m_levelUnit || !m_ok) {
        m_engine->setOptions(options());
        carryPeakLevelsToUnit(unit, PeakLevelBounds());
        return;
    }
    // Has to be read before setOptions, which replaces the operator's threshold in the engine.
    const PeakLevelBounds before = peakLevelBounds();
    m_engine->setOptions(options());
    PeakLevelBounds after = peakLevelBounds();
    // Saved first because carryPeakLevelsToUnit overwrites m_levelUnit, and the conversion below
    // still needs the old unit.
    const int from = m_levelUnit;
    carryPeakLevelsToUnit(unit, after);
    if (!before.known || !after.known)
        return;
    const double level =
        std::clamp(levelUnits::convert(levelUnits::levelUnitOfOption(from),
                                       levelUnits::levelUnitOfOption(unit), before.thresholdNow),
                   after.thresholdLow, after.thresholdHigh);
    if (!std::isfinite(level))
        return;
    bool changed = false;
    m_engine->updateSettingCheckResult(m_activeChannel, thresholdName, SettingState(level), changed);
}
