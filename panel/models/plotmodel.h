/*
 * Declares the model that stands between an InstrumentModel and one plot, and holds the plot's
 * scale state and its traces. The plot side drives it through the PlotModelInterface overrides,
 * while unit changes go out as signals. The y limits exist twice, as a current and a default pair,
 * and both start from the same constants. Subclasses can read settings by name and change the
 * sample count through the protected members.
 */
#pragma once

#include "interfaces/graphtracetype.h"
#include "models/plotmodelinterface.h"
#include "models/trace.h"

#include <QHash>
#include <QObject>

namespace signalAnalyzer {
class ParameterInfo;
}

// Feeds one annotated plot from the engine: one trace per channel, the y range and
// unit, the names of the settings behind the x range, and the per-tick transfer of
// results into the plot's curve data.
class PlotModel : public QObject, public PlotModelInterface
{
    Q_OBJECT

public:
    // Starting value of m_nsamplesMax; a subclass replaces it through setSampleCount().
    static constexpr int defaultSampleCount = 16384;
    // The two limits seed both the current and the default range, so a new model spans 0.0 -
    // (-100.0) = 100 units.
    static constexpr double initialYLow = -100.0;
    static constexpr double initialYHigh = 0.0;

    explicit PlotModel(InstrumentModel *instrumentModel);
    ~PlotModel() override = default;

    double xLow() const override;
    double xHigh() const override;
    double yLow() const override;
    double yHigh() const override;
    int nsamplesMax() const override;
    void setInstrumentModel(InstrumentModel *model) override;
    InstrumentModel *instrumentModel() const override;
    void onStart() override;
    void resetSubscriptions() override;
    void blockUpdates(bool block) override;
    void resetData() override;
    void resetYScale() override;
    void setYlow(double value) override;
    void setYhigh(double value) override;
    void setYrange(double range) override;
    void setDefaultYRange(double low, double high) override;
    double defaultYLow() const override;
    double defaultYHigh() const override;
    void setMinimumYRange(double range) override;
    double minimumYRange() const override;
    void updatePlotData(AnnotatedPlot *plot) override;
    bool addTrace(AnnotatedPlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                  int channel, const QColor &color) override;
    bool removeTrace(AnnotatedPlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                     int channel) override;
    bool updateTrace(AnnotatedPlot *plot, const QString &oldParameterId, const QString &newParameterId,
                     const QColor &color, int channel) override;
    void setActive(bool active) override;
    bool isActive() const override;
    void setXlowParameterName(const QString &name) override;
    void setXhighParameterName(const QString &name) override;
    void setYunitScale(UnitScale scale) override;
    UnitScale yUnitScale() const override;
    QString unitName() const override;
    bool updateControl() override;

    void setModulationType(GraphTraceType type);
    GraphTraceType modulationType() const { return m_modulationType; }
    QString xLowName() const;
    QString xHighName() const;
    QString xReferenceName() const;
    void setRefLevelSetting(const QString &name);
    double yScaleFactor() const;
    // Traces are stored under a unique int key, so this is the number of distinct keys in use.
    int traceCount() const { return m_traces.size(); }
    const Trace *trace(int channel) const;

signals:
    void xUnitChanged(const QString &unit);
    void yUnitChanged(const QString &baseUnitName, int order);

public slots:
    void onHolderChanged(const QString &hold);

protected:
    double settingValue(const QString &name) const;
    // Stores the count as given, with no range check and no signal, so the subclass must pass a
    // usable value and tell any dependants itself.
    void setSampleCount(int count) { m_nsamplesMax = count; }

private:
    void setParamScale(const signalAnalyzer::ParameterInfo &info);
    void onUnitsChanged();
    void fixYscaleUnitOrder();

    // Not owned: the defaulted destructor leaves it alone. It has no initialiser here, unlike the
    // plain values below, so the constructor has to set it.
    InstrumentModel *m_instrumentModel;
    double m_yLow = initialYLow;
    double m_yHigh = initialYHigh;
    // Kept apart from m_yLow and m_yHigh so that the current range can change without losing the
    // default one.
    double m_defaultYLow = initialYLow;
    double m_defaultYHigh = initialYHigh;
    double m_minimumYRange = 0.0;
    QString m_xLowName;
    QString m_xHighName;
    int m_nsamplesMax = defaultSampleCount;
    bool m_updatesEnabled = true;
    // The cast selects the enumerator with value 0 without naming it; reordering GraphTraceType
    // would change this starting type.
    GraphTraceType m_modulationType = static_cast<GraphTraceType>(0);
    QString m_scaleText;
    QString m_unitText;
    UnitScale m_yUnitScale;
    int m_yUnitOrder = 0;
    QString m_refLevelSetting;
    // Holds the traces by value. QHash has no fixed iteration order, and inserting under an
    // existing key replaces the trace there.
    QHash<int, Trace> m_traces;
};
