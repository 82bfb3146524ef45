// Plot colours and the plots' subscriptions and trace lists.
#include "engine/instrumentmodel.h"

#include "chartpane.h"
#include "plots/annotatedplot.h"
#include "plots/plot_trace_info_widget.h"

#include <qwt_plot_curve.h>

#include <QPen>

void InstrumentModel::resetChannelColors()
{
    m_channelColors.clear();
    for (int i = 0; i < AnnotatedPlot::numDefaultColors(); ++i)
        m_channelColors.append(AnnotatedPlot::defaultCurveColor(static_cast<unsigned>(i)));
}

void InstrumentModel::onChannelColorChanged(int channel, QColor color)
{
    const int size = m_channelColors.size();
    if (size > 0)
        m_channelColors[((channel % size) + size) % size] = color;
    AnnotatedPlot::setDefaultColor(channel, color);
    for (auto it = m_plotSubscriptions.cbegin(); it != m_plotSubscriptions.cend(); ++it) {
        if (QwtPlotCurve* curve = it.key()->plotWidget()->curve(channel))
            curve->setPen(color, 0, Qt::SolidLine);
    }
}

void InstrumentModel::watchPlot(AnnotatedPlot* plot)
{
    // A destroyed plot is dropped with its subscriptions, so no stale key is ever used.
    connect(plot, &QObject::destroyed, this, [this, plot] { forgetPlot(plot); });
}

VariantHash InstrumentModel::traceInfoCollection() const
{
    // Lists of pages not built yet keep what was read, so saving early loses nothing.
    VariantHash collection = m_traceInfoCollection;
    for (auto it = m_plotSubscriptions.cbegin(); it != m_plotSubscriptions.cend(); ++it) {
        const PlotTraceInfoWidget* traces = it.key()->traceInfoWidget();
        if (!traces)
            continue;
        const QString name = traces->serializableObjectName();
        if (!name.isEmpty())
            collection[name] = traces->serialize();
    }
    return collection;
}
