// Plot colours and the plots' subscriptions and trace lists.
#include "models/instrumentmodel.h"

namespace {
// Channel colours until the plots' palette is available.
const int paletteSize = 21;
} // namespace

void InstrumentModel::resetChannelColors()
{
    m_channelColors.clear();
    for (int i = 0; i < paletteSize; ++i)
        m_channelColors.append(QColor::fromHsv((i * 360 / paletteSize) % 360, 255, 255));
}

void InstrumentModel::onChannelColorChanged(int channel, QColor color)
{
    const int size = m_channelColors.size();
    if (size > 0)
        m_channelColors[((channel % size) + size) % size] = color;
}

void InstrumentModel::watchPlot(AnnotatedPlot*) {}

VariantHash InstrumentModel::traceInfoCollection() const
{
    return {};
}
