#pragma once

#include "schemes/iinstrument.h"

#include <QList>
#include <QPointer>

class InstrumentPlaceholderWidget;

// A secondary instrument on a primary's channel: stands in for a module of its role until
// one is placed, and carries the saved module of a restored scheme. The concrete modules
// derive from it and only fix their role and channel count.
class PlaceholderInstrument : public IInstrument
{
    Q_OBJECT

public:
    PlaceholderInstrument(const QString &name, InstrumentType type, const ModuleDescription &description,
                          int id, QObject *parent = nullptr);

    void setInstrumentType(InstrumentType type);

    int numChans() const override;
    bool isPlaceholder() const override;
    bool isPrimary() const override;
    QWidget *instrWidget(int chan) override;
    bool setInstrWidget(QWidget *widget, int chan) override;
    int getChanWidgetId(int chan) override;
    int spareChanNum() const override;
    bool setupInstrumentWidgets() override;
    void changeSelectedChannel(int newChan, int oldChan) override;
    void detectType() override;

    InstrumentPlaceholderWidget *getWidgetForChan(int chan) const;
    bool setWidget(InstrumentPlaceholderWidget *tile, int chan);
    // The address line of a tile: the module path, or for a placeholder the primary channel.
    QString instrumentAddress(int chan) const;

    QHash<QString, QVariant> serialize() const override;
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

protected:
    PlaceholderInstrument(int id, QObject *parent = nullptr);

    // For the concrete modules: sets the role of an accepted module kind and answers its
    // channel count; any other kind gives role Unknown and one channel.
    int detectRole(const QList<ModuleTypes> &accepted, InstrumentType type, int chans);

    // Tiles are owned by the widget factory; a destroyed one drops out of the look-ups.
    QList<QPointer<InstrumentPlaceholderWidget>> m_widgets;
};
