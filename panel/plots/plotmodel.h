#pragma once

#include "base/graphtracetype.h"
#include "plots/plotmodelinterface.h"
#include "plots/resultwait.h"
#include "plots/trace.h"

#include <QHash>
#include <QObject>

#include <cmath>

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
    static constexpr int defaultSampleCount = 16384;
    static constexpr double initialYLow = -100.0;
    static constexpr double initialYHigh = 0.0;

    explicit PlotModel(InstrumentModel *instrumentModel);
    ~PlotModel() override = default;

    double xLow() const override;
    double xHigh() const override;
    double yLow() const override;
    double yHigh() const override;
    int nsamplesMax() const override;
    double recordBinWidth() const override;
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
    bool updatePlotData(ITracePlot *plot) override;
    bool resultOverdue() const override { return m_resultWait.overdue(); }
    int recordProgress() const override { return m_resultWait.percent(); }
    bool addTrace(ITracePlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId, int channel,
                  const QColor &color) override;
    bool removeTrace(ITracePlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                     int channel) override;
    bool updateTrace(ITracePlot *plot, const QString &oldParameterId, const QString &newParameterId,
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
    QString refLevelSetting() const { return m_refLevelSetting; }
    // The engine's name of the y unit (untranslated), empty before the first trace.
    QString yRangeUnit() const;
    QString engineYUnit() const override { return yRangeUnit(); }
    // A y range restored from a saved layout, in the engine's unit named: it replaces the
    // catalogue's bounds when the first trace of that unit arrives (at once when the
    // traces are already there). A range of another unit is dropped.
    void keepYRange(double low, double high, const QString &unit);
    // The y range a saved layout holds: the one shown once a trace named the unit, before
    // that the one kept from the layout read. False when there is neither.
    bool savedYRange(double &low, double &high, QString &unit) const;
    // The reference level (the top of a level plot, set in dB against 1 mW) in the plot's
    // y unit, and back: in V or W the top is the level's voltage or power.
    double referenceLevelAsY(double level) const;
    double yAsReferenceLevel(double y) const;
    // Moves the top of the y range to the reference level; the bottom stays unless it
    // would not lie below the new top, then the range keeps its height. False when the
    // plot has no reference level.
    bool applyReferenceLevel(double level);
    double yScaleFactor() const;
    int traceCount() const { return m_traces.size(); }
    const Trace *trace(int channel) const;

signals:
    void xUnitChanged(const QString &unit);
    void yUnitChanged(const QString &baseUnitName, int order);
    // The traces started new, empty pictures: a new measurement run (a start, or a restart for
    // any setting), a start of the plot, another level unit. Whatever was read from the former
    // pictures (marker levels, peak lists, the results under the plot) is no reading of the
    // new; the one signal for all of them.
    void pictureStarted();

public slots:
    void onHolderChanged(const QString &hold);
    // Takes up the measurement run the engine is in: results of an earlier run (another span,
    // another record) are dropped from now on, and a new run starts new, empty pictures of the
    // traces. Every tick does it first, and so does the engine's taking of edits.
    void followMeasurementRun();

protected:
    double settingValue(const QString &name) const;
    void setSampleCount(int count) { m_nsamplesMax = count; }

private:
    void setParamScale(const signalAnalyzer::ParameterInfo &info);
    // The engine took the edits on their way: the x range and the run it measures now.
    void onSettingsTaken();
    // Empties the traces' pictures and tells (pictureStarted): the only place that does.
    void startPictures();
    void onUnitsChanged();
    // The bottom of a level axis is the same level in the new amplitude unit (-3 dBm is
    // 0.5 mW), so that a trip through another unit brings the operator's bottom back. A level
    // far below the top is the foot of a linear axis in volts or watts, 0, and becomes that
    // level again in dBm.
    void carryYLow(const QString &previousUnit, double previousLow);
    void fixYscaleUnitOrder();
    // Some shown trace has no result of the run it follows yet.
    bool runResultAwaited() const;

    InstrumentModel *m_instrumentModel;
    double m_yLow = initialYLow;
    double m_yHigh = initialYHigh;
    double m_defaultYLow = initialYLow;
    double m_defaultYHigh = initialYHigh;
    double m_minimumYRange = 0.0;
    QString m_xLowName;
    QString m_xHighName;
    int m_nsamplesMax = defaultSampleCount;
    bool m_updatesEnabled = true;
    GraphTraceType m_modulationType = OscillogramTrace;
    QString m_scaleText;
    QString m_unitText;
    UnitScale m_yUnitScale;
    int m_yUnitOrder = 0;
    QString m_refLevelSetting;
    // The hold the side bar chose last: a trace made again (its page shown again) takes it.
    QString m_holdType;
    QString m_engineUnit;
    // The level in dBm the foot of a linear level axis stands for; NaN before any.
    double m_footLevel = NAN;
    // Below this share of the top, a level is the foot of a linear axis.
    static constexpr double footShare = 1e-3;
    // The y bounds the parameter's description gave with the scale and unit above.
    double m_catalogueYLow = 0.0;
    double m_catalogueYHigh = 0.0;
    struct KeptYRange
    {
        bool valid = false;
        double low = 0.0;
        double high = 0.0;
        QString unit;
    } m_keptYRange;
    QHash<int, Trace> m_traces;
    // New pictures were started since updatePlotData last told the plot: news to draw, even
    // with no result yet (a marker placed between ticks can start them too).
    bool m_newPicturesToDraw = false;
    ResultWait m_resultWait;
};
