// Engine core: calibration commands, calibration tables and self-test.

#include "dataProcessor/core/measureCoreImpl.h"
#include "dataProcessor/core/measureCoreReceive.h"
#include "instruments/touchstone/touchstone.h"

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace signalAnalyzer {

// Instrument requests first wait for the instruments' readiness (within its own
// time-out): before it an agent has no handlers and would refuse them at once.

bool MeasureCore::impl::calibrationStart(const std::string &name)
{
    checkObject();
    waitReady();
    return request<bool, MsgCalibrationStart>(channelMbox(calibrationChannel()), m_timeouts.request, name);
}

bool MeasureCore::impl::calibrationStep(const std::string &name)
{
    m_calibrationStepState = CalibrationStep::Idle;
    checkObject();
    waitReady();
    messanger::send<MsgCalibrationStep>(channelMbox(calibrationChannel()), name);
    m_calibrationStepState = CalibrationStep::Pending;
    return true;
}

bool MeasureCore::impl::isCalibrationStepCompleted(bool &ok)
{
    checkMessages();
    if (m_calibrationStepState == CalibrationStep::Succeeded) {
        ok = true;
        return true;
    }
    if (m_calibrationStepState == CalibrationStep::Failed) {
        ok = false;
        return true;
    }
    return false;
}

bool MeasureCore::impl::calibrationFinish()
{
    checkObject();
    waitReady();
    return request<bool, MsgCalibrationFinish>(channelMbox(calibrationChannel()), m_timeouts.request);
}

bool MeasureCore::impl::setCalibrationReferenceFile(int channel, const std::string &first,
                                                    const std::string &second)
{
    checkObject();
    waitReady();
    return requestChannelWithin<bool, MsgCalibrationReferenceFile>(referenceFileTimeout(second), channel,
                                                                   first, second);
}

std::chrono::milliseconds MeasureCore::impl::referenceFileTimeout(const std::string &file) const
{
    // Only the size is looked at here; the instrument refuses what is no regular file itself.
    // A file above the reader's bound is refused from its size, without being read.
    struct stat info
    {
    };
    std::uint64_t size = 0;
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= TouchstoneFileParser::maxFileBytes)
        size = static_cast<std::uint64_t>(info.st_size);
    constexpr std::uint64_t mebibyte = 1 << 20;
    const auto mebibytes = static_cast<std::chrono::milliseconds::rep>((size + mebibyte - 1) / mebibyte);
    return m_timeouts.request + m_timeouts.referenceFilePerMebibyte * mebibytes;
}

namespace {

std::string pointText(const CalibrationTable::Point &point)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "calibration point " << point.frequency << " Hz, " << point.value << " dB";
    return text.str();
}

} // namespace

// The store takes the table later, on its own thread, and could only log a
// refusal: what can be checked here is refused at once, so that the caller
// learns of it. No network analyser can be configured, so an S-parameter
// channel code is no configured channel either.
void MeasureCore::impl::checkCalibrationTable(const CalibrationTable &table) const
{
    if (table.channel() < 1 || table.channel() > channelCount())
        throw InvParameterException("calibration channel " + std::to_string(table.channel()));
    for (const CalibrationTable::Point &point : table.points()) {
        bool valid = std::isfinite(point.frequency) && std::isfinite(point.value);
        if (valid) {
            try {
                calibration::checkPoint(point);
            } catch (const Exception &) {
                valid = false;
            }
        }
        if (!valid)
            throw InvParameterException(pointText(point));
    }
}

void MeasureCore::impl::saveCalibrations(const CalibrationTable &table)
{
    checkObject();
    checkCalibrationTable(table);
    sendSubscriptionManager<CalibrationTable>(table);
}

CalibrationTable MeasureCore::impl::getCalibrations(int channel)
{
    checkObject();
    return request<CalibrationTable, MsgCalibrationTableRequest>(m_subscriptionManagerMbox,
                                                                 m_timeouts.request, channel);
}

std::vector<CalibrationProblem> MeasureCore::impl::calibrationProblems()
{
    checkObject();
    return request<std::vector<CalibrationProblem>, MsgCalibrationProblemsRequest>(m_subscriptionManagerMbox,
                                                                                   m_timeouts.request);
}

std::vector<RawCapture> MeasureCore::impl::rawCaptures()
{
    // Before the first configuration there is no capture to report.
    if (m_noInstruments)
        return {};
    return request<std::vector<RawCapture>, MsgRawCapturesRequest>(m_subscriptionManagerMbox,
                                                                   m_timeouts.request);
}

// The file requests go to the agent of the user channel, or to the first
// channel's agent when that channel has none; they carry the user channel.
actor::Mbox MeasureCore::impl::calibrationFileAgent(int channel)
{
    checkObject();
    waitReady();
    checkMessages();
    actor::Mbox target = m_channelsInfo.findMbox(channel - 1);
    if (!target)
        target = channelMbox(1);
    return target;
}

bool MeasureCore::impl::exportCalibrationFile(int channel, const std::string &file)
{
    const actor::Mbox target = calibrationFileAgent(channel);
    return request<bool, MsgExportCalibrationFile>(target, m_timeouts.longRequest, channel, file);
}

bool MeasureCore::impl::importCalibrationFile(int channel, const std::string &file)
{
    const actor::Mbox target = calibrationFileAgent(channel);
    return request<bool, MsgImportCalibrationFile>(target, m_timeouts.longRequest, channel, file);
}

bool MeasureCore::impl::selftest()
{
    checkObject();
    waitReady();
    m_selftestMessages.clear();
    sendInstruments<MsgSelftest>();
    bool ok = true;
    // An instrument that does not answer in time does not fail the test.
    receiveMessage<MsgSelftestResult>(static_cast<std::size_t>(ninstruments()), m_timeouts.longRequest,
                                      [this, &ok](const MsgSelftestResult &r) {
                                          if (r.ok)
                                              return;
                                          ok = false;
                                          m_selftestMessages.insert(m_selftestMessages.end(),
                                                                    r.messages.begin(), r.messages.end());
                                      });
    return ok;
}

} // namespace signalAnalyzer
