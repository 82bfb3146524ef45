/*
 * Ties one primary instrument to one display frame and saves the scheme as that primary's data.
 * Exchanging the primary goes through setPrimaryInstrument(): the old one loses its scheme id and
 * its widget leaves the frame, then the new one gets the id and the frame is asked to display it.
 * Both the primary and the frame are held by QPointer and may be missing at any time, so the
 * methods check them before use. Loading needs the primary to be set first, because the saved
 * values are handed straight to it.
 */
#include "schemes/instrument_scheme.h"

#include "base/printablename.h"
#include "base/serializationlog.h"
#include "schemes/instrumentschemedisplaywidget.h"
#include "schemes/iprimaryinstrument.h"

#include <QObject>

#include <logger.h>

InstrumentScheme::InstrumentScheme(int id) : IInstrumentScheme(id)
{
    // QT_TRANSLATE_NOOP only marks the text for translation; the name is stored untranslated.
    m_schemeName = QString::fromLatin1(QT_TRANSLATE_NOOP("QObject", "Empty scheme"));
}

InstrumentScheme::~InstrumentScheme()
{
    // The frame outlives the scheme when the factory deletes it; it must not keep a stale pointer.
    if (m_widget && m_widget->instrumentScheme() == this)
        m_widget->setInstrumentScheme(nullptr);
}

// Without a primary there is nothing to save, so the answer is false, and setChanged() has no
// effect.
bool InstrumentScheme::isChanged() const
{
    return m_primary && m_primary->isChanged();
}

void InstrumentScheme::setChanged(bool changed)
{
    if (m_primary)
        m_primary->setChanged(changed);
}

// A placeholder primary counts as free room, so a scheme can be spare while primaryInstrument() is
// not null.
bool InstrumentScheme::isSpare() const
{
    return !m_primary || m_primary->isPlaceholder();
}

QWidget *InstrumentScheme::instrumentSchemeWidget() const
{
    return m_widget;
}

bool InstrumentScheme::setInstrumentSchemeWidget(QWidget *widget)
{
    if (!widget) {
        Logger::instance().info(
            QStringLiteral("Setting schemeWidget for instrScheme: %1 to nullptr").arg(toString()),
            LOGGER_LOCATION);
        m_widget = nullptr;
        return true;
    }
    auto *frame = qobject_cast<InstrumentSchemeDisplayWidget *>(widget);
    if (!frame) {
        Logger::instance().critical(
            QStringLiteral("Can't set schemeWidget to instrScheme: %1 - widget has an unknown type!")
                .arg(toString()),
            LOGGER_LOCATION);
        return false;
    }
    // The link is set in both directions: the scheme reaches the frame through m_widget, and the
    // frame's pointer back is what the destructor compares with itself before clearing it.
    m_widget = frame;
    frame->setInstrumentScheme(this);
    return true;
}

IPrimaryInstrument *InstrumentScheme::setPrimaryInstrument(IPrimaryInstrument *primary)
{
    // Must run while m_primary is still the old instrument, whose widget is to leave the frame. A
    // failure is only logged and the exchange goes on, so the caller can't tell it from the
    // result.
    if (!removeInstrument(m_primary))
        Logger::instance().critical(
            QStringLiteral("Not managed to properly remove primaryInstr from scheme: %1").arg(toString()),
            LOGGER_LOCATION);
    // Handed back to the caller and not deleted here; null when the scheme had no primary.
    IPrimaryInstrument *previous = m_primary;
    m_primary = primary;
    if (!primary) {
        m_schemeName = QString::fromLatin1(QT_TRANSLATE_NOOP("QObject", "Empty scheme"));
        return previous;
    }
    m_schemeName = QString::fromLatin1(QT_TRANSLATE_NOOP("QObject", "Instrument scheme"));
    // By the time the frame is asked to display, m_primary and its scheme id are already the new
    // ones; the call itself passes no instrument.
    primary->setSchemeId(m_schemeId);
    if (m_widget && !m_widget->displayInstrumentScheme())
        Logger::instance().critical(
            QStringLiteral("Not managed to properly display scheme for primaryInstr: %1")
                .arg(primary->toString()),
            LOGGER_LOCATION);
    return previous;
}

IPrimaryInstrument *InstrumentScheme::primaryInstrument() const
{
    return m_primary;
}

// A null primary counts as removed, which lets the first setPrimaryInstrument() on an empty scheme
// pass without an error. m_primary is left as it is; the caller replaces it.
bool InstrumentScheme::removeInstrument(IPrimaryInstrument *primary)
{
    if (!primary)
        return true;
    // A negative id is what IChannel::setSchemeId() takes as leaving the scheme. It is sent before
    // the widget is removed, so it has gone out even when this method returns false.
    primary->setSchemeId(-1);
    if (!removeInstrumentWidget(primary)) {
        Logger::instance().critical(
            QStringLiteral("Not managed to remove widget of oldPrimary: %1 from instrumentScheme: %2")
                .arg(primary->toString(), toString()),
            LOGGER_LOCATION);
        return false;
    }
    return true;
}

// Having nothing to take down is a success: either no frame is set or the primary has no widget
// for channel 0, the only one asked about. False can come only from the frame itself.
bool InstrumentScheme::removeInstrumentWidget(IPrimaryInstrument *primary)
{
    if (!m_widget) {
        Logger::instance().info(
            QStringLiteral("SchemeWidget ain't set yet for InstrumentScheme: %1 - skipping removal "
                           "of widgets for oldPrimary: %2")
                .arg(toString(), primary->toString()),
            LOGGER_LOCATION);
        return true;
    }
    if (!primary->instrWidget(0)) {
        Logger::instance().info(
            QStringLiteral("OldPrimary: %1 - doesn't have a widget, skipping removal from "
                           "schemeWidget for scheme: %2")
                .arg(primary->toString(), toString()),
            LOGGER_LOCATION);
        return true;
    }
    return m_widget->removeInstrumentScheme();
}

QList<IInstrument *> InstrumentScheme::getInitializationList() const
{
    return m_primary ? m_primary->getInitializationList() : QList<IInstrument *>();
}

QString InstrumentScheme::toString() const
{
    return QStringLiteral("InstrumentScheme (schemeId: %1, primaryInstr: %2, schemeName: %3)")
        .arg(m_schemeId)
        .arg(m_primary ? m_primary->toString() : QStringLiteral("nullptr"), m_schemeName);
}

QHash<QString, QVariant> InstrumentScheme::serializeScheme() const
{
    return serialize();
}

bool InstrumentScheme::deserializeScheme(const QHash<QString, QVariant> &hash)
{
    return deserialize(hash);
}

QString InstrumentScheme::serializableSchemeName() const
{
    return serializableObjectName();
}

// At most one entry, keyed by the primary's object name. An empty hash stands for a scheme without
// a primary or with one that isn't saveable, which by the default rule means an empty description
// path.
QHash<QString, QVariant> InstrumentScheme::serialize() const
{
    if (!m_primary || !m_primary->isSaveable())
        return {};
    return {{m_primary->serializableObjectName(), m_primary->serialize()}};
}

// The key is used only for the log and isn't matched against the current primary; whichever
// primary is set receives the value.
bool InstrumentScheme::deserializeValue(const QString &key, const QVariant &value)
{
    if (!m_primary) {
        Logger::instance().critical(QStringLiteral("Primary instrument is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    Logger::instance().info(QStringLiteral("Deserializing primary instr: %1").arg(printableName(key)),
                            LOGGER_LOCATION);
    const bool ok = m_primary->deserialize(value.toHash());
    if (!ok)
        Logger::instance().critical(
            QStringLiteral("Failed to deserialize primary instr: %1").arg(printableName(key)),
            LOGGER_LOCATION);
    return ok;
}

// Uses the primary's short name, where toString() puts in its whole description.
QString InstrumentScheme::serializableObjectName() const
{
    return QStringLiteral("InstrumentScheme (schemeId: %1, primaryInstr: %2, schemeName: %3)")
        .arg(m_schemeId)
        .arg(m_primary ? m_primary->instrName() : QStringLiteral("nullptr"), m_schemeName);
}

QString InstrumentScheme::serializableClassName() const
{
    return QStringLiteral("InstrumentScheme");
}
