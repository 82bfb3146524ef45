#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

#include "measureCore.h"

class ChannelSelectionWidget;
class CheckBoxSetting;
class ComboBoxSetting;
class DoubleSpinBoxSetting;
class FoldingWidget;
class InstrumentModel;
class QGridLayout;
class QLayout;
class QVBoxLayout;
class SpinBoxSetting;

// Base of the screens' settings sidebars: a column of folders whose editors are built
// from the engine's setting descriptors, one per setting key, and registered with the
// instrument model under that key. While the panel is active the model's refresh is
// fanned out to every editor; a model reset unregisters and deletes them all.
class SettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWidget(QWidget *parent = nullptr);
    ~SettingsWidget() override;

    virtual void setModel(InstrumentModel *model);
    virtual void setActive(bool active);
    InstrumentModel *model() const;

    FoldingWidget *createFolder(const QString &title, QGridLayout *layout);
    FoldingWidget *createFolder(const QString &title, QLayout *layout);
    const QVector<FoldingWidget *> &folders() const;

    // Each builds the editor of engine setting `key` into the grid and registers it;
    // null when the engine has no such setting or it is of another kind.
    DoubleSpinBoxSetting *createDoubleControl(const QString &key, QGridLayout *layout);
    ComboBoxSetting *createEnumControl(const QString &key, QGridLayout *layout);
    CheckBoxSetting *createBoolControl(const QString &key, QGridLayout *layout);
    SpinBoxSetting *createLongControl(const QString &key, QGridLayout *layout);

    void createHolderCombo(QGridLayout *layout);
    void createYaxisTypeCombo(QGridLayout *layout);
    // No y-step selector is offered yet; the step signal and slot stay for the pages.
    void createYstepCombo(QGridLayout *layout);

    // Puts the label (when given) in the next row and the control under it, both over
    // the full width; the control's row, or -1 without layout.
    int appendControl(QGridLayout *layout, QWidget *control, QWidget *label);

    // Reports the exception being handled through the model; call inside a catch.
    void setMessage();

signals:
    void clearMessage();
    void setYstep(double value);
    void setHoldType(const QString &holdType);
    void updateControl(InstrumentModel *model);
    void setYaxisType(int isLinear);
    void updatetYaxisType(int isLinear);

public slots:
    void onResetModel();
    void onYstepChanged(int stepIndex);
    void onUpdateControl();
    void onHoldTypeChanged(const QString &holdType);

protected:
    // The engine measures either the signal or S parameters here (a network analyser, or the
    // simulator standing in for one): the pages choose or set the measurement type.
    bool offersMeasurementType() const;
    ChannelSelectionWidget *channelSelectionWidget() const;
    // The panels that show a channel selector hand it over here, before setModel.
    void setChannelSelectionWidget(ChannelSelectionWidget *selector);
    // A preset gives the instruments their own settings: the active page takes back what it
    // needs to measure at all (its measurement type, a window it offers), as its activation
    // does. Nothing by default.
    virtual void keepPageMeasurement() {}

private:
    template <typename T> signalAnalyzer::SettingHolder descriptor(const QString &key) const;
    template <typename Editor>
    void bindEditor(const QString &key, Editor *editor, const signalAnalyzer::Setting &setting);
    void clearAllSettings();

    QVBoxLayout *m_folderLayout = nullptr;
    QVector<FoldingWidget *> m_folders;
    // The model may go first when the application closes.
    QPointer<InstrumentModel> m_model;
    ChannelSelectionWidget *m_channelSelectionWidget = nullptr;
};
