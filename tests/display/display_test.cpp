// The private Xvfb of the test display helper: it holds none of its starter's descriptors
// (so a shell's $(...) around a test returns once the test does), and it ends with its
// starter however the starter ends.
#include "tests/support/display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::string LinkOf(const std::string& path) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    return error ? "" : target.string();
}

// Waits (30 s at most) for a child of this process to end; true when it did.
bool Reaped(pid_t pid) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

enum class Ending { Exit, Abort, Kill };

TEST(TestDisplay, ServerHoldsNoOutputOfItsStarterAndEndsWithIt) {
    // Orphaned servers come back to this process, so that their end can be waited for.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (Ending ending : {Ending::Exit, Ending::Abort, Ending::Kill}) {
        SCOPED_TRACE(int(ending));
        int output[2], report[2], hold[2];
        ASSERT_EQ(pipe(output), 0);
        ASSERT_EQ(pipe(report), 0);
        ASSERT_EQ(pipe(hold), 0);
        pid_t starter = fork();
        ASSERT_GE(starter, 0);
        if (starter == 0) {
            // The starter: its standard output and error are the pipe a shell would read.
            dup2(output[1], 1);
            dup2(output[1], 2);
            close(output[0]);
            close(report[0]);
            close(hold[1]);
            int pid = 0;
            std::string name = StartXvfb(320, 240, &pid);
            // A display name, ":N", and a server that answers on it.
            if (name.size() < 2 || name[0] != ':' ||
                name.find_first_not_of("0123456789", 1) != std::string::npos)
                _exit(2);
            std::string probe = "DISPLAY=" + name + " xdpyinfo >/dev/null 2>&1";
            if (std::system(probe.c_str()) != 0) _exit(2);
            if (write(report[1], &pid, sizeof pid) != sizeof pid) _exit(2);
            char c;
            if (read(hold[0], &c, 1) < 0) _exit(2);  // until the test has looked
            if (ending == Ending::Abort) std::abort();
            if (ending == Ending::Kill) raise(SIGKILL);
            _exit(0);
        }
        close(output[1]);
        close(report[1]);
        close(hold[0]);
        int server = 0;
        ASSERT_EQ(read(report[0], &server, sizeof server), ssize_t(sizeof server))
            << "the starter could not start a working server";
        close(report[0]);

        const std::string pipe_link = LinkOf("/proc/self/fd/" + std::to_string(output[0]));
        ASSERT_FALSE(pipe_link.empty());
        int held = 0;
        std::error_code error;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/fd", error))
            if (LinkOf(fd.path().string()) == pipe_link) ++held;
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(held, 0) << "the server holds its starter's output";

        close(hold[1]);  // the starter ends now
        EXPECT_TRUE(Reaped(starter));
        EXPECT_TRUE(Reaped(server)) << "the server outlived its starter";
        close(output[0]);
    }
}

}  // namespace
