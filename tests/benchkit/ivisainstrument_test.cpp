/*
 * Checks the VISA instrument base class without hardware: how typed properties are kept as
 * variants in the underlying collection, how init, reset and close move the state, and what gets
 * logged. Test instruments override the hooks behind init and close and return statuses the test
 * picks. Log messages come through the shared Logger instance, so a capture has to be created
 * after any setup whose messages should not count, or be cleared before the step under test.
 */
#include "instrumentutils.h"
#include "ivisainstrument.h"

#include <logger.h>

#include <QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

namespace {

struct Record
{
    QString message;
    LoggerMessageType type;
};

// Collects what the instruments log while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The lambda holds this and no context object is given, so the connection would outlive
        // the capture and write into a dead vector if the destructor did not disconnect it.
        m_connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                        [this](const QString &message, LoggerMessageType type) {
                                            m_records.push_back({message, type});
                                        });
    }
    ~LogCapture() { QObject::disconnect(m_connection); }
    std::vector<Record> m_records;

private:
    QMetaObject::Connection m_connection;
};

// Lets a test choose what the init and close hooks return, and makes the otherwise inherited
// SetState callable from outside.
class TestInstrument : public BlankVisaInstrument
{
public:
    using IVisaInstrument::SetState;
    ViStatus initStatus = 0;
    ViStatus closeStatus = 0;
    int closeCalls = 0;
    QString InstrumentErrorMessage(ViStatus status) override
    {
        return QStringLiteral("error %1").arg(status);
    }

protected:
    ViStatus performInit() override
    {
        // The handle is set on success alone. With it, reset and close get past the check that
        // makes them return -1 on an instrument without a handle.
        if (initStatus == 0)
            SetHandle(17);
        return initStatus;
    }
    ViStatus performClose() override
    {
        // The hook leaves the handle as it is; the test below sees it become 0, so close() itself
        // clears it.
        ++closeCalls;
        return closeStatus;
    }
};

// Exists to reach the base constructor that takes another instrument; its hooks just report
// success.
class CopiedInstrument : public IVisaInstrument
{
public:
    explicit CopiedInstrument(IVisaInstrument *other) : IVisaInstrument(other) {}
    QString InstrumentErrorMessage(ViStatus) override { return {}; }

protected:
    ViStatus performInit() override { return 0; }
    ViStatus performReset() override { return 0; }
    ViStatus performClose() override { return 0; }
};

} // namespace

TEST(IVisaInstrumentTest, PropertiesAreStoredWithTheirVariantTypes)
{
    BlankVisaInstrument instrument;
    QSignalSpy spy(&instrument, &ICollection::collectionValueChanged);

    // Setters return the previous value: 0 for a slot not set before, then 3 when 4 replaces it.
    EXPECT_EQ(instrument.SetSlot(3), 0);
    EXPECT_EQ(instrument.getValue("Slot").userType(), QMetaType::Int);
    EXPECT_EQ(instrument.SetSlot(4), 3);
    EXPECT_EQ(instrument.Slot(), 4);

    EXPECT_EQ(instrument.SetHandle(5), 0u);
    // The variant's type is checked apart from the value, because a getter would convert and hide
    // a change in how the property is stored.
    EXPECT_EQ(instrument.getValue("Handle").userType(), QMetaType::ULongLong);
    EXPECT_EQ(instrument.Handle(), 5u);

    instrument.SetStatus(-1073807343);
    EXPECT_EQ(instrument.getValue("Status").userType(), QMetaType::LongLong);
    EXPECT_EQ(instrument.Status(), -1073807343);

    instrument.SetInstrumentName("gen");
    instrument.SetIsMezzanine(true);
    instrument.SetPosition(-2);
    EXPECT_EQ(instrument.getValue("InstrumentName"), QVariant(QStringLiteral("gen")));
    EXPECT_EQ(instrument.getValue("IsMezzanine"), QVariant(true));
    EXPECT_EQ(instrument.Position(), -2);
    EXPECT_TRUE(instrument.Address().isEmpty());
    // The spy was attached before the first setter, so none of the property setters above emitted
    // a change signal.
    EXPECT_EQ(spy.count(), 0);

    BlankVisaInstrument carrier;
    EXPECT_EQ(instrument.SetCarrier(&carrier), nullptr);
    // Initialized first, so that the copy's closed state is shown to be its own and not taken over
    // from the source.
    instrument.init();
    CopiedInstrument copy(&instrument);
    EXPECT_EQ(copy.State(), IVisaInstrument::StateClosed);
    EXPECT_EQ(copy.InstrumentName(), QStringLiteral("gen"));
    EXPECT_EQ(copy.Carrier(), &carrier);
    // The carrier reaches the copy, but not as a collection value: the key "Carrier" holds
    // nothing.
    EXPECT_FALSE(copy.getValue("Carrier").isValid());
}

TEST(IVisaInstrumentTest, ConversionsCutToTheVisaWidths)
{
    using namespace InstrumentUtils;
    EXPECT_EQ(CastToVariant<unsigned short>(7).userType(), QMetaType::Int);
    EXPECT_EQ(CastToVariant<long>(7).userType(), QMetaType::LongLong);
    EXPECT_EQ(CastToVariant<unsigned long>(7).userType(), QMetaType::ULongLong);
    // The low 16 bits are kept: 70000 becomes 4464.
    EXPECT_EQ(static_cast<unsigned short>(FromVariant(QVariant(70000))), 70000 - 65536);
    // The low 32 bits of 0x1FFFFFFFF are all ones, which read as a signed number give -1, even
    // where long has 64 bits.
    EXPECT_EQ(static_cast<long>(FromVariant(QVariant(qlonglong(0x1FFFFFFFFLL)))), -1);
    EXPECT_EQ(static_cast<QString>(FromVariant(QVariant(12))), QStringLiteral("12"));
    int values[5] = {};
    // Checked while compiling, so array_size must stay usable in constant expressions.
    static_assert(array_size(values) == 5, "element count");
}

TEST(IVisaInstrumentTest, InitOnceAndCloseWithoutHandle)
{
    BlankVisaInstrument instrument;
    LogCapture log;
    EXPECT_EQ(instrument.State(), IVisaInstrument::StateClosed);
    EXPECT_EQ(instrument.init(), 0);
    EXPECT_EQ(instrument.State(), IVisaInstrument::StateInitialized);
    EXPECT_TRUE(instrument.Initialized());
    ASSERT_EQ(log.m_records.size(), 2u);
    // Name and address are empty here, which leaves two spaces in a row; the text is compared
    // character by character.
    EXPECT_EQ(log.m_records[0].message,
              QStringLiteral("Instrument  with address  was initialized with session 0"));
    EXPECT_EQ(log.m_records[1].message, QStringLiteral("Device  was iniialized successfully!"));
    EXPECT_EQ(log.m_records[1].type, LoggerMessageType::Info);

    log.m_records.clear();
    // A second init on an initialized instrument returns 0 and logs nothing.
    EXPECT_EQ(instrument.init(), 0);
    EXPECT_EQ(instrument.close(), -1); // no handle
    EXPECT_EQ(instrument.reset(), -1);
    // A refused close leaves the state alone, unlike a close whose hook fails, which still ends
    // closed.
    EXPECT_EQ(instrument.State(), IVisaInstrument::StateInitialized);
    EXPECT_TRUE(log.m_records.empty());
}

TEST(IVisaInstrumentTest, CloseAlwaysEndsClosedAndFailuresAreWarnings)
{
    TestInstrument instrument;
    instrument.SetDeviceID("dev");
    instrument.initStatus = 5;
    LogCapture log;
    EXPECT_EQ(instrument.init(), 5);
    EXPECT_EQ(instrument.State(), IVisaInstrument::StateClosed);
    ASSERT_EQ(log.m_records.size(), 1u);
    EXPECT_EQ(log.m_records[0].message, QStringLiteral("Init finished with non-zero status: 5"));
    EXPECT_EQ(log.m_records[0].type, LoggerMessageType::Warning);

    // A failed init can be retried on the same object.
    instrument.initStatus = 0;
    EXPECT_EQ(instrument.init(), 0);
    EXPECT_EQ(instrument.Handle(), 17u);
    EXPECT_EQ(instrument.reset(), 0);
    EXPECT_EQ(instrument.State(), IVisaInstrument::StateReset);

    instrument.closeStatus = 3;
    log.m_records.clear();
    // The hook's status 3 is handed back, yet the state still becomes closed and the handle 0. The
    // warning is logged before the closing message.
    EXPECT_EQ(instrument.close(), 3);
    EXPECT_EQ(instrument.State(), IVisaInstrument::StateClosed);
    EXPECT_EQ(instrument.Handle(), 0u);
    EXPECT_FALSE(instrument.Initialized());
    ASSERT_EQ(log.m_records.size(), 2u);
    EXPECT_EQ(log.m_records[0].message, QStringLiteral("Close finished with non-zero status: 3"));
    EXPECT_EQ(log.m_records[1].message, QStringLiteral("Instrument  with address  was closed"));
}

TEST(IVisaInstrumentTest, StateChangesAreLoggedOnce)
{
    TestInstrument instrument;
    instrument.SetInstrumentName("gen");
    instrument.SetAddress("PXI0::3");
    LogCapture log;
    instrument.SetState(IVisaInstrument::StateConfigured);
    instrument.SetState(IVisaInstrument::StateConfigured);
    instrument.SetState(IVisaInstrument::StateNone);
    // Three calls give one record: repeating a state is no change, and StateNone has no message.
    ASSERT_EQ(log.m_records.size(), 1u);
    EXPECT_EQ(log.m_records[0].message, QStringLiteral("Instrument gen with address PXI0::3 was configured"));
}

TEST(IVisaInstrumentTest, CheckInstrumentStatusRecordsAndLogs)
{
    TestInstrument instrument;
    // An earlier text is set so that a zero status can be seen to leave it untouched.
    instrument.SetErrorMessage("earlier");
    LogCapture log;

    EXPECT_EQ(instrument.checkInstrumentStatus(0, "here"), 0);
    EXPECT_EQ(instrument.ErrorMessage(), QStringLiteral("earlier"));
    // The status is returned as it came, and its sign picks the level: -4 is logged as Fatal, 4 as
    // Warning, 0 as Log.
    EXPECT_EQ(instrument.checkInstrumentStatus(-4, "here"), -4);
    EXPECT_EQ(instrument.Status(), -4);
    EXPECT_EQ(instrument.ErrorMessage(), QStringLiteral("error -4"));
    EXPECT_EQ(instrument.checkInstrumentStatus(4, "here"), 4);

    ASSERT_EQ(log.m_records.size(), 3u);
    EXPECT_EQ(log.m_records[0].message, QStringLiteral("OK"));
    EXPECT_EQ(log.m_records[0].type, LoggerMessageType::Log);
    EXPECT_EQ(log.m_records[1].type, LoggerMessageType::Fatal);
    EXPECT_EQ(log.m_records[2].type, LoggerMessageType::Warning);
}

TEST(IVisaInstrumentTest, MezzanineCarrierHasNoSessionToClose)
{
    // Declared outside the inner block so that it outlives the carrier and catches what its
    // destructor logs.
    LogCapture log;
    {
        MezzanineCarrier carrier;
        EXPECT_EQ(carrier.init(), 0);
        EXPECT_EQ(carrier.Handle(), 0u);
        EXPECT_EQ(carrier.State(), IVisaInstrument::StateInitialized);
        EXPECT_EQ(carrier.close(), -1);
        // Cleared last in the block, so that what remains can come from the destructor alone.
        log.m_records.clear();
    }
    EXPECT_TRUE(log.m_records.empty()); // the destructor's close stops at its guard
}

// The property getters are stricter than the plain conversions tested above: 70000 under "Type"
// reads as 0 with an error, where FromVariant would cut it to 4464.
TEST(IVisaInstrumentTest, NumbersOutsideAPropertysTypeAreRefusedByKey)
{
    const struct
    {
        const char *key;
        QVariant stored;
    } cases[] = {
        {"Type", 70000},
        {"Type", -1},
        {"Type", 1e300},
        {"Handle", -1},
        {"Handle", QVariant(qulonglong(1) << 40)},
        {"Handle", QStringLiteral("1e300")},
        {"Status", QVariant(qlonglong(1) << 33)},
        {"Status", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        BlankVisaInstrument instrument;
        // The generic setter puts the raw value under the key, past the typed setters, whose
        // parameters could not carry most of these numbers.
        instrument.setValue(c.key, c.stored, false);
        QStringList errors;
        const auto connection = QObject::connect(&Logger::instance(), &Logger::logged,
                                                 [&](const QString &message, LoggerMessageType type) {
                                                     if (type == LoggerMessageType::Critical)
                                                         errors << message;
                                                 });
        const QString key = QString::fromLatin1(c.key);
        // The check happens on reading, so this getter call is what brings up the error.
        const qlonglong read = key == "Type"     ? qlonglong(instrument.Type())
                               : key == "Handle" ? qlonglong(instrument.Handle())
                                                 : qlonglong(instrument.Status());
        // Disconnected before the assertions, because the lambda refers to errors, and a failed
        // ASSERT would leave the function with the connection still in place.
        QObject::disconnect(connection);
        EXPECT_EQ(read, 0);
        ASSERT_EQ(errors.size(), 1);
        // The message must name the key in quotes, so that the bad entry can be found.
        EXPECT_TRUE(errors.first().contains("\"" + key + "\"")) << errors.first().toStdString();
    }

    // Values at the edges of each type still read as they are.
    BlankVisaInstrument instrument;
    instrument.setValue("Type", 65535, false);
    instrument.setValue("Handle", QVariant(qulonglong(4294967295u)), false);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    instrument.setValue("Status", QVariant(qlonglong(-2147483647 - 1)), false);
    EXPECT_EQ(instrument.Type(), 65535);
    EXPECT_EQ(instrument.Handle(), 4294967295u);
    EXPECT_EQ(instrument.Status(), -2147483647 - 1);
}
