/*
 * Pins the text, copying and rethrowing of the exception classes, their accessors, and
 * errorLocation. One table feeds the first two tests: each row builds a fresh object, whose text
 * is compared through message() and what(), then again after clone() and raise() have been called
 * through the base class. The remaining tests work on single objects: handlers for derived types,
 * the fields a handler can read back, and the edge cases of the location string.
 */
#include "exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

using namespace signalAnalyzer;

namespace {

struct TextCase
{
    const char *label;
    // Each call allocates a new object that the caller owns, so both loops put the result in a
    // unique_ptr at once.
    std::function<Exception *()> make;
    std::string text;
};

// Optional parts vanish together with their separators: an empty detail leaves no trailing comma
// or colon, and channel 0 drops the "channel N : " prefix while -1 keeps it. The driver code 42 is
// absent from its text and is reachable only through code(). Values print with six decimals, so
// 1e20 needs 21 digits before the point.
const TextCase textCases[] = {
    {"Exception", [] { return new Exception(); }, "exception in signal analyzer"},
    {"Exception(text)", [] { return new Exception("own text"); }, "own text"},
    {"Busy", [] { return new BusyException(); }, "device is busy"},
    {"Busy(text)", [] { return new BusyException("busy now"); }, "busy now"},
    {"Alloc", [] { return new AllocException(); }, "memory allocation error"},
    {"General", [] { return new GeneralException(); }, "exception in library"},
    {"Timeout", [] { return new TimeoutException("request_value"); }, "timeout expired. request_value"},
    {"InvParameter", [] { return new InvParameterException("Fspan"); }, "invalid parameter : Fspan"},
    {"InvObject", [] { return new InvObjectException("SubscriptionOrder"); },
     "invalid object of SubscriptionOrder"},
    {"InvObject(detail)", [] { return new InvObjectException("SubscriptionOrder", "no data"); },
     "invalid object of SubscriptionOrder, no data"},
    {"InvObject(empty detail)", [] { return new InvObjectException("MeasureCore", ""); },
     "invalid object of MeasureCore"},
    {"Initialize", [] { return new InitializeException("oscSim", "no file"); },
     "can't initialize oscSim : no file"},
    {"Initialize(empty)", [] { return new InitializeException("oscSim", ""); }, "can't initialize oscSim"},
    {"Instrument", [] { return new InstrumentException("a", "state = fail"); }, "state = fail (a)"},
    {"Hardware", [] { return new HardwareException("osc_x", "ADC"); }, "osc_x, hardware error in ADC"},
    {"Channel", [] { return new ChannelException(2, "Mbox", "not found"); }, "channel 2 : not found (Mbox)"},
    {"Channel 0", [] { return new ChannelException(0, "Mbox", "not found"); }, "not found (Mbox)"},
    {"Channel -1", [] { return new ChannelException(-1, "Mbox", "not found"); },
     "channel -1 : not found (Mbox)"},
    {"Driver", [] { return new DriverException("f", "d", 42); }, "Error in f function : d"},
    {"OutOfRange 0", [] { return new OutOfRangeException("n", 0.0); }, "out of range value 0.000000 of n"},
    {"OutOfRange 1e20", [] { return new OutOfRangeException("x", 1e20); },
     "out of range value 100000000000000000000.000000 of x"},
    {"OutOfRange -2.5", [] { return new OutOfRangeException("gain", -2.5); },
     "out of range value -2.500000 of gain"},
};

} // namespace

TEST(Exceptions, ComposedTexts)
{
    for (const auto &c : textCases) {
        std::unique_ptr<Exception> e(c.make());
        EXPECT_EQ(e->message(), c.text) << c.label;
        // what() gives the composed text from the first call on, and stays equal.
        EXPECT_EQ(std::string(e->what()), c.text) << c.label;
        EXPECT_EQ(std::string(e->what()), c.text) << c.label;
    }
}

TEST(Exceptions, CloneAndRaiseKeepTheDynamicClass)
{
    for (const auto &c : textCases) {
        std::unique_ptr<Exception> original(c.make());
        // Cloning goes through the base type, so only a virtual clone() overridden in each class
        // can return the right one. A class that inherited it from a parent would come back as
        // that parent and fail the typeid comparison.
        const Exception &base = *original;

        std::unique_ptr<Exception> copy(base.clone());
        EXPECT_EQ(typeid(*copy), typeid(base)) << c.label;
        EXPECT_EQ(copy->message(), c.text) << c.label;

        // Without this flag a raise() that simply returned would skip the checks in the handler
        // and the test would still pass.
        bool caught = false;
        try {
            copy->raise();
        } catch (const Exception &thrown) {
            caught = true;
            // The handler takes a reference, so typeid sees the class that was really thrown;
            // catching by value would slice it to Exception.
            EXPECT_EQ(typeid(thrown), typeid(base)) << c.label;
            EXPECT_EQ(std::string(thrown.what()), c.text) << c.label;
        }
        EXPECT_TRUE(caught) << c.label;
    }
}

TEST(Exceptions, SubclassHandlersCatchRaisedCopies)
{
    // The lambda knows only the base type, so each class needs its own raise(): a throw of *this
    // written in the base would throw a plain Exception, which the derived handlers do not match.
    const auto raiseThroughBase = [](const Exception &e) { e.raise(); };

    EXPECT_THROW(raiseThroughBase(AllocException()), AllocException);
    EXPECT_THROW(raiseThroughBase(TimeoutException("t")), TimeoutException);
    EXPECT_THROW(raiseThroughBase(BusyException()), BusyException);

    try {
        // The temporary is gone after this statement, so the clone must hold its own copies of the
        // strings and the number.
        std::unique_ptr<Exception> clone(ChannelException(3, "Mbox", "gone").clone());
        clone->raise();
    } catch (const ChannelException &e) {
        EXPECT_EQ(e.channel(), 3);
        EXPECT_EQ(e.object(), "Mbox");
        EXPECT_EQ(e.description(), "gone");
    }

    try {
        std::unique_ptr<Exception> clone(DriverException("readData", "no device", -7).clone());
        clone->raise();
    } catch (const DriverException &e) {
        EXPECT_EQ(e.function(), "readData");
        EXPECT_EQ(e.detail(), "no device");
        EXPECT_EQ(e.code(), -7);
    }

    // Caught as a standard exception, the text is the same.
    try {
        // The temporary is destroyed during unwinding, before the handler runs; what() therefore
        // has to read text held by the thrown copy.
        InvParameterException("RBW").raise();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "invalid parameter : RBW");
    }
}

TEST(Exceptions, FieldsReachableFromOutside)
{
    EXPECT_EQ(InvParameterException("p").parameter(), "p");
    EXPECT_EQ(InvObjectException("o", "d").object(), "o");
    // The one-argument form leaves the detail empty, not undefined.
    EXPECT_EQ(InvObjectException("o").detail(), "");
    EXPECT_EQ(InitializeException("o", "d").detail(), "d");
    EXPECT_EQ(InstrumentException("src", "text").source(), "src");
    EXPECT_EQ(InstrumentException("src", "text").description(), "text");
    EXPECT_EQ(HardwareException("origin", "subject").subject(), "subject");
    EXPECT_EQ(OutOfRangeException("name", 1.5).name(), "name");
    EXPECT_EQ(OutOfRangeException("name", 1.5).value(), 1.5);
    // A null function name becomes an empty string. Building a std::string from a null pointer is
    // undefined, so the constructor has to test for it first.
    EXPECT_EQ(DriverException(nullptr, "d", 1).function(), "");
}

TEST(ErrorLocation, BaseNameHyphenLine)
{
    EXPECT_EQ(errorLocation("/src/modules/instruments/agent.cpp", 512), "agent.cpp-512");
    EXPECT_EQ(errorLocation("C:\\build\\src\\agent.cpp", 7), "agent.cpp-7");
    // Whichever separator comes last ends the directory part, here the backslash, on any platform.
    EXPECT_EQ(errorLocation("mixed/dir\\file.cpp", 3), "file.cpp-3");
    EXPECT_EQ(errorLocation("agent.cpp", 0), "agent.cpp-0");
    // Nothing follows the separator, so the base name is empty and only the hyphen and the line
    // number remain; a null path below gives the same form.
    EXPECT_EQ(errorLocation("dir/", 1), "-1");
    EXPECT_EQ(errorLocation(nullptr, 5), "-5");
}
