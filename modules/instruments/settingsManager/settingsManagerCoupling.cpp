// How the analysed band, the scan and the record follow the devices and one another.
#include "instruments/settingsManager/settingsManager.h"

#include <algorithm>

#include "instruments/oscilloscope/oscilloscope.h"
#include "instruments/plugins/downConverter.h"
#include "mathHelpers.h"

namespace signalAnalyzer {

// ---------------------------------------------------------------------------
// Coupling

double SettingsManager::freqLowLimit(double x) const
{
    if (x > 0.0)
        return std::max(m_freqLowBound, x - m_spanMax * 0.5);
    return m_freqLowBound;
}

double SettingsManager::freqHighLimit(double x) const
{
    if (x > 0.0)
        return std::min(m_freqHighBound, x + m_spanMax * 0.5);
    return m_freqHighBound;
}

void SettingsManager::setDownConverterParams()
{
    if (!m_dconvLimitsSet) {
        if (DownConverter *d = dconv()) {
            m_freqHighBound = d->RFmax() + d->effectiveBandwidth() * 0.5;
            m_spanMax = m_freqHighBound - m_freqLowBound;
            m_dconvLimitsSet = true;
        } else if (m_osc) {
            m_freqHighBound = m_osc->freqHighLimit();
            m_spanMax = m_osc->freqSpanHighLimit();
        }
    }
    if (m_dconvLimitsSet) {
        // The band is pulled into the limits only once the digitizer is there.
        if (!m_osc)
            return;
        if (m_osc->freqHighLimit() > m_freqHighBound) {
            m_freqHighBound = m_osc->freqHighLimit();
            m_spanMax = m_freqHighBound - m_freqLowBound;
        }
    }

    if (f1 > m_freqHighBound) {
        f1 = m_freqHighBound;
        if (f0 > f1 - m_spanMin)
            f0 = m_freqLowBound;
    }
    if (m_freqLowBound > f0) {
        f0 = m_freqLowBound;
        if (f0 + m_spanMin > f1)
            f1 = m_freqHighBound;
    }

    updateScanParameters();
    updateFrequencyRange();
    updateFreqParams();
}

void SettingsManager::updateScanParameters()
{
    if (DownConverter *d = dconv())
        freqScanLow = d->freqScanLow();
}

void SettingsManager::updateFrequencyRange()
{
    // Map order (byte order of the keys) puts "F0" and "F1" before "Fcenter"
    // and "Fspan", so the band edges are clamped before centre and span follow.
    for (const auto &entry : m_frequencySettings)
        if (SettingDouble *s = settingDouble(entry.first, 0))
            (this->*entry.second)(s);
}

void SettingsManager::updateTimeSettings()
{
    // A window that ends with the record (as every window does until the operator sets
    // its end) goes on ending with it when the record's length changes: pulled in once,
    // it would otherwise stay at the shortest record, inside the demodulation filter's
    // settling of a longer one.
    const std::pair<const char *, double *> ends[] = {
        {"AM_t1", &m_demodWindows[DemodAM].t1}, {"FM_t1", &m_demodWindows[DemodFM].t1},
        {"PM_t1", &m_demodWindows[DemodPM].t1}, {"display_T1", &m_timeWindows[TimeDisplay].t1},
        {"IQ_t1", &m_timeWindows[TimeIQ].t1},
    };
    const double record = recordTime();
    for (const auto &end : ends) {
        const SettingDouble *s = settingDouble(end.first, 0);
        if (s && !s->rangeEmpty() && isEqualFloating(*end.second, s->high()))
            *end.second = record;
    }
    for (const auto &entry : m_timeSettings)
        if (SettingDouble *s = settingDouble(entry.first, 0))
            (this->*entry.second)(s);
}

void SettingsManager::updateFreqParams()
{
    SettingDouble *sF0 = settingDouble("F0", 0);
    SettingDouble *sF1 = settingDouble("F1", 0);
    SettingDouble *sCenter = settingDouble("Fcenter", 0);
    SettingDouble *sSpan = settingDouble("Fspan", 0);
    if (sF0 && sF1 && sCenter && sSpan) {
        sF0->setValue(f0);
        sF1->setValue(f1);
        sCenter->setValue((f0 + f1) / 2.0);
        sSpan->setValue(f1 - f0);
    }
    updateFrequencyRange();
    if (m_osc)
        m_osc->setRFfrequencyRange(f0, f1);
}

void SettingsManager::updateRBW()
{
    // The record length whose resolution, with the window's main lobe of
    // mainLobeWidth bins, is rbw.
    if (m_osc)
        m_osc->setTime(m_mainLobeWidth / m_rbw);
    updateTimeSettings();
}

void SettingsManager::setMainLobeWidth(double width)
{
    m_mainLobeWidth = width;
    updateRBW();
}

UpdateStatus SettingsManager::setReferenceLevel(double level)
{
    UpdateStatus status = UpdateStatus::Changed;
    DownConverter *d = dconv();
    if (d && m_osc) {
        const double atten = coerce(level - m_osc->maxAmplitude(), d->attenMin(), d->attenMax());
        const int channels = m_osc->maxChans();
        for (int n = 1; n <= channels; ++n) {
            if (updateAttenuation(MsgSettingState(n, "attenuation", SettingState(atten))) ==
                UpdateStatus::Restart)
                status = UpdateStatus::Restart;
        }
    }
    m_refLevel = level;
    return status;
}

void SettingsManager::setDisableScanUser(bool disable)
{
    m_disableScanUser = disable;
    setDisableScan();
}

void SettingsManager::setDisableScanInternal(bool disable)
{
    m_disableScanInternal = disable;
    setDisableScan();
}

void SettingsManager::setDisableScan()
{
    scanDisabled = m_disableScanInternal ? true : m_disableScanUser;
}

UpdateStatus SettingsManager::updateCoerce(const std::string &key, SettingState state, double &field,
                                           double low, double high)
{
    const double v = state.doubleValue;
    if (isEqualFloating(v, field))
        return UpdateStatus::Unchanged;
    bool clamped = false;
    field = coerce(v, low, high, clamped);
    setValueDouble(key, field, 0);
    return clamped ? UpdateStatus::Changed : UpdateStatus::Unchanged;
}

} // namespace signalAnalyzer
