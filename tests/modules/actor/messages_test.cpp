/*
 * Checks that error messages rethrow the stored exception under its own class, that a channel
 * error built from one takes over its source and error, and which states the messages start with.
 */
#include <gtest/gtest.h>

#include "exceptions.h"
#include "messages.h"

using namespace signalAnalyzer;

namespace {

TEST(Messages, ErrorRaisesItsOwnClassOrGeneral)
{
    MsgError m("file.cpp-12", TimeoutException("request_value"));
    EXPECT_EQ(m.source, "file.cpp-12");
    EXPECT_THROW(m.raise(), TimeoutException);
    // Without a stored exception raise() still throws, falling back to GeneralException.
    m.error.reset();
    EXPECT_THROW(m.raise(), GeneralException);
}

TEST(Messages, StateDefaultsAndEmptyCollection)
{
    EXPECT_EQ(MsgState("x").state, InstrumentWaiting);
    EXPECT_EQ(MsgReady("x").state, 2);
    EXPECT_EQ(MsgReady("x", InstrumentFailed).state, -1);
    EXPECT_TRUE(MsgSettingCollection().names.empty());
    EXPECT_FALSE(MsgSelftestResult().ok);
}

TEST(Messages, ChannelErrorFromErrorMessage)
{
    MsgError m("a.cpp-1", InvParameterException("Fcenter"));
    MsgChannelError e(3, m);
    EXPECT_EQ(e.channel, 3);
    EXPECT_EQ(e.source, "a.cpp-1");
    EXPECT_THROW(e.raise(), InvParameterException);
    // Emptied only after e has raised, so the next channel error is built from a message without
    // an exception.
    m.error.reset();
    EXPECT_THROW(MsgChannelError(1, m).raise(), GeneralException);
    MsgChannelError copy = MsgChannelError(2, "b.cpp-2", BusyException());
    EXPECT_THROW(copy.raise(), BusyException);
}

} // namespace
