/*
 * Declares a primary instrument that overrides the channel and saving steps with empty ones and
 * keeps a single tile, whichever channel number is passed.
 */
#pragma once

#include "schemes/iprimaryinstrument.h"

#include <QPointer>

class InstrumentSchemeCreatorWidget;

// The pseudo-instrument behind the "Create new scheme" tile: no channels, saves nothing,
// never placed on a scheme.
class InstrumentSchemeCreator : public IPrimaryInstrument
{
    Q_OBJECT

public:
    InstrumentSchemeCreator(const ModuleDescription &description, int id, QObject *parent = nullptr);
    ~InstrumentSchemeCreator() override;

    bool isPlaceholder() const override;
    QWidget *instrWidget(int chan) override;
    bool setInstrWidget(QWidget *widget, int chan) override;
    int getChanWidgetId(int chan) override;
    int spareChanNum() const override;
    bool setupInstrumentWidgets() override;
    void detectType() override;
    void createChannels() override;
    void initChannels() override;
    void clearChannels() override;

    QHash<QString, QVariant> serialize() const override;
    // Refuses every key, since serialize() writes none.
    bool deserializeValue(const QString &key, const QVariant &value) override;
    QString serializableObjectName() const override;
    QString serializableClassName() const override;

signals:
    // Emitted when the tile's signal of the same name fires, once setupInstrumentWidgets() has
    // linked them.
    void createNewSchemeClicked();

private:
    // Reads as null once the tile is destroyed, and setupInstrumentWidgets() then makes a new one.
    QPointer<InstrumentSchemeCreatorWidget> m_creatorWidget;
};
