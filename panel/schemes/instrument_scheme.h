#pragma once

#include "base/iserializable.h"
#include "schemes/i_instrument_scheme.h"
#include "schemes/iprimaryinstrument.h"

#include <QPointer>

class InstrumentSchemeDisplayWidget;

// The scheme: holds the primary instrument (not owned; the factory releases it with the
// scheme) and has no change flag of its own, only its primary's.
class InstrumentScheme : public IInstrumentScheme, public ISerializable
{
public:
    explicit InstrumentScheme(int id);
    ~InstrumentScheme() override;

    bool isChanged() const override;
    void setChanged(bool changed) override;
    bool isSpare() const override;
    QWidget *instrumentSchemeWidget() const override;
    bool setInstrumentSchemeWidget(QWidget *widget) override;
    IPrimaryInstrument *setPrimaryInstrument(IPrimaryInstrument *primary) override;
    IPrimaryInstrument *primaryInstrument() const override;
    QList<IInstrument *> getInitializationList() const override;
    QString toString() const override;
    QHash<QString, QVariant> serializeScheme() const override;
    bool deserializeScheme(const QHash<QString, QVariant> &hash) override;
    QString serializableSchemeName() const override;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

    // Steps of exchanging the primary.
    bool removeInstrument(IPrimaryInstrument *primary);
    bool removeInstrumentWidget(IPrimaryInstrument *primary);

private:
    // Released by the factory, possibly before the scheme; then it reads as null.
    QPointer<IPrimaryInstrument> m_primary;
    QPointer<InstrumentSchemeDisplayWidget> m_widget;
};
