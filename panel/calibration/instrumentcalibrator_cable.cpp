// The cable correction file of the amplitude calibrator: per frequency the loss of the
// cable between the reference generator and the measured input.
#include "calibration/instrumentcalibrator.h"

#include "base/storedfilenotice.h"

#include "calibration/cablefile.h"

#include <storedfile.h>

#include <QFutureWatcher>
#include <QtConcurrent>

#include <cmath>

void InstrumentCalibrator::onSetCableCalibrDataFile(const QString &path)
{
    // A large file takes seconds to parse: read on the pool, applied here when done. A
    // later load or a reset makes the result of an earlier one stale.
    const quint64 load = ++m_cableLoad;
    auto *watcher = new QFutureWatcher<CableFile::Content>(this);
    connect(watcher, &QFutureWatcher<CableFile::Content>::finished, this, [this, watcher, load, path] {
        watcher->deleteLater();
        if (load == m_cableLoad)
            applyCableFile(path, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path] { return CableFile::read(path); }));
}

void InstrumentCalibrator::applyCableFile(const QString &path, const CableFile::Content &content)
{
    if (content.status != StoredFile::ReadStatus::Ok) {
        logUserMessage(tr("Not managed to open cable calibration data file") + QStringLiteral(": ") +
                           StoredFileNotice::reason(content.status),
                       LoggerUserMessageType::Error, 0);
        emit cableCalibrDataFileSet(QString(), false);
        return;
    }
    if (content.badLines > 0)
        Logger::instance().log(CableFile::badLinesReport(content));
    m_cableData = content.pairs;
    if (m_cableData.isEmpty()) {
        logUserMessage(tr("Cable calibration data file is empty or has an invalid format"),
                       LoggerUserMessageType::Error, 0);
        emit cableCalibrDataFileSet(QString(), false);
        return;
    }
    emit cableCalibrDataFileSet(path, true);
}

void InstrumentCalibrator::onResetCableCalibrDataFile()
{
    ++m_cableLoad; // a load still running is dropped
    m_cableData.clear();
}

double InstrumentCalibrator::getCableCalibrCoeff(double frequency, double tolerance) const
{
    for (const auto &pair : m_cableData) {
        if (std::fabs(pair.first - frequency) <= tolerance) {
            Logger::instance().log(QStringLiteral("Applying cable calibr coeff: %1 for freq: %2")
                                       .arg(QString::number(pair.second), QString::number(frequency)));
            return pair.second;
        }
    }
    return 0;
}
