/*
 * Puts a scheme's existing widgets into one frame: first the primary instrument's tile, then a
 * channel frame for each usable channel, filled with the tiles of the instruments connected there.
 * A scheme must be set before displaying or removing, and the primary is checked first in both
 * directions, so the channel steps can use scheme and primary without checking again. A missing
 * primary stops the whole display, while a faulty channel or instrument is logged and skipped so
 * that the rest still appears. On the way, the scheme's id is written into the primary and the
 * tiles, which later lookups by scheme id rely on.
 */
#include "schemes/instrumentschemedisplaywidget.h"

#include "schemes/i_instrument_scheme.h"
#include "schemes/ichannel.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentwidgetfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/primaryinstrumentchannelwidget.h"
#include "ui_instrumentschemedisplaywidget.h"

#include <logger.h>
#include <panelsettingsutils.h>

InstrumentSchemeDisplayWidget::InstrumentSchemeDisplayWidget(int widgetId, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::InstrumentSchemeDisplayWidget), m_widgetId(widgetId)
{
    m_ui->setupUi(this);
    // The scheme is read at the moment of the click, so the button follows later calls of
    // setInstrumentScheme(). The frame only asks for the deletion and stays as it is until the
    // receiver acts.
    connect(m_ui->CloseButton, &QPushButton::clicked, this, [this]() {
        if (!m_scheme) {
            Logger::instance().critical(
                QStringLiteral("InstrumentScheme ain't set for schemeWidget with name: %1").arg(objectName()),
                LOGGER_LOCATION);
            return;
        }
        emit deleteSchemeClicked(m_scheme->schemeId(), false);
    });
}

InstrumentSchemeDisplayWidget::~InstrumentSchemeDisplayWidget()
{
    delete m_ui;
}

void InstrumentSchemeDisplayWidget::setInstrumentScheme(IInstrumentScheme *scheme)
{
    m_scheme = scheme;
}

QString InstrumentSchemeDisplayWidget::schemeNameText() const
{
    return m_ui->schemeName_label->text();
}

QString InstrumentSchemeDisplayWidget::schemeText() const
{
    // Lets the failure messages below be built even when the failure is that no scheme is set.
    return m_scheme ? m_scheme->toString() : QStringLiteral("nullptr");
}

bool InstrumentSchemeDisplayWidget::displayInstrumentScheme()
{
    if (!displayPrimaryInstr()) {
        Logger::instance().critical(QStringLiteral("Not managed to display primaryInstr for instrScheme: %1, "
                                                   "InstrumentSchemeDisplayWidget: %2")
                                        .arg(schemeText(), objectName()),
                                    LOGGER_LOCATION);
        return false;
    }
    // Relies on displayPrimaryInstr() having succeeded: displayChannels() uses the scheme and its
    // primary without a null check.
    displayChannels();
    show();
    return true;
}

bool InstrumentSchemeDisplayWidget::removeInstrumentScheme()
{
    // On failure the channel frames stay in place and this widget stays visible. After success
    // m_scheme is still set, so the same scheme can be displayed again.
    if (!removePrimaryInstr()) {
        Logger::instance().critical(QStringLiteral("Not managed to hide primaryInstr for instrScheme: %1, "
                                                   "InstrumentSchemeDisplayWidget: %2")
                                        .arg(schemeText(), objectName()),
                                    LOGGER_LOCATION);
        return false;
    }
    removeChannels();
    hide();
    return true;
}

IPrimaryInstrument *InstrumentSchemeDisplayWidget::schemePrimaryInstr() const
{
    if (!m_scheme) {
        Logger::instance().critical(
            QStringLiteral("InstrumentScheme ain't set on InstrumentSchemeDisplayWidget: %1!")
                .arg(objectName()),
            LOGGER_LOCATION);
        return nullptr;
    }
    IPrimaryInstrument *primary = m_scheme->primaryInstrument();
    if (!primary) {
        Logger::instance().critical(
            QStringLiteral("PrimaryInstr ain't set for InstrumentScheme: %1 - can't display it")
                .arg(schemeText()),
            LOGGER_LOCATION);
        return nullptr;
    }
    return primary;
}

bool InstrumentSchemeDisplayWidget::displayPrimaryInstr()
{
    IPrimaryInstrument *primary = schemePrimaryInstr();
    if (!primary)
        return false;
    PanelSettingsUtils::clearLayout(m_ui->primaryInstrumentPlaceholder_verticalLayout);
    // An existing tile is reused, and widgets are set up only when tile 0 is absent. The tile is
    // fetched again afterwards because a successful setup alone does not prove that there is a
    // tile at index 0.
    if (!primary->instrWidget(0) && !primary->setupInstrumentWidgets()) {
        Logger::instance().critical(
            QStringLiteral("Not managed to setup widget for primaryInstr: %1").arg(primary->toString()),
            LOGGER_LOCATION);
        return false;
    }
    QWidget *tile = primary->instrWidget(0);
    if (!tile) {
        Logger::instance().critical(
            QStringLiteral("Not managed to setup widget for primaryInstr: %1").arg(primary->toString()),
            LOGGER_LOCATION);
        return false;
    }
    tile->setParent(this);
    m_ui->primaryInstrumentPlaceholder_verticalLayout->addWidget(tile);
    // Qt hides a widget when its parent changes, so the tile has to be shown again even if it was
    // visible before.
    tile->show();
    m_ui->schemeName_label->setText(m_scheme->schemeName());
    // The tile needs the scheme id for its selection data, which counts as empty while the id is
    // -1. A tile of another type is still displayed, but gets no id.
    if (auto *placeholderTile = qobject_cast<InstrumentPlaceholderWidget *>(tile))
        placeholderTile->setSchemeId(m_scheme->schemeId());
    else
        Logger::instance().warning(QStringLiteral("PrimaryInstr's widget has an unknown type for instr: %1")
                                       .arg(primary->toString()),
                                   LOGGER_LOCATION);
    return true;
}

bool InstrumentSchemeDisplayWidget::removePrimaryInstr()
{
    IPrimaryInstrument *primary = schemePrimaryInstr();
    if (!primary)
        return false;
    QWidget *tile = primary->instrWidget(0);
    if (!tile) {
        Logger::instance().critical(
            QStringLiteral("PrimaryInstr: %1 - has no instrWidget set for InstrumentScheme: %2")
                .arg(primary->toString(), schemeText()),
            LOGGER_LOCATION);
        return false;
    }
    // Reached only after the checks, so a failed removal leaves the scheme's name on the label.
    m_ui->schemeName_label->setText(tr("No scheme"));
    PanelSettingsUtils::removeWidgetFromLayout(m_ui->primaryInstrumentPlaceholder_verticalLayout, tile);
    // A Qt parent deletes its children. Detaching the tile keeps it alive for the instrument when
    // this frame is destroyed.
    tile->setParent(nullptr);
    return true;
}

void InstrumentSchemeDisplayWidget::displayChannels()
{
    PanelSettingsUtils::clearLayout(m_ui->instrumentChannelsPlaceholder_horizontalLayout);
    IPrimaryInstrument *primary = m_scheme->primaryInstrument();
    // InstrumentSelector finds the scheme of a primary through this id when it swaps the primary
    // for a placeholder. It is set before the early return below, so primaries without visible
    // channels get it too.
    primary->setSchemeId(m_scheme->schemeId());
    // A placeholder primary hides the channel area even if it holds channels, for instance those
    // taken over from the primary it replaced.
    if (primary->channels().isEmpty() || primary->isPlaceholder()) {
        m_ui->instrumentChannels_frame->hide();
        return;
    }
    m_ui->instrumentChannels_frame->show();
    for (int index = 0; index < primary->numChans(); ++index) {
        IChannel *chan = primary->connectedChannel(index);
        if (!chan) {
            Logger::instance().critical(
                QStringLiteral("Primary instr: %1 - doesn't have chan instance for index: %2")
                    .arg(primary->toString())
                    .arg(index),
                LOGGER_LOCATION);
            continue;
        }
        QWidget *existing = chan->channelWidget();
        auto *chanWidget = qobject_cast<PrimaryInstrumentChannelWidget *>(existing);
        // A widget is there but has the wrong type: the channel is skipped, since creating another
        // would overwrite what the channel already keeps.
        if (existing && !chanWidget) {
            Logger::instance().critical(
                QStringLiteral("PrimaryInstr's channel's widget has an unknown type!"), LOGGER_LOCATION);
            continue;
        }
        if (!chanWidget) {
            chanWidget = qobject_cast<PrimaryInstrumentChannelWidget *>(
                InstrumentWidgetFactory::create(InstrumentWidgetType::PrimaryInstrumentChannel,
                                                {{QStringLiteral("ChannelId"), chan->chanId()}}));
            // The channel has to accept the new widget, because later displays look it up there.
            // If it refuses, nothing else refers to the widget, so it is cleared from the factory
            // by its id.
            if (!chanWidget || !chan->setChannelWidget(chanWidget)) {
                Logger::instance().critical(
                    QStringLiteral("Not managed to set chanWidget to chan: %1 - widget type is wrong??")
                        .arg(chan->toString()),
                    LOGGER_LOCATION);
                if (chanWidget)
                    InstrumentWidgetFactory::clearWidgetById(chanWidget->widgetId());
                continue;
            }
        }
        displayInstrumentChan(chanWidget, chan);
    }
}

void InstrumentSchemeDisplayWidget::removeChannels()
{
    PanelSettingsUtils::clearLayout(m_ui->instrumentChannelsPlaceholder_horizontalLayout);
}

void InstrumentSchemeDisplayWidget::displayInstrumentChan(PrimaryInstrumentChannelWidget *chanWidget,
                                                          IChannel *chan)
{
    QHBoxLayout *row = m_ui->instrumentChannelsPlaceholder_horizontalLayout;
    chanWidget->setParent(m_ui->instrumentChannels_frame);
    row->addWidget(chanWidget);
    // Empties the reused frame before the loop appends tiles; otherwise a second display would
    // append to what the first one left.
    chanWidget->removeChannelWidgets();
    // Runs before the instrument list is read, so the loop works on the list as init() leaves it.
    chan->init();
    for (IInstrument *instr : chan->chanInstruments()) {
        if (!instr) {
            Logger::instance().critical(
                QStringLiteral("Instrument is nullptr for chan: %1").arg(chan->toString()), LOGGER_LOCATION);
            continue;
        }
        if (!displayInstrumentOnChanWidget(chanWidget, chan, instr))
            Logger::instance().critical(
                QStringLiteral("Not managed to display instr: %1 for chan: %2 on a chanWidget: %3")
                    .arg(instr->toString(), chan->toString(), chanWidget->toString()),
                LOGGER_LOCATION);
    }
    // Adding it again moves it to the row's end.
    row->removeWidget(chanWidget);
    row->addWidget(chanWidget);
    // Shown last, after the loop has filled it; the change of parent above had hidden it.
    chanWidget->show();
}

bool InstrumentSchemeDisplayWidget::displayInstrumentOnChanWidget(PrimaryInstrumentChannelWidget *chanWidget,
                                                                  IChannel *chan, IInstrument *instr)
{
    // Has to come before instrWidget(), which is expected to return a tile below.
    if (!instr->setupInstrumentWidgets()) {
        Logger::instance().critical(
            QStringLiteral("Not managed to setup widgets for instr: %1").arg(instr->toString()),
            LOGGER_LOCATION);
        return false;
    }
    // Translates the primary's channel into the instrument's own numbering. If the instrument's
    // channel 1 is connected to chan, this gives 1 and tile 1 is placed; a negative result means
    // there is no connection.
    const int instrChan = instr->connectedChanNum(chan);
    if (instrChan < 0) {
        Logger::instance().critical(QStringLiteral("Instr: %1 - ain't connected to chan: %2")
                                        .arg(instr->toString(), chan->toString()),
                                    LOGGER_LOCATION);
        return false;
    }
    QWidget *tile = instr->instrWidget(instrChan);
    if (!tile) {
        Logger::instance().critical(
            QStringLiteral("InstrWidget is nullptr for instr: %1").arg(instr->toString()), LOGGER_LOCATION);
        return false;
    }
    if (auto *placeholderTile = qobject_cast<InstrumentPlaceholderWidget *>(tile))
        placeholderTile->setSchemeId(m_scheme->schemeId());
    else
        Logger::instance().warning(
            QStringLiteral("Widget for instr: %1 - has an unknown type!").arg(instr->toString()),
            LOGGER_LOCATION);
    chanWidget->appendInstrumentWidget(tile);
    // The frame is labelled with the number of the primary's channel, not with instrChan, which
    // counts within the instrument.
    chanWidget->setChanNum(chan->chanNumber());
    return true;
}
