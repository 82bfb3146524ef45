#include "calibration/instruments/iexternalinstrument.h"

#include "logger.h"

#include <QCoreApplication>

IexternalInstrument::IexternalInstrument(int id, QObject *parent) : QObject(parent), m_id(id) {}

IexternalInstrument::~IexternalInstrument()
{
    IexternalInstrument::close();
}

QString IexternalInstrument::toString() const
{
    return QStringLiteral("ExternalInstrument(id: %1, name: %2, description: %3)")
        .arg(m_id)
        .arg(m_name, m_description.toString());
}

int IexternalInstrument::handler() const
{
    return m_demo ? 1 : m_handle;
}

ViStatus IexternalInstrument::init()
{
    if (m_demo) {
        // The operation's name is translated with the sentence around it, so that the
        // line reads as one sentence in the operator's language.
        Logger::instance().log(
            QCoreApplication::translate("QObject", "%1 %2 simulated", "demo instrument operation")
                .arg(m_displayName,
                     QCoreApplication::translate("QObject", "init", "demo instrument operation")));
        return 0;
    }
    if (m_handle != 0)
        return 0;
    if (m_status < 0)
        return m_status;
    return openDevice();
}

ViStatus IexternalInstrument::close()
{
    return 0;
}
