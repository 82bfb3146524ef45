/*
 * Fills a table widget with one row per module and keeps a hash from row number to instrument.
 * append adds to both and clear empties both; they must stay in step, since the row number is the
 * only link back. The instruments are plain pointers that this class never deletes.
 */
#include "startpage/foundmodulestable.h"

#include "base/moduledescription.h"
#include "base/moduletypes.h"
#include "base/tableheader.h"
#include "schemes/iinstrument.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <logger.h>

namespace {

// Zero counts as a real number: 0 is shown as "0", while -1 becomes a dash.
QString numberOrDash(int value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value);
}

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

FoundModulesTable::FoundModulesTable(QTableWidget *table) : m_table(table)
{
    auto *header = new TableHeader(Qt::Horizontal, table);
    header->setStretchFactor({3, 1, 1, 5});
    table->setHorizontalHeader(header);
    // Stays hidden until showHeader is called; clear does not hide it again.
    header->hide();
}

void FoundModulesTable::show(const QList<IInstrument *> &list)
{
    clear();
    for (IInstrument *instrument : list)
        if (instrument && instrument->isPlaceableOnScheme())
            append(instrument);
}

void FoundModulesTable::append(IInstrument *instrument)
{
    if (!instrument) {
        Logger::instance().critical(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return;
    }
    const ModuleDescription description = instrument->description();
    // The count before the insertion is the index of the new last row: with two rows present, the
    // module goes to row 2.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, centredItem(moduleTypeToDisplayString(description.type)));
    m_table->setItem(row, 1, centredItem(numberOrDash(description.position)));
    m_table->setItem(row, 2, centredItem(numberOrDash(description.slot)));
    m_table->setItem(row, 3, centredItem(description.path));
    m_rows.insert(row, instrument);
}

void FoundModulesTable::clear()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_rows.clear();
}

void FoundModulesTable::showHeader()
{
    QHeaderView *header = m_table->horizontalHeader();
    if (header->isHidden())
        header->show();
}

IInstrument *FoundModulesTable::instrumentAt(int row) const
{
    // A row without an entry, such as -1 when nothing is selected, gives null.
    return m_rows.value(row);
}
