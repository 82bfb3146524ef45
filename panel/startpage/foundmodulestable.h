#pragma once

#include <QHash>
#include <QList>

class IInstrument;
class QTableWidget;

// The start page's table of found modules: a row per module shown (type, position, slot,
// address), in the order given; a row leads back to its module. Its header shows once a
// module is found.
class FoundModulesTable
{
public:
    explicit FoundModulesTable(QTableWidget *table);

    // The modules of list that a scheme can take, in place of what is shown.
    void show(const QList<IInstrument *> &list);
    void append(IInstrument *instrument);
    void clear();
    void showHeader();
    IInstrument *instrumentAt(int row) const;

private:
    QTableWidget *m_table;
    QHash<int, IInstrument *> m_rows;
};
