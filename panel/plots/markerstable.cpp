#include "plots/markerstable.h"

#include "base/unitscale.h"
#include "controls/doublespinboxitemdelegate.h"
#include "engine/instrumentmodel.h"
#include "plots/markertoolbarmodel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// The model pads its readings so that a column of them lines up; in this narrow table the
// padding would only push the numbers out of their cells.
QString trimmedReading(const QVariant &value)
{
    return value.toString().trimmed();
}

class ReadingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return trimmedReading(value);
    }
};

class PositionDelegate : public DoubleSpinBoxItemDelegate
{
public:
    using DoubleSpinBoxItemDelegate::DoubleSpinBoxItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return trimmedReading(value);
    }

protected:
    // A delta marker's offset lies on either side of its reference.
    std::pair<double, double> editorRange(const QModelIndex &index) const override
    {
        const auto *markers = qobject_cast<const MarkerToolBarModel *>(index.model());
        if (markers && markers->isDeltaRow(index.row()))
            return {-MarkersTable::maximumPosition, MarkersTable::maximumPosition};
        return DoubleSpinBoxItemDelegate::editorRange(index);
    }
};

} // namespace

MarkersTable::MarkersTable(QWidget *parent) : QTableView(parent)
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
    setItemDelegate(new ReadingDelegate(this));
    sizeColumns();
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Its columns never shrink, so neither may the table beside a plot that wants room.
    setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    hide();
}

void MarkersTable::setModel(MarkerToolBarModel *model)
{
    if (!model)
        return;
    connect(model, &MarkerToolBarModel::setCurrentIndex, this,
            [this](const QModelIndex &index) { QAbstractItemView::setCurrentIndex(index); });
    connect(model, &MarkerToolBarModel::showTable, this, &QWidget::show);
    connect(model, &MarkerToolBarModel::hideTable, this, &QWidget::hide);
    // Told once the editor has closed: the focus going back to the table would hide it.
    connect(model, &MarkerToolBarModel::positionRefused, this, &MarkersTable::tellRefusal,
            Qt::QueuedConnection);

    auto *delegate = new PositionDelegate(this);
    delegate->setEditorRange(minimumPosition, maximumPosition);
    connect(delegate, &DoubleSpinBoxItemDelegate::blockTableUpdates, model,
            &MarkerToolBarModel::onBlockTableUpdates);
    connect(delegate, &DoubleSpinBoxItemDelegate::entryRefused, this, &MarkersTable::tellRefusal,
            Qt::QueuedConnection);
    setItemDelegateForColumn(1, delegate);

    QTableView::setModel(model);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            &MarkerToolBarModel::currentChanged);
    if (InstrumentModel *instrument = model->instrumentModel())
        connect(instrument, &InstrumentModel::activeChannelChanged, this, &QAbstractItemView::clearSelection);
    // Only the rows that changed are measured: measuring every row at each one inserted made a
    // long list's restore take time growing with the square of its length.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                fitReadings(topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { fitReadings(first, last); });
    sizeColumns();
}

void MarkersTable::tellRefusal(const QString &message)
{
    const QRect cell = visualRect(currentIndex());
    QToolTip::showText(viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint()), message,
                       viewport());
}

void MarkersTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // The theme's style sheet gives the table its font only when it is polished.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        sizeColumns();
}

void MarkersTable::sizeColumns()
{
    // Wide enough for a long reading of the plot's units, as the cells show it.
    const QString frequency = UnitScale(UnitHertz, 3).formatValue(-123.456e6).trimmed();
    const QString level = UnitScale(UnitDbm, 3).formatValue(-123.456).trimmed();
    horizontalHeader()->setDefaultSectionSize(textWidth(frequency));
    if (!model())
        return;
    setColumnWidth(0, textWidth("12345"));
    setColumnWidth(2, textWidth(level));
    fitReadings(0, model()->rowCount() - 1);
    // The table sizes itself to its columns; its layout must ask again.
    updateGeometry();
}

// A reading longer than its column (a unit such as "dBc/Hz") widens the column; columns
// never narrow while the table shows readings, so that they do not jitter from tick to tick.
void MarkersTable::fitReadings(int first, int last)
{
    QAbstractItemModel *readings = model();
    if (!readings)
        return;
    first = std::max(first, 0);
    last = std::min(last, readings->rowCount() - 1);
    bool widened = false;
    for (int column = 1; column < readings->columnCount(); ++column) {
        int widest = columnWidth(column);
        for (int row = first; row <= last; ++row) {
            const QString text = trimmedReading(readings->index(row, column).data());
            widest = std::max(widest, textWidth(text));
        }
        if (widest > columnWidth(column)) {
            setColumnWidth(column, widest);
            widened = true;
        }
    }
    if (widened)
        updateGeometry();
}

// The width of a column that shows the text whole in the current font, the cell's text
// margins included (and a pixel for the cell's rounding of a fractional text width).
int MarkersTable::textWidth(const QString &text) const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 1;
}

void MarkersTable::onXunitChanged(const QString &unit)
{
    if (auto *delegate = qobject_cast<DoubleSpinBoxItemDelegate *>(itemDelegateForColumn(1)))
        delegate->setUnitType(unit);
}
