/*
 * Swaps found instruments into schemes and placeholders back out. The swap works on one selection,
 * an instrument on the scheme plus the ids and channel of its tile. A click on a tile fills it for
 * a placement by the user, and a search for a matching placeholder fills it for an automatic one;
 * from there both take the same route and the selection is cleared at the end. In the other
 * direction, a placeholder made for an instrument given by id keeps the module description, which
 * is what the automatic search compares later, while one made by closing a tile does not.
 */
#include "schemes/instrumentselector.h"

#include "schemes/i_instrument_scheme.h"
#include "schemes/ichannel.h"
#include "schemes/instrumentfactory.h"
#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/instrumentreplacementexception.h"
#include "schemes/instrumentwidgetfactory.h"
#include "schemes/iprimaryinstrument.h"
#include "schemes/schemeconfiguration.h"

#include <QScopedValueRollback>

#include <memory>

#include <logger.h>

namespace {

// Packs a module description under the keys passed to the instrument factory, so that a
// placeholder can be created for the same type, path, position and slot.
QHash<QString, QVariant> descriptionParams(const ModuleDescription &description)
{
    return {{QStringLiteral("ModuleType"), static_cast<int>(description.type)},
            {QStringLiteral("Path"), description.path},
            {QStringLiteral("Position"), description.position},
            {QStringLiteral("Slot"), description.slot}};
}

} // namespace

InstrumentSelector *InstrumentSelector::instance()
{
    // Built on the first call and kept until the program ends. Callers get a plain pointer and
    // must not delete it.
    static const std::shared_ptr<InstrumentSelector> selector(new InstrumentSelector());
    return selector.get();
}

void InstrumentSelector::setCurrentScheme(SchemeConfiguration *config)
{
    // Null is accepted: automatic placement then refuses with a critical record, while a placement
    // by the user goes on and only skips the renaming of the configuration.
    m_config = config;
}

SchemeConfiguration *InstrumentSelector::currentScheme() const
{
    return m_config;
}

void InstrumentSelector::clearInstrumentSelection(bool notify)
{
    // Both fields are reset together because a placement needs both. The -1 passed on below
    // matches no tile, so the whole set is deselected.
    m_selectionData = InstrumentSelectionData();
    m_selectedSchemeInstrument = nullptr;
    deselectInstrumentsWidgets(-1);
    if (notify)
        emit schemeInstrumentSelected(-1, false);
}

void InstrumentSelector::deselectInstrumentsWidgets(int widgetId)
{
    // Tiles report their own deselection; those reports are this call's echo, not the operator's.
    const QScopedValueRollback<bool> guard(m_deselectingTiles, true);
    for (QObject *widget : InstrumentWidgetFactory::getWidgets()) {
        auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(widget);
        // With widgetId 7, tile 7 keeps its state and the others are deselected; with a negative
        // id the exception does not apply and no tile is spared.
        if (tile && !(widgetId >= 0 && tile->widgetId() == widgetId))
            tile->setSelected(false);
    }
}

bool InstrumentSelector::checkSelectionParameters() const
{
    // One without the other is useless: the instrument is what gets replaced, and the data says on
    // which scheme and channel. The message prints 1 for the part that is missing.
    if (m_selectedSchemeInstrument && !m_selectionData.isEmpty())
        return true;
    Logger::instance().critical(
        QStringLiteral("Selection is invalid! m_selectedSchemeInstrument == nullptr: %1, "
                       "m_selectionData.isEmpty(): %2")
            .arg(m_selectedSchemeInstrument ? 0 : 1)
            .arg(m_selectionData.isEmpty() ? 1 : 0),
        LOGGER_LOCATION);
    return false;
}

IInstrumentScheme *InstrumentSelector::getInstrumentScheme(int schemeId) const
{
    // An unset id is returned as null without a record; only an id that should lead to a scheme
    // and does not is logged.
    if (schemeId < 0)
        return nullptr;
    if (IInstrumentScheme *scheme = InstrumentFactory::getInstrSchemeById(schemeId))
        return scheme;
    Logger::instance().warning(QStringLiteral("Couldn't find instrScheme for id: %1").arg(schemeId),
                               LOGGER_LOCATION);
    return nullptr;
}

void InstrumentSelector::onInstrumentWidgetSelectionChanged(bool isSelected, int widgetId)
{
    // A report that arrives during a bulk deselection is dropped, because handling it as a
    // deselection would clear the selection that is just being set up.
    if (m_deselectingTiles)
        return;
    if (!isSelected) {
        clearInstrumentSelection(true);
        return;
    }
    auto *tile =
        qobject_cast<InstrumentPlaceholderWidget *>(InstrumentWidgetFactory::getWidgetById(widgetId));
    if (!tile) {
        clearInstrumentSelection(true);
        return;
    }
    // The tile's data is taken first, as its instrument id leads to the instrument. If that lookup
    // fails, clearing the selection also deselects the clicked tile, so no tile looks selected
    // without an instrument behind it.
    m_selectionData = tile->getInstrumentSelectionData();
    m_selectedSchemeInstrument = InstrumentFactory::getInstrumentById(m_selectionData.instrId);
    if (!m_selectedSchemeInstrument) {
        clearInstrumentSelection(true);
        return;
    }
    // Only one tile may be selected at a time; the clicked one is spared by its id. Listeners are
    // told after the others have been deselected.
    deselectInstrumentsWidgets(widgetId);
    emit schemeInstrumentSelected(m_selectedSchemeInstrument->instrId(), true);
}

bool InstrumentSelector::onFoundInstrumentSelected(int instrId, bool selectedByUser)
{
    // The user has to pick a place on the scheme first. Without one this is an ordinary click on a
    // found instrument, so nothing is logged.
    if (selectedByUser && !m_selectedSchemeInstrument)
        return false;
    if (!selectedByUser && !m_config) {
        Logger::instance().critical(
            QStringLiteral("Can't replace found instr on current scheme - the scheme is nullptr!"),
            LOGGER_LOCATION);
        return false;
    }
    IInstrument *instr = InstrumentFactory::getInstrumentById(instrId);
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Replacing instr is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // Applies to the user's choice only, because the automatic search compares the types of
    // secondary instruments itself. A mismatch drops the selection, so the user has to select a
    // tile again.
    if (selectedByUser && m_selectedSchemeInstrument->instrType() != instr->instrType()) {
        Logger::instance().warning(QStringLiteral("Won't replace selected instr: %1 with instr: %2 - these "
                                                  "instruments have different types!")
                                       .arg(m_selectedSchemeInstrument->toString(), instr->toString()),
                                   LOGGER_LOCATION);
        clearInstrumentSelection(true);
        return false;
    }
    // One placement is enough here: the user's selection names a single place, and a primary takes
    // the whole scheme rather than a channel.
    if (selectedByUser || instr->isPrimary())
        return performInstrumentReplacement(instr, selectedByUser);
    // A module with several instrument channels may have stood on several channels.
    bool placed = false;
    // Each round fills one channel and searches afresh. A module with two channels that stood on
    // two places needs rounds 0 and 1; the bound stops the loop even if a failed round leaves
    // channels spare. The call stands left of the "||" so that it still runs once placed is true,
    // and a later failure does not undo an earlier success.
    for (int attempt = 0; attempt < instr->numChans() && instr->hasSpareChannels(); ++attempt)
        placed = performInstrumentReplacement(instr, false) || placed;
    return placed;
}

bool InstrumentSelector::performInstrumentReplacement(IInstrument *instr, bool selectedByUser)
{
    int schemeId = -1;
    // Kept apart from the returned instrument, since a scheme can accept a primary without handing
    // back a previous one: placed is then true and displaced is null.
    bool placed = false;
    IInstrument *displaced = nullptr;
    try {
        displaced = replaceSchemeInstrument(instr, selectedByUser, schemeId, placed);
    } catch (const InstrumentReplacementException &e) {
        Logger::instance().info(QStringLiteral("Exception occured on scheme instrument replacement: %1")
                                    .arg(QString::fromUtf8(e.what())),
                                LOGGER_LOCATION);
        // Whoever threw has already cleared the selection where that was needed, so it is not
        // touched again here.
        return false;
    }
    if (!placed) {
        clearInstrumentSelection(selectedByUser);
        if (selectedByUser)
            Logger::instance().critical(QStringLiteral("replacedInstr is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // The -1 notice goes out only when a placement by the user displaced nothing. If a real
    // instrument was displaced, the signal below is sent instead.
    clearInstrumentSelection(!displaced && selectedByUser);
    if (displaced && !displaced->isPlaceholder())
        emit deselectTableInstrument(true);
    // A module stays in the table of found instruments while it has a channel to give: with two
    // channels and one placed it is still listed, and it leaves once the second is used. A primary
    // leaves at once.
    if (!instr->hasSpareChannels() || instr->isPrimary())
        emit removeInstrFromFoundInstrumentsTable(instr->instrId());
    return true;
}

// Two kinds of failure leave this method. An exception means that no valid place was determined,
// and the caller just logs it; a return with placed still false means that the place was known but
// the swap failed, and the caller then clears the selection as well.
IInstrument *InstrumentSelector::replaceSchemeInstrument(IInstrument *instr, bool selectedByUser,
                                                         int &schemeId, bool &placed)
{
    IInstrumentScheme *scheme = nullptr;
    if (selectedByUser) {
        if (!checkSelectionParameters()) {
            clearInstrumentSelection(true);
            throw InstrumentReplacementException(QStringLiteral("No selection parameters provided"));
        }
        // A copy, because clearInstrumentSelection() resets m_selectionData before the message
        // below is built; the text would otherwise show -1 for the ids.
        const InstrumentSelectionData used = m_selectionData;
        scheme = getInstrumentScheme(used.schemeId);
        if (!scheme) {
            clearInstrumentSelection(true);
            throw InstrumentReplacementException(
                QStringLiteral("Couldn't find selected scheme by selectionData: %1").arg(used.toString()));
        }
    } else {
        // Besides returning the scheme, a successful search fills m_selectedSchemeInstrument and
        // m_selectionData. That is why the check of the selection follows it here, whereas it
        // comes first for the user's choice.
        scheme = findSelectedInstrumentScheme(instr);
        if (!scheme)
            throw InstrumentReplacementException(
                QStringLiteral("Couldn't find proper scheme for replacingInstr: %1").arg(instr->toString()));
        if (!checkSelectionParameters()) {
            clearInstrumentSelection(true);
            throw InstrumentReplacementException(
                QStringLiteral("No selection parameters provided for selectedSheme: %1")
                    .arg(scheme->toString()));
        }
    }
    schemeId = scheme->schemeId();

    if (instr->isPrimary())
        return replacePrimary(qobject_cast<IPrimaryInstrument *>(instr), scheme, selectedByUser, placed);

    // The channel is taken from the instrument being replaced, under the channel number held in
    // the selection.
    IChannel *channel = m_selectedSchemeInstrument->connectedChannel(m_selectionData.chanNum);
    if (!channel) {
        Logger::instance().critical(
            QStringLiteral("Can't connect replacingInstr: %1 to chan_num: %2 of replacedInstr: %3 "
                           "-- channel instance is nullptr!")
                .arg(instr->toString())
                .arg(m_selectionData.chanNum)
                .arg(m_selectedSchemeInstrument->toString()),
            LOGGER_LOCATION);
        return nullptr;
    }
    // Done before the channel is changed, so a failure here leaves the scheme as it was.
    if (!instr->setupInstrumentWidgets()) {
        Logger::instance().critical(QStringLiteral("Not managed to setup widgets for selected instr: %1")
                                        .arg(m_selectedSchemeInstrument->toString()),
                                    LOGGER_LOCATION);
        return nullptr;
    }
    // An automatic placement hands over the channel number recorded for the module, a placement by
    // the user passes -1. A null result counts as not placed.
    IInstrument *displaced = channel->replaceInstrument(instr, m_selectedSchemeInstrument,
                                                        selectedByUser ? -1 : m_selectionData.chanNum);
    placed = displaced != nullptr;
    return displaced;
}

IInstrument *InstrumentSelector::replacePrimary(IPrimaryInstrument *primary, IInstrumentScheme *scheme,
                                                bool selectedByUser, bool &placed)
{
    // The caller passes the result of a cast, which is null if an instrument calls itself primary
    // but does not have that type. With placed left false this ends as a failed placement.
    if (!primary)
        return nullptr;
    if (selectedByUser) {
        IPrimaryInstrument *previous = scheme->setPrimaryInstrument(primary);
        placed = true;
        // The configuration is named after its primary only while it has at most one scheme and
        // its name is not locked against automatic changes. A primary displayed as "P" suggests "P
        // config".
        if (m_config && m_config->instrumentSchemes().size() <= 1 && !m_config->isNameNotAutoChangeable())
            emit autoChangeCurrentConfigName(tr("%1 config").arg(primary->displayName()));
        return previous;
    }
    IPrimaryInstrument *oldPrimary = scheme->primaryInstrument();
    if (!oldPrimary) {
        Logger::instance().critical(QStringLiteral("oldPrimary is nullptr!"), LOGGER_LOCATION);
        return nullptr;
    }
    // The channels are taken over while oldPrimary is still the scheme's primary, and the swap
    // follows. A failed takeover does not stop the swap.
    if (!primary->getChannelsFromOtherPrimaryInstr(oldPrimary) && !oldPrimary->isPlaceholder())
        Logger::instance().warning(QStringLiteral("Couldn't replace primaryInstr's (%1) channels during "
                                                  "deserialization from oldPrimaryInstr: %2")
                                       .arg(primary->toString(), oldPrimary->toString()),
                                   LOGGER_LOCATION);
    IPrimaryInstrument *previous = scheme->setPrimaryInstrument(primary);
    placed = true;
    return previous;
}

IInstrumentScheme *InstrumentSelector::findSelectedInstrumentScheme(IInstrument *instr)
{
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Replacing instr is nullptr!"), LOGGER_LOCATION);
        return nullptr;
    }
    if (!m_config) {
        Logger::instance().critical(
            QStringLiteral("Can't find instrument scheme to insert found instr: %1 - current "
                           "scheme is nullptr!")
                .arg(instr->toString()),
            LOGGER_LOCATION);
        return nullptr;
    }
    // The first scheme with a fitting place wins, in the order of the configuration. Schemes
    // without a primary are passed over because findPlaceOnScheme() uses the primary unchecked.
    for (IInstrumentScheme *scheme : m_config->instrumentSchemes())
        if (scheme && scheme->primaryInstrument() && findPlaceOnScheme(instr, scheme))
            return scheme;
    return nullptr;
}

// Writes the selection only when it returns true. For a secondary instrument the primary may
// itself still be a placeholder, since only its description is compared; modules can therefore be
// found before their primary is.
bool InstrumentSelector::findPlaceOnScheme(IInstrument *instr, IInstrumentScheme *scheme)
{
    IPrimaryInstrument *primary = scheme->primaryInstrument();
    if (instr->isPrimary()) {
        // A real primary is not pushed out automatically; only a placeholder with exactly the same
        // module description gives way.
        if (!primary->isPlaceholder() || primary->description() != instr->description())
            return false;
        auto *tile = qobject_cast<InstrumentPlaceholderWidget *>(primary->instrWidget(0));
        if (!tile) {
            Logger::instance().critical(
                QStringLiteral("Selected widget is empty or has a wrong type for primaryInstr: %1")
                    .arg(primary->toString()),
                LOGGER_LOCATION);
            return false;
        }
        m_selectedSchemeInstrument = primary;
        m_selectionData = tile->getInstrumentSelectionData();
        return true;
    }
    for (IChannel *chan : primary->channels()) {
        if (!chan) {
            Logger::instance().critical(QStringLiteral("Chan is nullptr!!!"), LOGGER_LOCATION);
            continue;
        }
        for (IInstrument *candidate : chan->chanInstruments()) {
            // The candidate has to be a placeholder for this very module and must carry a record
            // of where the module stood. A placeholder without such a record is left for the user
            // to fill.
            if (!candidate || !candidate->isPlaceholder() || candidate->instrType() != instr->instrType() ||
                candidate->description() != instr->description() || candidate->instrPlacementData().isEmpty())
                continue;
            // Maps a channel of the module to the primary and primary channel it stood on. Take 0
            // to (P, 1) and 1 to (P, 2), with P the description of this primary: on the channel
            // numbered 2, key 0 fails on the number and key 1 matches, so channel 1 of the module
            // is chosen.
            const QMap<int, ChanPlacementData> placements = candidate->instrPlacementData().chans();
            for (auto it = placements.cbegin(); it != placements.cend(); ++it) {
                // This channel of the module is already in use. Skipping it is what leads the
                // repeated rounds in onFoundInstrumentSelected() on to the next recorded place.
                if (instr->connectedChannel(it.key()))
                    continue;
                if (it.value().primaryDescription != primary->description() ||
                    it.value().primaryChanNum != chan->chanNumber())
                    continue;
                m_selectedSchemeInstrument = candidate;
                m_selectionData = candidate->getInstrSelectionData(candidate->connectedChanNum(chan));
                // The instrument and scheme ids come from the candidate, but the channel number is
                // replaced by the one recorded for the module.
                m_selectionData.chanNum = it.key();
                return true;
            }
        }
    }
    return false;
}

void InstrumentSelector::onInstrumentWidgetDeletionRequested(int widgetId, bool replaceWithPlaceholder)
{
    auto *tile =
        qobject_cast<InstrumentPlaceholderWidget *>(InstrumentWidgetFactory::getWidgetById(widgetId));
    if (!tile)
        return;
    IInstrument *instr = InstrumentFactory::getInstrumentById(tile->instrumentId());
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return;
    }
    // Closing a placeholder removes it for good. It is disconnected from its channels before the
    // factory clears it, so that a channel does not keep an instrument that is gone; a failed
    // disconnection is logged and the removal goes on.
    if (instr->isPlaceholder()) {
        for (int chan = 0; chan < instr->numChans(); ++chan) {
            IChannel *channel = instr->connectedChannel(chan);
            if (channel && !channel->disconnectInstrument(instr))
                Logger::instance().warning(
                    QStringLiteral("Not managed to properly disconnect placeholder instr: %1 "
                                   "from chan: %2")
                        .arg(instr->toString(), channel->toString()),
                    LOGGER_LOCATION);
        }
        InstrumentFactory::clearInstrumentById(instr->instrId());
        return;
    }
    // Only the channel of the closed tile is replaced, so a module on two channels keeps the
    // other. With false the new placeholder gets the instrument type but no module description,
    // the thing an automatic placement would compare.
    if (replaceWithPlaceholder)
        replaceInstrWithPlaceholder(instr, false, tile->instrumentChan());
    instrumentCleared(instr);
}

void InstrumentSelector::instrumentCleared(IInstrument *instr)
{
    // Comes before the signal below, whose argument tells whether a selection is left. If the
    // cleared instrument was the selected one the argument is true; if another is selected it is
    // false.
    if (m_selectedSchemeInstrument && m_selectedSchemeInstrument->instrId() == instr->instrId())
        clearInstrumentSelection(false);
    if (!instr->isPlaceholder())
        emit deselectTableInstrument(m_selectedSchemeInstrument == nullptr);
}

void InstrumentSelector::replaceInstrumentWithPlaceholder(int instrId)
{
    IInstrument *instr = InstrumentFactory::getInstrumentById(instrId);
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return;
    }
    // With -1 a secondary instrument is replaced on every channel it has, and its description is
    // kept for a later automatic placement.
    if (!instr->isPrimary()) {
        replaceInstrWithPlaceholder(instr, true, -1);
        return;
    }
    auto *primary = qobject_cast<IPrimaryInstrument *>(instr);
    if (!primary) {
        Logger::instance().critical(
            QStringLiteral("Instr: %1 - is not really a primary instr!").arg(instr->toString()),
            LOGGER_LOCATION);
        return;
    }
    // The instruments on the channels are replaced first, while the channels still belong to this
    // primary. Its own placeholder then takes the channels over with the placeholders already on
    // them. Only the connection to the channel at hand is replaced, not the other channels of the
    // same instrument.
    for (IChannel *chan : primary->channels()) {
        if (!chan) {
            Logger::instance().critical(QStringLiteral("Chan is nullptr!"), LOGGER_LOCATION);
            continue;
        }
        for (IInstrument *onChan : chan->chanInstruments())
            if (onChan)
                replaceInstrWithPlaceholder(onChan, true, onChan->connectedChanNum(chan));
    }
    replacePrimaryInstrWithPlaceholder(primary);
}

void InstrumentSelector::replaceInstrWithPlaceholder(IInstrument *instr, bool keepDescription, int instrChan)
{
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return;
    }
    // An existing placeholder stays as it is, which also preserves the description and placement
    // record it may carry.
    if (instr->isPlaceholder())
        return;
    if (instrChan >= 0) {
        replaceInstrWithPlaceholderForChan(instr, keepDescription, instrChan);
        return;
    }
    for (int chan = 0; chan < instr->numChans(); ++chan)
        replaceInstrWithPlaceholderForChan(instr, keepDescription, chan);
}

void InstrumentSelector::replaceInstrWithPlaceholderForChan(IInstrument *instr, bool keepDescription,
                                                            int instrChan)
{
    QHash<QString, QVariant> params;
    if (keepDescription)
        params = descriptionParams(instr->description());
    // Added even when the description is dropped, because a placement by the user is refused
    // unless the types of both instruments match.
    params.insert(QStringLiteral("InstrumentType"), static_cast<int>(instr->instrType()));
    IInstrument *placeholder = InstrumentFactory::create(FactoryInstrumentType::Placeholder, params);
    if (!placeholder) {
        Logger::instance().critical(
            QStringLiteral("Not managed to create a placeholder instr to replace real instr: %1")
                .arg(instr->toString()),
            LOGGER_LOCATION);
        return;
    }
    // The widgets must be ready before the swap; if they fail, the real instrument stays on its
    // channel.
    if (!placeholder->setupInstrumentWidgets()) {
        Logger::instance().critical(
            QStringLiteral("Not managed to replace instr: %1 with a placeholder - failed to "
                           "setup widgets for a placeholder")
                .arg(instr->toString()),
            LOGGER_LOCATION);
        return;
    }
    IChannel *channel = instr->connectedChannel(instrChan);
    if (!channel) {
        Logger::instance().info(
            QStringLiteral("Can't replace real instr: %1 with a pleaceholder for a chan_num: %2 -- "
                           "the chan ain't connected!")
                .arg(instr->toString())
                .arg(instrChan),
            LOGGER_LOCATION);
        return;
    }
    channel->replaceInstrument(placeholder, instr, -1);
}

void InstrumentSelector::replacePrimaryInstrWithPlaceholder(IPrimaryInstrument *primary)
{
    if (!primary) {
        Logger::instance().critical(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return;
    }
    if (primary->isPlaceholder())
        return;
    // Works through the scheme id that displaying the scheme writes into its primary. Without a
    // valid id the primary is left in place.
    IInstrumentScheme *scheme = InstrumentFactory::getInstrSchemeById(primary->schemeId());
    if (!scheme) {
        Logger::instance().critical(
            QStringLiteral("Couldn't find scheme for instr: %1").arg(primary->toString()), LOGGER_LOCATION);
        return;
    }
    // Built from the old primary's description, which findPlaceOnScheme() compares when the module
    // is found again.
    auto *placeholder = qobject_cast<IPrimaryInstrument *>(InstrumentFactory::create(
        FactoryInstrumentType::PrimaryPlaceholder, descriptionParams(primary->description())));
    if (!placeholder)
        return;
    // The channels move before the scheme changes its primary. If the takeover fails, that is only
    // logged and the placeholder is still installed.
    if (!placeholder->getChannelsFromOtherPrimaryInstr(primary))
        Logger::instance().warning(QStringLiteral("Couldn't replace primaryInstr's (%1) channels during "
                                                  "deserialization from oldPrimaryInstr: %2")
                                       .arg(placeholder->toString(), primary->toString()),
                                   LOGGER_LOCATION);
    scheme->setPrimaryInstrument(placeholder);
}
