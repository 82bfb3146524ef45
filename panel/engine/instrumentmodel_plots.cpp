// Plot colours and the plots' subscriptions and trace lists.
#include "engine/instrumentmodel.h"

#include "base/curvepalette.h"
#include "base/iserializable.h"
#include "base/isubscribedplot.h"

void InstrumentModel::resetChannelColors()
{
    m_channelColors.clear();
    for (int i = 0; i < curvePalette::count(); ++i)
        m_channelColors.append(curvePalette::color(static_cast<unsigned>(i)));
}

void InstrumentModel::onChannelColorChanged(int channel, QColor color)
{
    const int size = m_channelColors.size();
    if (size > 0)
        m_channelColors[((channel % size) + size) % size] = color;
    curvePalette::setColor(channel, color);
    for (auto it = m_plotSubscriptions.cbegin(); it != m_plotSubscriptions.cend(); ++it)
        it.key()->setChannelCurveColor(channel, color);
}

void InstrumentModel::watchPlot(ISubscribedPlot *plot)
{
    // A destroyed plot is dropped with its subscriptions, so no stale key is ever used.
    connect(plot->plotObject(), &QObject::destroyed, this, [this, plot] { forgetPlot(plot); });
}

VariantHash InstrumentModel::traceInfoCollection() const
{
    // Lists of pages not built yet keep what was read, so saving early loses nothing.
    VariantHash collection = m_traceInfoCollection;
    for (auto it = m_plotSubscriptions.cbegin(); it != m_plotSubscriptions.cend(); ++it) {
        const ISerializable *traces = it.key()->storedTraceList();
        if (!traces)
            continue;
        const QString name = traces->serializableObjectName();
        if (!name.isEmpty())
            collection[name] = traces->serialize();
    }
    return collection;
}
