/*
 * Creates instruments, channels, schemes and external generators from parameter hashes and keeps
 * each in a file-level list until it is released. Creation reads a module description from the
 * hash, picks the class, assigns an id and lists the object only on success. Release runs in two
 * steps: the clear functions take the object off its list, then the destroy functions dispose of
 * it. A scheme ties two lists together, because its primary is registered as an instrument of its
 * own and is released with it. Lists and counters are shared by all callers without a lock, so
 * calls belong on one thread.
 */
#include "schemes/instrumentfactory.h"

#include "base/funchelpers.h"
#include "base/moduledescription.h"
#include "base/storedenum.h"
#include "calibration/instruments/simulatedgenerator.h"
#include "schemes/attenuatorinstrument.h"
#include "schemes/converterinstrument.h"
#include "schemes/ichannel.h"
#include "schemes/iinstrument.h"
#include "schemes/instrument_scheme.h"
#include "schemes/instrument_scheme_creator.h"
#include "schemes/oscinstrument.h"
#include "schemes/placeholderinstrument.h"
#include "schemes/primaryinstrumentchannel.h"
#include "schemes/primaryplaceholderinstrument.h"
#include "schemes/reffreqsourceinstrument.h"
#include "schemes/vna_instrument.h"

#include <logger.h>

namespace {

// Incremented before use, so the first id is 1. The counters are independent: the first scheme and
// its primary can both have id 1, and an id means something only together with its kind.
int _instrumentCounter = 0;
int _chanCounter = 0;
int _instrSchemeCounter = 0;
// The lists hold raw pointers. An instrument, channel or scheme deleted other than through the
// clear functions would stay listed as a dangling pointer; only generators take themselves off
// when destroyed.
QList<IInstrument *> _instruments;
QList<IChannel *> _channels;
QList<IInstrumentScheme *> _instrSchemes;
QList<IexternalInstrument *> _generators;

const QString moduleTypeKey = QStringLiteral("ModuleType");

// Missing parameters do not fail here: a type that cannot be read becomes Unknown, and an absent
// position or slot becomes 0, not a negative "none". Callers decide whether the resulting type is
// usable.
ModuleDescription getDescription(const QHash<QString, QVariant> &params)
{
    return ModuleDescription(
        enumKeptAsReadFromStored<ModuleTypes>(params.value(moduleTypeKey)).value_or(ModuleTypes::Unknown),
        params.value(QStringLiteral("Path")).toString(), params.value(QStringLiteral("Position"), 0).toInt(),
        params.value(QStringLiteral("Slot"), 0).toInt());
}

IInstrument *createPlaceholderInstr(const QHash<QString, QVariant> &params)
{
    const auto type = enumKeptAsReadFromStored<InstrumentType>(params.value(QStringLiteral("InstrumentType")))
                          .value_or(InstrumentType::Unknown);
    // The test is for the key's presence, not its content, so a name passed as empty is kept. Only
    // a missing key gives the translated name built from the type.
    const QString name = params.contains(QStringLiteral("InstrumentName"))
                             ? params.value(QStringLiteral("InstrumentName")).toString()
                             : QObject::tr("%1 instrument").arg(instrumentTypeToString(type));
    return new PlaceholderInstrument(name, type, getDescription(params), ++_instrumentCounter);
}

IInstrument *createPrimaryPlaceholderInstr(const QHash<QString, QVariant> &params)
{
    return new PrimaryPlaceholderInstrument(getDescription(params), ++_instrumentCounter);
}

// The module type alone selects the class, and several types share one. For a type without a class
// the result is null and no id is used up, since the counter moves only when an object is built.
IInstrument *createInstrument(const QHash<QString, QVariant> &params)
{
    const ModuleDescription description = getDescription(params);
    switch (description.type) {
    case ModuleTypes::VSC9:
    case ModuleTypes::VSC8:
    case ModuleTypes::VSA3:
    case ModuleTypes::VSA4:
        return new OSCInstrument(description, ++_instrumentCounter);
    case ModuleTypes::ATT:
        return new AttenuatorInstrument(description, ++_instrumentCounter);
    case ModuleTypes::VFS6:
        return new RefFreqSourceInstrument(description, ++_instrumentCounter);
    case ModuleTypes::VXD12:
    case ModuleTypes::VXD4:
        return new ConverterInstrument(description, ++_instrumentCounter);
    case ModuleTypes::VNX8:
        return new VNAinstrument(description, ++_instrumentCounter);
    default:
        Logger::instance().warning(
            QStringLiteral("Wrong ModuleType: %1").arg(static_cast<int>(description.type)), LOGGER_LOCATION);
        return nullptr;
    }
}

// The demo search's reference generators; their ids are their own sequence, from 1, never
// given twice during a run.
IexternalInstrument *createDemoGenerator(QObject *parent, const ModuleDescription &description)
{
    static int demoGeneratorCounter = 0;
    // Checked before the counter is touched, so a refused path leaves no gap in the generator ids.
    if (!SimulatedGenerator::isSimulatedResource(description.path))
        return nullptr;
    return new SimulatedGenerator(++demoGeneratorCounter, description, parent);
}

IexternalInstrument *createCalibratingGenerator(QObject *parent, const ModuleDescription &description)
{
    switch (description.type) {
    case ModuleTypes::Unknown:
        Logger::instance().warning(QStringLiteral("ModuleType ain't set in params for calibrator creation"),
                                   LOGGER_LOCATION);
        return nullptr;
    case ModuleTypes::RSSMB:
    case ModuleTypes::VQG5:
        return createDemoGenerator(parent, description);
    // The selector dialog hands this type to its simulated search too, so an operator can pick
    // such a device in demo mode and callers must be ready for null.
    case ModuleTypes::N9020:
        // No device class of this kind exists in this program.
        return nullptr;
    default:
        Logger::instance().warning(
            QStringLiteral("Wrong ModuleType: %1").arg(static_cast<int>(description.type)), LOGGER_LOCATION);
        return nullptr;
    }
}

// Linear search that returns the first match. The id getter is passed in because each kind names
// its id method differently. Ids start at 1, so a negative one is turned away without a search.
template <typename T, typename IdOf> T *findById(const QList<T *> &registry, int id, IdOf idOf)
{
    if (id < 0)
        return nullptr;
    for (T *object : registry)
        if (object && idOf(object) == id)
            return object;
    return nullptr;
}

} // namespace

// CalibratingInstrument is not made here and ends in the default branch; it belongs to
// createGenerator. A failure logs the specific reason first and then the general warning below.
IInstrument *InstrumentFactory::create(FactoryInstrumentType type, const QHash<QString, QVariant> &params)
{
    IInstrument *instr = nullptr;
    switch (type) {
    case FactoryInstrumentType::Placeholder:
        instr = createPlaceholderInstr(params);
        break;
    case FactoryInstrumentType::PrimaryPlaceholder:
        instr = createPrimaryPlaceholderInstr(params);
        break;
    case FactoryInstrumentType::Instrument:
        instr = createInstrument(params);
        break;
    case FactoryInstrumentType::InstrumentSchemeCreator:
        // Shares the instruments' counter and list, so it is found by id like any other
        // instrument. Its description is empty, which keeps checkExistingInstrument from ever
        // matching it.
        instr = new InstrumentSchemeCreator(ModuleDescription(), ++_instrumentCounter);
        break;
    default:
        Logger::instance().warning(
            QStringLiteral("Wrong FactoryInstrumentType: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        break;
    }
    if (!instr) {
        Logger::instance().warning(
            QStringLiteral("Can't create instr for type: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        return nullptr;
    }
    // Reached only with a real object, so create never puts a null into the list.
    _instruments.append(instr);
    return instr;
}

IChannel *InstrumentFactory::createInstrChannel(FactoryInstrumentChannelType type,
                                                const QHash<QString, QVariant> &params)
{
    if (type != FactoryInstrumentChannelType::PrimaryInstrumentChannel) {
        Logger::instance().warning(
            QStringLiteral("Can't create chan for type: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        return nullptr;
    }
    // The channel number and the id are separate values: the second channel made in a run has id 2
    // even if its "ChanNum" is 0.
    auto *chan =
        new PrimaryInstrumentChannel(params.value(QStringLiteral("ChanNum"), 0).toInt(), ++_chanCounter);
    _channels.append(chan);
    return chan;
}

IInstrumentScheme *InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType type,
                                                        const QHash<QString, QVariant> &params)
{
    if (type != FactoryInstrumentSchemeType::InstrumentScheme) {
        Logger::instance().warning(
            QStringLiteral("Can't create scheme for type: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        return nullptr;
    }
    auto *scheme = new InstrumentScheme(++_instrSchemeCounter);
    if (!params.value(QStringLiteral("SkipPrimaryInstrCreation"), false).toBool()) {
        // Going through create() registers the primary as an instrument with its own id;
        // destroyInstrScheme later relies on that entry to release it. The cast narrows the
        // general result to the type the scheme accepts.
        auto *primary =
            qobject_cast<PrimaryPlaceholderInstrument *>(create(FactoryInstrumentType::PrimaryPlaceholder));
        if (!primary) {
            Logger::instance().critical(
                QStringLiteral("Not managed to create primaryInstr for new scheme: %1")
                    .arg(scheme->toString()),
                LOGGER_LOCATION);
            // The scheme is not listed yet, so a plain delete is enough. Its id is used up all the
            // same, and the next scheme gets the following number.
            delete scheme;
            Logger::instance().warning(
                QStringLiteral("Can't create scheme for type: %1").arg(static_cast<int>(type)),
                LOGGER_LOCATION);
            return nullptr;
        }
        scheme->setPrimaryInstrument(primary);
    }
    // Listed last, so a lookup never returns a scheme that is still waiting for its primary.
    _instrSchemes.append(scheme);
    return scheme;
}

IexternalInstrument *InstrumentFactory::createGenerator(QObject *parent, FactoryInstrumentType type,
                                                        const QHash<QString, QVariant> &params)
{
    if (type != FactoryInstrumentType::CalibratingInstrument) {
        Logger::instance().warning(
            QStringLiteral("Wrong FactoryInstrumentType: %1").arg(static_cast<int>(type)), LOGGER_LOCATION);
        return nullptr;
    }
    // Null covers an unknown type, a type without a class and a path that is not a simulated
    // resource; the parameters are then printed to show which case applied.
    IexternalInstrument *generator = createCalibratingGenerator(parent, getDescription(params));
    if (!generator) {
        Logger::instance().warning(QStringLiteral("Can't create calibrating generator with params:"),
                                   LOGGER_LOCATION);
        printVariantHash(params);
        return nullptr;
    }
    _generators.append(generator);
    // Its parent may delete it first: the list must not keep a dangling pointer. Only the
    // pointer's value is compared, never the object.
    QObject::connect(generator, &QObject::destroyed, [generator] { _generators.removeAll(generator); });
    return generator;
}

IInstrument *InstrumentFactory::getInstrumentById(int id)
{
    // Negative ids return quietly, while an id that is merely not found leaves a debug entry. The
    // other lookups log nothing.
    if (id < 0)
        return nullptr;
    IInstrument *instr = findById(_instruments, id, [](const IInstrument *i) { return i->instrId(); });
    if (!instr)
        Logger::instance().debug(QStringLiteral("Instrument with id: %1 - not found!").arg(id),
                                 LOGGER_LOCATION);
    return instr;
}

IChannel *InstrumentFactory::getChannelById(int id)
{
    return findById(_channels, id, [](const IChannel *c) { return c->chanId(); });
}

IInstrumentScheme *InstrumentFactory::getInstrSchemeById(int id)
{
    return findById(_instrSchemes, id, [](const IInstrumentScheme *s) { return s->schemeId(); });
}

IexternalInstrument *InstrumentFactory::getGeneratorById(int id)
{
    return findById(_generators, id, [](const IexternalInstrument *g) { return g->instrumentId(); });
}

QList<IInstrument *> InstrumentFactory::getInstruments()
{
    // Returned by value: later creation or clearing does not change the caller's list, but
    // pointers in it can outlive their objects, so it should not be kept for long.
    return _instruments;
}

QList<IChannel *> InstrumentFactory::getChannels()
{
    return _channels;
}

QList<IInstrumentScheme *> InstrumentFactory::getInstrSchemes()
{
    return _instrSchemes;
}

QList<IexternalInstrument *> InstrumentFactory::getGenerators()
{
    return _generators;
}

IInstrument *InstrumentFactory::checkExistingInstrument(const QHash<QString, QVariant> &params)
{
    const ModuleDescription description = getDescription(params);
    // Without this test a placeholder that has no module would count as the match for any request
    // that names none.
    if (description.isEmpty())
        return nullptr;
    // Goes through the list in creation order, so the oldest of several equal instruments is
    // returned.
    for (IInstrument *instr : qAsConst(_instruments))
        if (instr && !instr->description().isEmpty() && instr->description() == description)
            return instr;
    return nullptr;
}

bool InstrumentFactory::clearInstrument(IInstrument *instr)
{
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Can't clear an empty instrument!"), LOGGER_LOCATION);
        return false;
    }
    // Unlisting comes before destruction, so lookups stop finding the instrument while it waits
    // for its deferred deletion. An unlisted instrument is only warned about and still destroyed;
    // true therefore means destroyed, not that it was listed. The pointer must be alive, as its
    // text is logged.
    if (_instruments.removeAll(instr) == 0)
        Logger::instance().warning(
            QStringLiteral("%1 - is not present in the instrument collection!").arg(instr->toString()),
            LOGGER_LOCATION);
    return destroyInstrument(instr);
}

bool InstrumentFactory::clearChannel(IChannel *chan)
{
    if (!chan) {
        Logger::instance().critical(QStringLiteral("Can't clear an empty chan!"), LOGGER_LOCATION);
        return false;
    }
    // Same order as for instruments: off the list first, then scheduled for deletion, whether or
    // not it was listed.
    if (_channels.removeAll(chan) == 0)
        Logger::instance().warning(
            QStringLiteral("%1 - is not present in the chan collection!").arg(chan->toString()),
            LOGGER_LOCATION);
    return destroyChannel(chan);
}

bool InstrumentFactory::clearInstrScheme(IInstrumentScheme *scheme)
{
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Can't clear an empty scheme!"), LOGGER_LOCATION);
        return false;
    }
    // The scheme leaves its list before its primary is released, so code reached during the
    // release can no longer look it up.
    if (_instrSchemes.removeAll(scheme) == 0)
        Logger::instance().critical(
            QStringLiteral("%1 - is not present in the scheme collection!").arg(scheme->toString()),
            LOGGER_LOCATION);
    return destroyInstrScheme(scheme);
}

bool InstrumentFactory::clearGenerator(IexternalInstrument *generator)
{
    if (!generator) {
        Logger::instance().critical(QStringLiteral("Can't clear an empty generator!"), LOGGER_LOCATION);
        return false;
    }
    // The entry is removed here although the destroyed handler would do it too: that way the
    // generator cannot be found while its destructor runs.
    if (_generators.removeAll(generator) == 0)
        Logger::instance().critical(
            QStringLiteral("%1 - is not present in the generator collection!").arg(generator->toString()),
            LOGGER_LOCATION);
    return destroyGenerator(generator);
}

bool InstrumentFactory::clearInstrumentById(int id)
{
    // A repeated call for the same id fails: the first one unlisted the instrument, so the second
    // finds nothing and returns false, even while the object still awaits deletion.
    IInstrument *instr = getInstrumentById(id);
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Can't find instrument by id: %1").arg(id),
                                    LOGGER_LOCATION);
        return false;
    }
    return clearInstrument(instr);
}

bool InstrumentFactory::clearChannelById(int id)
{
    IChannel *chan = getChannelById(id);
    if (!chan) {
        Logger::instance().critical(QStringLiteral("Can't find chan by id: %1").arg(id), LOGGER_LOCATION);
        return false;
    }
    return clearChannel(chan);
}

bool InstrumentFactory::clearSchemeById(int id)
{
    IInstrumentScheme *scheme = getInstrSchemeById(id);
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("Can't find instrumentScheme by id: %1").arg(id),
                                    LOGGER_LOCATION);
        return false;
    }
    // The scheme is deleted before this returns, so pointers obtained earlier from
    // getInstrSchemeById are invalid from here on.
    return clearInstrScheme(scheme);
}

bool InstrumentFactory::clearGeneratorById(int id)
{
    IexternalInstrument *generator = getGeneratorById(id);
    if (!generator) {
        Logger::instance().critical(QStringLiteral("Can't find generator by id: %1").arg(id),
                                    LOGGER_LOCATION);
        return false;
    }
    return clearGenerator(generator);
}

void InstrumentFactory::clearInstruments()
{
    // Works on a copy with the real list already empty, so lookups made during destruction find
    // nothing. A scheme destroyed afterwards sees that its primary is no longer listed and does
    // not release it a second time.
    const QList<IInstrument *> instruments = _instruments;
    _instruments.clear();
    for (IInstrument *instr : instruments)
        destroyInstrument(instr);
}

void InstrumentFactory::clearChannels()
{
    const QList<IChannel *> channels = _channels;
    _channels.clear();
    for (IChannel *chan : channels)
        destroyChannel(chan);
}

void InstrumentFactory::clearSchemes()
{
    // Each scheme also takes its primary out of the instrument list, so this call shortens
    // _instruments as well. Instruments that are no scheme's primary stay.
    const QList<IInstrumentScheme *> schemes = _instrSchemes;
    _instrSchemes.clear();
    for (IInstrumentScheme *scheme : schemes)
        destroyInstrScheme(scheme);
}

void InstrumentFactory::clearGenerators()
{
    // The copy is essential here: each delete fires the destroyed handler, which changes
    // _generators, and looping over that list directly would modify it in mid-iteration.
    const QList<IexternalInstrument *> generators = _generators;
    _generators.clear();
    for (IexternalInstrument *generator : generators)
        destroyGenerator(generator);
}

// Does not touch _instruments. The clear functions unlist first, and a direct caller has to do the
// same or the list keeps a pointer to a deleted object.
bool InstrumentFactory::destroyInstrument(IInstrument *instr)
{
    if (!instr) {
        Logger::instance().critical(QStringLiteral("Instr is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    Logger::instance().info(QStringLiteral("Destroying instr: %1").arg(instr->toString()), LOGGER_LOCATION);
    // Cuts every connection from the instrument's signals, so it reports nothing while it waits
    // for deletion. Listeners do not get its destroyed signal either and must drop their pointers
    // by other means.
    instr->disconnect();
    // Callers up the stack may still hold the pointer; it stays valid until the event loop.
    instr->deleteLater();
    return true;
}

bool InstrumentFactory::destroyChannel(IChannel *chan)
{
    if (!chan) {
        Logger::instance().critical(QStringLiteral("Chan is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    Logger::instance().info(QStringLiteral("Destroying chan: %1").arg(chan->toString()), LOGGER_LOCATION);
    // Silenced first, then deleted from the event loop, so a channel can be released from within
    // one of its own signals.
    chan->disconnect();
    chan->deleteLater();
    return true;
}

bool InstrumentFactory::destroyInstrScheme(IInstrumentScheme *scheme)
{
    if (!scheme) {
        Logger::instance().critical(QStringLiteral("scheme is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    Logger::instance().info(QStringLiteral("Destroying scheme: %1").arg(scheme->toString()), LOGGER_LOCATION);
    // The close releases the instruments before the start page releases the schemes: a
    // primary that has gone from the collection is released already.
    IPrimaryInstrument *primary = scheme->primaryInstrument();
    // The lookup in the middle keeps an already released primary from being logged as a failure. A
    // primary that cannot be cleared is only reported: the scheme is deleted regardless and the
    // result is still true.
    if (primary && getInstrumentById(primary->instrId()) && !clearInstrumentById(primary->instrId()))
        Logger::instance().warning(
            QStringLiteral("Not managed to properly clear primaryInstr from instrScheme: %1")
                .arg(scheme->toString()),
            LOGGER_LOCATION);
    delete scheme;
    return true;
}

bool InstrumentFactory::destroyGenerator(IexternalInstrument *generator)
{
    if (!generator) {
        Logger::instance().critical(QStringLiteral("generator is nullptr!"), LOGGER_LOCATION);
        return false;
    }
    // Deletes at once, unlike instruments and channels, so this must not be called from a slot the
    // generator itself is triggering. The delete also detaches it from its parent, which will not
    // delete it again.
    delete generator;
    return true;
}
