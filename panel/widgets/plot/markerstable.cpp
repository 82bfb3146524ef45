/*
 * Shows the plot's markers in a table that starts hidden and appears or disappears on the model's
 * signals. setup fixes the look once; setModel then links both directions: the model moves the
 * current cell, and a change of current row is reported back to the model. Positions in column 1
 * are edited through a spin-box delegate, whose unit follows onXunitChanged.
 */
#include "widgets/plot/markerstable.h"

#include "models/doublespinboxitemdelegate.h"
#include "models/instrumentmodel.h"
#include "models/markertoolbarmodel.h"

#include <QFontMetrics>
#include <QHeaderView>

MarkersTable::MarkersTable(QWidget *parent)
    : QTableView(parent)
{
    setup();
}

void MarkersTable::setup()
{
    setObjectName("MarkersTable");
    horizontalHeader()->setObjectName("MarkersTableHeader");
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Widths are measured from sample texts, so they follow the font. This one serves the columns
    // that setModel does not size itself.
    horizontalHeader()->setDefaultSectionSize(fontMetrics().horizontalAdvance("-123.456789 dBm"));
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed);
    hide();
}

void MarkersTable::setModel(MarkerToolBarModel *model)
{
    if (!model)
        return;
    // The round trip ends by itself, because the selection model reports a row change only when
    // the row really differs.
    connect(model, &MarkerToolBarModel::setCurrentIndex, this,
            [this](const QModelIndex &index) { QAbstractItemView::setCurrentIndex(index); });
    connect(model, &MarkerToolBarModel::showTable, this, &QWidget::show);
    connect(model, &MarkerToolBarModel::hideTable, this, &QWidget::hide);

    // The view does not own a delegate set for a column, so the table is made its parent and
    // deletes it.
    auto *delegate = new DoubleSpinBoxItemDelegate(this);
    delegate->setEditorRange(minimumPosition, maximumPosition);
    connect(delegate, &DoubleSpinBoxItemDelegate::blockTableUpdates, model, &MarkerToolBarModel::onBlockTableUpdates);
    setItemDelegateForColumn(1, delegate);

    QTableView::setModel(model);

    // Must follow QTableView::setModel, which installs a new selection model; a connection made
    // earlier would not belong to it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, model, &MarkerToolBarModel::currentChanged);
    if (InstrumentModel *instrument = model->instrumentModel())
        connect(instrument, &InstrumentModel::activeChannelChanged, this, &QAbstractItemView::clearSelection);

    setColumnWidth(0, fontMetrics().horizontalAdvance("12345"));
    setColumnWidth(2, fontMetrics().horizontalAdvance("-123.34567 dBm"));
}

void MarkersTable::onXunitChanged(const QString &unit)
{
    // The cast gives null until setModel has installed the delegate, so a unit that arrives before
    // then is dropped.
    if (auto *delegate = qobject_cast<DoubleSpinBoxItemDelegate *>(itemDelegateForColumn(1)))
        delegate->setUnitType(unit);
}
