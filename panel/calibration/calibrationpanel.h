#pragma once

#include "base/icontentwidget.h"
#include "calibration/calibrationresultsproxy.h"
#include "calibration/calibrationtype.h"
#include "logger.h"

#include <QModelIndex>
#include <QWidget>

#include <functional>

struct CalibrationKit;
class CalibrationKitTableModel;
class CalibrationKitWidget;
class CalibrationPanelDriveWidget;
class CalibrationSmodel;
class CalibrationSwidget;
class CalibrationPanelSettingsWidget;
class CalibrationTableModel;
class InstrumentCalibrator;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;

// The calibration page: amplitude calibration and verification of a channel against a
// reference instrument, its results table and statistics, the calibration files and the
// run log.
class CalibrationPanel : public QWidget, public IContentWidget
{
    Q_OBJECT

public:
    enum CalibrationMode { NoMode = 0, AmplitudeMode = 1, SparameterMode = 2 };
    enum MainPage { ResultsPage = 0, SparameterPage = 1, KitPage = 2 };

    explicit CalibrationPanel(QWidget *parent = nullptr);
    ~CalibrationPanel() override;

    static IContentWidget *createWidget(QWidget *parent);

    void setModel(InstrumentModel *model, DriveWidget *driveWidget) override;
    ContentWidgetType contentWidgetType() const override { return CalibrationContent; }
    QString widgetTitle() const override;
    QWidget *widget() override { return this; }
    IToolBarWidget *toolbar() override { return nullptr; }
    QWidget *topRightWidget() override;
    QWidget *settingsWidget() override;
    bool showPresetButton() override { return true; }
    bool holdsInstrument() const override;
    void setActive(bool active) override;
    bool useGridView() const override { return false; }
    QString widgetIconPath() const override { return QStringLiteral(":/images/calibrate-icon.png"); }

    // The main window shares its width by the size hints of the page and the side bar.
    QSize sizeHint() const override;

    void setMainPage(MainPage page);
    void switchCalibrationType(CalibrationMode mode);
    // The S-parameter calibration and its kits, built once for a network analyser.
    void setupCalibrationS();
    CalibrationMode calibrationMode() const { return m_mode; }

    InstrumentCalibrator *calibrator() const { return m_calibrator; }
    CalibrationPanelDriveWidget *driveWidget() const { return m_drive; }
    CalibrationPanelSettingsWidget *settingsPanel() const { return m_settings; }
    CalibrationTableModel *resultsModel() const { return m_results; }
    QSortFilterProxyModel *resultsProxy() const { return m_proxy; }
    QTableView *resultsView() const { return m_view; }
    QPlainTextEdit *logText() const { return m_log; }
    QPushButton *showLogButton() const { return m_showLog; }
    QStackedWidget *stack() const { return m_stack; }
    CalibrationSmodel *sModel() const { return m_sModel; }
    CalibrationSwidget *sWidget() const { return m_sWidget; }
    CalibrationKitTableModel *kitModel() const { return m_kitModel; }
    CalibrationKitWidget *kitWidget() const { return m_kitWidget; }

    // Asked before the program closes, since a calibration run in progress and the points of
    // a finished one not applied yet are lost with it. With ask the operator chooses: stop
    // the run and close, or go on with it; apply the points and close, close without them,
    // or go back. A run that ends by itself while asked about takes its question away, and
    // the points it left are asked about. Without ask (a logout, which cannot wait for an
    // answer) a run is stopped, nothing is applied and the log says so. A stopped run has
    // ended on return.
    bool mayCloseProgram(bool ask);
    enum class CloseCase { RunInProgress, ResultsNotApplied };
    // Close: stop the run and close, or close without applying. RunEnded: the run ended
    // while the question was open.
    enum class CloseAnswer { GoBack, Close, ApplyAndClose, RunEnded };
    // By default a message box asks the operator.
    using CloseQuestion = std::function<CloseAnswer(CloseCase)>;
    void setCloseQuestion(CloseQuestion question) { m_closeQuestion = std::move(question); }

public slots:
    void onChannelChanged(int channel);
    void onShowRow(int row);
    void onCalibrationStarted();
    void onCalibrationFinished(bool ok);
    void onResultsTableRowInserted(const QModelIndex &parent, int first, int last);
    void onSelectCalibrationKit();
    void onCalibrationKitSelected(const CalibrationKit &kit);
    void onCalibrationKitClosed();

protected:
    // Whether the model's scheme holds a network analyser; tests answer it.
    virtual bool isNetworkAnalyser() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSmodelRoutes(bool connected);
    void setupLog();
    void wire();
    void appendToLog(const QString &text);
    void setCalibratorRoutes(bool connected);
    void onLogToggled(bool shown);
    void onLogged(const QString &message, LoggerMessageType type);
    // The model sizes the header's titles bare; the header's style adds padding and border.
    void fitResultsHeader();
    bool mayCloseDuringRun(bool ask);
    bool mayCloseWithUnappliedResults(bool ask);
    CloseAnswer askBeforeClose(CloseCase what);
    CloseAnswer askAboutRun();
    CloseAnswer askAboutUnappliedResults();

    InstrumentModel *m_model = nullptr;
    InstrumentCalibrator *m_calibrator = nullptr;
    CalibrationPanelDriveWidget *m_drive = nullptr;
    CalibrationPanelSettingsWidget *m_settings = nullptr;
    CalibrationTableModel *m_results = nullptr;
    CalibrationResultsProxy *m_proxy = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTableView *m_view = nullptr;
    QPushButton *m_showLog = nullptr;
    QPushButton *m_clearLog = nullptr;
    QPushButton *m_copyLog = nullptr;
    QPlainTextEdit *m_log = nullptr;
    bool m_logClosed = false;
    bool m_sliderHeld = false;
    CalibrationMode m_mode = NoMode;
    QList<QMetaObject::Connection> m_routes;
    QList<QMetaObject::Connection> m_sRoutes;
    CalibrationSwidget *m_sWidget = nullptr;
    CalibrationSmodel *m_sModel = nullptr;
    CalibrationKitTableModel *m_kitModel = nullptr;
    CalibrationKitWidget *m_kitWidget = nullptr;
    CloseQuestion m_closeQuestion;
};
