#pragma once

#include "schemes/ichannel.h"

#include <QPointer>

#include "schemes/primaryinstrumentchannelwidget.h"

// The channel of a primary instrument: keeps one instrument of every required role on it
// (a placeholder until a module is placed), shows their tiles in its frame and saves the
// real modules.
class PrimaryInstrumentChannel : public IChannel
{
    Q_OBJECT

public:
    PrimaryInstrumentChannel(int chanNum, int id, QObject *parent = nullptr);

    PrimaryInstrumentChannelWidget *channelWidget() override;
    bool setChannelWidget(QWidget *widget) override;
    bool connectInstrumentToChan(int instrChan, IInstrument *instr) override;
    bool disconnectInstrument(IInstrument *instr) override;
    IInstrument *replaceInstrument(IInstrument *replacing, IInstrument *replaced, int chanToConnect) override;
    void init() override;
    void initPlaceholder(InstrumentType type) override;
    void clearInstruments() override;

    bool checkInstrumentConnectedToChan(IInstrument *instr) const;
    bool checkPlaceholderNeededForType(InstrumentType type) const;
    IInstrument *getConnectedInstrumentForType(InstrumentType type);
    bool appendInstrumentWidget(IInstrument *instr, int instrChan);
    bool removeInstrumentWidget(IInstrument *instr, int instrChan);

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

private:
    enum class TileChange { Append, Remove };
    // Stamps the tile of the instrument's channel and adds it to or takes it from the
    // channel's widget; false when the instrument is not connected to this channel.
    bool changeInstrumentWidget(IInstrument *instr, int instrChan, TileChange change);
    bool deserializeInstruments(const QVariant &value);

    QPointer<PrimaryInstrumentChannelWidget> m_widget;
};
