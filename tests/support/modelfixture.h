#pragma once

// A model on a scripted engine, with a recorder of the model's signals in the
// order the GUI thread sees them.

#include "engine/instrumentmodel.h"
#include "fakeengine.h"
#include "qtwaits.h"
#include "schemes/instrumentfactory.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The instrument factory keeps the schemes, instruments and channels it makes until they
// are released; a test that makes some releases them all when this goes out of scope.
class FactoryObjectsRelease
{
public:
    FactoryObjectsRelease() = default;
    FactoryObjectsRelease(const FactoryObjectsRelease &) = delete;
    FactoryObjectsRelease &operator=(const FactoryObjectsRelease &) = delete;
    ~FactoryObjectsRelease()
    {
        InstrumentFactory::clearSchemes();
        InstrumentFactory::clearInstruments();
        InstrumentFactory::clearChannels();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

class SignalRecorder : public QObject
{
public:
    explicit SignalRecorder(InstrumentModel *model)
    {
        record(model, &InstrumentModel::resetModel, "resetModel");
        record(model, &InstrumentModel::updateModel, "updateModel");
        record(model, &InstrumentModel::activeChannelChanged, "activeChannelChanged");
        record(model, &InstrumentModel::enabledChannelsChanged, "enabledChannelsChanged");
        record(model, &InstrumentModel::schemeLoadFinished, "schemeLoadFinished");
        record(model, &InstrumentModel::updateControl, "updateControl");
        record(model, &InstrumentModel::setChannel, "setChannel");
        record(model, &InstrumentModel::startCommand, "startCommand");
        record(model, &InstrumentModel::stopCommand, "stopCommand");
        record(model, &InstrumentModel::stop, "stop");
        record(model, &InstrumentModel::start, "start");
        record(model, &InstrumentModel::clearMessage, "clearMessage");
        connect(model, &InstrumentModel::setMessage, this, [this](const QString &m) { messages << m; });
        connect(model, &InstrumentModel::idMessage, this, [this](const QString &m) { titles << m; });
    }

    QStringList names;
    QStringList messages;
    QStringList titles;

    void clear()
    {
        names.clear();
        messages.clear();
        titles.clear();
    }

private:
    template <typename Signal> void record(InstrumentModel *model, Signal signal, const char *name)
    {
        connect(model, signal, this, [this, name] { names << name; });
    }
};

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_shared<FakeEngine>();
        model = std::make_unique<InstrumentModel>(engine);
        recorder = std::make_unique<SignalRecorder>(model.get());
    }

    void TearDown() override
    {
        recorder.reset();
        model.reset();
    }

    // Runs the configuration road with the simulator and waits for its end.
    void configure()
    {
        QSignalSpy finished(model.get(), &InstrumentModel::schemeLoadFinished);
        model->setScheme(nullptr);
        ASSERT_TRUE(finished.wait(testsupport::scaledMs(5000)));
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeEngine> engine;
    std::unique_ptr<InstrumentModel> model;
    std::unique_ptr<SignalRecorder> recorder;
};
