/*
 * Declares a panel that sends operator input to a calibration model and displays the state the
 * model signals back. The accessors expose single widgets to code outside the panel, while the
 * slots are the targets of the model's signals and of the panel's own buttons. Buttons and rows
 * are found by connection and port number, so the order of both lists is part of the contract.
 */
#pragma once

#include "calibration/calibrationstypecollection.h"

#include <QWidget>

#include <vector>

class CalibrationSmodel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QStackedWidget;
class RadioButtonWithStatus;

// The operator's panel of an S-parameter calibration: kind, direction, kit, one button
// per connection step with its done mark, and the pages start, step, progress and finish.
// Every decision is the model's.
class CalibrationSwidget : public QWidget
{
    Q_OBJECT

public:
    // The values are indexes into m_stack and must match the order in which the constructor adds
    // the pages.
    enum ProcessPage { StartPage = 0, StepPage = 1, ProgressPage = 2, FinishPage = 3 };

    explicit CalibrationSwidget(QWidget *parent = nullptr);

    void setModel(CalibrationSmodel *model);
    CalibrationSmodel *model() const { return m_model; }
    // at() throws std::out_of_range for CalibrationConnectionNone, unlike the setters below, which
    // ignore it.
    RadioButtonWithStatus *button(CalibrationConnectionType connection) const
    {
        return m_buttons.at(connection);
    }
    QWidget *row(int port) const { return m_rows.at(port); }
    QStackedWidget *pages() const { return m_stack; }
    QPushButton *finishButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *measureButton() const { return m_next; }
    QComboBox *directionCombo() const { return m_port; }
    QLabel *connectionMessage() const { return m_message; }

    void setCalibrationDetails();
    void setButtonStatus(CalibrationConnectionType connection, bool done);
    void setButtonChecked(CalibrationConnectionType connection, bool checked);
    void setProcessPage(ProcessPage page);
    void setConnectionMessage();

signals:
    // Emitted when the operator asks for another kit; the chosen name comes back through
    // onCalibrationKitNameChanged.
    void selectKit();

public slots:
    void onCalibrationStypeChanged(const QString &name);
    void onCalibrationKitNameChanged(const QString &name);
    void onProgressChanged(int value);
    void onCalibrationStepFinished(CalibrationConnectionState state);
    void onCurrentConnectionChanged(CalibrationConnectionType connection);
    void onDisableConnections();
    void onEnableConnection(CalibrationConnectionType connection, CalibrationConnectionTypePort port);
    void onLastCalibrationStepFinished();
    void onCalibrationFinished();
    void onSwitchCalibrationKit(bool show);
    void onConnectionClicked(bool checked);
    void onStartCalibrationStep();
    void onStartCalibration();

private:
    void setup();
    static void writeLog(const QString &text);

    // Not owned, and not reset when the model is destroyed, so the model must outlive its use
    // here.
    CalibrationSmodel *m_model = nullptr;
    // Indexed by CalibrationConnectionTypePort: port 1, port 2, through.
    std::vector<QWidget *> m_rows;
    // Indexed by CalibrationConnectionType, 0 to 6.
    std::vector<RadioButtonWithStatus *> m_buttons;
    QLabel *m_type = nullptr;
    QComboBox *m_port = nullptr;
    QLabel *m_kitLabel = nullptr;
    QLineEdit *m_kit = nullptr;
    QPushButton *m_selectKit = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_start = nullptr;
    QLabel *m_busyIndicator = nullptr;
    // Runs only while the progress page is shown.
    QMovie *m_busy = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
