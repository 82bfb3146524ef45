// Engine core: calibration commands, calibration tables and self-test.

#include "dataProcessor/core/measureCoreImpl.h"
#include "dataProcessor/core/measureCoreReceive.h"

namespace signalAnalyzer {

bool MeasureCore::impl::calibrationStart(const std::string &name)
{
    checkObject();
    return request<bool, MsgCalibrationStart>(channelMbox(calibrationChannel()), m_timeouts.request, name);
}

bool MeasureCore::impl::calibrationStep(const std::string &name)
{
    m_calibrationStepState = CalibrationStep::Idle;
    checkObject();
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
    return request<bool, MsgCalibrationFinish>(channelMbox(calibrationChannel()), m_timeouts.request);
}

bool MeasureCore::impl::setCalibrationReferenceFile(int channel, const std::string &first, const std::string &second)
{
    checkObject();
    return requestChannel<bool, MsgCalibrationReferenceFile>(channel, first, second);
}

void MeasureCore::impl::saveCalibrations(const CalibrationTable &table)
{
    checkObject();
    sendSubscriptionManager<CalibrationTable>(table);
}

CalibrationTable MeasureCore::impl::getCalibrations(int channel)
{
    checkObject();
    return request<CalibrationTable, MsgCalibrationTableRequest>(m_subscriptionManagerMbox, m_timeouts.request,
                                                                 channel);
}

// The file requests go to the agent of the user channel, or to the first
// channel's agent when that channel has none; they carry the user channel.
bool MeasureCore::impl::exportCalibrationFile(int channel, const std::string &file)
{
    checkObject();
    checkMessages();
    actor::Mbox target = m_channelsInfo.findMbox(channel - 1);
    if (!target)
        target = channelMbox(1);
    return request<bool, MsgExportCalibrationFile>(target, m_timeouts.longRequest, channel, file);
}

bool MeasureCore::impl::importCalibrationFile(int channel, const std::string &file)
{
    checkObject();
    checkMessages();
    actor::Mbox target = m_channelsInfo.findMbox(channel - 1);
    if (!target)
        target = channelMbox(1);
    return request<bool, MsgImportCalibrationFile>(target, m_timeouts.longRequest, channel, file);
}

bool MeasureCore::impl::selftest()
{
    checkObject();
    m_selftestMessages.clear();
    sendInstruments<MsgSelftest>();
    bool ok = true;
    // An instrument that does not answer in time does not fail the test.
    receiveMessage<MsgSelftestResult>(static_cast<std::size_t>(ninstruments()), m_timeouts.longRequest,
                                      [this, &ok](const MsgSelftestResult &r) {
                                          if (r.ok)
                                              return;
                                          ok = false;
                                          m_selftestMessages.insert(m_selftestMessages.end(), r.messages.begin(),
                                                                    r.messages.end());
                                      });
    return ok;
}

} // namespace signalAnalyzer
