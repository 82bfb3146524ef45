#pragma once

#include "base/iserializable.h"
#include "base/moduledescription.h"

#include <QMap>

// Where one instrument channel of a secondary module was connected: the primary's channel
// number and the primary module.
class ChanPlacementData : public ISerializable
{
public:
    ChanPlacementData() = default;
    ChanPlacementData(int instrChanNum, int primaryChanNum, const ModuleDescription &primaryDescription);

    QString toString() const;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

    int instrChanNum = -1;
    int primaryChanNum = -1;
    ModuleDescription primaryDescription;
};

// Placement of every instrument channel of a secondary module, by instrument channel number.
// A saved scheme carries it so that a module found later goes back where it stood.
class InstrumentPlacementData : public ISerializable
{
public:
    InstrumentPlacementData() = default;
    explicit InstrumentPlacementData(const QMap<int, ChanPlacementData> &chans);

    const QMap<int, ChanPlacementData> &chans() const { return m_chans; }
    void setChan(int instrChanNum, const ChanPlacementData &data);
    void removeChan(int instrChanNum);
    bool isEmpty() const { return m_chans.isEmpty(); }

    QString toString() const;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

private:
    QMap<int, ChanPlacementData> m_chans;
};
