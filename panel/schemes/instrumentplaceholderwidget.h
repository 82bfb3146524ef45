#pragma once

#include "schemes/instrumentselectiondata.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class IInstrument;
namespace Ui {
class InstrumentPlaceholderWidget;
}

// The tile of one instrument on a drawn scheme: a primary instrument, one channel of a
// secondary instrument, or a placeholder for a missing one. A click toggles its selection,
// which tells the instrument selector where a found module is to go. The tile knows its
// instrument only by id and looks it up in the instrument factory.
class InstrumentPlaceholderWidget : public QWidget
{
    Q_OBJECT

public:
    InstrumentPlaceholderWidget(int widgetId, QWidget *parent = nullptr);
    ~InstrumentPlaceholderWidget() override;

    int widgetId() const { return m_widgetId; }
    int instrumentId() const { return m_instrumentId; }
    int schemeId() const { return m_schemeId; }
    int instrumentChan() const { return m_channel; }
    bool isSelected() const { return m_selected; }
    bool isPrimary() const { return m_primary; }
    bool isPlaceholder() const { return m_placeholder; }

    void setInstrumentId(int id);
    void setSchemeId(int id);
    QString instrumentTitle() const;
    void setInstrumentTitle(const QString &title);
    QString instrumentAddress() const { return m_address; }
    void setInstrumentAddress(const QString &address);
    QString iconPath() const { return m_iconPath; }
    void setIconPath(const QString &path);
    void setPrimary(bool primary);
    void setPlaceholder(bool placeholder);
    // Entries "1" to count in the channel selector, shown only for more than one channel.
    void setMaxChans(int count);
    int maxChans() const;
    // Changes the look only; emits nothing.
    void setSelected(bool selected);

    QString toString() const;
    InstrumentSelectionData getInstrumentSelectionData() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Selects a channel without telling the instrument.
    void setChannel(int chan);
    void onChanSelectionCurrentIndexChanged(int chan);

signals:
    void widgetSelectionChanged(bool isSelected, int widgetId);
    void widgetDeletionRequested(int widgetId, bool replaceWithPlaceholder);
    void widgetSelected(int chan);
    void widgetDeselected(int chan);
    void deleteInstrumentClicked(int chan);
    void selectedChannelChanged(int newChan, int oldChan);

private:
    void selectionChanged();
    void setDeleteButtonVisible();
    bool checkInstrument();

    Ui::InstrumentPlaceholderWidget *m_ui;
    const int m_widgetId;
    int m_instrumentId = -1;
    int m_schemeId = -1;
    QString m_address;
    QString m_iconPath;
    bool m_primary = false;
    bool m_placeholder = false;
    QPointer<IInstrument> m_instrument;
    bool m_selected = false;
    int m_channel = 0;
};
