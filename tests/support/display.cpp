#include "tests/support/display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

std::string StartXvfb(int width, int height, int* pid) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t child = fork();
    if (child < 0) return "";
    if (child == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // Keep the server quiet and out of the test's output.
        FILE* null_out = std::freopen("/dev/null", "w", stderr);
        (void)null_out;
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return "";
    }
    *pid = child;
    return ":" + number;
}

void StopXvfb(int pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

namespace {
int OwnServer = 0;
void StopOwnServer() {
    StopXvfb(OwnServer);
    OwnServer = 0;
}
}  // namespace

std::string EnsureTestDisplay() {
    static std::string name;
    if (!name.empty()) return name;
    if (const char* shared = std::getenv("DESERT_TEST_DISPLAY"); shared != nullptr && *shared) {
        name = shared;
    } else {
        name = StartXvfb(1280, 1024, &OwnServer);
        if (name.empty()) return name;
        std::atexit(StopOwnServer);
    }
    setenv("DISPLAY", name.c_str(), 1);
    return name;
}
