/*
 * Declares a QObject that maps parameter ids to their names and scales and tells which of them can
 * be drawn together. Its tables are filled from the instrument model when a collection is set, and
 * the const queries work on those tables without asking the model again.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <string>
#include <vector>

#include "measureCore.h"

class InstrumentModel;

// Catalogue of the parameters that come in several scales ("S21" in "log",
// "phase", ...) for the running configuration, and the rules which scales may
// share one plot.
class ParameterScaleController : public QObject
{
    Q_OBJECT

public:
    explicit ParameterScaleController(InstrumentModel *model);

    void setParameterCollection(std::vector<std::string> ids);
    void findScaledParams();

    QHash<QString, signalAnalyzer::ParameterInfo> scaledParams() const;
    QSet<QString> scaledParamsIds() const;

    signalAnalyzer::ParameterInfo getParamInfo(const QString &id) const;
    signalAnalyzer::ParameterInfo getParamInfo(const std::string &id) const;
    // By translated name and translated scale; an empty scale looks among all parameters.
    signalAnalyzer::ParameterInfo getParamInfo(const std::string &name, const std::string &scale) const;
    signalAnalyzer::ParameterInfo getParamInfo(const QString &name, const QString &scale) const;

    QString getParamName(const QString &id) const;
    QString getParamName(const std::string &id) const;
    QString getScaleName(const QString &id) const;
    QString getScaleName(const std::string &id) const;

    QString getParamId(const QString &name, const QString &scale) const;
    QString getParamId(const std::string &name, const std::string &scale) const;

    bool checkParamsScaleConsistency(const QString &a, const QString &b) const;
    bool checkParamsScaleConsistency(const std::string &a, const std::string &b) const;
    bool checkScales(const QString &s1, const QString &s2) const;

    QSet<QString> filterAvailableParams(const QSet<QString> &used) const;
    // Takes a translated name and gives translated scale words, not ids.
    QSet<QString> getAvailableScales(const QString &paramName, const QSet<QString> &used, bool force) const;

signals:
    // Listeners that hold a copy from scaledParams() have to fetch it again.
    void scaledParamsChanged();

private:
    bool fitsAll(const QSet<QString> &used, const QString &id) const;

    // May be null: the ids then get default-constructed infos.
    InstrumentModel *m_model = nullptr;
    std::vector<std::string> m_paramIds;
    // Includes parameters without a scale, so that their names can be looked up by id as well.
    QHash<QString, signalAnalyzer::ParameterInfo> m_allParams;
    // Holds only parameters whose scale is not empty; the pairing rules look nowhere else, so a
    // parameter without a scale is never offered.
    QHash<QString, signalAnalyzer::ParameterInfo> m_scaledParams;
};
