#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class IInstrument;
class IPrimaryInstrument;
class QWidget;

// One measuring chain: a primary instrument with its channels and the modules on them.
// Schemes are made and released only by the instrument factory.
class IInstrumentScheme
{
public:
    explicit IInstrumentScheme(int id);
    virtual ~IInstrumentScheme();

    int schemeId() const;
    // As the operator reads it: the fixed name (context "QObject") in the program's language.
    QString schemeName() const;
    void setSchemeName(const QString &name) { m_schemeName = name; }

    virtual bool isChanged() const = 0;
    virtual void setChanged(bool changed) = 0;
    virtual bool isSpare() const = 0;
    virtual QWidget *instrumentSchemeWidget() const = 0;
    virtual bool setInstrumentSchemeWidget(QWidget *widget) = 0;
    // Answers the previous primary, which the caller keeps or releases.
    virtual IPrimaryInstrument *setPrimaryInstrument(IPrimaryInstrument *primary) = 0;
    virtual IPrimaryInstrument *primaryInstrument() const = 0;
    virtual QList<IInstrument *> getInitializationList() const = 0;
    virtual QString toString() const = 0;
    virtual QHash<QString, QVariant> serializeScheme() const = 0;
    virtual bool deserializeScheme(const QHash<QString, QVariant> &hash) = 0;
    virtual QString serializableSchemeName() const = 0;

protected:
    // Fixed, never translated: it is part of the scheme's key in a stored configuration.
    QString m_schemeName;
    const int m_schemeId;
};
