/*
 * Runs one device search at a time and turns the row the operator picks into a module description.
 * findInstruments resets the results, builds a fresh search and starts it; each reported module
 * then passes the type filter in onModuleFound and is added to the table and to m_found together.
 * The table row therefore serves as the index into m_found, and the two must stay in step. Every
 * ending goes through done(), which silences the search before the caller reads
 * getSelectedInstrument.
 */
#include "schemes/instrument_selector_dialog.h"

#include "base/applicationoptions.h"
#include "base/customtablewidget.h"
#include "schemes/autosearchsimulator.h"
#include "ui_instrument_selector_dialog.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>

#include <logger.h>

namespace {
// The values double as table column indexes: onModuleFound loops from the first to the last, so
// they must stay contiguous and in the order of the titles in setupTableWidget.
enum Column { TypeColumn = 0, PositionColumn = 1, SlotColumn = 2, AddressColumn = 3 };
constexpr int shownRows = 4;

// Only negative numbers count as absent: -1 gives "-", while 0 is a real position or slot and
// gives "0".
QString numberOrDash(int value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value);
}
} // namespace

InstrumentSelectorDialog::InstrumentSelectorDialog(QWidget *parent)
    : QDialog(parent), m_ui(new Ui::InstrumentSelectorDialog)
{
    m_ui->setupUi(this);
    connect(m_ui->cancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
    setupTableWidget();
}

InstrumentSelectorDialog::~InstrumentSelectorDialog()
{
    // Covers a dialog destroyed without done(): the search is a child object and would otherwise
    // still be running while the dialog is taken apart.
    stopSearch();
    delete m_ui;
}

void InstrumentSelectorDialog::setupTableWidget()
{
    m_table = new CustomTableWidget(this);
    m_ui->verticalLayout->insertWidget(1, m_table, 0);
    m_table->setContentsMargins(0, 0, 0, 0);
    m_table->setDefaultTableTextAlignment(Qt::AlignCenter);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The row is stored before accept(), because the caller may read the choice as soon as the
        // dialog ends.
        m_selectedRow = row;
        accept();
    });
    // The row chosen is the row shown selected, however it was selected (pointer or keys).
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        // With single selection of whole rows there is at most one range, so its top row is the
        // chosen row; -1 stands for no selection.
        const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
        m_selectedRow = ranges.isEmpty() ? -1 : ranges.first().topRow();
    });
    connect(m_ui->okPushButton, &QPushButton::clicked, this, &InstrumentSelectorDialog::onOkClicked);
    // The form is only as tall as one row; the operator should see the offered devices side
    // by side without scrolling.
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() +
                              shownRows * m_table->verticalHeader()->defaultSectionSize() +
                              2 * m_table->frameWidth());
    const QList<std::pair<QString, int>> columns{
        {tr("Type"), 3}, {tr("Position"), 2}, {tr("Slot"), 2}, {tr("Address"), 20}};
    m_table->setupColumns(columns);
    // The columns share the width by their factors; the dialog is made wide enough that
    // the narrowest share still holds its title.
    const QFontMetrics metrics(m_table->horizontalHeader()->font());
    int total = 0;
    for (const auto &column : columns)
        total += column.second;
    int tableWidth = 0;
    for (const auto &column : columns) {
        // Solves share >= title for the whole table width, rounded up. The factors add up to 27,
        // so a 41 pixel title with factor 2 needs (41 * 27 + 1) / 2 = 554 pixels, while the same
        // title with factor 20 needs only 57 * 1 - 1 = 56. The largest need wins.
        const int title = metrics.horizontalAdvance(column.first) + 2 * metrics.averageCharWidth();
        tableWidth = std::max(tableWidth, (title * total + column.second - 1) / column.second);
    }
    setMinimumWidth(tableWidth + 2 * m_table->frameWidth() + layout()->contentsMargins().left() +
                    layout()->contentsMargins().right());
}

bool InstrumentSelectorDialog::isDemo() const
{
    return load_from_cache().demoMode;
}

void InstrumentSelectorDialog::createAutosearch()
{
    // A search object serves one run only. The old one is disconnected before deletion so that
    // nothing it emits while going away reaches the dialog.
    if (m_autoSearch) {
        disconnect(m_autoSearch, nullptr, this, nullptr);
        delete m_autoSearch;
        m_autoSearch = nullptr;
    }
    if (isDemo()) {
        auto *simulator =
            new AutoSearchSimulator({ModuleTypes::RSSMB, ModuleTypes::VQG5, ModuleTypes::N9020}, this);
        // The pause is handed over here, so setSimulatedPause takes effect only when called before
        // findInstruments.
        simulator->setSleepTime(m_simulatedPauseMs);
        m_autoSearch = simulator;
    } else {
        m_autoSearch = new AutoSearch(this);
    }
    connect(m_autoSearch, &AutoSearch::found, this, &InstrumentSelectorDialog::onModuleFound);
    connect(m_autoSearch, &AutoSearch::autoSearchFinished, this,
            &InstrumentSelectorDialog::onAutosearchFinished);
}

void InstrumentSelectorDialog::findInstruments(bool showProgress, const QVector<ModuleTypes> &types)
{
    // Results and filter are set before the search starts, since onModuleFound relies on both from
    // the first report.
    m_found.clear();
    m_typeFilter = types;
    createAutosearch();
    if (showProgress) {
        closeProgressDialog();
        m_progressDialog = new QProgressDialog(this);
        // Outside demo mode the search may never report its end: the operator can give up,
        // which ends the choice without a device.
        if (isDemo()) {
            // A null text removes the button altogether, so the simulated search cannot be
            // cancelled from here.
            m_progressDialog->setCancelButtonText(QString());
        } else {
            m_progressDialog->setCancelButtonText(tr("Cancel"));
            connect(m_progressDialog, &QProgressDialog::canceled, this, &QDialog::reject);
        }
        m_progressDialog->setLabelText(tr("Searching devices..."));
        m_progressDialog->setWindowTitle(tr("Please wait while searching for connected devices..."));
        m_progressDialog->setModal(true);
        // By default the dialog would reset and hide itself on reaching 100; with both switched
        // off, only closeProgressDialog ends it.
        m_progressDialog->setAutoClose(false);
        m_progressDialog->setAutoReset(false);
        m_progressDialog->setRange(0, 100);
        QCoreApplication::processEvents();
        // Connected before find() so that no early report is lost. On a modal progress dialog
        // setValue also processes pending events, so a click on Cancel can be handled in the
        // middle of a progress report.
        connect(m_autoSearch, &AutoSearch::operationProgressChanged, m_progressDialog,
                &QProgressDialog::setValue);
        connect(m_autoSearch, &AutoSearch::operationTextChanged, m_progressDialog,
                &QProgressDialog::setLabelText);
        connect(m_autoSearch, &AutoSearch::operationNameChanged, m_progressDialog,
                &QProgressDialog::setWindowTitle);
        m_progressDialog->show();
        QCoreApplication::processEvents();
    }
    // The table is emptied to match m_found, which was cleared above; the first accepted module
    // must become row 0 and index 0.
    m_table->clearTableContents();
    m_autoSearch->find();
}

void InstrumentSelectorDialog::onModuleFound(const ModuleDescription &description)
{
    // A module of another type is dropped entirely and takes up neither a row nor an index.
    if (!m_typeFilter.isEmpty() && !m_typeFilter.contains(description.type))
        return;
    QHash<int, QVariant> row;
    for (int column = TypeColumn; column <= AddressColumn; ++column)
        row.insert(column, columnValue(column, description));
    m_table->appendRowData(row);
    m_found.append(description);
}

// The reported list is ignored because m_found already holds the accepted modules. The dialog
// stays open for the choice.
void InstrumentSelectorDialog::onAutosearchFinished(const QVector<ModuleDescription> &)
{
    closeProgressDialog();
}

void InstrumentSelectorDialog::closeProgressDialog()
{
    if (!m_progressDialog)
        return;
    // Closing a progress dialog reports a cancel; it must not end the choice.
    m_progressDialog->disconnect();
    if (m_autoSearch)
        disconnect(m_autoSearch, nullptr, m_progressDialog, nullptr);
    m_progressDialog->close();
    QCoreApplication::processEvents();
    // Events processed just above may have destroyed the dialog, in which case the QPointer is
    // null by now. Deletion is deferred because this can run inside the dialog's own canceled
    // signal, by way of reject() and done().
    if (m_progressDialog)
        m_progressDialog->deleteLater();
    m_progressDialog = nullptr;
}

void InstrumentSelectorDialog::stopSearch()
{
    if (!m_autoSearch)
        return;
    // Disconnecting comes first so that reports caused by the cancel do not reach the dialog. The
    // call then blocks until the search has ended.
    disconnect(m_autoSearch, nullptr, this, nullptr);
    m_autoSearch->cancel();
    m_autoSearch->waitForFinished();
}

void InstrumentSelectorDialog::done(int result)
{
    // Remembered because a row may still be selected when the operator rejects. The search is
    // stopped before the progress dialog is closed, as that closing processes events.
    m_rejected = result == QDialog::Rejected;
    stopSearch();
    closeProgressDialog();
    QDialog::done(result);
}

ModuleDescription InstrumentSelectorDialog::getSelectedInstrument() const
{
    // With two modules found, rows 0 and 1 give a module; -1, 2 or any rejected dialog gives an
    // empty description.
    if (m_rejected || m_selectedRow < 0 || m_selectedRow >= m_found.size())
        return ModuleDescription();
    return m_found.at(m_selectedRow);
}

void InstrumentSelectorDialog::onOkClicked()
{
    // Accepting with nothing to choose leaves the selection empty, which is how the caller learns
    // that there is no device.
    if (m_table->rowCount() == 0) {
        QMessageBox::information(this, tr("No device found"),
                                 tr("No device was found. The panel will be opened in DEMO mode."),
                                 QMessageBox::Ok);
        accept();
        return;
    }
    if (m_selectedRow < 0) {
        const auto answer = QMessageBox::question(this, tr("No device selected"),
                                                  tr("No device was selected in table! The panel will be "
                                                     "opened in DEMO mode. Do you want to proceed?"),
                                                  QMessageBox::Yes | QMessageBox::No);
        // Answering No keeps the dialog open so that a row can still be selected.
        if (answer == QMessageBox::Yes)
            accept();
        return;
    }
    accept();
}

QString InstrumentSelectorDialog::columnValue(int column, const ModuleDescription &description) const
{
    // An empty description does not stop the row from being added: its cells stay blank, with one
    // warning per column.
    if (description.isEmpty()) {
        Logger::instance().warning(QStringLiteral("Instrument description is Empty!"), LOGGER_LOCATION);
        return QString();
    }
    switch (column) {
    case TypeColumn:
        return moduleTypeToDisplayString(description.type);
    case PositionColumn:
        return numberOrDash(description.position);
    case SlotColumn:
        return numberOrDash(description.slot);
    case AddressColumn:
        return description.path;
    default:
        return QString();
    }
}
