#pragma once

#include "base/unitscale.h"

#include <measureCore.h>

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class InstrumentModel;

// Table of measured scalar values: one engine subscription per value on the active
// channel, polled without waiting on the page's tick. Each value takes a title cell
// and a value cell side by side; a row holds at most the column budget.
class ParametersModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct ParamInfo
    {
        ParamInfo(const char *paramName, int paramDecimals, const QString &paramTitle, int unitType)
            : name(paramName), decimals(paramDecimals), title(paramTitle),
              unit(static_cast<UnitType>(unitType))
        {
        }
        bool operator==(const std::string &other) const { return other == name; }

        const char *name;
        int decimals;
        QString title;
        UnitType unit;
    };

    struct Param
    {
        Param() = default;
        Param(int paramRow, int paramColumn, const std::string &paramName,
              const signalAnalyzer::SubscriptionOrder &o, const UnitScale &s, const QString &t)
            : row(paramRow), column(paramColumn), name(paramName), order(o), scale(s), title(t)
        {
        }

        int row = -1;
        int column = -1;
        std::string name;
        double value = 0.0;
        signalAnalyzer::SubscriptionOrder order;
        UnitScale scale;
        QString title;
        // The value as formatted when it arrived; null until the first value. The scale's
        // prefix hysteresis steps once per received value, never per repaint.
        QString text;
        // Withdrawn: the data it was measured on is no longer shown; empty until the next value.
        bool withdrawn = false;
    };

    // The unit type that takes its unit text from the engine's parameter description.
    static constexpr int kEngineUnit = 11;
    static constexpr int kDefaultMaxColumns = 6;

    explicit ParametersModel(InstrumentModel *model);
    ~ParametersModel() override;

    void setParamsInfo(const std::vector<ParamInfo> &infos);
    void setMaxColumns(int columns);
    int maxColumns() const { return m_maxColumns; }
    void setActive(bool on);
    void updateValues();
    // Empties every value cell until its next value arrives (a reading without the data it
    // belongs to shows none: another measurement type, new pictures of the plot).
    void withdrawValues();
    const Param &parameter(const QModelIndex &index) const;
    const std::vector<Param> &parameters() const { return m_params; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public slots:
    void onActiveChannelChanged();
    void onHolderChanged(const QString &hold);

private:
    void setAllParameters();
    bool addParameter(int row, int column, const char *name, bool enabled);
    void unsubscribeAll();

    int m_rows = 0;
    int m_columns = 0;
    int m_maxColumns = kDefaultMaxColumns;
    std::vector<Param> m_params;
    // Cleared when the model goes first (it is this object's parent).
    QPointer<InstrumentModel> m_model;
    std::vector<ParamInfo> m_paramsInfo;
};
