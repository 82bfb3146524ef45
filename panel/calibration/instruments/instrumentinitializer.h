#pragma once

#include "calibration/instruments/iexternalinstrument.h"

#include <QFuture>
#include <QList>
#include <QObject>

// Opens external instruments on a thread of the global pool and reports each one and the
// end of the whole list; receivers on the GUI thread get the reports queued.
class InstrumentInitializer : public QObject
{
    Q_OBJECT

public:
    explicit InstrumentInitializer(QObject *parent = nullptr);
    // Waits for a run still going: it uses the object and the instruments.
    ~InstrumentInitializer() override;
    // Returns at once; the run is not awaited.
    void initialize(const QList<IexternalInstrument *> &instruments);
    void waitForFinished();

signals:
    void initialized(int initializedInstrId);
    void initializationFinished(QList<int> initializedInstrumentsIds);
    void initializationFailed(int id, ViStatus status, QString message);

protected:
    virtual void initializeGenerators();

    QList<IexternalInstrument *> m_instruments;

private:
    QFuture<void> m_run;
};
