#include "schemes/autosearch.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <logger.h>

namespace {

// Model codes carry a revision in bits 12 to 15.
constexpr unsigned long revisionBits = 0xF000UL;

// Identification texts and model codes this program does not know yet. They keep the
// revision bits set or hold a NUL, so they never match a real device, and each is distinct.
const QString unknownDownConverterIdn = QStringLiteral("%1VXD12").arg(QChar(0));
const QString unknownNetworkAnalyserIdn = QStringLiteral("%1VNX8").arg(QChar(0));
constexpr unsigned long unknownVxd12Code = revisionBits | 1UL;
constexpr unsigned long unknownVxd4Code = revisionBits | 2UL;
constexpr unsigned long unknownVsa3Code = revisionBits | 3UL;
constexpr unsigned long unknownVsa4Code = revisionBits | 4UL;

} // namespace

AutoSearch::AutoSearch(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ModuleDescription>("ModuleDescription");
    qRegisterMetaType<QVector<ModuleDescription>>("QVector<ModuleDescription>");
    // At exit the application waits for the pool's runs: a run still going stops at once
    // instead of finishing its modules (an owner deleted later may never come to stop it).
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AutoSearch::cancel);
}

AutoSearch::~AutoSearch()
{
    stopAndWait();
}

bool AutoSearch::find()
{
    if (isRunning()) {
        Logger::instance().warning(QStringLiteral("Search is already running - new search refused"),
                                   LOGGER_LOCATION);
        return false;
    }
    m_stop = false;
    m_run = QtConcurrent::run(this, &AutoSearch::FindVISAinstruments);
    return true;
}

bool AutoSearch::isRunning() const
{
    return m_run.isRunning();
}

void AutoSearch::cancel()
{
    m_stop = true;
}

void AutoSearch::waitForFinished()
{
    m_run.waitForFinished();
}

void AutoSearch::stopAndWait()
{
    cancel();
    waitForFinished();
}

void AutoSearch::FindVISAinstruments()
{
    emit autoSearchFinished({});
}

ModuleTypes AutoSearch::findMainDeviceByIDN(unsigned short manufacturerId, unsigned long modelCode,
                                            const QString &idn)
{
    if (idn.contains(QLatin1String("VCARRDRV")))
        return ModuleTypes::VCARR;
    if (idn.contains(QLatin1String("VPWRDRV")))
        return ModuleTypes::VP920;
    if (idn.contains(unknownDownConverterIdn))
        return ModuleTypes::VXD12;
    if (idn.contains(unknownNetworkAnalyserIdn))
        return ModuleTypes::VNX8;
    if (idn.contains(QLatin1String("Rohde&Schwarz,SMC100A")) ||
        idn.contains(QLatin1String("Rohde&Schwarz,SMB100A")))
        return ModuleTypes::RSSMB;
    if (idn.contains(QLatin1String("Agilent Technologies,N9020A")))
        return ModuleTypes::N9020;
    return findMainDeviceByModel(manufacturerId, modelCode);
}

ModuleTypes AutoSearch::findMainDeviceByModel(unsigned short manufacturerId, unsigned long modelCode)
{
    if (manufacturerId != 0)
        return ModuleTypes::Unknown;
    const unsigned long model = modelCode & ~revisionBits;
    switch (model) {
    case 269:
    case 341:
    case 375:
    case 2605:
    case 264:
    case 2994:
    case 34:
        return ModuleTypes::VCARR;
    case 388:
        return ModuleTypes::ATT;
    case unknownVxd12Code:
        return ModuleTypes::VXD12;
    case unknownVxd4Code:
        return ModuleTypes::VXD4;
    default:
        return ModuleTypes::Unknown;
    }
}

ModuleTypes AutoSearch::findMezzanineByModel(unsigned long modelCode)
{
    switch (modelCode & ~revisionBits) {
    case unknownVsa3Code:
        return ModuleTypes::VSA3;
    case 32:
        return ModuleTypes::VXM7;
    case 45:
        return ModuleTypes::VSC9;
    case 67:
        return ModuleTypes::VFS6;
    case unknownVsa4Code:
        return ModuleTypes::VSA4;
    case 66:
        return ModuleTypes::VQG5;
    default:
        return ModuleTypes::Unknown;
    }
}
