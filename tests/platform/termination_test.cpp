// SIGTERM and SIGINT become one close request; a second signal ends the process at once; a
// signal ignored by whoever started the process stays ignored. Each case runs in a child
// process of its own, since signal handlers belong to the whole process.
#include "platform/termination.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

namespace {

// Ends the child with a code that says what the request flag did: 0 when it was taken once
// and not again, 1 otherwise.
[[noreturn]] void ExitWithRequestCheck() {
    bool first = TakeTerminationRequest();
    bool second = TakeTerminationRequest();
    std::_Exit(first && !second ? 0 : 1);
}

TEST(TerminationDeathTest, FirstSignalOnlyMarksARequest) {
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        EXPECT_EXIT(
            {
                signal(signal_number, SIG_DFL);
                InstallTerminationHandlers();
                raise(signal_number);
                ExitWithRequestCheck();
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(TerminationDeathTest, SecondSignalEndsAtOnce) {
    EXPECT_EXIT(
        {
            signal(SIGTERM, SIG_DFL);
            signal(SIGINT, SIG_DFL);
            InstallTerminationHandlers();
            raise(SIGTERM);
            TakeTerminationRequest();  // taken: a later signal still ends the process
            raise(SIGINT);
            std::_Exit(3);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(TerminationDeathTest, IgnoredSignalStaysIgnored) {
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            signal(SIGTERM, SIG_DFL);
            InstallTerminationHandlers();
            raise(SIGINT);
            raise(SIGINT);
            std::_Exit(TakeTerminationRequest() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
