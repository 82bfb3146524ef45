#pragma once

#include "base/unitscale.h"

#include <QColor>
#include <QString>

class ITracePlot;
class InstrumentModel;
class MarkerToolBarModel;

// What a plot, its marker model and its trace list need of the model that feeds the
// plot from the engine: x and y ranges, units, traces and the per-tick transfer.
class PlotModelInterface
{
public:
    virtual ~PlotModelInterface() = default;

    virtual double xLow() const = 0;
    virtual double xHigh() const = 0;
    virtual double yLow() const = 0;
    virtual double yHigh() const = 0;
    virtual int nsamplesMax() const = 0;
    // The bin spacing of the analysis behind the plot's spectra, 1 / the record time (the
    // FFT spans at least half the record, so a bin is 1 to 2 of these); 0 when the plot
    // shows no spectrum of the analyser's record.
    virtual double recordBinWidth() const { return 0.0; }
    virtual void setInstrumentModel(InstrumentModel *model) = 0;
    virtual InstrumentModel *instrumentModel() const = 0;
    virtual void onStart() = 0;
    virtual void resetSubscriptions() = 0;
    virtual void blockUpdates(bool block) = 0;
    virtual void resetData() = 0;
    virtual void resetYScale() = 0;
    virtual void setYlow(double value) = 0;
    virtual void setYhigh(double value) = 0;
    virtual void setYrange(double range) = 0;
    virtual void setDefaultYRange(double low, double high) = 0;
    virtual double defaultYLow() const = 0;
    virtual double defaultYHigh() const = 0;
    virtual void setMinimumYRange(double range) = 0;
    virtual double minimumYRange() const = 0;
    // Drains the traces' subscriptions into their series. True when the plot has something
    // new to draw: results came, or the traces started new pictures since the last call.
    virtual bool updatePlotData(ITracePlot *plot) = 0;
    // The first result of the measurement run is awaited longer than a short record takes
    // (ResultWait), and how far the record on its way has come (percent, -1 when not told).
    virtual bool resultOverdue() const { return false; }
    virtual int recordProgress() const { return -1; }
    virtual bool addTrace(ITracePlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                          int channel, const QColor &color) = 0;
    virtual bool removeTrace(ITracePlot *plot, MarkerToolBarModel *markerModel, const QString &parameterId,
                             int channel) = 0;
    virtual bool updateTrace(ITracePlot *plot, const QString &oldParameterId, const QString &newParameterId,
                             const QColor &color, int channel) = 0;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    virtual void setXlowParameterName(const QString &name) = 0;
    virtual void setXhighParameterName(const QString &name) = 0;
    virtual void setYunitScale(UnitScale scale) = 0;
    virtual UnitScale yUnitScale() const = 0;
    virtual QString unitName() const = 0;
    // The y unit as the engine names it, the same in every language; empty when not known.
    virtual QString engineYUnit() const { return QString(); }
    virtual bool updateControl() = 0;
};
