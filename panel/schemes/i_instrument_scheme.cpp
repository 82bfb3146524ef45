/*
 * Keeps the id and name common to the schemes; the name is stored untranslated and looked up anew
 * on each read.
 */
#include "schemes/i_instrument_scheme.h"

#include <logger.h>

#include <QCoreApplication>

IInstrumentScheme::IInstrumentScheme(int id) : m_schemeId(id)
{
    Logger::instance().debug(QStringLiteral("IInstrumentScheme ctor, m_schemeId: %1").arg(id),
                             LOGGER_LOCATION);
}

IInstrumentScheme::~IInstrumentScheme() = default;

int IInstrumentScheme::schemeId() const
{
    Logger::instance().debug(QStringLiteral("IInstrumentScheme schemeId, m_schemeId: %1").arg(m_schemeId),
                             LOGGER_LOCATION);
    return m_schemeId;
}

QString IInstrumentScheme::schemeName() const
{
    // Where no translation matches, translate() returns the source text, so the stored name
    // appears as it is.
    return QCoreApplication::translate("QObject", m_schemeName.toUtf8().constData());
}
