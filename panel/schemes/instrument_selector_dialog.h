#pragma once

#include "base/moduledescription.h"
#include "base/moduletypes.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class AutoSearch;
class CustomTableWidget;
class QProgressDialog;
namespace Ui {
class InstrumentSelectorDialog;
}

// A modal choice of one external device (such as the reference generator of amplitude
// calibration): runs a module search restricted to the asked types, lists what it reports
// and hands back the description of the chosen row.
class InstrumentSelectorDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned long simulatedPauseMs = 400;

    explicit InstrumentSelectorDialog(QWidget *parent = nullptr);
    ~InstrumentSelectorDialog() override;

    // Starts the search and returns at once; an empty list accepts every type.
    void findInstruments(bool showProgress, const QVector<ModuleTypes> &types);
    // The chosen row's module; empty when no row was chosen or the dialog was rejected.
    ModuleDescription getSelectedInstrument() const;
    QVector<ModuleDescription> foundInstruments() const { return m_found; }
    bool isDemo() const;
    // Pause per module of the simulated search (shortened in tests).
    void setSimulatedPause(unsigned long ms) { m_simulatedPauseMs = ms; }

    // Stops a running search before the dialog ends, so that nothing reports into it later.
    void done(int result) override;

public slots:
    void onModuleFound(const ModuleDescription &description);
    void onAutosearchFinished(const QVector<ModuleDescription> &);

private:
    void setupTableWidget();
    void createAutosearch();
    void stopSearch();
    void closeProgressDialog();
    void onOkClicked();
    QString columnValue(int column, const ModuleDescription &description) const;

    Ui::InstrumentSelectorDialog *m_ui;
    AutoSearch *m_autoSearch = nullptr;
    int m_selectedRow = -1;
    QPointer<QProgressDialog> m_progressDialog;
    QVector<ModuleTypes> m_typeFilter;
    QVector<ModuleDescription> m_found;
    CustomTableWidget *m_table = nullptr;
    unsigned long m_simulatedPauseMs = simulatedPauseMs;
    bool m_rejected = false;
};
