/*
 * Asks the instrument model about a set of parameter ids and answers later questions from the two
 * tables filled that way, one for the ids asked about and one for those that have a scale.
 * setParameterCollection() has to come first, since lookups before it find nothing. Lookups go by
 * id or by translated name and scale. The plot rules take the ids in use and compare scales pair
 * by pair through checkParamsScaleConsistency().
 */
#include "engine/parameterscalecontroller.h"

#include "base/funchelpers.h"
#include "engine/instrumentmodel.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace {

// Scales whose traces can share one plot although their words differ, as the
// operator sees them.
const QList<QStringList> &compatibleScaleGroups()
{
    // Holds translated words, because checkScales() is handed translated scales; a further set of
    // scales that may share a plot is one more inner list.
    static const QList<QStringList> groups{{satr("real"), satr("imaginary")}};
    return groups;
}

QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// The model is also the QObject parent, so it deletes this controller along with itself.
ParameterScaleController::ParameterScaleController(InstrumentModel *model) : QObject(model), m_model(model) {}

void ParameterScaleController::setParameterCollection(std::vector<std::string> ids)
{
    m_paramIds = std::move(ids);
    findScaledParams();
}

// Calling this again on its own asks the model anew about the ids already stored.
void ParameterScaleController::findScaledParams()
{
    m_scaledParams.clear();
    for (const std::string &id : m_paramIds) {
        const QString key = toQString(id);
        const signalAnalyzer::ParameterInfo info =
            m_model ? m_model->parameterInfo(key) : signalAnalyzer::ParameterInfo();
        m_allParams.insert(key, info);
        if (!info.scale().empty())
            m_scaledParams.insert(key, info);
    }
    // Emitted after the tables are filled, so that directly connected slots read the new entries;
    // it goes out even when nothing differs from before.
    emit scaledParamsChanged();
}

QHash<QString, signalAnalyzer::ParameterInfo> ParameterScaleController::scaledParams() const
{
    return m_scaledParams;
}

QSet<QString> ParameterScaleController::scaledParamsIds() const
{
    QSet<QString> ids;
    for (auto it = m_scaledParams.cbegin(); it != m_scaledParams.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

signalAnalyzer::ParameterInfo ParameterScaleController::getParamInfo(const QString &id) const
{
    // An unknown id gives a default-constructed info, not an error; parameters without a scale are
    // found here too.
    return m_allParams.value(id);
}

signalAnalyzer::ParameterInfo ParameterScaleController::getParamInfo(const std::string &id) const
{
    return getParamInfo(toQString(id));
}

signalAnalyzer::ParameterInfo ParameterScaleController::getParamInfo(const std::string &name,
                                                                     const std::string &scale) const
{
    const auto &table = scale.empty() ? m_allParams : m_scaledParams;
    // The hash has no fixed order, so if two entries shared name and scale, either could be
    // returned.
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const signalAnalyzer::ParameterInfo &info = it.value();
        if (satr(info.name()).toStdString() == name && satr(info.scale()).toStdString() == scale)
            return info;
    }
    return {};
}

signalAnalyzer::ParameterInfo ParameterScaleController::getParamInfo(const QString &name,
                                                                     const QString &scale) const
{
    return getParamInfo(name.toStdString(), scale.toStdString());
}

QString ParameterScaleController::getParamName(const QString &id) const
{
    return satr(getParamInfo(id).name());
}

QString ParameterScaleController::getParamName(const std::string &id) const
{
    return getParamName(toQString(id));
}

QString ParameterScaleController::getScaleName(const QString &id) const
{
    return satr(getParamInfo(id).scale());
}

QString ParameterScaleController::getScaleName(const std::string &id) const
{
    return getScaleName(toQString(id));
}

QString ParameterScaleController::getParamId(const QString &name, const QString &scale) const
{
    // The reverse of getParamName() and getScaleName(): it takes the translated words they return.
    return toQString(getParamInfo(name, scale).uniqueId());
}

QString ParameterScaleController::getParamId(const std::string &name, const std::string &scale) const
{
    return toQString(getParamInfo(name, scale).uniqueId());
}

bool ParameterScaleController::checkParamsScaleConsistency(const QString &a, const QString &b) const
{
    // An id that is unknown or has no scale fits nothing, not even itself.
    const auto itA = m_scaledParams.constFind(a);
    const auto itB = m_scaledParams.constFind(b);
    if (itA == m_scaledParams.cend() || itB == m_scaledParams.cend())
        return false;
    // Equal scales need no group. "log" against "phase" goes on to the groups and is turned down,
    // while "real" against "imaginary" passes there.
    if (itA->scale() == itB->scale())
        return true;
    return checkScales(satr(itA->scale()), satr(itB->scale()));
}

bool ParameterScaleController::checkParamsScaleConsistency(const std::string &a, const std::string &b) const
{
    return checkParamsScaleConsistency(toQString(a), toQString(b));
}

bool ParameterScaleController::checkScales(const QString &s1, const QString &s2) const
{
    for (const QStringList &group : compatibleScaleGroups()) {
        if (group.contains(s1) && group.contains(s2))
            return true;
    }
    return false;
}

bool ParameterScaleController::fitsAll(const QSet<QString> &used, const QString &id) const
{
    // With nothing in use the loop does not run, and any id fits.
    for (const QString &u : used) {
        if (!checkParamsScaleConsistency(u, id))
            return false;
    }
    return true;
}

QSet<QString> ParameterScaleController::filterAvailableParams(const QSet<QString> &used) const
{
    QSet<QString> available;
    for (auto it = m_scaledParams.cbegin(); it != m_scaledParams.cend(); ++it) {
        if (!used.contains(it.key()) && fitsAll(used, it.key()))
            available.insert(it.key());
    }
    return available;
}

QSet<QString> ParameterScaleController::getAvailableScales(const QString &paramName,
                                                           const QSet<QString> &used, bool force) const
{
    // With a single trace in use, any scale may replace it unless the caller insists.
    const bool checkEach = used.size() > 1 || force;
    QSet<QString> scales;
    for (auto it = m_scaledParams.cbegin(); it != m_scaledParams.cend(); ++it) {
        // A used id is passed over, so its scale is offered only if another id of the same name
        // has it.
        if (used.contains(it.key()) || satr(it->name()) != paramName)
            continue;
        const QString scale = satr(it->scale());
        if (scales.contains(scale))
            continue;
        // With one id in "log" in use, "phase" is offered without force but not with it; with two
        // in use, a candidate must fit both.
        if (!checkEach || fitsAll(used, it.key()))
            scales.insert(scale);
    }
    return scales;
}
