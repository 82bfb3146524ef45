// The analyser agent's calibration commands, handed to its digitizer, the tables it keeps,
// and the self-test of its digitizer and down-converters.
#include "instruments/agents/instrumentSA.h"

#include <exception>
#include <functional>
#include <string>

namespace signalAnalyzer {

// ---------------------------------------------------------------------------
// Calibration and self-test

bool InstrumentSA::onCalibrationStart(const MsgCalibrationStart &msg)
{
    if (!m_osc)
        return false;
    try {
        return m_osc->calibrationStart(msg.name);
    } catch (const std::exception &) {
        return false;
    }
}

// The outcome travels as MsgCalibrationStepDone, and a missing digitizer counts as a failed step.
// If the step throws, no such message is sent and the critical error handling takes over.
void InstrumentSA::onCalibrationStep(const MsgCalibrationStep &msg)
{
    try {
        const bool ok = m_osc ? m_osc->calibrationStep(msg.name) : false;
        messanger::send<MsgCalibrationStepDone>(m_producer, ok);
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

bool InstrumentSA::onCalibrationFinish()
{
    if (!m_osc)
        return false;
    try {
        return m_osc->calibrationFinish();
    } catch (const std::exception &) {
        return false;
    }
}

// Checks the digitizer before running the command, so the commands passed in may use m_osc without
// a test of their own. The caller hands in its own line number, so that a reported error points to
// the command and not to this helper.
bool InstrumentSA::fileCommand(const std::function<bool()> &command, int line)
{
    if (!m_osc)
        return false;
    try {
        return command();
    } catch (const Exception &e) {
        writeLog(e.what());
    } catch (...) {
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, line));
    }
    return false;
}

bool InstrumentSA::onCalibrationReferenceFile(const MsgCalibrationReferenceFile &msg)
{
    // Capturing by reference is sound because fileCommand runs the command before it returns.
    return fileCommand([&] { return m_osc->setCalibrationReferenceFile(msg.first, msg.second); }, __LINE__);
}

bool InstrumentSA::onExportCalibrationFile(const MsgExportCalibrationFile &msg)
{
    return fileCommand([&] { return m_osc->exportCalibrationFile(msg.channel, msg.file); }, __LINE__);
}

bool InstrumentSA::onImportCalibrationFile(const MsgImportCalibrationFile &msg)
{
    return fileCommand([&] { return m_osc->importCalibrationFile(msg.file); }, __LINE__);
}

void InstrumentSA::onSetCalibrationTable(const CalibrationTableWithID &table)
{
    try {
        // This message is also accepted before the session, when there is no digitizer yet; the
        // table is then dropped, not kept for later.
        if (m_osc)
            m_osc->setCalibrationTable(table);
    } catch (...) {
        handleError(errorLocation(source, __LINE__));
    }
}

// Runs every test even after a failure and gathers one message per failing unit, so a single
// result names them all.
void InstrumentSA::onSelftest()
{
    try {
        MsgSelftestResult result;
        result.ok = true;
        if (m_osc) {
            std::string text;
            if (!m_osc->selftest(text)) {
                result.ok = false;
                result.messages.push_back(m_osc->address().idMessage() + ": " + text);
            }
            for (int channel = 1; channel <= m_maxChans; ++channel) {
                const DownConverter *dc = dconv(channel);
                if (!dc)
                    continue;
                std::string dcText;
                if (!dc->selftest(dcText)) {
                    result.ok = false;
                    result.messages.push_back(dc->address().idMessage() + ": " + dcText);
                }
            }
        }
        messanger::send<MsgSelftestResult>(m_producer, result);
    } catch (...) {
        // A default result is sent first, so the producer still receives one when a test throws.
        messanger::send<MsgSelftestResult>(m_producer, MsgSelftestResult());
        handleCriticalError(ErrorReaction::Stop, errorLocation(source, __LINE__));
    }
}

void InstrumentSA::sendStoredCalibrations()
{
    // Needs an open digitizer, which onSession ensures before the call. The first argument is
    // inverted: it is true when the digitizer cannot take a calibration table.
    sendInstruments(MsgStoreCalibration(!m_osc->canSetCalibrationTable(), m_osc->calibrationsFromFlash()));
}

} // namespace signalAnalyzer
