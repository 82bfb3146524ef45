// The measuring half of the analyser agent: the frequency plan, programming of
// the down-converters and the digitizer per scan step, the configuration of the
// data processors, and the acquisition loop.

#include <chrono>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "instruments/agents/instrumentSA.h"
#include "mathHelpers.h"
#include "measuringThreads.h"

namespace signalAnalyzer {

// ---------------------------------------------------------------------------
// Frequency plan and scan steps

void InstrumentSA::calcFrequencyParams()
{
    details::FrequencyPlanInput in;
    in.f0 = m_settingsManager.f0;
    in.f1 = m_settingsManager.f1;
    in.freqScanLow = m_settingsManager.freqScanLow;
    in.scanDisabled = m_settingsManager.scanDisabled;
    in.hasDconv = m_activeDconv != nullptr;
    if (m_activeDconv) {
        in.ebw = m_activeDconv->effectiveBandwidth();
        in.rfStep = m_activeDconv->RFstep();
        in.rfMax = m_activeDconv->RFmax();
    }
    const details::FrequencyPlan plan = details::planFrequencies(in);
    m_scanMode = plan.scanMode;
    m_scanSteps = plan.scanSteps;
    m_directFirst = plan.directFirst;
    m_firstRF = plan.firstRF;
    if (m_activeDconv)
        writeLog("scan steps " + std::to_string(m_scanSteps) + " F low " + std::to_string(m_firstRF));
}

bool InstrumentSA::switchScanStep()
{
    if (!m_activeDconv)
        return false;
    if (m_scanStep >= 0)
        m_currentRF += m_activeDconv->effectiveBandwidth();
    ++m_scanStep;
    if (m_scanStep >= m_scanSteps) {
        m_currentRF = m_firstRF;
        m_scanStep = 0;
        if (!m_osc->isContinious())
            return false;
    }
    setRF();
    return true;
}

void InstrumentSA::setRF()
{
    const bool scanDisabled = m_settingsManager.scanDisabled;
    setDconv([this, scanDisabled](DownConverter &dc) {
        if (scanDisabled) {
            dc.setDirectConnection(m_directFirst);
            dc.setRF(m_firstRF);
        } else if (m_directFirst && m_scanStep <= 0) {
            dc.setDirectConnection(true);
            dc.setRF(0.0);
        } else {
            dc.setDirectConnection(false);
            dc.setRF(m_currentRF);
        }
    });
    setOscSpan();
}

void InstrumentSA::setOscSpan()
{
    checkOsc();
    double f = 0.0;
    if (isScanMode()) {
        f = m_activeDconv->intermidiateFrequency();
        if (m_scanStep == 0)
            f = (m_settingsManager.f0 + f) * 0.5;
    } else {
        f = m_settingsManager.freqCenter();
    }
    m_osc->setFrequencySpan(f, 0.0);
}

void InstrumentSA::setDconv(const std::function<void(DownConverter &)> &f)
{
    for (auto &dc : m_dconvs)
        if (dc)
            f(*dc);
}

void InstrumentSA::setDconvParameters()
{
    if (!m_activeDconv)
        return;
    const double intermediate = m_activeDconv->intermidiateFrequency();
    const double bandwidth = m_activeDconv->effectiveBandwidth();
    setDconv([intermediate, bandwidth](DownConverter &dc) {
        dc.setIF(intermediate);
        dc.setEffectiveBandwidth(bandwidth);
    });
}

// ---------------------------------------------------------------------------
// Configuration

void InstrumentSA::configure()
{
    checkOsc();
    calcFrequencyParams();
    m_blockSize = static_cast<unsigned>(divideRounded(m_osc->T(), m_osc->dt()));
    calcReadPeriod();
    m_osc->setTime(m_osc->dt() * m_blockSize);
    m_osc->configure();
    configProcessors();
    m_reconfigure = false;
}

void InstrumentSA::setBlockSize(unsigned samples)
{
    if (m_osc)
        m_osc->setBlockSize(samples);
}

void InstrumentSA::configProcessors()
{
    const SettingStateMap settings = processorSettings();
    const std::vector<float> range = m_osc->frequencyRange();
    // A processor serving several channels is configured once.
    std::set<const actor::MboxBase *> configured;
    for (int i = 0; i < m_maxChans; ++i) {
        const std::size_t before = configured.size();
        for (const actor::Mbox &mbox : m_processorMboxes[i])
            configured.insert(mbox.get());
        if (i > 0 && configured.size() == before)
            continue;
        sendChannel<MsgFrequencyRange>(i, m_settingsManager.f0, m_settingsManager.f1, m_scanSteps, range);
        sendChannel<SettingStateMap>(i, settings);
        sendChannel<MsgConfigMbox>(i, so_direct_mbox(), m_processorInterruptor, m_runs->load(),
                                   m_processorInterruptions, m_processorInterruptions->load());
        writeLog(m_processorInterruptor ? "configProcessors" : "!!!_processorInterruptor!!!",
                 m_settingsManager.f0, m_settingsManager.f1, m_scanSteps);
        if (m_osc->hasFlashCalibrations())
            sendChannel<CalibrationTable>(i, m_osc->flashCalibrations(i + 1));
    }
}

// ---------------------------------------------------------------------------
// Start, read loop and acknowledgements

void InstrumentSA::start()
{
    writeLog("START");
    // A stop the agent did not take (sent before its session, or while it had failed) may have
    // left it raised: it would hold the first read back for a request that never comes.
    dropInterrupt();
    calcFrequencyParams();
    m_endMarkerPending = true;
    m_processedCount = 0;
    resetProcessors();
    // One run per start, and per restart: a second count here would tell the requester of a
    // restart a run that measured nothing, after it had already followed the restart's own.
    if (!std::exchange(m_runCountedByRestart, false))
        ++*m_runs;
    m_reconfigure = true;
    checkOsc();
    startMeasure();
}

void InstrumentSA::startMeasure()
{
    checkOsc();
    // The loop starts over here: a read still pending from before would run a second one.
    dropPendingReads();
    m_continuePending = false;
    if (configAtStart()) {
        m_osc->start();
        if (isSumulator())
            readNow();
        else
            readDelayed(static_cast<int>(m_osc->pauseAfterStart() * 1000.0));
    } else {
        so_change_state(m_ready);
        m_started = false;
        writeLog("startMeasure stopped");
    }
}

bool InstrumentSA::configAtStart()
{
    resetDelayedCommands();
    if (m_osc->settingsChanged() || m_reconfigure) {
        if (m_settingsManager.scanDisabled && hasDconv()) {
            setRF();
            m_currentRF = m_settingsManager.freqCenter();
        } else if (isScanMode()) {
            m_scanStep = -1;
            m_currentRF = m_firstRF;
            if (!switchScanStep())
                return false;
        } else if (hasDconv()) {
            m_scanStep = 0;
            setRF();
        } else {
            setOscSpan();
        }
        configure();
    }
    return true;
}

void InstrumentSA::onReadData(const MsgRead &read)
{
    if (isCurrentRead(read))
        readData();
}

void InstrumentSA::readData()
{
    // The acquisition's time counts with the processing's towards the measuring budget.
    enrolMeasuringThread();
    const auto readStarted = std::chrono::steady_clock::now();
    try {
        checkOsc();
        if (m_osc->isPaused()) {
            writeLog("readData : paused");
            return;
        }
        checkInterrupt();
        if (delayRead()) {
            // A setting request is being served; it resumes the loop.
            writeLog("readData delayRead");
            return;
        }
        if (processorsBehind(usedChans())) {
            readDelayed(processorsBehindPause());
            return;
        }
        std::vector<MeasResult> blocks = m_osc->readData();
        if (static_cast<int>(blocks.size()) != m_maxChans)
            throw InvParameterException("osc channels is not defined");

        bool gotData = false;
        bool periodEnded = false;
        for (int i = 0; i < m_maxChans; ++i) {
            MeasResult &block = blocks[i];
            if (block.size() == 0)
                continue;
            gotData = true;
            if (block.isLastOscBlock())
                periodEnded = true;
            processData(i, block);
        }

        if (!periodEnded) {
            if (!gotData) {
                readDelayed(m_osc->pauseAfterRead(false));
            } else {
                readAfterPause(m_osc->pauseAfterRead(true), readStarted);
                sendProgress();
            }
            return;
        }

        sendProgress();
        if (!canContinue()) {
            // A single period (or the last step of a single scan) is done.
            stopSoft();
            return;
        }
        sendEndMarker();
        if (isScanMode())
            switchScanStep();
        if (m_continuePending)
            startMeasure();
        else
            m_osc->setPaused();
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

bool InstrumentSA::canContinue() const
{
    return m_osc->isContinious() || (isScanMode() && m_scanStep < m_scanSteps - 1);
}

void InstrumentSA::onContinue()
{
    try {
        checkInterrupt();
        if (delayStart()) {
            // A setting request is being served; it resumes with an end marker.
            writeLog("onContinue delayStart");
            return;
        }
        checkOsc();
        if (!canContinue())
            return;
        if (!m_osc->isPaused())
            m_continuePending = true;
        else
            startMeasure();
    } catch (const std::bad_alloc &) {
        handleCriticalError(ErrorReaction::Restart, errorLocation(source, __LINE__));
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

void InstrumentSA::onProcessorReady()
{
    const int used = usedChans();
    if (used <= 0)
        return;
    m_processedCount = (m_processedCount + 1) % used;
    if (m_processedCount == 0)
        onContinue();
}

void InstrumentSA::setBlockStatus(MeasResult &block, int channel) const
{
    if (!isScanMode()) {
        block.setSample(0);
        block.setDirect();
        block.setFirst();
        if (m_settingsManager.scanDisabled)
            block.setRF(m_currentRF);
    } else if (m_scanStep > 0 || !m_directFirst) {
        block.setSample(m_scanStep);
        block.setRF(m_currentRF);
        if (m_scanStep == 0)
            block.setFirst();
        if (m_scanStep >= m_scanSteps - 1)
            block.setLastScanBlock();
    } else {
        block.setSample(0);
        block.setFirstScanStep(m_firstRF + m_activeDconv->effectiveBandwidth());
    }
    if (m_restartMarksDue.erase(channel) != 0)
        block.setRestarted(m_processorInterruptions->load());
}

double InstrumentSA::progress() const
{
    if (!m_osc || m_osc->readOffset() == 0)
        return 100.0;
    return 100.0 * static_cast<double>(m_osc->readOffset()) / static_cast<double>(m_osc->nsamples());
}

// ---------------------------------------------------------------------------
// Stop and restart

void InstrumentSA::stop()
{
    dropPendingReads();
    dropInterrupt();
    checkOsc();
    m_osc->stop();
    interruptProcessors();
    m_reconfigure = true;
}

void InstrumentSA::interruptProcessors()
{
    // Counted before it is set: a processor that reads the count after clearing the flag for a
    // block sent before this (DataProcessor::resetInterrupt) sets it again.
    m_processorInterruptions->fetch_add(1);
    m_processorInterruptor->test_and_set();
    markRestartsDue();
}

void InstrumentSA::markRestartsDue()
{
    for (int channel = 0; channel < maxChans(); ++channel)
        m_restartMarksDue.insert(channel);
}

void InstrumentSA::stopSoft()
{
    checkOsc();
    stopProcessors();
    m_reconfigure = true;
}

void InstrumentSA::stopProcessors()
{
    // Direct copies: the processors act on MsgStop only from "instruments
    // request", so these leave them running for the next start.
    for (int i = 0; i < m_maxChans; ++i)
        sendChannel<MsgStop>(i);
    markRestartsDue();
}

void InstrumentSA::restartScan()
{
    // A record in flight is of the former settings: the processors leave it at once, so that
    // the first result of the new ones is not held back behind it.
    if (so_is_in(m_running))
        interruptProcessors();
    stopProcessors();
    resetProcessors();
    // Counted at once, not at the start that follows: the request that asked for the restart
    // is answered before that, and its caller must know results of the former run from then on.
    ++*m_runs;
    m_runCountedByRestart = true;
    m_reconfigure = true;
    m_continuePending = false;
    dropPendingReads();
    if (so_is_in(m_running)) {
        so_change_state(m_restarting);
        messanger::send<MsgRestart>(so_direct_mbox());
        checkOsc();
        m_osc->stop();
    } else {
        writeLog("restartScan state != running");
    }
}

void InstrumentSA::onRestart()
{
    try {
        so_change_state(m_ready);
        setDconvParameters();
        // Queued, so that the requests that came meanwhile are taken before it, as while stopped;
        // a stop among them cancels it.
        queueStart();
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

void InstrumentSA::restart()
{
    writeLog("error reaction");
    restartScan();
}

} // namespace signalAnalyzer
