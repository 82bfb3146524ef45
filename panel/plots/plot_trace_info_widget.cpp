/*
 * Shows a plot's traces as a strip of coloured labels and, on a click, as a popup table. The
 * constructor builds the strip and an empty frame; setPlotModel() then adds the table and the
 * trace creator, which appendTraceInfo() needs to succeed. User actions and restored
 * configurations leave as requests by signal, and the results are entered through
 * appendTraceInfo(), removeTraceInfo() and updateTraceInfo(), which carry each change to the list
 * m_traces and the views. Labels are found by trace index or by placement, the number of their
 * cell counted row by row.
 */
#include "plots/plot_trace_info_widget.h"

#include "base/funchelpers.h"
#include "base/iconprovider.h"
#include "base/igridviewwidget.h"
#include "base/printablename.h"
#include "controls/colordialogitemdelegate.h"
#include "controls/comboboxitemdelegate.h"
#include "controls/pushbuttonitemdelegate.h"
#include "engine/instrumentmodel.h"
#include "engine/restarter.h"
#include "logger.h"
#include "panelsettingsutils.h"
#include "plots/annotatedplot.h"
#include "plots/itracelisthost.h"
#include "plots/plot_trace_info_table_model.h"
#include "plots/plotmodelinterface.h"
#include "plots/trace_creation_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Room kept free at the strip's right end and before a label counts as wide.
constexpr int previewMargin = 30;
constexpr int wideLabelMargin = 50;
// Added to the size hints of the table and the creator when adjustTableFrameSize() sizes the popup
// frame.
constexpr int frameWidthPadding = 6;
constexpr int frameHeightPadding = 12;
constexpr int frameTopGap = 9;

// Keys of a trace in the saved configuration. Reading passes over a key it doesn't know, so
// renaming one would quietly lose that value from configurations saved before.
const char *const keyTraceIndex = "TraceIndex";
const char *const keyParameterId = "ParameterId";
const char *const keyTraceColor = "TraceColor";

} // namespace

// ---- the record ----

PlotTraceInfoWidget::TraceInfo::TraceInfo(int index, const signalAnalyzer::ParameterInfo &info,
                                          const QColor &c, const signalAnalyzer::SubscriptionOrder &o)
    : traceIndex(index), paramInfo(info), paramId(QString::fromStdString(info.uniqueId())), color(c), order(o)
{
}

// The id is derived from the info, so both are replaced together; setting paramInfo alone would
// leave lookups by id on the old parameter.
void PlotTraceInfoWidget::TraceInfo::setParamInfo(const signalAnalyzer::ParameterInfo &info)
{
    paramInfo = info;
    paramId = QString::fromStdString(info.uniqueId());
}

bool PlotTraceInfoWidget::TraceInfo::isEmpty() const
{
    return traceIndex < 0 || paramInfo.isEmpty();
}

QString PlotTraceInfoWidget::TraceInfo::toString(bool brief) const
{
    if (brief)
        return QString("%1 %2").arg(satr(paramInfo.name()), satr(paramInfo.scale()));
    // The full form keys the trace in a stored configuration: the engine's own names, the same
    // in every language.
    return QString("TraceInfo(index %1, paramId %2, paramName %3, scaleName %4, color %5)")
        .arg(traceIndex)
        .arg(paramId, QString::fromStdString(paramInfo.name()), QString::fromStdString(paramInfo.scale()),
             color.name());
}

// The order and paramInfo are left out, so a record still equals its copy after the order was
// enabled or disabled. removeTraceInfo() finds the record to drop by this equality.
bool PlotTraceInfoWidget::TraceInfo::operator==(const TraceInfo &other) const
{
    return traceIndex == other.traceIndex && paramId == other.paramId && color == other.color;
}

QHash<QString, QVariant> PlotTraceInfoWidget::TraceInfo::serialize() const
{
    return {{keyTraceIndex, traceIndex}, {keyParameterId, paramId}, {keyTraceColor, color}};
}

// Only a trace index that can't be read as a number is refused. Other keys, known or not, return
// true. Of the parameter just the id comes back; paramInfo isn't stored.
bool PlotTraceInfoWidget::TraceInfo::deserializeValue(const QString &key, const QVariant &value)
{
    if (key == keyTraceIndex) {
        bool ok = false;
        traceIndex = value.toInt(&ok);
        return ok;
    }
    if (key == keyParameterId)
        paramId = value.toString();
    else if (key == keyTraceColor)
        color = value.value<QColor>();
    return true;
}

QString PlotTraceInfoWidget::TraceInfo::serializableObjectName() const
{
    return toString(false);
}

QString PlotTraceInfoWidget::TraceInfo::serializableClassName() const
{
    return "PlotTraceInfoWidget::TraceInfo";
}

// ---- construction ----

PlotTraceInfoWidget::PlotTraceInfoWidget(int rows, int columns, IGridViewWidget *gridWidget,
                                         AnnotatedPlot *plot)
    : QWidget(plot), m_rows(rows), m_columns(columns), m_plot(plot)
{
    setObjectName("PlotTraceInfoWidget");
    // Null when the grid widget has no host interface. Later uses test for that, and
    // serializableObjectName() then returns an empty string.
    m_gridWidget = dynamic_cast<ITraceListHost *>(gridWidget);
    if (m_gridWidget) {
        m_gridWidget->setPlotTraceInfoWidget(this);
    } else {
        Logger::instance().critical("GridWidget is not a trace list host, serialization is impossible",
                                    LOGGER_LOCATION);
    }

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_previewWidget = new QWidget(this);
    m_previewWidget->setObjectName("PlotTraceInfoWidget_previewWidget");
    // Presses on the strip reach eventFilter(), which opens and closes the table.
    m_previewWidget->installEventFilter(this);
    auto *previewLayout = new QVBoxLayout(m_previewWidget);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLabel = new QLabel(m_previewWidget);
    m_headerLabel->setAlignment(Qt::AlignCenter);
    m_headerLabel->hide();
    previewLayout->addWidget(m_headerLabel);
    m_labelsArea = new QWidget(m_previewWidget);
    m_labelsArea->setObjectName("PlotTraceInfoWidget_previewWidget");
    auto *columnsLayout = new QHBoxLayout(m_labelsArea);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    for (int c = 0; c < m_columns; ++c) {
        auto *column = new QVBoxLayout();
        column->setContentsMargins(0, 0, 0, 0);
        columnsLayout->addLayout(column);
        m_columnLayouts.append(column);
    }
    previewLayout->addWidget(m_labelsArea);
    m_mainLayout->addWidget(m_previewWidget);

    // A child of the plot and not of the strip, so the open table can reach beyond the strip's
    // area. It stays hidden until onSetInfoTableVisible() shows it.
    m_tableFrame = new QFrame(parentWidget());
    m_tableFrame->setFrameShape(QFrame::StyledPanel);
    auto *frameLayout = new QVBoxLayout(m_tableFrame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    m_tableFrame->hide();
}

PlotTraceInfoWidget::~PlotTraceInfoWidget()
{
    // A view with a parent is deleted by that parent. One that has none is released here, through
    // the event loop, after it has let go of its model.
    if (m_tableView && !m_tableView->parent()) {
        m_tableView->setModel(nullptr);
        m_tableView->deleteLater();
    }
}

void PlotTraceInfoWidget::setPlotModel(PlotModelInterface *model)
{
    m_plotModel = model;
    if (!model)
        return;
    // Needed although the host is the same: this call installs the event filter on the graph
    // frame, which the constructor doesn't do.
    setTraceListHost(m_gridWidget);
    // Built once, and only when there is a model, because setupTableModel() reads the instrument
    // from it.
    if (!m_tableModel)
        setupTableModel();
}

void PlotTraceInfoWidget::setupTableModel()
{
    m_tableView = new QTableView(m_tableFrame);
    // As the parent, the view owns the model and also gives it the font for measuring cells.
    m_tableModel = new PlotTraceInfoTableModel(m_plotModel, m_tableView);
    connect(m_tableModel, &PlotTraceInfoTableModel::traceRemovalRequested, this,
            &PlotTraceInfoWidget::removePlotTraceRequest);
    connect(m_tableModel, &PlotTraceInfoTableModel::traceUpdateRequested, this,
            &PlotTraceInfoWidget::traceUpdateRequested);
    connect(m_tableView->horizontalHeader(), &QHeaderView::sectionClicked, m_tableModel,
            &PlotTraceInfoTableModel::onSectionClicked);
    // The table model resets itself after an edit, and the new text may need a wider or narrower
    // frame.
    connect(m_tableModel, &QAbstractItemModel::modelReset, this, [this] { adjustTableFrameSize(false); });
    connect(m_tableModel, &PlotTraceInfoTableModel::setDriveWidgetStartButtonEnabled, this,
            &PlotTraceInfoWidget::setDriveWidgetStartButtonEnabled);

    m_tableView->setObjectName("PlotTraceInfoTableView");
    m_tableView->setModel(m_tableModel);
    m_tableView->horizontalHeader()->setObjectName("PlotTraceInfoTableViewTableHeader");
    m_tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The frame takes its width from the table's size hint, so the columns have room without a
    // horizontal bar.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With every trigger on, a cell opens its editor as soon as it becomes current, without a
    // double click.
    m_tableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_tableView->setMouseTracking(true);

    // A view doesn't take ownership of its delegates, so each one gets this widget as its parent.
    m_tableView->setItemDelegateForColumn(PlotTraceInfoTableModel::ParameterColumn,
                                          new ComboBoxItemDelegate(this));
    m_tableView->setItemDelegateForColumn(PlotTraceInfoTableModel::ScaleColumn,
                                          new ComboBoxItemDelegate(this));
    m_tableView->setItemDelegateForColumn(PlotTraceInfoTableModel::ColorColumn,
                                          new ColorDialogItemDelegate(this));
    auto *removeDelegate = new PushButtonItemDelegate(this);
    const QIcon closeIcon = IconProvider::instance()->getIcon("close_dimmed");
    removeDelegate->setIcon(closeIcon, closeIcon.actualSize(QSize(16, 16)));
    connect(removeDelegate, &PushButtonItemDelegate::buttonClickedAtRow, m_tableModel,
            &PlotTraceInfoTableModel::onRemoveTraceClicked);
    m_tableView->setItemDelegateForColumn(PlotTraceInfoTableModel::RemoveColumn, removeDelegate);
    m_tableFrame->layout()->addWidget(m_tableView);
    // Spare height goes to the table and not to the creator below it.
    static_cast<QVBoxLayout *>(m_tableFrame->layout())->setStretchFactor(m_tableView, 1);
    m_tableView->hide();

    InstrumentModel *instrument = m_plotModel->instrumentModel();
    m_traceCreator =
        new TraceCreationWidget(m_plot ? m_plot->maxPlotTraceCount() : 0, this,
                                instrument ? instrument->paramsScaleController() : nullptr, m_tableFrame);
    connect(m_traceCreator, &TraceCreationWidget::traceAppendRequested, this,
            &PlotTraceInfoWidget::onTraceAppendRequested);
    connect(m_traceCreator, &TraceCreationWidget::tracesDistributed, this,
            &PlotTraceInfoWidget::onTracesDistributed);
    m_tableFrame->layout()->addWidget(m_traceCreator);
    m_traceCreator->hide();
    // Until this call the table model has no source of names and scales: data() returns nothing
    // for a cell's text and setData() refuses edits.
    m_tableModel->setTraceCreator(m_traceCreator);
}

// Moves the strip to another host and returns the previous one. Given the present host, it takes
// the filter off the frame and puts it back, so events don't arrive twice.
ITraceListHost *PlotTraceInfoWidget::setTraceListHost(ITraceListHost *host)
{
    ITraceListHost *old = m_gridWidget;
    if (old && old->graphFrame()) {
        // A host that already points to another trace list keeps it.
        if (old->plotTraceInfoWidget() == this)
            old->setPlotTraceInfoWidget(nullptr);
        old->graphFrame()->removeEventFilter(this);
    }
    m_gridWidget = host;
    if (m_gridWidget && m_gridWidget->graphFrame()) {
        m_gridWidget->graphFrame()->installEventFilter(this);
        m_gridWidget->setPlotTraceInfoWidget(this);
        updatePreviewAreaWidth();
    }
    return old;
}

// For a host that swaps its frame: the filter has to move along, or the strip would no longer
// follow the frame's size.
void PlotTraceInfoWidget::gridWidgetFrameChanged(QWidget *oldFrame, QWidget *newFrame)
{
    if (oldFrame)
        oldFrame->removeEventFilter(this);
    if (newFrame)
        newFrame->installEventFilter(this);
}

// ---- records ----

QString PlotTraceInfoWidget::labelText(const TraceInfo &info) const
{
    return QString("<font color=\"%1\">%2</font>").arg(info.color.name(), info.toString(true));
}

bool PlotTraceInfoWidget::appendTraceInfo(TraceInfo &&info)
{
    // Duplicates and empty records are turned away before anything is changed.
    if (containsTraceInfo(info.traceIndex)) {
        Logger::instance().warning(QString("TraceInfo already exists for index %1").arg(info.traceIndex),
                                   LOGGER_LOCATION);
        return false;
    }
    if (info.isEmpty()) {
        Logger::instance().critical("TraceInfo is empty", LOGGER_LOCATION);
        return false;
    }
    // A full strip doesn't refuse the trace, which still goes into the table and the list, just
    // without a label. The call has to come before m_traces grows, because the capacity test
    // counts the traces already held.
    if (!appendTraceInfoPreview(info))
        Logger::instance().info("Can't add trace info preview record: visible area is full", LOGGER_LOCATION);
    if (!m_tableModel) {
        Logger::instance().critical("InfoModel is nullptr", LOGGER_LOCATION);
        Logger::instance().critical(QString("Not managed to append %1 to table").arg(info.toString(false)),
                                    LOGGER_LOCATION);
        return false;
    }
    m_tableModel->appendTraceInfo(info);
    if (m_traceCreator) {
        m_traceCreator->traceAppended(info);
        setTraceCreatorVisible(true);
    }
    if (info.order.isEmpty()) {
        Logger::instance().critical("Order is empty!", LOGGER_LOCATION);
    } else if (!info.order.isEnabled() && m_gridWidget) {
        // A trace added while its page is inactive stays disabled.
        info.order.setEnabled(m_gridWidget->graphActive());
    }
    // Moved only now, since the table, the creator and the order above still need the record.
    m_traces.append(std::move(info));
    // A shown header means that the strip was empty or the table is open. With the table closed,
    // the empty text takes the header away and brings the labels back.
    if (!m_headerLabel->isHidden())
        updatePreviewHeader(!m_tableFrame->isHidden() ? tr("Hide preview table") : QString());
    adjustTableFrameSize(false);
    return true;
}

void PlotTraceInfoWidget::updatePreviewAreaWidth()
{
    if (!m_gridWidget || !m_gridWidget->graphFrame())
        return;
    // From the strip's left edge to 30 short of the frame's right edge: a frame 800 wide with the
    // strip at x 10 leaves 760.
    m_previewAreaWidth = m_gridWidget->graphFrame()->width() - pos().x() - previewMargin;
}

bool PlotTraceInfoWidget::appendTraceInfoPreview(const TraceInfo &info)
{
    // With 2 rows and 3 columns the seventh trace gets no label, as six are held by then.
    if (m_traces.size() >= m_rows * m_columns) {
        Logger::instance().info(
            QString("%1 wasn't appended to preview area because it's full").arg(info.toString(false)),
            LOGGER_LOCATION);
        return false;
    }
    updatePreviewAreaWidth();
    const QFontMetrics metrics(parentWidget() ? parentWidget()->font() : font());
    // An estimate made before the column is known, as if the new text came beside all the present
    // labels. With an area of 760, the label counts as wide from 710 on.
    const int needed = m_labelsArea->sizeHint().width() + metrics.boundingRect(info.toString(true)).width();
    const bool wide = needed >= m_previewAreaWidth - wideLabelMargin;

    int chosen = 0;
    if (!wide) {
        // The column with the fewest labels is taken, the leftmost on a tie: counts of 2, 1 and 1
        // give column 1.
        for (int c = 1; c < m_columnLayouts.size(); ++c) {
            if (m_columnLayouts[c]->count() < m_columnLayouts[chosen]->count())
                chosen = c;
        }
    } else {
        for (int c = 1; c < m_columnLayouts.size(); ++c) {
            // Width is short here, so labels are stacked on the left. The choice moves right only
            // if the chosen column is full or at least two labels longer than the next one: with 4
            // rows, counts of 2 and 1 keep column 0, while 3 and 1 give column 1.
            const int held = m_columnLayouts[chosen]->count();
            if (held >= m_rows || held >= m_columnLayouts[c]->count() + 2)
                chosen = c;
        }
    }
    auto *label = new QLabel(labelText(info), this);
    label->setContentsMargins(0, 0, 0, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::RichText);
    // The label carries its own data: addLabelToColumn() reads the index back from it, also when
    // labels are laid out anew, and the name, free of colour markup, is the sort key for that.
    label->setProperty(traceIndexProperty, info.traceIndex);
    label->setProperty(paramNameProperty, info.toString(true));
    return addLabelToColumn(m_columnLayouts.value(chosen), label);
}

bool PlotTraceInfoWidget::addLabelToColumn(QVBoxLayout *column, QLabel *label)
{
    if (!funcHelpers::checkObjectNotNull(column, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(label, LOGGER_LOCATION))
        return false;
    column->addWidget(label);
    label->show();
    m_labelsByTrace.insert(label->property(traceIndexProperty).toInt(), label);
    // The row is the label's position in its column, so this has to follow addWidget(). With 3
    // columns, the second label of column 2 gets 3 * 1 + 2 = 5.
    const int placement = m_columns * (column->count() - 1) + m_columnLayouts.indexOf(column);
    m_labelsByPlacement.insert(placement, label);
    label->setProperty(placementProperty, placement);
    return true;
}

bool PlotTraceInfoWidget::removeTraceInfoPreview(const TraceInfo &info)
{
    QLabel *label = m_labelsByTrace.value(info.traceIndex);
    if (!label) {
        Logger::instance().critical(QString("Not found preview label for %1").arg(info.toString(false)),
                                    LOGGER_LOCATION);
        return false;
    }
    QVBoxLayout *holder = nullptr;
    for (QVBoxLayout *column : qAsConst(m_columnLayouts)) {
        if (column->indexOf(label) >= 0)
            holder = column;
    }
    if (!holder) {
        Logger::instance().critical(QString("Not found layout for %1").arg(info.toString(false)),
                                    LOGGER_LOCATION);
        return false;
    }
    holder->removeWidget(label);
    // The label leaves both maps before it is deleted, so neither lookup returns it any more; its
    // placement is the one addLabelToColumn() stored on it.
    m_labelsByTrace.remove(info.traceIndex);
    m_labelsByPlacement.remove(label->property(placementProperty).toInt());
    label->deleteLater();
    return true;
}

// Takes a trace out of the strip, the creator and the list. The table's row isn't touched here:
// the table model drops it before it sends its removal request.
void PlotTraceInfoWidget::removeTraceInfo(int traceIndex)
{
    // A copy, because a reference would point into m_traces while removeAll() takes out that very
    // element.
    const TraceInfo info = getTraceInfo(traceIndex);
    if (info.isEmpty()) {
        Logger::instance().warning(QString("TraceInfo not found for index %1").arg(traceIndex),
                                   LOGGER_LOCATION);
    } else {
        if (!removeTraceInfoPreview(info))
            Logger::instance().critical(
                QString("Failed to remove preview label for %1").arg(info.toString(false)), LOGGER_LOCATION);
        if (m_traceCreator)
            m_traceCreator->traceRemoved(info);
        m_traces.removeAll(info);
        // An index has become free, so the creator may have something to offer again.
        setTraceCreatorVisible(true);
    }
    if (m_traces.isEmpty())
        updatePreviewHeader(tr("No traces appended"));
    adjustTableFrameSize(false);
}

bool PlotTraceInfoWidget::updateTraceInfo(int traceIndex, TraceInfo &&info)
{
    if (info.isEmpty()) {
        Logger::instance().critical("New TraceInfo is empty", LOGGER_LOCATION);
        return false;
    }
    auto it = std::find_if(m_traces.begin(), m_traces.end(),
                           [traceIndex](const TraceInfo &t) { return t.traceIndex == traceIndex; });
    if (it == m_traces.end()) {
        Logger::instance().critical("Old TraceInfo ain't found", LOGGER_LOCATION);
        return false;
    }
    // A trace that found no room in the strip has no label, and just this step is skipped for it.
    if (QLabel *label = m_labelsByTrace.value(traceIndex)) {
        label->setText(labelText(info));
        // The redistribution sorts by what the label shows.
        label->setProperty(paramNameProperty, info.toString(true));
    }
    // The creator needs the old id, which is still in the list, as well as the new one. The stored
    // record is therefore overwritten last, by a move after which info must not be read.
    if (m_traceCreator)
        m_traceCreator->traceUpdated(it->paramId, info.paramId);
    // The table takes this only if the edit began there under the same trace index; otherwise it
    // logs and keeps its row.
    if (m_tableModel)
        m_tableModel->updateTraceInfo(info);
    *it = std::move(info);
    return true;
}

// Returns a reference into m_traces, so it holds only until the list changes. A miss gives a
// default record, which callers tell by isEmpty().
PlotTraceInfoWidget::TraceInfo &PlotTraceInfoWidget::getTraceInfo(int traceIndex)
{
    for (TraceInfo &info : m_traces) {
        if (info.traceIndex == traceIndex)
            return info;
    }
    // Emptied each time, so that a caller's write never reaches a later lookup.
    m_emptyByIndex = TraceInfo();
    return m_emptyByIndex;
}

PlotTraceInfoWidget::TraceInfo PlotTraceInfoWidget::getTraceInfo(int traceIndex) const
{
    for (const TraceInfo &info : m_traces) {
        if (info.traceIndex == traceIndex)
            return info;
    }
    return TraceInfo();
}

PlotTraceInfoWidget::TraceInfo &PlotTraceInfoWidget::getTraceInfo(const QString &paramId)
{
    for (TraceInfo &info : m_traces) {
        if (info.paramId == paramId)
            return info;
    }
    // Kept apart from m_emptyByIndex, so a miss by id doesn't overwrite the record handed out for
    // a miss by index.
    m_emptyById = TraceInfo();
    return m_emptyById;
}

PlotTraceInfoWidget::TraceInfo PlotTraceInfoWidget::getTraceInfo(const QString &paramId) const
{
    for (const TraceInfo &info : m_traces) {
        if (info.paramId == paramId)
            return info;
    }
    return TraceInfo();
}

bool PlotTraceInfoWidget::containsTraceInfo(int traceIndex) const
{
    return std::any_of(m_traces.cbegin(), m_traces.cend(), [traceIndex](const TraceInfo &t) {
        return t.traceIndex == traceIndex && !t.isEmpty();
    });
}

bool PlotTraceInfoWidget::isEmpty() const
{
    return m_traces.isEmpty();
}

// QColor compares the colour spec too, so the same shade given once as RGB and once as HSV counts
// as two colours.
bool PlotTraceInfoWidget::checkTraceColorExists(const QColor &color) const
{
    return std::any_of(m_traces.cbegin(), m_traces.cend(),
                       [&color](const TraceInfo &t) { return t.color == color; });
}

QLabel *PlotTraceInfoWidget::previewLabel(int traceIndex) const
{
    return m_labelsByTrace.value(traceIndex);
}

int PlotTraceInfoWidget::previewColumn(int traceIndex) const
{
    QLabel *label = m_labelsByTrace.value(traceIndex);
    // The label is part of the loop condition, so a trace without one goes straight to -1.
    for (int c = 0; label && c < m_columnLayouts.size(); ++c) {
        if (m_columnLayouts[c]->indexOf(label) >= 0)
            return c;
    }
    return -1;
}

// Switches only the subscriptions; records and labels stay as they are. An order that isn't OK is
// logged and skipped, and the others are still switched.
void PlotTraceInfoWidget::setActive(bool active)
{
    for (TraceInfo &info : m_traces) {
        if (info.order.isOk())
            info.order.setEnabled(active);
        else
            Logger::instance().warning(QString("Order ain't OK for trace %1").arg(info.paramId),
                                       LOGGER_LOCATION);
    }
}

// ---- header, table frame, creator ----

QString PlotTraceInfoWidget::headerText() const
{
    return m_headerLabel->text();
}

bool PlotTraceInfoWidget::labelsAreaVisible() const
{
    // Asks whether the area would show if this widget did, so the answer doesn't depend on the
    // window being open.
    return m_labelsArea->isVisibleTo(this);
}

// Header and labels take turns: a text shows the header and hides the labels, and an empty text
// does the reverse.
void PlotTraceInfoWidget::updatePreviewHeader(const QString &text)
{
    m_headerLabel->setText(text);
    m_headerLabel->setVisible(!text.isEmpty());
    m_labelsArea->setVisible(text.isEmpty());
}

bool PlotTraceInfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The new state is the opposite of the present one, so each press opens or closes the table.
    // isHidden() reads the frame's own flag, whether or not the plot is on screen.
    if (watched == m_previewWidget && event->type() == QEvent::MouseButtonPress)
        onSetInfoTableVisible(m_tableFrame->isHidden());
    else if (m_gridWidget && watched == m_gridWidget->graphFrame() && event->type() == QEvent::Resize) {
        redistributePreviewLabels();
        adjustTableFrameSize(false);
    }
    // The events are only watched here: the base class's answer lets them go on to the strip or
    // the frame.
    return QWidget::eventFilter(watched, event);
}

void PlotTraceInfoWidget::onSetInfoTableVisible(bool visible)
{
    if (!funcHelpers::checkObjectNotNull(m_tableFrame, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(m_tableView, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(m_traceCreator, LOGGER_LOCATION) ||
        !funcHelpers::checkObjectNotNull(m_plot, LOGGER_LOCATION))
        return;
    if (visible)
        updatePreviewHeader(tr("Hide preview table"));
    else
        updatePreviewHeader(m_traces.isEmpty() ? tr("No traces appended") : QString());
    // Lets the layouts take in the header change before the frame is placed by this widget's
    // geometry.
    QCoreApplication::processEvents();
    // Forced when opening, because the frame is still hidden at this point and would otherwise be
    // skipped.
    adjustTableFrameSize(visible);
    m_tableFrame->setVisible(visible);
    m_tableView->setVisible(visible);
    m_traceCreator->hideUnfoldedWidget();
    setTraceCreatorVisible(visible);
}

void PlotTraceInfoWidget::adjustTableFrameSize(bool force)
{
    if (!m_tableFrame || !m_tableView || !m_traceCreator)
        return;
    if (!force && m_tableFrame->isHidden())
        return;
    m_tableView->resizeColumnsToContents();
    const int width = m_tableView->sizeHint().width() + frameWidthPadding;
    const int height =
        std::max(m_tableView->sizeHint().height() + m_traceCreator->sizeHint().height() + frameHeightPadding,
                 minimumFrameHeight);
    // The frame has the same parent as this widget, so geometry() needs no mapping. The y part is
    // negative, and subtracting it moves the frame down: with the corner at (500, 0), a width of
    // 300 and a header 20 high it goes to (200, 29).
    m_tableFrame->move(geometry().topRight() -
                       QPoint(width, -m_headerLabel->sizeHint().height() - frameTopGap));
    m_tableFrame->resize(width, height);
}

void PlotTraceInfoWidget::setTraceCreatorVisible(bool visible)
{
    if (!m_traceCreator)
        return;
    // A wish to show the creator counts only while a parameter is left to add and the plot has a
    // free index.
    const bool offers =
        !m_traceCreator->availableParamsIds().isEmpty() && m_plot && m_plot->availableTraceIndex() >= 0;
    m_traceCreator->setVisible(visible && offers);
}

void PlotTraceInfoWidget::onTraceAppendRequested(const QString &paramId)
{
    if (!m_plot)
        return;
    if (m_plot->availableTraceIndex() < 0) {
        Logger::instance().warning("Can't append trace, the plot is full", LOGGER_LOCATION);
        return;
    }
    {
        // The inner block ends the restarter's life right after the request, before the columns
        // are resized.
        Restarter restarter(m_plotModel ? m_plotModel->instrumentModel() : nullptr);
        // The invalid colour says that none has been chosen here.
        emit addPlotTraceRequest(m_plot->availableTraceIndex(), paramId, QColor());
    }
    if (m_tableView)
        m_tableView->resizeColumnsToContents();
}

void PlotTraceInfoWidget::onTracesDistributed()
{
    adjustTableFrameSize(false);
}

// ---- redistribution ----

void PlotTraceInfoWidget::redistributePreviewLabels()
{
    // Nothing moves until a plan is complete. Rows are first filled up to the width limit, the
    // labels left over then take free places, and the plan is applied only if it differs from the
    // present layout and holds every label.
    if (m_labelsByPlacement.isEmpty())
        return;
    updatePreviewAreaWidth();
    const int limit = m_previewAreaWidth - wideLabelMargin;
    QList<QLabel *> labels = m_labelsByTrace.values();
    // Sorted by text, because the hash returns its values in no fixed order.
    std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) {
        return a->property(paramNameProperty).toString() < b->property(paramNameProperty).toString();
    });

    QHash<int, QLabel *> planned;
    int next = 0;
    for (int row = 0; row < m_rows && next < labels.size(); ++row) {
        int used = 0;
        for (int column = 0; column < m_columns && next < labels.size(); ++column) {
            const int width = labels[next]->sizeHint().width();
            // A label that doesn't fit starts the next row. With a limit of 710, labels 300 wide
            // go two to a row, since a third would reach 900. A label as wide as the limit fits no
            // row and is left, with those after it, to the loop below.
            if (used + width >= limit)
                break;
            planned.insert(m_columns * row + column, labels[next++]);
            used += width;
        }
    }
    // Labels still left go one per row in turn, each to the row's leftmost free place.
    while (next < labels.size()) {
        bool placed = false;
        for (int row = 0; row < m_rows && next < labels.size(); ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const int placement = m_columns * row + column;
                if (!planned.contains(placement)) {
                    planned.insert(placement, labels[next++]);
                    placed = true;
                    break;
                }
            }
        }
        // A round without a free place means that the grid is full; the loop would not end without
        // this stop.
        if (!placed)
            break;
    }
    if (planned == m_labelsByPlacement)
        return;
    // Checked before anything is cleared, so the old layout stays when the plan lacks a label.
    if (planned.size() != m_labelsByTrace.size()) {
        Logger::instance().critical("Preview labels distribution error", LOGGER_LOCATION);
        return;
    }
    // Only the placements are rebuilt. The entries by trace index remain valid, and
    // addLabelToColumn() writes the same ones again.
    m_labelsByPlacement.clear();
    for (QVBoxLayout *column : qAsConst(m_columnLayouts))
        PanelSettingsUtils::clearLayout(column);
    // Rows run inside columns because each column layout takes its labels from top to bottom.
    for (int column = 0; column < m_columns; ++column) {
        for (int row = 0; row < m_rows; ++row) {
            if (QLabel *label = planned.value(m_columns * row + column))
                addLabelToColumn(m_columnLayouts[column], label);
        }
    }
}

// ---- persistence ----

QHash<QString, QVariant> PlotTraceInfoWidget::serialize() const
{
    QHash<QString, QVariant> hash;
    for (const TraceInfo &info : m_traces) {
        const QHash<QString, QVariant> record = info.serialize();
        // The full text contains the trace index, so two traces of one parameter get separate
        // keys.
        if (!record.isEmpty())
            hash.insert(info.toString(false), record);
    }
    return hash;
}

// The saved entry is named after the place in the grid, and tryDeserialize() looks it up under the
// same name.
QString PlotTraceInfoWidget::serializableObjectName() const
{
    if (!funcHelpers::checkObjectNotNull(m_gridWidget, LOGGER_LOCATION))
        return QString();
    return m_gridWidget->graphPlaceName();
}

QString PlotTraceInfoWidget::serializableClassName() const
{
    return "PlotTraceInfoWidget";
}

// Adds no trace itself but asks for one with the saved id and colour. The saved index isn't
// reused: the request carries the plot's free index, or -1 without a plot.
bool PlotTraceInfoWidget::deserializeValue(const QString &key, const QVariant &value)
{
    const QHash<QString, QVariant> hash = value.toHash();
    if (key.isEmpty() || hash.isEmpty())
        return false;
    TraceInfo info;
    if (!info.deserialize(hash))
        return false;
    emit addPlotTraceRequest(m_plot ? m_plot->availableTraceIndex() : -1, info.paramId, info.color);
    return true;
}

bool PlotTraceInfoWidget::tryDeserialize()
{
    if (!m_plotModel || !m_plotModel->instrumentModel()) {
        Logger::instance().warning("PlotModel is nullptr", LOGGER_LOCATION);
        return false;
    }
    const QHash<QString, QVariant> entry = m_plotModel->instrumentModel()
                                               ->deserializedTraceInfosCollection()
                                               .value(serializableObjectName())
                                               .toHash();
    // False also when nothing was saved for this place, so the result alone doesn't tell a failure
    // from a fresh start.
    if (entry.isEmpty())
        return false;
    // The saved order of the traces, not the hash's: restored traces take the lowest
    // free indexes in the order in which they were saved.
    QList<QPair<int, QString>> order;
    for (auto it = entry.cbegin(); it != entry.cend(); ++it) {
        bool ok = false;
        const int index = it.value().toHash().value(keyTraceIndex).toInt(&ok);
        // An unreadable index goes last: the readable ones are requested before it refuses.
        order.append({ok ? index : std::numeric_limits<int>::max(), it.key()});
    }
    // Pairs compare by index first and by key second: saved indexes 4, 0 and 2 are requested as 0,
    // 2, 4 and, if an empty plot grants them all, become 0, 1, 2.
    std::sort(order.begin(), order.end());
    for (const auto &item : qAsConst(order)) {
        // A full graph takes no more: the reader of the configuration named the rest.
        if (m_plot && m_plot->availableTraceIndex() < 0)
            break;
        // The first failure ends the restoring, and the requests sent before it are not taken
        // back.
        if (!deserializeValue(item.second, entry.value(item.second))) {
            Logger::instance().critical(
                QString(
                    "Deserialization error (object: %1, class: %2): not managed to deserialize parameter: %3")
                    .arg(serializableObjectName(), serializableClassName(), printableName(item.second)),
                LOGGER_LOCATION);
            Logger::instance().warning(
                QString("Not managed to properly deserialize %1").arg(serializableObjectName()),
                LOGGER_LOCATION);
            return false;
        }
    }
    // Also reached when the plot filled up before the last saved trace.
    return true;
}
