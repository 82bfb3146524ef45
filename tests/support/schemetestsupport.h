#pragma once

// Shared fixture of the scheme model tests: records the logger's output and releases
// every scheme object and tile after each test.

#include "schemes/instrumentfactory.h"
#include "schemes/instrumentselector.h"
#include "schemes/instrumentwidgetfactory.h"

#include "log_recorder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <gtest/gtest.h>

inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Releases every scheme, instrument, channel and widget the factories keep.
inline void releaseSchemeObjects()
{
    InstrumentSelector::instance()->setCurrentScheme(nullptr);
    InstrumentFactory::clearSchemes();
    InstrumentFactory::clearInstruments();
    InstrumentFactory::clearChannels();
    InstrumentWidgetFactory::clearWidgets();
    runDeferredDeletes();
}

class SchemeTest : public ::testing::Test
{
protected:
    void TearDown() override { releaseSchemeObjects(); }

    LogRecorder log;
};

#include "base/moduledescription.h"
#include "schemes/ichannel.h"
#include "schemes/iprimaryinstrument.h"

// Parameters of a found module, as the start page passes them to the factory.
inline QHash<QString, QVariant> moduleParams(ModuleTypes type, const QString &path, int position = 1,
                                             int slot = 1)
{
    return {{"ModuleType", static_cast<int>(type)}, {"Path", path}, {"Position", position}, {"Slot", slot}};
}

inline IInstrument *makeModule(ModuleTypes type, const QString &path, int position = 1, int slot = 1)
{
    return InstrumentFactory::create(FactoryInstrumentType::Instrument,
                                     moduleParams(type, path, position, slot));
}

inline IPrimaryInstrument *makeDigitizer(const QString &path = "SIM::1::INSTR")
{
    return qobject_cast<IPrimaryInstrument *>(makeModule(ModuleTypes::VSA3, path));
}

#include "schemes/i_instrument_scheme.h"
#include "schemes/schemeconfiguration.h"

// A scheme with a digitizer at path whose channel 0 holds a converter at converterPath
// (none when empty); channels without a module hold placeholders.
inline IInstrumentScheme *makeDigitizerScheme(const QString &path, const QString &converterPath = QString())
{
    IInstrumentScheme *scheme =
        InstrumentFactory::createInstrScheme(FactoryInstrumentSchemeType::InstrumentScheme);
    IPrimaryInstrument *digitizer = makeDigitizer(path);
    InstrumentFactory::clearInstrument(scheme->setPrimaryInstrument(digitizer));
    for (IChannel *chan : digitizer->channels())
        chan->init();
    if (!converterPath.isEmpty()) {
        IChannel *chan0 = digitizer->connectedChannel(0);
        chan0->replaceInstrument(makeModule(ModuleTypes::VXD12, converterPath, -1, 2),
                                 chan0->chanInstruments().value(0), -1);
    }
    return scheme;
}

// The configuration "Lab": a digitizer with a converter on channel 0, a second digitizer
// scheme, and both settings hashes.
inline SchemeConfiguration *makeLabConfig(QObject *parent = nullptr, const QString &name = "Lab")
{
    auto *config = new SchemeConfiguration(name, parent);
    config->appendNewInstrumentScheme(makeDigitizerScheme("SIM::1::INSTR", "SIM::2::INSTR"));
    config->appendNewInstrumentScheme(makeDigitizerScheme("SIM::3::INSTR"));
    config->setDeviceSettings({{"activeChannel", 1}});
    config->setSimulatorSettings(
        {{"activeChannel", 2}, {"page_1", QHash<QString, QVariant>{{"Fcenter_1", 1.5e9}}}});
    return config;
}
