#include "engine/parametersmodel.h"

#include "base/funchelpers.h"
#include "engine/instrumentmodel.h"

#include <algorithm>

namespace {

// The engine's unit of a value: Hz, s, V and W keep their prefix steps; any other unit
// ("dBm", "%", "rad") is shown as its translation.
UnitScale engineUnitScale(const std::string &unit, int decimals)
{
    UnitScale scale(QString::fromStdString(unit), decimals);
    if (scale.unitType() == UnitCustom)
        scale = UnitScale(satr(unit), decimals);
    return scale;
}

} // namespace

ParametersModel::ParametersModel(InstrumentModel *model) : QAbstractItemModel(model), m_model(model)
{
    if (model)
        connect(model, &InstrumentModel::activeChannelChanged, this,
                &ParametersModel::onActiveChannelChanged);
}

ParametersModel::~ParametersModel()
{
    unsubscribeAll();
}

void ParametersModel::unsubscribeAll()
{
    if (!m_model)
        return;
    for (Param &param : m_params) {
        if (!param.order.isEmpty())
            m_model->unsubscribeData(param.order);
    }
}

void ParametersModel::setParamsInfo(const std::vector<ParamInfo> &infos)
{
    m_paramsInfo = infos;
    setAllParameters();
}

void ParametersModel::setMaxColumns(int columns)
{
    if (columns == m_maxColumns)
        return;
    m_maxColumns = columns;
    setAllParameters();
}

void ParametersModel::onActiveChannelChanged()
{
    setAllParameters();
}

void ParametersModel::setActive(bool on)
{
    for (Param &param : m_params) {
        if (!param.order.isEmpty())
            param.order.setEnabled(on);
    }
}

void ParametersModel::onHolderChanged(const QString &hold)
{
    InstrumentModel::runReportingErrors(m_model, [&] {
        for (Param &param : m_params) {
            if (!param.order.isEmpty())
                param.order.setHold(hold.toStdString());
        }
    });
}

void ParametersModel::setAllParameters()
{
    // Views are told about the new shape: a rebuild changes rows and columns.
    beginResetModel();
    bool enabled = false;
    for (const Param &param : m_params) {
        if (!param.order.isEmpty())
            enabled = param.order.isEnabled();
    }
    unsubscribeAll();
    m_params.clear();

    int row = 0;
    int column = 0;
    for (const ParamInfo &info : m_paramsInfo) {
        if (!addParameter(row, column, info.name, enabled))
            continue;
        if (column + 3 > m_maxColumns) {
            ++row;
            column = 0;
        } else {
            column += 2;
        }
    }
    if (column == 0) {
        m_rows = std::max(1, row);
        m_columns = m_maxColumns;
    } else {
        m_rows = row + 1;
        // A partial last row below full ones must not cut the full rows.
        m_columns = row > 0 ? m_maxColumns : column;
    }
    if (m_paramsInfo.empty()) {
        m_rows = 0;
        m_columns = 0;
    }
    endResetModel();
}

bool ParametersModel::addParameter(int row, int column, const char *name, bool enabled)
{
    if (!m_model)
        return false;
    return m_model->runReportingErrors([&] {
        signalAnalyzer::SubscriptionOrder order = m_model->subscribeData(name, m_model->activeChannel());
        if (order.isEmpty())
            return false;
        order.setEnabled(enabled);
        const auto info =
            std::find_if(m_paramsInfo.begin(), m_paramsInfo.end(),
                         [name](const ParamInfo &candidate) { return candidate == std::string(name); });
        UnitScale scale;
        QString title;
        if (info != m_paramsInfo.end()) {
            title = info->title;
            if (static_cast<int>(info->unit) == kEngineUnit)
                scale = engineUnitScale(m_model->parameterInfo(QString(name)).unit(), info->decimals);
            else
                scale = UnitScale(info->unit, info->decimals);
        }
        m_params.emplace_back(row, column, name, order, scale, title);
        return true;
    });
}

void ParametersModel::updateValues()
{
    // As the plot's traces: a value of the run the engine started for an edit is taken once
    // the GUI has heard that it took the edit.
    if (m_model && !m_model->settingsWritten())
        return;
    bool received = false;
    InstrumentModel::runReportingErrors(m_model, [&] {
        for (Param &param : m_params) {
            signalAnalyzer::ParameterValFloat result;
            while (param.order.receive(result, 0)) {
                // Measured before the run the instrument is in now (a start, a restart for a
                // setting): no reading of the trace shown.
                if (result.generation() < param.order.generation())
                    continue;
                param.value = result.value();
                param.text = param.scale.formatValue(param.value);
                param.withdrawn = false;
                received = true;
                break;
            }
        }
    });
    if (!received || m_rows <= 0 || m_columns <= 0)
        return;
    emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    if (m_model)
        m_model->setDataAccepted();
}

void ParametersModel::withdrawValues()
{
    bool changed = false;
    for (Param &param : m_params) {
        changed = changed || !param.withdrawn;
        param.withdrawn = true;
    }
    if (changed && m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

const ParametersModel::Param &ParametersModel::parameter(const QModelIndex &index) const
{
    static const Param kNone;
    const int titleColumn = index.column() - index.column() % 2;
    for (const Param &param : m_params) {
        if (param.row == index.row() && param.column == titleColumn)
            return param;
    }
    return kNone;
}

QModelIndex ParametersModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ParametersModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

bool ParametersModel::hasChildren(const QModelIndex &parent) const
{
    // A flat table: only the root has children.
    return !parent.isValid() && m_rows > 0 && m_columns > 0;
}

int ParametersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ParametersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ParametersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    const Param &param = parameter(index);
    if (index.column() % 2 == 1) {
        if (param.withdrawn)
            return QString();
        // Nothing received yet (a graph added back, a first run): no reading, not a zero.
        return param.text.isNull() ? QString() : param.text;
    }
    return param.title;
}
