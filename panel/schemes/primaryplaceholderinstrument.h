#pragma once

#include "schemes/iprimaryinstrument.h"

// A primary that is not (yet) a found module; also the object into which a saved scheme
// restores its primary, channels and secondary modules included.
class PrimaryPlaceholderInstrument : public IPrimaryInstrument
{
    Q_OBJECT

public:
    // Largest channel count and channel number accepted from a file: a primary has two
    // channels, and a huge saved count would otherwise make channels without end.
    static constexpr int maxRestoredChans = 16;

    PrimaryPlaceholderInstrument(const ModuleDescription &description, int id, QObject *parent = nullptr);

    bool isPlaceholder() const override;
    QWidget *instrWidget(int chan) override;
    bool setInstrWidget(QWidget *widget, int chan) override;
    int getChanWidgetId(int chan) override;
    bool connectToChannel(int chan, IChannel *channel) override;
    int spareChanNum() const override;
    bool setupInstrumentWidgets() override;
    QString toString() const override;
    void detectType() override;
    void createChannels() override;
    void initChannels() override;
    void clearChannels() override;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

protected:
    explicit PrimaryPlaceholderInstrument(int id, QObject *parent = nullptr);

    // A new channel numbered chanNum, registered with the factory and owned by this primary.
    IChannel *createChannel(int chanNum);
    // For the digitizer and network-analyser classes: role Primary for an accepted kind.
    void detectPrimaryRole(const QList<ModuleTypes> &accepted);

private:
    bool deserializeChannels(const QVariant &value);
    // Empties an existing channel before a restore, or makes the missing one.
    IChannel *prepareChannelForRestore(int chanNum);
};
