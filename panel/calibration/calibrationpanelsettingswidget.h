/*
 * Collects the settings of one calibration run from the operator and hands them out as a
 * CalibrationSettings value, either through getCalibrationSettings() or by a signal. What the
 * panel cannot do by itself leaves as signals, such as a chosen cable file, a generator request or
 * a reset. Results come back through slots that take a path or address, some with an ok flag. Run
 * statistics are kept beside the settings and are fed by the step slot. File choices, opening a
 * file and the channel's frequency range are virtual, so a subclass can answer them without a
 * dialog or an engine.
 */
#pragma once

#include "calibration/calbrationstepdata.h"
#include "calibration/calibrationsettings.h"
#include "calibration/calibrationtype.h"
#include "calibration/icalibrationsettingsprovider.h"
#include "controls/settingswidget.h"

#include <QHash>
#include <QList>
#include <QPointer>

// Names are enough here because the header holds pointers to these classes and never calls into
// them; a member held by value would need the full include.
class CalibrationChannelSelectionComboBox;
class CalibrationChannelSelectionModel;
class CustomTableWidget;
class DoubleSpinBox;
class FoldingWidget;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QSpinBox;

// Settings of the calibration page: process type, target, cable file per channel,
// reference instrument, run settings with presets, statistics of the current run and
// the calibration file requests.
class CalibrationPanelSettingsWidget : public SettingsWidget, public ICalibrationSettingsProvider
{
    Q_OBJECT

public:
    // Unscoped, so a value converts to int without a cast, the type statusOf() returns. The
    // numbers are fixed, with Hidden as 0.
    enum CalibrLoadStatus { Hidden = 0, Warning = 1, Error = 2, Busy = 3, Ok = 4 };

    explicit CalibrationPanelSettingsWidget(CalibrationType type, QWidget *parent = nullptr);
    ~CalibrationPanelSettingsWidget() override;

    void setModel(InstrumentModel *model) override;
    // Returns a copy, so edits made in the panel afterwards do not reach a run that already holds
    // its settings.
    CalibrationSettings getCalibrationSettings() override;
    // The provider interface's name for clearTableAtStart(); both give the same answer, so a
    // change belongs there.
    bool clearTableOnStart() const override { return clearTableAtStart(); }
    CalibrationType calibrationType() const { return m_type; }
    bool clearTableAtStart() const;
    void setupChannel();
    QString channelName() const;

    // For the page and tests.
    CalibrationChannelSelectionComboBox *channelSelector() const { return m_channelSelector; }
    CalibrationChannelSelectionModel *channelModel() const { return m_channelModel; }
    QComboBox *processTypeCombo() const { return m_processType; }
    QLineEdit *cableFileField() const { return m_cableField; }
    QLabel *cableStatusLabel() const { return m_cableStatus; }
    QLabel *generatorStatusLabel() const { return m_generatorStatus; }
    QLineEdit *referenceField() const { return m_referenceField; }
    QLineEdit *calibrationFileField() const { return m_calibrationFileField; }
    CustomTableWidget *statisticsTable() const { return m_statsTable; }
    QCheckBox *useDefaultsBox() const { return m_useDefaults; }
    QLabel *rangeNote() const { return m_rangeNote; }
    FoldingWidget *cableFolder() const { return m_cableFolder; }
    FoldingWidget *generatorFolder() const { return m_generatorFolder; }
    FoldingWidget *statisticsFolder() const { return m_statsFolder; }
    // QHash::value() gives an empty string for a channel without an entry and does not insert one,
    // so asking leaves the hash as it was and works in a const method.
    QString storedCableFile(int channel) const { return m_cableFiles.value(channel); }
    int statusOf(const QLabel *label) const;
    // The three statistics getters return 0 as long as nothing has been stored, so a 0 alone does
    // not tell a run without points from a measured 0.
    double statisticsMaximum() const { return m_max; }
    double statisticsMinimum() const { return m_min; }
    double statisticsAverage() const { return m_average; }

signals:
    void calibrationTypeChanged(CalibrationType type);
    void cableCalibrDataFileChosen(const QString &filePath);
    void resetCableCalibrDataFile();
    void selectGeneratorClicked();
    void importCalibrationClicked(const QString &filePath);
    void exportCalibrationClicked(const QString &filePath);
    // A signal is a member function, so one emitted from a const method such as
    // onVerificationLog() has to be const as well.
    void verificationLogClicked(const QString &filePath) const;
    void revertToCurrentCalibrationClicked();
    void resetToNullCalibrationClicked();
    void resetToDefaultCalibrationClicked();
    void clearCalibrationTable();
    void setExternalName(const QString &name);
    void channelChanged(int channelIndex);
    // Carries the record by value: a receiver gets the settings as they were at the emission,
    // whatever is typed later.
    void calibrationSettingsCollected(CalibrationSettings settings) const;
    void showCalibrationDrive(bool show);
    void navigateFrequency(double F) const;

public slots:
    void onGeneratorChosen(const QString &address, bool ok);
    void onCableDataFileSet(const QString &path, bool ok);
    void onCalibrationImported(const QString &path);
    void onCalibrationExported(const QString &path);
    void onCalibrationStarted();
    void onCalibrationStepPassed(CalbrationStepData stepData);
    void onCollectSettings();
    void onCalibrationApplied();
    void onProcessTypeChanged(int index);
    void onSelectCableFileClicked();
    void onSelectGeneratorClicked();
    void onShowCableFileClicked();
    void onResetCableFileClicked();
    void setDefaultSettings(bool isDefault);
    void onImportCalibrationClicked();
    void onExportCalibrationClicked();
    void onVerificationLog() const;
    void onChannelChanged(int channel);
    void onStatClicked();

protected:
    // Modal choices; tests answer them. Empty when cancelled.
    virtual QString chooseCableFile(const QString &folder) const;
    // The one choice function for both directions: `save` tells a file to be written from a file
    // to be opened. Overrides have to keep the empty string for a cancelled choice.
    virtual QString chooseFile(const QString &caption, const QString &startPath, const QString &filter,
                               bool save) const;
    virtual void openLocalFile(const QString &path) const;
    // The centre frequencies the engine lets the channel tune to; false when the engine
    // has no configured channel of that number.
    virtual bool channelFrequencyRange(int channel, double &low, double &high) const;

private:
    void setupWidgets();
    // The steps of setupWidgets, one per part of the panel, top to bottom.
    void setupSelectors();
    void setupCableFolder();
    void setupGeneratorFolder();
    void setupSettingsFolder();
    void setupStatisticsFolder();
    void setupManageFolder();
    void selectProcessType();
    // Gives two results: the folder as the return value and the layout to fill through `layout`, a
    // reference to a pointer. The caller therefore has to pass a pointer variable of its own.
    FoldingWidget *createFolderWithLayout(const QString &title, bool expanded, bool autoCollapse,
                                          QBoxLayout *&layout);
    QBoxLayout *addWidgetsWithLayout(QBoxLayout *parent, const QList<QPair<QWidget *, int>> &widgets,
                                     Qt::Orientation orientation);
    void addWidgetWithLabel(QBoxLayout *parent, QWidget *widget, const QString &text);
    QLabel *getControlLabel(QWidget *widget) const;
    DoubleSpinBox *createDoubleEditor(const QString &objectName, double min, double max, int decimals,
                                      int unit);
    void addInstrumentParametersControls();
    void setCalibrSettingsToWidgets();
    // Limits the start and stop editors (and the values) to the current channel's range
    // and shows the limit; the full editor range when the channel's range is unknown.
    void applyChannelRange();
    // The current channel's range over the preset (when defaults are used) or the typed values.
    void refreshChannelRange();
    void getCalibrSettingsFromWidgets();
    void setCalibrDataFile(const QString &path, bool ok, bool onChannelSwitch);
    void setVisibility(int channel);
    void changeStatusLabelState(QLabel *label, CalibrLoadStatus status, const QString &tooltip);
    // Takes the frequency along with the value because the extremes are stored together with the
    // place where they occurred.
    void updateStatistics(double value, double frequency);
    void updateStatsTableData();
    // Runs a file dialog; on a choice shows it, remembers the folder and returns it.
    QString runFileDialog(const QString &caption, const QString &fileName, const QString &filter,
                          bool save) const;
    QList<QWidget *> editors() const;

    // Null until a model is set, since the constructor takes none; code that reads it has to allow
    // for that.
    InstrumentModel *m_model = nullptr;
    // Frequencies are in Hz and levels in dBm here. Its channel field is the selection's channel
    // number plus 1, so selection channel 0 is stored as 1; the two numberings must not be mixed.
    CalibrationSettings m_settings;
    // Has no initialiser here, so the constructor has to set it from its argument.
    CalibrationType m_type;
    QMovie *m_busy = nullptr;
    QComboBox *m_processType = nullptr;
    CalibrationChannelSelectionComboBox *m_channelSelector = nullptr;
    CalibrationChannelSelectionModel *m_channelModel = nullptr;
    QCheckBox *m_clearTable = nullptr;
    FoldingWidget *m_cableFolder = nullptr;
    QLineEdit *m_cableField = nullptr;
    QLabel *m_cableStatus = nullptr;
    // Cable file paths by channel number. The single m_cableField shows one path at a time, so the
    // files of the other channels are remembered here.
    QHash<int, QString> m_cableFiles;
    FoldingWidget *m_generatorFolder = nullptr;
    QLabel *m_generatorStatus = nullptr;
    QLabel *m_generatorCaption = nullptr;
    QLineEdit *m_referenceField = nullptr;
    FoldingWidget *m_settingsFolder = nullptr;
    QCheckBox *m_useDefaults = nullptr;
    QSpinBox *m_averaging = nullptr;
    DoubleSpinBox *m_levelWindow = nullptr;
    DoubleSpinBox *m_start = nullptr;
    DoubleSpinBox *m_stop = nullptr;
    DoubleSpinBox *m_level = nullptr;
    DoubleSpinBox *m_step = nullptr;
    QLabel *m_rangeNote = nullptr;
    DoubleSpinBox *m_referenceLevel = nullptr;
    DoubleSpinBox *m_referenceOffset = nullptr;
    DoubleSpinBox *m_measurementTime = nullptr;
    // The one folder layout kept as a member, so that a method without a layout argument, such as
    // addInstrumentParametersControls(), can reach it.
    QBoxLayout *m_settingsLayout = nullptr;
    FoldingWidget *m_statsFolder = nullptr;
    CustomTableWidget *m_statsTable = nullptr;
    // Each extreme belongs with the frequency declared after it, and the two have to change
    // together. The 0 is a starting value and not a reading: if a first reading of -3 were merely
    // compared with it, the maximum would stay 0, so the first reading has to be taken as it is.
    double m_max = 0;
    double m_maxFrequency = 0;
    double m_min = 0;
    double m_minFrequency = 0;
    double m_average = 0;
    // Holds values without their frequencies; those of the extremes are in the members above.
    QList<double> m_values;
    QLineEdit *m_calibrationFileField = nullptr;
};
