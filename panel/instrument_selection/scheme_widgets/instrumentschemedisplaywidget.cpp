/*
 * Shows one scheme as a horizontal row: the primary instrument's tile first, then one frame per
 * channel with the tiles of its instruments. The scheme must be set before it is displayed or
 * removed. Removing only hides the widgets and leaves them in the layout, so the same scheme can
 * be displayed again.
 */
#include "instrument_selection/scheme_widgets/instrumentschemedisplaywidget.h"

#include "instrument_selection/scheme_widgets/instrumentwidgetfactory.h"
#include "instrument_selection/scheme_widgets/primaryinstrumentchannelwidget.h"
#include "interfaces/i_instrument_scheme.h"
#include "interfaces/ichannel.h"
#include "interfaces/iprimaryinstrument.h"

#include <QHBoxLayout>

#include <logger.h>

InstrumentSchemeDisplayWidget::InstrumentSchemeDisplayWidget(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this))
{
}

// Only stores the pointer; nothing on screen changes until displayInstrumentScheme(). The scheme
// is not owned here, and with null both display and remove log a critical record and return false.
void InstrumentSchemeDisplayWidget::setInstrumentScheme(IInstrumentScheme *scheme)
{
    m_scheme = scheme;
}

bool InstrumentSchemeDisplayWidget::displayInstrumentScheme()
{
    IPrimaryInstrument *primary = m_scheme ? m_scheme->primaryInstrument() : nullptr;
    // The order of the tests matters: setupInstrumentWidgets() runs before instrWidget(0) is asked
    // for the tile. A failure here returns before the layout is touched.
    if (!primary || !primary->setupInstrumentWidgets() || !primary->instrWidget(0)) {
        Logger::instance().critical(QStringLiteral("Not managed to display primary instrument of the scheme"),
                                    LOGGER_LOCATION);
        return false;
    }
    QWidget *tile = primary->instrWidget(0);
    m_layout->addWidget(tile);
    tile->show();
    if (!displayChannels()) {
        Logger::instance().critical(QStringLiteral("Not managed to display channels of primary: %1")
                                        .arg(primary->toString()),
                                    LOGGER_LOCATION);
        return false;
    }
    // Counts complete displays only; both failure paths return before this.
    ++m_displayCount;
    show();
    return true;
}

// Uses m_scheme and its primary without checking them, so it may run only after
// displayInstrumentScheme() has done so. The first channel that fails ends the loop.
bool InstrumentSchemeDisplayWidget::displayChannels()
{
    // QMap iterates in ascending key order, so the frames stand in the order of the channel keys.
    const QMap<int, IChannel *> channels = m_scheme->primaryInstrument()->channels();
    for (IChannel *chan : channels) {
        if (!chan)
            return false;
        // A frame from an earlier display is used again; a new one is made only when the channel
        // has none of this type.
        auto *frame = qobject_cast<PrimaryInstrumentChannelWidget *>(chan->channelWidget());
        if (!frame) {
            frame = qobject_cast<PrimaryInstrumentChannelWidget *>(
                InstrumentWidgetFactory::create(InstrumentWidgetType::PrimaryInstrumentChannel));
            if (!frame || !chan->setChannelWidget(frame))
                return false;
        }
        chan->init();
        for (IInstrument *instr : chan->chanInstruments()) {
            if (!instr || !instr->setupInstrumentWidgets())
                return false;
            // The tile is picked by the number under which the instrument is connected to this
            // channel. A null tile is logged and skipped by appendInstrumentWidget() and does not
            // fail the display.
            frame->appendInstrumentWidget(instr->instrWidget(instr->connectedChanNum(chan)));
        }
        m_layout->addWidget(frame);
        frame->show();
    }
    return true;
}

bool InstrumentSchemeDisplayWidget::removeInstrumentScheme()
{
    IPrimaryInstrument *primary = m_scheme ? m_scheme->primaryInstrument() : nullptr;
    if (!primary) {
        Logger::instance().critical(QStringLiteral("Scheme has no primary instrument to remove"), LOGGER_LOCATION);
        return false;
    }
    if (QWidget *tile = primary->instrWidget(0))
        tile->hide();
    for (IChannel *chan : primary->channels())
        if (chan && chan->channelWidget())
            chan->channelWidget()->hide();
    ++m_removeCount;
    hide();
    return true;
}
