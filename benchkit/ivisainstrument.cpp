/*
 * Keeps an instrument's descriptive properties as typed entries of the collection's hash and
 * drives its session through init, reset and close. storeProperty fixes the variant type and
 * returns the old value; readProperty checks the range before converting back. init(), reset() and
 * close() test the state and the Handle property, call the subclass's perform function, and on a
 * zero status record the new state through SetState(); close() records it whatever the status. The
 * state and the carrier pointer are plain members, so saving or loading the collection does not
 * carry them.
 */
#include "ivisainstrument.h"

#include "instrumentutils.h"

#include <logger.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// "<source file> <operation> <line>"
#define VISA_LOCATION(operation)                                                                             \
    QStringLiteral("%1 %2 %3")                                                                               \
        .arg(QStringLiteral(__FILE__), QStringLiteral(operation), QString::number(__LINE__))

namespace {

// These strings are the hash keys, so they also name the entries handed to a saver. With one
// changed, a description saved earlier would read that property as absent: 0, false or empty.
const QString keyInstrumentName = QStringLiteral("InstrumentName");
const QString keyAddress = QStringLiteral("Address");
const QString keyDeviceID = QStringLiteral("DeviceID");
const QString keyIDN = QStringLiteral("IDN");
const QString keyType = QStringLiteral("Type");
const QString keyHandle = QStringLiteral("Handle");
const QString keyInterfaceID = QStringLiteral("InterfaceID");
const QString keyCrateLogicalAddress = QStringLiteral("CrateLogicalAddress");
const QString keyInstrumentLogicalAddress = QStringLiteral("InstrumentLogicalAddress");
const QString keySlot = QStringLiteral("Slot");
const QString keyPosition = QStringLiteral("Position");
const QString keyInterfaceType = QStringLiteral("InterfaceType");
const QString keyModelCode = QStringLiteral("ModelCode");
const QString keyInitialized = QStringLiteral("Initialized");
const QString keyIsMezzanine = QStringLiteral("IsMezzanine");
const QString keyStatus = QStringLiteral("Status");
const QString keyErrorMessage = QStringLiteral("ErrorMessage");

} // namespace

// Properties are stored through the conversions of InstrumentUtils: Stored is the C++ type
// whose conversion decides the variant type (unsigned short as int, long as 64-bit, ...).
template <typename Stored, typename T> T IVisaInstrument::storeProperty(const QString &key, const T &value)
{
    // Stored picks the variant type: a quint16 of 7 goes in as an int, a ViStatus as a 64-bit
    // number.
    const QVariant previous =
        setValue(key, InstrumentUtils::CastToVariant<Stored>(static_cast<Stored>(value)), false);
    // The old value is converted without the range check of readProperty; an absent key gives 0,
    // false or an empty string.
    return static_cast<T>(static_cast<Stored>(InstrumentUtils::FromVariant(previous)));
}

namespace {

// True when a stored number fits the property's type: a description read from a file
// may hold any number, and a silent wrap (70000 read as 4464) would name another module.
template <typename Stored> bool fitsPropertyType(const QVariant &value)
{
    if (!value.isValid())
        return true;
    using Limits = std::numeric_limits<Stored>;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        // The sign is settled before the unsigned comparison, because a negative number cast to
        // unsigned would look huge. For a 16-bit unsigned property -1 fails at the minimum 0; for
        // a signed 32-bit one -5 passes both tests.
        const qlonglong number = value.toLongLong();
        return number >= static_cast<qlonglong>(Limits::min()) &&
               (number < 0 || static_cast<qulonglong>(number) <= static_cast<qulonglong>(Limits::max()));
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong() <= static_cast<qulonglong>(Limits::max());
    default: {
        // Doubles and texts land here: for a 16-bit unsigned property the text "70000" converts to
        // a number and fails against 65535, while "abc" is let through.
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (!isNumber)
            return true; // not a number at all reads as 0, as before
        return std::isfinite(number) && number >= static_cast<double>(Limits::min()) &&
               number <= static_cast<double>(Limits::max());
    }
    }
}

} // namespace

template <typename Stored, typename T> T IVisaInstrument::readProperty(const QString &key) const
{
    const QVariant value = getValue(key);
    // bool is integral too but is left out, so it takes whatever toBool() gives. The fixed widths
    // matter where long has 64 bits: its own limits would admit numbers that FromVariant then cuts
    // to 32. A Handle of 4294967295 is accepted; 4294967296 is logged and read as 0.
    if constexpr (std::is_integral_v<Stored> && !std::is_same_v<Stored, bool>) {
        // The VISA widths: "Status" is a signed, "Handle" an unsigned 32-bit number.
        using Width = std::conditional_t<
            std::is_same_v<Stored, long>, std::int32_t,
            std::conditional_t<std::is_same_v<Stored, unsigned long>, std::uint32_t, Stored>>;
        if (!fitsPropertyType<Width>(value)) {
            Logger::instance().critical(
                QStringLiteral(
                    "Instrument property \"%1\" holds %2, outside the range of its type; read as 0")
                    .arg(key, value.toString()),
                LOGGER_LOCATION);
            return T{};
        }
    }
    return static_cast<T>(static_cast<Stored>(InstrumentUtils::FromVariant(value)));
}

IVisaInstrument::IVisaInstrument(QObject *parent) : ICollection(parent) {}

IVisaInstrument::IVisaInstrument(IVisaInstrument *other, QObject *parent) : ICollection(parent)
{
    // The hash is copied whole, so the new object starts with the same Handle, Status and
    // Initialized entries, while m_state starts as StateClosed. The carrier is copied as a
    // pointer, so both refer to the same board. A null other gives an empty instrument.
    if (other) {
        m_hash = other->m_hash;
        m_name = other->m_name;
        m_carrier = other->m_carrier;
    }
}

IVisaInstrument::~IVisaInstrument() = default;

QString IVisaInstrument::InstrumentName() const
{
    return readProperty<QString, QString>(keyInstrumentName);
}
QString IVisaInstrument::SetInstrumentName(const QString &name)
{
    return storeProperty<QString>(keyInstrumentName, name);
}
QString IVisaInstrument::Address() const
{
    return readProperty<QString, QString>(keyAddress);
}
QString IVisaInstrument::SetAddress(const QString &address)
{
    return storeProperty<QString>(keyAddress, address);
}
QString IVisaInstrument::DeviceID() const
{
    return readProperty<QString, QString>(keyDeviceID);
}
QString IVisaInstrument::SetDeviceID(const QString &id)
{
    return storeProperty<QString>(keyDeviceID, id);
}
QString IVisaInstrument::IDN() const
{
    return readProperty<QString, QString>(keyIDN);
}
QString IVisaInstrument::SetIDN(const QString &idn)
{
    return storeProperty<QString>(keyIDN, idn);
}
quint16 IVisaInstrument::Type() const
{
    return readProperty<unsigned short, quint16>(keyType);
}
quint16 IVisaInstrument::SetType(quint16 type)
{
    return storeProperty<unsigned short>(keyType, type);
}
// init(), reset() and close() take 0 as no session. A stored number outside 32 bits also reads as
// 0 and so counts as none.
ViSession IVisaInstrument::Handle() const
{
    return readProperty<unsigned long, ViSession>(keyHandle);
}
ViSession IVisaInstrument::SetHandle(ViSession handle)
{
    return storeProperty<unsigned long>(keyHandle, handle);
}
quint16 IVisaInstrument::InterfaceID() const
{
    return readProperty<unsigned short, quint16>(keyInterfaceID);
}
quint16 IVisaInstrument::SetInterfaceID(quint16 id)
{
    return storeProperty<unsigned short>(keyInterfaceID, id);
}
quint16 IVisaInstrument::CrateLogicalAddress() const
{
    return readProperty<unsigned short, quint16>(keyCrateLogicalAddress);
}
quint16 IVisaInstrument::SetCrateLogicalAddress(quint16 address)
{
    return storeProperty<unsigned short>(keyCrateLogicalAddress, address);
}
quint16 IVisaInstrument::InstrumentLogicalAddress() const
{
    return readProperty<unsigned short, quint16>(keyInstrumentLogicalAddress);
}
quint16 IVisaInstrument::SetInstrumentLogicalAddress(quint16 address)
{
    return storeProperty<unsigned short>(keyInstrumentLogicalAddress, address);
}
quint16 IVisaInstrument::Slot() const
{
    return readProperty<unsigned short, quint16>(keySlot);
}
quint16 IVisaInstrument::SetSlot(quint16 slot)
{
    return storeProperty<unsigned short>(keySlot, slot);
}
int IVisaInstrument::Position() const
{
    return readProperty<int, int>(keyPosition);
}
int IVisaInstrument::SetPosition(int position)
{
    return storeProperty<int>(keyPosition, position);
}
QString IVisaInstrument::InterfaceType() const
{
    return readProperty<QString, QString>(keyInterfaceType);
}
QString IVisaInstrument::SetInterfaceType(const QString &type)
{
    return storeProperty<QString>(keyInterfaceType, type);
}
quint16 IVisaInstrument::ModelCode() const
{
    return readProperty<unsigned short, quint16>(keyModelCode);
}
quint16 IVisaInstrument::SetModelCode(quint16 code)
{
    return storeProperty<unsigned short>(keyModelCode, code);
}
bool IVisaInstrument::Initialized() const
{
    return readProperty<bool, bool>(keyInitialized);
}
bool IVisaInstrument::SetInitialized(bool initialized)
{
    return storeProperty<bool>(keyInitialized, initialized);
}
bool IVisaInstrument::IsMezzanine() const
{
    return readProperty<bool, bool>(keyIsMezzanine);
}
bool IVisaInstrument::SetIsMezzanine(bool isMezzanine)
{
    return storeProperty<bool>(keyIsMezzanine, isMezzanine);
}
ViStatus IVisaInstrument::Status() const
{
    return readProperty<long, ViStatus>(keyStatus);
}
ViStatus IVisaInstrument::SetStatus(ViStatus status)
{
    return storeProperty<long>(keyStatus, status);
}
QString IVisaInstrument::ErrorMessage() const
{
    return readProperty<QString, QString>(keyErrorMessage);
}
QString IVisaInstrument::SetErrorMessage(const QString &message)
{
    return storeProperty<QString>(keyErrorMessage, message);
}

IVisaInstrument *IVisaInstrument::Carrier() const
{
    return m_carrier;
}

IVisaInstrument *IVisaInstrument::SetCarrier(IVisaInstrument *carrier)
{
    IVisaInstrument *previous = m_carrier;
    m_carrier = carrier;
    return previous;
}

IVisaInstrument::DeviceState IVisaInstrument::State() const
{
    return m_state;
}

ViStatus IVisaInstrument::checkInstrumentStatus(ViStatus status, const QString &location)
{
    // Stored before the branch, so a zero status is recorded too. Zero leaves ErrorMessage alone:
    // that text belongs to the last non-zero status and describes the current one only while
    // Status() is non-zero.
    SetStatus(status);
    if (status != 0) {
        const QString message = InstrumentErrorMessage(status);
        SetErrorMessage(message);
        if (status < 0)
            Logger::instance().fatal(message, location);
        else
            Logger::instance().warning(message, location);
    } else {
        Logger::instance().log(QStringLiteral("OK"), location);
    }
    return status;
}

ViStatus IVisaInstrument::init()
{
    // Either condition is enough: a Handle loaded with a description or set by a caller also ends
    // the call here, without performInit() and without a change of state.
    if (State() == StateInitialized || Handle() != 0)
        return 0;
    const ViStatus status = performInit();
    // A positive status counts as not initialised too. The state stays as it was, and a later
    // init() tries again if Handle is still 0.
    if (status != 0) {
        Logger::instance().warning(QStringLiteral("Init finished with non-zero status: %1").arg(status),
                                   VISA_LOCATION("init"));
    } else {
        SetState(StateInitialized);
        Logger::instance().info(QStringLiteral("Device %1 was iniialized successfully!").arg(DeviceID()),
                                VISA_LOCATION("init"));
    }
    return status;
}

ViStatus IVisaInstrument::close()
{
    if (State() == StateClosed || Handle() == 0)
        return -1;
    // performClose() runs while Handle still holds the session; it is cleared only below.
    const ViStatus status = performClose();
    if (status != 0) {
        Logger::instance().warning(QStringLiteral("Close finished with non-zero status: %1").arg(status),
                                   VISA_LOCATION("close"));
    } else {
        Logger::instance().info(QStringLiteral("Device %1 was closed successfully!").arg(DeviceID()),
                                VISA_LOCATION("close"));
    }
    // Reached after a failed performClose() as well, so the next close() returns -1 instead of
    // repeating it. With the state closed and Handle cleared, init() can run again.
    SetState(StateClosed);
    SetHandle(0);
    return status;
}

ViStatus IVisaInstrument::reset()
{
    if (State() == StateClosed || Handle() == 0)
        return -1;
    const ViStatus status = performReset();
    // A failed reset keeps the earlier state. A successful one leaves the Initialized property as
    // it is.
    if (status != 0) {
        Logger::instance().warning(QStringLiteral("Reset finished with non-zero status: %1").arg(status),
                                   VISA_LOCATION("reset"));
    } else {
        SetState(StateReset);
        Logger::instance().info(QStringLiteral("Device %1 was reset successfully!").arg(DeviceID()),
                                VISA_LOCATION("reset"));
    }
    return status;
}

void IVisaInstrument::SetState(DeviceState state)
{
    // Setting the current state again writes no second log line and leaves Initialized untouched.
    if (state == m_state)
        return;
    m_state = state;
    QString message;
    switch (state) {
    case StateClosed:
        SetInitialized(false);
        message = tr("Instrument %1 with address %2 was closed");
        break;
    case StateInitialized:
        SetInitialized(true);
        message = tr("Instrument %1 with address %2 was initialized with session %3");
        break;
    case StateConfigured:
        message = tr("Instrument %1 with address %2 was configured");
        break;
    case StateReset:
        message = tr("Instrument %1 with address %2 was reset");
        break;
    case StateStarted:
        message = tr("Instrument %1 with address %2 was started");
        break;
    case StateStopped:
        message = tr("Instrument %1 with address %2 was stopped");
        break;
    case StateNone:
    default:
        return;
    }
    // The multi-argument arg() fills the places in one pass, so a name that itself holds "%2" is
    // not altered by the address.
    if (state == StateInitialized)
        message = message.arg(InstrumentName(), Address(), QString::number(Handle()));
    else
        message = message.arg(InstrumentName(), Address());
    Logger::instance().info(message, QString());
}

BlankVisaInstrument::BlankVisaInstrument(QObject *parent) : IVisaInstrument(parent) {}

BlankVisaInstrument::~BlankVisaInstrument() = default;

QString BlankVisaInstrument::InstrumentErrorMessage(ViStatus)
{
    return QString();
}

ViStatus BlankVisaInstrument::performInit()
{
    // Zero lets init() move to StateInitialized; no Handle is stored here.
    return 0;
}

ViStatus BlankVisaInstrument::performReset()
{
    return 0;
}

ViStatus BlankVisaInstrument::performClose()
{
    return 0;
}

MezzanineCarrier::MezzanineCarrier(QObject *parent) : IVisaInstrument(parent) {}

MezzanineCarrier::~MezzanineCarrier()
{
    // Called here and not in the base destructor: during destruction virtual calls reach no
    // further than the class being destroyed, and performClose() is pure in the base.
    close();
}

QString MezzanineCarrier::InstrumentErrorMessage(ViStatus)
{
    return QString();
}

ViStatus MezzanineCarrier::performInit()
{
    // init() comes here only when Handle reads as 0. Storing 0 puts the key into the collection
    // and replaces an out-of-range number that merely read as 0.
    SetHandle(0);
    // The recorded status decides the result. With none set it is 0 and init() succeeds; a
    // description loaded with Status -5 makes init() return -5 and keep its state.
    return Status();
}

ViStatus MezzanineCarrier::performReset()
{
    return Status();
}

ViStatus MezzanineCarrier::performClose()
{
    return Status();
}
