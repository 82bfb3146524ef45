#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class IChannel;
class IInstrument;
class IInstrumentScheme;
class IexternalInstrument;

// Kinds of instrument the factory makes; callers pass the numbers.
enum class FactoryInstrumentType : int {
    Placeholder = 0,
    PrimaryPlaceholder = 1,
    Instrument = 2,
    InstrumentSchemeCreator = 3,
    CalibratingInstrument = 4
};

enum class FactoryInstrumentChannelType : int { PrimaryInstrumentChannel = 0 };

enum class FactoryInstrumentSchemeType : int { InstrumentScheme = 0 };

// The one place where scheme objects are made and released. Keeps a plain list per kind
// and gives instruments, channels and schemes ids from their own counters, which start at
// 1 and are never reset, so an id is never given twice during a run. External calibrating
// instruments are listed too; their ids are their own, not taken from these counters.
class InstrumentFactory
{
public:
    InstrumentFactory() = delete;

    // Parameters: "ModuleType", "Path", "Position", "Slot" (the module), "InstrumentType" and
    // "InstrumentName" (placeholders). Null for a kind or module it cannot make.
    static IInstrument *create(FactoryInstrumentType type, const QHash<QString, QVariant> &params = {});
    // "ChanNum": the channel's number on its primary.
    static IChannel *createInstrChannel(FactoryInstrumentChannelType type,
                                        const QHash<QString, QVariant> &params = {});
    // "SkipPrimaryInstrCreation": a scheme without primary placeholder.
    static IInstrumentScheme *createInstrScheme(FactoryInstrumentSchemeType type,
                                                const QHash<QString, QVariant> &params = {});
    // An external calibrating instrument with the given parent, listed until it is cleared.
    // Only the demo search's generators ("Path" starting "SIM::", "ModuleType" RSSMB or
    // VQG5) exist in this program; any other module gives null.
    static IexternalInstrument *createGenerator(QObject *parent, FactoryInstrumentType type,
                                                const QHash<QString, QVariant> &params);

    static IInstrument *getInstrumentById(int id);
    static IChannel *getChannelById(int id);
    static IInstrumentScheme *getInstrSchemeById(int id);
    static IexternalInstrument *getGeneratorById(int id);
    static QList<IInstrument *> getInstruments();
    static QList<IChannel *> getChannels();
    static QList<IInstrumentScheme *> getInstrSchemes();
    static QList<IexternalInstrument *> getGenerators();
    // The first registered instrument with the module described by params.
    static IInstrument *checkExistingInstrument(const QHash<QString, QVariant> &params);

    // Instruments and channels are deleted when the event loop next runs; schemes and
    // calibrating instruments at once.
    static bool clearInstrument(IInstrument *instr);
    static bool clearChannel(IChannel *chan);
    static bool clearInstrScheme(IInstrumentScheme *scheme);
    static bool clearGenerator(IexternalInstrument *generator);
    static bool clearInstrumentById(int id);
    static bool clearChannelById(int id);
    static bool clearSchemeById(int id);
    static bool clearGeneratorById(int id);
    static void clearInstruments();
    static void clearChannels();
    static void clearSchemes();
    static void clearGenerators();

    static bool destroyInstrument(IInstrument *instr);
    static bool destroyChannel(IChannel *chan);
    static bool destroyInstrScheme(IInstrumentScheme *scheme);
    static bool destroyGenerator(IexternalInstrument *generator);
};
