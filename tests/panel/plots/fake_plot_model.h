/*
 * Answers range queries from four stored doubles, while the remaining overrides mostly discard
 * their arguments or return constants. Only the y bounds have working setters, and these just
 * assign: nothing is checked, redrawn or signalled.
 */
#pragma once
// A plot model with fixed ranges for tests of the marker and peak records.
#include "plots/plotmodelinterface.h"

class FakePlotModel : public PlotModelInterface
{
public:
    FakePlotModel(double xLow, double xHigh, double yLow, double yHigh)
        : m_xLow(xLow), m_xHigh(xHigh), m_yLow(yLow), m_yHigh(yHigh)
    {
    }

    double xLow() const override { return m_xLow; }
    double xHigh() const override { return m_xHigh; }
    double yLow() const override { return m_yLow; }
    double yHigh() const override { return m_yHigh; }
    int nsamplesMax() const override { return 16384; }
    // Keeps a bare pointer and takes no ownership, so the instrument model must outlive its use
    // here; until this call the getter returns null.
    void setInstrumentModel(InstrumentModel *model) override { m_instrument = model; }
    InstrumentModel *instrumentModel() const override { return m_instrument; }
    void onStart() override {}
    void resetSubscriptions() override {}
    void blockUpdates(bool) override {}
    void resetData() override {}
    void resetYScale() override {}
    void setYlow(double v) override { m_yLow = v; }
    void setYhigh(double v) override { m_yHigh = v; }
    // The top stays put and the bottom moves: with yHigh at 0, a range of 80 gives yLow -80. A
    // negative range would put the bottom above the top.
    void setYrange(double r) override { m_yLow = m_yHigh - r; }
    void setDefaultYRange(double, double) override {}
    // Tracks the current bound, since setDefaultYRange drops its arguments: after setYlow(-80) the
    // default low is -80 too.
    double defaultYLow() const override { return m_yLow; }
    double defaultYHigh() const override { return m_yHigh; }
    void setMinimumYRange(double) override {}
    double minimumYRange() const override { return 0.0; }
    bool updatePlotData(ITracePlot *) override { return false; }
    bool addTrace(ITracePlot *, MarkerToolBarModel *, const QString &, int, const QColor &) override
    {
        return false;
    }
    bool removeTrace(ITracePlot *, MarkerToolBarModel *, const QString &, int) override { return false; }
    bool updateTrace(ITracePlot *, const QString &, const QString &, const QColor &, int) override
    {
        return false;
    }
    void setActive(bool) override {}
    // Stays true even after setActive(false).
    bool isActive() const override { return true; }
    void setXlowParameterName(const QString &) override {}
    void setXhighParameterName(const QString &) override {}
    void setYunitScale(UnitScale) override {}
    UnitScale yUnitScale() const override { return UnitScale(); }
    QString unitName() const override { return QString(); }
    bool updateControl() override { return false; }

    // Public, so x bounds can still be changed after construction by direct assignment.
    double m_xLow, m_xHigh, m_yLow, m_yHigh;
    InstrumentModel *m_instrument = nullptr;
};
