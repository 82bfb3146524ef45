// The rule of each request: the value it takes, the settings it moves with it, and whether a
// running scan restarts.
#include "instruments/settingsManager/settingsManager.h"

#include <algorithm>

#include "dataProcessor/processing/window/scaledWindow.h"
#include "dataProcessor/spectrum/phaseNoiseSettings.h"
#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

namespace {

// Five upper labels give the indices 0 to 4, and updatePnoiseFhigh clamps requests to this value,
// so it has to change together with the label list.
constexpr long lastHighPnoiseIndex = 4; // number of upper labels less one
// Upper frequency handed to the phase-noise calculation when only the lower
// offset matters: far above any offset, so it never limits the bandwidth.
constexpr double pnoiseUnboundedHigh = 1e12;

} // namespace

// ---------------------------------------------------------------------------
// Request handlers: the analysed band

UpdateStatus SettingsManager::updateFmin(MsgSettingState msg)
{
    // The requested edge wins and the other one gives way. With a device range of 0 to 250,
    // m_spanMin 1, a large m_spanMax and a band of 100 to 200, a request for 230 sets f0 to 230,
    // then pushes f1 from 200 up to 231.
    const double v = msg.state.doubleValue;
    if (isEqualFloating(v, f0))
        return UpdateStatus::Unchanged;
    const double centre = (f0 + f1) / 2.0;
    // A negative argument makes freqLowLimit return the bare device bound, so the lower edge is
    // not tied to the old centre. The upper limit leaves m_spanMin of room for f1.
    f0 = coerce(v, freqLowLimit(-1.0), freqHighLimit(centre) - m_spanMin);
    const double newCentre = (f0 + f1) / 2.0;
    // The centre has to be taken again after f0 moved, because the limit for f1 lies half of
    // m_spanMax above it.
    f1 = coerce(f1, f0 + m_spanMin, freqHighLimit(newCentre));
    // This writes all four frequency settings from f0 and f1 and hands the band to the
    // oscilloscope, so both edges must be final by now.
    updateFreqParams();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateFmax(MsgSettingState msg)
{
    const double v = msg.state.doubleValue;
    if (isEqualFloating(v, f1))
        return UpdateStatus::Unchanged;
    const double centre = (f0 + f1) / 2.0;
    // Mirror of updateFmin: the upper edge is placed first, at least m_spanMin above the lowest
    // allowed frequency, and f0 then follows it.
    f1 = coerce(v, freqLowLimit(centre) + m_spanMin, freqHighLimit(-1.0));
    const double newCentre = (f0 + f1) / 2.0;
    f0 = coerce(f0, freqLowLimit(newCentre), f1 - m_spanMin);
    updateFreqParams();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateFcenter(MsgSettingState msg)
{
    const double v = msg.state.doubleValue;
    // The requested centre has priority and the span shrinks to fit around it. With a range of 0
    // to 250, m_spanMin 1, m_spanMax 250 and a band of 100 to 200, a centre of 230 leaves a room
    // of 20 above it, so half drops from 50 to 20 and the band becomes 210 to 250.
    double half = (f1 - f0) / 2.0;
    if (isEqualFloating(v, f0 + half))
        return UpdateStatus::Unchanged;
    // The centre is first brought inside the band: for a centre more than half
    // the span limit beyond an edge the centred limits cross, and clamping
    // between them alone would leave the band outside the device's range.
    const double target = coerce(v, m_freqLowBound + m_spanMin, m_freqHighBound - m_spanMin);
    const double x = coerce(target, freqLowLimit(target) + m_spanMin, freqHighLimit(target) - m_spanMin);
    // The nearer limit decides, since the band has to stay symmetrical about x.
    const double room = std::min(freqHighLimit(x) - x, x - freqLowLimit(x));
    half = coerce(half, m_spanMin, std::min(room, m_spanMax * 0.5));
    f0 = x - half;
    f1 = x + half;
    updateFreqParams();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateFspan(MsgSettingState msg)
{
    // Here the span has priority and the centre may move. With a range of 0 to 250 and a band of
    // 190 to 210, a span of 120 would reach 260, so f1 stops at 250 and f0 becomes 130, which
    // shifts the centre from 200 to 190.
    const double requestedHalf = msg.state.doubleValue * 0.5;
    if (isEqualFloating(requestedHalf, (f1 - f0) / 2.0))
        return UpdateStatus::Unchanged;
    // The lower limit applies to the half, so the narrowest span set here is twice m_spanMin.
    const double half = coerce(requestedHalf, m_spanMin, m_spanMax * 0.5);
    const double centre = (f0 + f1) / 2.0;
    if (centre - half < m_freqLowBound) {
        f0 = m_freqLowBound;
        f1 = coerce(f0 + 2.0 * half, m_freqLowBound, m_freqHighBound);
    } else if (centre + half > m_freqHighBound) {
        f1 = m_freqHighBound;
        f0 = coerce(f1 - 2.0 * half, m_freqLowBound, m_freqHighBound);
    } else {
        f0 = centre - half;
        f1 = centre + half;
    }
    updateFreqParams();
    return UpdateStatus::Restart;
}

// ---------------------------------------------------------------------------
// Request handlers: resolution, window, switches

UpdateStatus SettingsManager::updateRBW(MsgSettingState msg)
{
    bool clamped = false;
    const double r = coerce(msg.state.doubleValue, m_rbwMin, m_rbwMax, clamped);
    if (!isEqualFloating(r, m_rbw)) {
        // The overload without arguments reads m_rbw to set the record length, so the member is
        // assigned first. With a main lobe of 4 bins, 1000 Hz asks for a record of 4 ms and 500 Hz
        // for 8 ms.
        m_rbw = r;
        updateRBW();
        return UpdateStatus::Restart;
    }
    // Nothing moved, but a request beyond a limit that already holds still reports Changed,
    // because the value in force is not the one asked for.
    return clamped ? UpdateStatus::Changed : UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updateWindowType(MsgSettingState msg)
{
    const long v = msg.state.longValue;
    const auto window = enumFromNumber<ScaledWindow>(v);
    if (!window || *window == NoWindow)
        return UpdateStatus::Unchanged;
    m_window = *window;
    if (!setValueEnum("window", v))
        return UpdateStatus::Unchanged;
    // The record length is the main lobe width divided by the RBW, so a window with a wider lobe
    // needs a longer record to keep the same RBW. setMainLobeWidth recomputes the record and then
    // the time windows.
    setMainLobeWidth(ScaledWindowInfo<float>().mainLobeWidth(*window));
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateCycleMode(MsgSettingState msg)
{
    const bool v = msg.state.boolValue;
    // The mode is passed straight to the oscilloscope, and the handler reports Unchanged in either
    // case, so a running scan is not restarted.
    if (m_osc)
        m_osc->setCycle(v ? 1 : 0);
    setValueBool("cycle", v);
    return UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updatePnoiseTracking(MsgSettingState msg)
{
    m_pnoiseAutoTune = msg.state.boolValue;
    setValueBool("phase_noise_auto_tune", m_pnoiseAutoTune);
    return UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updateReference(MsgSettingState msg)
{
    SettingState state = msg.state;
    // The setting group decides first: if it does not take the value, no device is touched.
    if (!m_group->updateSetting<SettingEnum>("reference", state, 0))
        return UpdateStatus::Unchanged;
    if (m_osc)
        m_osc->setReference(static_cast<ReferenceType>(state.longValue));
    // Empty converter slots are skipped. The converters receive the message as it came, while the
    // oscilloscope gets the local state.
    for (DownConverter *d : m_dconvs)
        if (d)
            d->updateSetting(msg);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateScanMode(MsgSettingState msg)
{
    const bool v = msg.state.boolValue;
    // The setting and the flag have opposite senses: scan_mode true means m_disableScanUser false.
    // Switching it on does not enable scanning while m_disableScanInternal is set, because
    // setDisableScan lets that flag win.
    if (!v == m_disableScanUser)
        return UpdateStatus::Unchanged;
    setDisableScanUser(!v);
    setValueBool("scan_mode", v);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateRefLevel(MsgSettingState msg)
{
    bool clamped = false;
    const double r = coerce(msg.state.doubleValue, m_refLevelMin, m_refLevelMax, clamped);
    if (!isEqualFloating(r, m_refLevel)) {
        setValueDouble("ref_level", r, 0);
        // setReferenceLevel stores m_refLevel and derives the attenuation of each channel from it.
        // It returns Restart if an attenuation moved, otherwise Changed.
        return setReferenceLevel(r);
    }
    return clamped ? UpdateStatus::Changed : UpdateStatus::Unchanged;
}

UpdateStatus SettingsManager::updateAttenuation(MsgSettingState msg)
{
    DownConverter *d = dconv(msg.channel);
    if (!d)
        return UpdateStatus::Unchanged;
    const double v = msg.state.doubleValue;
    // Read before setAtten, because the restart decision compares the device's value before and
    // after. setReferenceLevel also comes through here, once per channel.
    const double old = d->atten();
    if (isEqualFloating(v, old))
        return UpdateStatus::Unchanged;
    d->setAtten(coerce(v, d->attenMin(), d->attenMax()));
    // The device may settle on another value than the one set.
    const double now = d->atten();
    setValueDouble("attenuation", now, msg.channel);
    if (!isEqualFloating(now, old))
        return UpdateStatus::Restart;
    // The device stayed where it was. With 10 in force, a request for 12 that settles back on 10
    // gives Changed without a restart.
    return isEqualFloating(now, v) ? UpdateStatus::Unchanged : UpdateStatus::Changed;
}

UpdateStatus SettingsManager::updateIF(MsgSettingState msg)
{
    if (msg.channel == 0)
        return UpdateStatus::Unchanged;
    DownConverter *d = dconv(msg.channel);
    if (!d && !m_osc)
        return UpdateStatus::Unchanged;
    const double v = msg.state.doubleValue;
    // The channel's converter takes precedence, and the oscilloscope is asked only when there is
    // none. The setting is stored under channel 0 in both cases, with the converter's own reading
    // if there is one.
    if (d) {
        if (isEqualFloating(v, d->intermidiateFrequency()))
            return UpdateStatus::Unchanged;
        d->setIF(v);
        setValueDouble("scan_IF", d->intermidiateFrequency(), 0);
    } else {
        if (!m_osc->updateSetting(msg))
            return UpdateStatus::Unchanged;
        setValueDouble("scan_IF", v, 0);
    }
    // The lower scan frequency comes from the converter, so it is read again after the change.
    updateScanParameters();
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateScanStep(MsgSettingState msg)
{
    if (msg.channel == 0)
        return UpdateStatus::Unchanged;
    DownConverter *d = dconv(msg.channel);
    if (!d)
        return UpdateStatus::Unchanged;
    const double v = msg.state.doubleValue;
    if (isEqualFloating(v, d->effectiveBandwidth()))
        return UpdateStatus::Unchanged;
    d->setEffectiveBandwidth(v);
    // The value is read back from the converter, so the setting shows what the device holds and
    // not what was requested.
    setValueDouble("scan_step", d->effectiveBandwidth(), 0);
    updateScanParameters();
    return UpdateStatus::Restart;
}

// ---------------------------------------------------------------------------
// Request handlers: phase-noise offsets

UpdateStatus SettingsManager::updatePnoiseFlow(MsgSettingState msg)
{
    // The lower offset index may not pass the upper one: with m_pnoiseHighIndex at 2, a request
    // for 3 becomes 2.
    const long requested = msg.state.longValue;
    // Clamped so that the offset table is never read outside its bounds.
    const long i = coerce<long>(requested, 0L, m_pnoiseHighIndex);
    msg.state = SettingState(i);
    if (i == m_pnoiseLowIndex)
        return i != requested ? UpdateStatus::Changed : UpdateStatus::Unchanged;
    m_pnoiseLowIndex = i;
    if (SettingEnum *s = settingEnum("phase_noise_F0"))
        configPnoiseF0(s);
    const double offset = details::PhaseNoiseBoundInfo::settingToDoubleLow(SettingState(i));
    double r = m_rbw;
    double span = 0.0;
    // r goes in as the current RBW and comes out as the one to use; span is not used here. The
    // result passes through updateRBW, so the RBW limits still apply.
    details::calcPhaseNoiseSettings(offset, pnoiseUnboundedHigh, r, span);
    msg.state = SettingState(r);
    updateRBW(msg);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updatePnoiseFhigh(MsgSettingState msg)
{
    const long requested = msg.state.longValue;
    // The upper index is held between the lower index and the last label, so with a lower index of
    // 1 a request for 0 becomes 1.
    const long j = coerce<long>(requested, m_pnoiseLowIndex, lastHighPnoiseIndex);
    if (j == m_pnoiseHighIndex)
        return j == requested ? UpdateStatus::Restart : UpdateStatus::Changed;
    m_pnoiseHighIndex = j;
    if (SettingEnum *s = settingEnum("phase_noise_F1"))
        configPnoiseF1(s);
    const double offset = details::PhaseNoiseBoundInfo::settingToDoubleHigh(SettingState(j));
    double r = m_rbw;
    double span = 0.0;
    // The counterpart of updatePnoiseFlow: the lower offset is given as 0, only span is used and r
    // is dropped. updateFspan then fits that span into the device range.
    details::calcPhaseNoiseSettings(0.0, offset, r, span);
    msg.state = SettingState(span);
    updateFspan(msg);
    return UpdateStatus::Restart;
}

UpdateStatus SettingsManager::updateUseCalibration(MsgSettingState msg)
{
    const bool v = msg.state.boolValue;
    if (v == m_useCalibration)
        return UpdateStatus::Unchanged;
    m_useCalibration = v;
    setValueBool("use_calibration", v);
    if (m_osc)
        m_osc->useCalibrations(v);
    return UpdateStatus::Restart;
}

// ---------------------------------------------------------------------------
// Request handlers: time and frequency windows

UpdateStatus SettingsManager::updateDemodT0(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    // The opposite edge is a fixed limit and does not move. With t1 at 1 ms and a gap of 1 us, a
    // request for 2 ms stores 0.999 ms and reports Changed. The window handlers built on
    // updateCoerce do not return Restart.
    return updateCoerce(key, msg.state, w.t0, 0.0, w.t1 - m_minTimeGap);
}

UpdateStatus SettingsManager::updateDemodT1(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    // The end can reach the end of the current record but not pass it, so this limit moves with
    // the RBW and the window type.
    return updateCoerce(key, msg.state, w.t1, w.t0 + m_minTimeGap, recordTime());
}

UpdateStatus SettingsManager::updateDemodF0(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    return updateCoerce(key, msg.state, w.f0, 0.0, w.f1 - m_spanMin);
}

UpdateStatus SettingsManager::updateDemodF1(const std::string &key, DemodKind kind,
                                            const MsgSettingState &msg)
{
    DemodWindow &w = m_demodWindows[kind];
    // The bare f1 is the upper edge of the analysed band, not the w.f1 of this window.
    return updateCoerce(key, msg.state, w.f1, w.f0 + m_spanMin, f1);
}

UpdateStatus SettingsManager::updateTimeT0(const std::string &key, TimeWindowKind kind,
                                           const MsgSettingState &msg)
{
    TimeWindow &w = m_timeWindows[kind];
    return updateCoerce(key, msg.state, w.t0, 0.0, w.t1 - m_minTimeGap);
}

UpdateStatus SettingsManager::updateTimeT1(const std::string &key, TimeWindowKind kind,
                                           const MsgSettingState &msg)
{
    TimeWindow &w = m_timeWindows[kind];
    // Same rule as for the demodulation windows, applied to m_timeWindows.
    return updateCoerce(key, msg.state, w.t1, w.t0 + m_minTimeGap, recordTime());
}

UpdateStatus SettingsManager::updateWindowBound(MsgSettingState msg)
{
    const WindowBound *bound = findWindowBound(msg.name);
    if (!bound)
        return UpdateStatus::Unchanged;
    // The same number is read as either enum, and bound->demodulator tells which reading holds.
    // The F0 and F1 cases use the demodulator reading without testing the flag, so only
    // demodulator entries may carry those edges.
    const auto demod = static_cast<DemodKind>(bound->kind);
    const auto time = static_cast<TimeWindowKind>(bound->kind);
    switch (bound->edge) {
    case WindowBound::T0:
        return bound->demodulator ? updateDemodT0(msg.name, demod, msg) : updateTimeT0(msg.name, time, msg);
    case WindowBound::T1:
        return bound->demodulator ? updateDemodT1(msg.name, demod, msg) : updateTimeT1(msg.name, time, msg);
    case WindowBound::F0:
        return updateDemodF0(msg.name, demod, msg);
    case WindowBound::F1:
        return updateDemodF1(msg.name, demod, msg);
    }
    return UpdateStatus::Unchanged;
}

} // namespace signalAnalyzer
