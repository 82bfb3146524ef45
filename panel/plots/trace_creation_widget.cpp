/*
 * Turns the set of parameters on offer into rows from which traces are requested.
 * setAvailableParameters() takes the offer; the preview frame lets the operator choose a number,
 * and onAddTracesClicked() swaps it for the frame of rows and spreads that many ids over them. A
 * row's plus button ends in traceAppendRequested(); the outcome comes back through
 * traceAppended(), traceRemoved() or traceUpdated(), which recompute the offer.
 */
#include "plots/trace_creation_widget.h"

#include "base/funchelpers.h"
#include "engine/parameterscalecontroller.h"
#include "logger.h"
#include "panelsettingsutils.h"
#include "plots/trace_creation_unfolded_widget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QRegExp>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

TraceCreationWidget::TraceCreationWidget(int maxTraces, PlotTraceInfoWidget *traceList,
                                         ParameterScaleController *controller, QWidget *parent)
    : QWidget(parent), m_maxTraces(maxTraces), m_traceList(traceList), m_controller(controller)
{
    if (m_controller)
        connect(m_controller, &ParameterScaleController::scaledParamsChanged, this,
                &TraceCreationWidget::onScaledParamsChanged);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_previewFrame = new QWidget(this);
    auto *previewLayout = new QHBoxLayout(m_previewFrame);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_addButton = new QPushButton(QIcon("://icons/plus_sign.svg"), QString(), m_previewFrame);
    m_addButton->setToolTip(tr("Click to add parameter traces"));
    connect(m_addButton, &QPushButton::clicked, this, &TraceCreationWidget::onAddTracesClicked);
    previewLayout->addWidget(m_addButton, 1);
    m_numberCombo = new QComboBox(m_previewFrame);
    m_numberCombo->setMinimumHeight(m_addButton->sizeHint().height());
    m_numberCombo->setToolTip(tr("Number of traces to add"));
    fillNumTracesComboBox();
    previewLayout->addWidget(m_numberCombo, 1);
    m_mainLayout->addWidget(m_previewFrame, 0);

    m_unfoldedFrame = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_unfoldedFrame);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_unfoldedFrame, 1);
    m_unfoldedFrame->hide();

    // Rows are built up front with no id, which leaves them hidden; later calls reuse them. This
    // needs m_rowsLayout, so it comes last.
    for (int row = 0; row < m_maxTraces; ++row)
        setupUnfoldedWidget(row, QString(), QStringList());
}

TraceCreationWidget::~TraceCreationWidget()
{
    PanelSettingsUtils::clearLayout(m_rowsLayout);
    for (TraceCreationUnfoldedWidget *row : qAsConst(m_rows)) {
        if (!row->parent())
            row->deleteLater();
    }
    m_rows.clear();
}

QStringList TraceCreationWidget::sorted(const QSet<QString> &set, int order)
{
    // A QSet has no fixed order, so an unsorted list may differ between runs. Sorting compares
    // characters, not numbers: "P10" comes before "P2".
    QStringList list = set.values();
    if (order == Ascending)
        std::sort(list.begin(), list.end(), std::less<QString>());
    else if (order == Descending)
        std::sort(list.begin(), list.end(), std::greater<QString>());
    return list;
}

void TraceCreationWidget::setAvailableParameters(const QSet<QString> &ids, bool force)
{
    m_offeredIds = ids;
    m_offeredNames.clear();
    if (m_controller) {
        for (const QString &id : ids)
            m_offeredNames.insert(m_controller->getParamName(id));
    }
    showPreviewFrame();
    // isVisibleTo() tells whether the frame would show along with this widget, so it works while
    // the panel itself is hidden. Without force, rows already shown keep their ids once two or
    // more traces are appended.
    if (m_unfoldedFrame->isVisibleTo(this) && (m_appendedIds.size() <= 1 || force))
        onAddTracesClicked();
}

QStringList TraceCreationWidget::availableParamsNamesList(int order) const
{
    return sorted(m_offeredNames, order);
}

QSet<QString> TraceCreationWidget::availableParamsScales(const QString &name, bool force) const
{
    if (!m_controller) {
        Logger::instance().warning("ScaleController is nullptr", LOGGER_LOCATION);
        return {};
    }
    return m_controller->getAvailableScales(name, m_appendedIds, force);
}

QStringList TraceCreationWidget::availableParamsScalesList(const QString &name, bool force, int order) const
{
    return sorted(availableParamsScales(name, force), order);
}

void TraceCreationWidget::recomputeOffer()
{
    setAvailableParameters(
        m_controller ? m_controller->filterAvailableParams(m_appendedIds) : QSet<QString>(), true);
}

// A repeated report changes nothing: the offer is not recomputed and the rows keep their choices.
void TraceCreationWidget::traceAppended(const PlotTraceInfoWidget::TraceInfo &info)
{
    if (m_appendedIds.contains(info.paramId)) {
        Logger::instance().warning(QString("ParamId already appended - %1").arg(info.paramId),
                                   LOGGER_LOCATION);
        return;
    }
    m_appendedIds.insert(info.paramId);
    recomputeOffer();
}

void TraceCreationWidget::traceRemoved(const PlotTraceInfoWidget::TraceInfo &info)
{
    if (!m_appendedIds.contains(info.paramId)) {
        Logger::instance().warning(QString("ParamId already removed - %1").arg(info.paramId),
                                   LOGGER_LOCATION);
        return;
    }
    m_appendedIds.remove(info.paramId);
    recomputeOffer();
}

// Recomputes the offer once for the exchange; a removal and an append reported separately would
// redistribute the rows twice.
void TraceCreationWidget::traceUpdated(const QString &oldParamId, const QString &newParamId)
{
    m_appendedIds.remove(oldParamId);
    m_appendedIds.insert(newParamId);
    recomputeOffer();
}

void TraceCreationWidget::hideUnfoldedWidget()
{
    // Hidden first, because showPreviewFrame() does nothing while the rows are shown.
    // m_unfoldedIds is kept, so those ids are considered first next time if still offered.
    m_unfoldedFrame->hide();
    showPreviewFrame();
}

void TraceCreationWidget::onScaledParamsChanged()
{
    if (m_controller)
        setAvailableParameters(m_controller->scaledParamsIds(), true);
}

void TraceCreationWidget::showPreviewFrame()
{
    if (m_unfoldedFrame->isVisibleTo(this))
        return;
    fillNumTracesComboBox();
    m_previewFrame->setVisible(!m_offeredIds.isEmpty());
}

void TraceCreationWidget::fillNumTracesComboBox()
{
    if (m_offeredIds.isEmpty()) {
        m_numberCombo->clear();
        return;
    }
    // With 8 traces at most, 6 appended, 20 offered and 4 rows at once, n becomes 2 and the combo
    // lists 1 and 2.
    int n = m_maxTraces - m_appendedIds.size();
    n = std::min(n, static_cast<int>(m_offeredIds.size()));
    n = std::min(n, m_maxRowsAtOnce);
    // A full plot keeps the last entries.
    if (m_numberCombo->count() == n || n <= 0)
        return;
    m_numberCombo->clear();
    for (int i = 1; i <= n; ++i)
        m_numberCombo->addItem(QString::number(i));
    // The default is capped by n: a default of 3 with n = 2 selects index 1, the entry 2. An
    // unchanged n has returned earlier, so the operator's choice stays.
    m_numberCombo->setCurrentIndex(n < m_defaultRows ? n - 1 : m_defaultRows - 1);
}

void TraceCreationWidget::onAddTracesClicked()
{
    // Read before the preview is hidden below: with the preview shown the combo gives the count,
    // otherwise rows are being refilled and their number stays.
    const int count =
        m_previewFrame->isVisibleTo(this) ? m_numberCombo->currentText().toInt() : m_unfoldedIds.size();
    m_previewFrame->hide();
    m_unfoldedFrame->show();
    for (TraceCreationUnfoldedWidget *row : qAsConst(m_rows))
        row->hide();
    distribUnfoldedWidgets(distribParamsToUnfoldedWidgets(count));
    emit tracesDistributed();
}

QSet<QString> TraceCreationWidget::findParameterGroup(const QString &id) const
{
    int letters = 0;
    while (letters < id.size() && id.at(letters).isLetter())
        ++letters;
    QSet<QString> group;
    // Without leading letters the pattern would match all ids, so the group stays empty.
    if (letters == 0)
        return group;
    // Letters need no escaping in the pattern. For "AB12" it is "^AB.*", which takes "AB7" and
    // also "ABC1".
    const QRegExp pattern(QString("^%1.*").arg(id.left(letters)), Qt::CaseSensitive);
    for (const QString &offered : m_offeredIds) {
        if (pattern.exactMatch(offered) && !m_appendedIds.contains(offered))
            group.insert(offered);
    }
    return group;
}

QSet<QString> TraceCreationWidget::distribParamsToUnfoldedWidgets(int count) const
{
    QSet<QString> chosen;
    // Ids already in the rows are considered first, as long as they are still offered.
    for (const QString &id : m_unfoldedIds) {
        if (chosen.size() >= count)
            break;
        if (m_offeredIds.contains(id))
            chosen.insert(id);
    }
    QSet<QString> remaining = m_offeredIds;
    // The families of the traces shown come first: related parameters sit together.
    for (const QString &appended : m_appendedIds) {
        if (chosen.size() >= count || remaining.isEmpty())
            break;
        chosen.unite(findParameterGroup(appended));
        remaining.subtract(chosen);
    }
    // Fills up in the set's own order. An id chosen in the first step can still be in remaining;
    // inserting it again adds nothing and the loop goes on.
    while (chosen.size() < count && !remaining.isEmpty()) {
        const QString id = *remaining.begin();
        remaining.remove(id);
        chosen.insert(id);
    }
    // A family is added whole and can overshoot: one kept id and a family of three make four for a
    // count of two, so two are dropped in set order.
    while (chosen.size() > count)
        chosen.erase(chosen.begin());
    return chosen;
}

void TraceCreationWidget::distribUnfoldedWidgets(const QSet<QString> &ids)
{
    // The argument must not refer to m_unfoldedIds, which is emptied here and refilled by
    // setupUnfoldedWidget().
    m_unfoldedIds.clear();
    const QStringList names = availableParamsNamesList(Ascending);
    int row = 0;
    for (const QString &id : ids) {
        if (row >= m_maxTraces)
            break;
        setupUnfoldedWidget(row++, id, names);
    }
}

void TraceCreationWidget::setupUnfoldedWidget(int row, const QString &id, const QStringList &names)
{
    TraceCreationUnfoldedWidget *widget = m_rows.value(row);
    if (!widget) {
        widget = new TraceCreationUnfoldedWidget(id, this);
        m_rows.insert(row, widget);
        m_rowsLayout->addWidget(widget);
        connect(widget, &TraceCreationUnfoldedWidget::addTraceClicked, this,
                &TraceCreationWidget::onAddTraceClicked);
        connect(widget, &TraceCreationUnfoldedWidget::unfoldedComboBoxIndexChanged, this,
                &TraceCreationWidget::onUnfoldedComboBoxIndexChanged);
    }
    widget->setParamId(id, true, names);
    if (widget->isEmpty()) {
        widget->hide();
        return;
    }
    widget->show();
    m_unfoldedIds.insert(id);
}

void TraceCreationWidget::onUnfoldedComboBoxIndexChanged(int)
{
    auto *row = qobject_cast<TraceCreationUnfoldedWidget *>(sender());
    if (!funcHelpers::checkObjectNotNull(row, LOGGER_LOCATION))
        return;
    const QString newId = row->paramId();
    const QString previousId = row->previousParamId();
    // When another visible row holds the new id, the two swap. With P1 and P2 in two rows,
    // choosing P2 in the first gives the second P1, and m_unfoldedIds stays the same set.
    for (TraceCreationUnfoldedWidget *other : qAsConst(m_rows)) {
        if (other != row && other->isVisibleTo(this) && other->paramId() == newId) {
            other->setParamId(previousId, true, QStringList());
            return;
        }
    }
    m_unfoldedIds.remove(previousId);
    if (!newId.isEmpty())
        m_unfoldedIds.insert(newId);
}

void TraceCreationWidget::onAddTraceClicked(const QString &paramId)
{
    // Removed before the signal: a handler that calls traceAppended() at once redistributes by the
    // size of this set, so of three rows two are filled again.
    m_unfoldedIds.remove(paramId);
    emit traceAppendRequested(paramId);
    if (m_unfoldedIds.isEmpty()) {
        m_unfoldedFrame->hide();
        showPreviewFrame();
    }
}
