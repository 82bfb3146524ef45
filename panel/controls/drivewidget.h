#pragma once

#include <QPointer>
#include <QWidget>

class InstrumentModel;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The run-control bar: Start, Stop, cycle, save and show-saved-files. It is also the
// clock of the GUI: from a successful start to the next stop it emits updateSignal()
// every 200 ms, and everything that polls the engine hangs on that tick.
class DriveWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tickIntervalMs = 200;

    explicit DriveWidget(QWidget *parent = nullptr);

    // Binds the bar to the model once; later calls change nothing.
    void setModel(InstrumentModel *model);
    void pageChanged();
    bool isCycling() const;
    bool isTimerStarted() const;

signals:
    void start();
    void startCommand();
    void stop();
    void stopCommand();
    void cycle(bool on);
    void updateSignal();
    void saveCommand() const;

public slots:
    void onStop();
    void onStart();
    void onUpdateModel();
    void setStartButtonEnabled(bool enabled);
    void onSaveCommand() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void createControls();
    void layOut();
    void onModelStartRequested();

    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QCheckBox *m_cycleBox = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_showSavedButton = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    // Guarded: a queued start or stop may arrive after the model is gone.
    QPointer<InstrumentModel> m_model;
    int m_timerId = 0;
    // Set by the environment (RFC_LOG_TICK_TIME): each tick logs at debug level how long
    // its updateSignal took with every receiver.
    bool m_logTickTime = false;
};
