#pragma once

#include "instrument_selection/instrumentselectiondata.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class IInstrument;

// The tile of one instrument channel on the start page. This light version keeps what it
// is told (ids, texts, looks, channel) so the scheme model can be driven without the page.
class InstrumentPlaceholderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit InstrumentPlaceholderWidget(const QHash<QString, QVariant> &params = {}, QWidget *parent = nullptr);

    // The parameters the tile was made with.
    QHash<QString, QVariant> params() const { return m_params; }

    int widgetId() const;
    int instrumentId() const { return m_instrumentId; }
    void setInstrumentId(int id) { m_instrumentId = id; }
    QString instrumentTitle() const { return m_title; }
    void setInstrumentTitle(const QString &title) { m_title = title; }
    QString instrumentAddress() const { return m_address; }
    void setInstrumentAddress(const QString &address);
    int schemeId() const { return m_schemeId; }
    void setSchemeId(int id) { m_schemeId = id; }
    int instrumentChan() const { return m_chan; }
    // Refused with a critical record when the selector has no such entry.
    void setChannel(int chan);
    int maxChans() const { return m_maxChans; }
    void setMaxChans(int count) { m_maxChans = count; }
    QString iconPath() const { return m_iconPath; }
    void setIconPath(const QString &path) { m_iconPath = path; }
    bool hasPrimaryLook() const { return m_primaryLook; }
    void setPrimaryLook(bool primary) { m_primaryLook = primary; }
    bool hasPlaceholderLook() const { return m_placeholderLook; }
    void setPlaceholderLook(bool placeholder) { m_placeholderLook = placeholder; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    InstrumentSelectionData getInstrumentSelectionData() const;
    QString toString() const;

public slots:
    // The operator chose another entry of the tile's channel selector.
    void onChanSelectionCurrentIndexChanged(int index);

signals:
    void widgetSelectionChanged(bool isSelected, int widgetId);
    void widgetDeletionRequested(int widgetId, bool replaceWithPlaceholder);

private:
    QHash<QString, QVariant> m_params;
    int m_instrumentId = -1;
    QString m_title;
    QString m_address;
    int m_schemeId = -1;
    int m_chan = 0;
    int m_maxChans = 1;
    QString m_iconPath;
    bool m_primaryLook = false;
    bool m_placeholderLook = true;
    bool m_selected = false;
    QPointer<IInstrument> m_instrument;
};
