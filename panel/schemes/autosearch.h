#pragma once

#include "base/moduledescription.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

// Finds connected modules on the global thread pool and reports each one, the progress and
// the final list through signals (queued to receivers on the GUI thread). The object keeps
// its run: deleting it stops the run between modules and waits for it; so does the end of the
// application's event loop.
class AutoSearch : public QObject
{
    Q_OBJECT

public:
    explicit AutoSearch(QObject *parent = nullptr);
    ~AutoSearch() override;

    // Starts a run; refused (false, warning) while one is active.
    bool find();
    bool isRunning() const;
    // Ends the run after the current module, without a final report.
    void cancel();
    void waitForFinished();

    // The search body, on a pool thread. This build has no bus access, so the plain search
    // reports an empty result at once.
    virtual void FindVISAinstruments();

    // Module type of a device by its identification text, then by manufacturer and model.
    static ModuleTypes findMainDeviceByIDN(unsigned short manufacturerId, unsigned long modelCode,
                                           const QString &idn);
    static ModuleTypes findMainDeviceByModel(unsigned short manufacturerId, unsigned long modelCode);
    static ModuleTypes findMezzanineByModel(unsigned long modelCode);

signals:
    void found(ModuleDescription module);
    void autoSearchFinished(QVector<ModuleDescription> modules);
    void operationProgressChanged(int progress);
    void operationTextChanged(QString text);
    void operationNameChanged(QString text);

protected:
    bool stopRequested() const { return m_stop.load(); }
    // For subclass destructors: the run must end before the subclass part goes.
    void stopAndWait();

private:
    QFuture<void> m_run;
    std::atomic_bool m_stop{false};
};
