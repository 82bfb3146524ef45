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
// 1 and are never reset, so an id is never given twice during a run.
class InstrumentFactory
{
public:
    InstrumentFactory() = delete;

    // Parameters: "ModuleType", "Path", "Position", "Slot" (the module), "InstrumentType" and
    // "InstrumentName" (placeholders). Null for a kind or module it cannot make.
    static IInstrument *create(FactoryInstrumentType type, const QHash<QString, QVariant> &params = {});
    // "ChanNum": the channel's number on its primary.
    static IChannel *createInstrChannel(FactoryInstrumentChannelType type, const QHash<QString, QVariant> &params = {});
    // "SkipPrimaryInstrCreation": a scheme without primary placeholder.
    static IInstrumentScheme *createInstrScheme(FactoryInstrumentSchemeType type,
                                                const QHash<QString, QVariant> &params = {});
    // No external calibrating instrument is made by this program yet: always null.
    static IexternalInstrument *createGenerator(QObject *parent, FactoryInstrumentType type,
                                                const QHash<QString, QVariant> &params);

    static IInstrument *getInstrumentById(int id);
    static IChannel *getChannelById(int id);
    static IInstrumentScheme *getInstrSchemeById(int id);
    static QList<IInstrument *> getInstruments();
    static QList<IChannel *> getChannels();
    static QList<IInstrumentScheme *> getInstrSchemes();
    // The first registered instrument with the module described by params.
    static IInstrument *checkExistingInstrument(const QHash<QString, QVariant> &params);

    // Instruments and channels are deleted when the event loop next runs; schemes at once.
    static bool clearInstrument(IInstrument *instr);
    static bool clearChannel(IChannel *chan);
    static bool clearInstrScheme(IInstrumentScheme *scheme);
    static bool clearInstrumentById(int id);
    static bool clearChannelById(int id);
    static bool clearSchemeById(int id);
    static void clearInstruments();
    static void clearChannels();
    static void clearSchemes();

    static bool destroyInstrument(IInstrument *instr);
    static bool destroyChannel(IChannel *chan);
    static bool destroyInstrScheme(IInstrumentScheme *scheme);
};
