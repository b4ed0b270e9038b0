#include "tests/support/display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

std::string StartXvfb(int width, int height, int* pid) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    // Kept above 3, so that moving the write end to 3 in the child never overwrites it.
    for (int& fd : fds) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 4);
        if (moved < 0) return "";
        close(fd);
        fd = moved;
    }
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) return "";
    if (child == 0) {
        // The server ends with the process that started it, however that ends (an abort, a
        // crash, a kill), instead of outliving it. A parent already gone before the request
        // took effect would never send the signal: end here then.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        // Keep the server quiet, and holding nothing of the starter's but the pipe it reports
        // its display on: a server that kept the starter's standard output open would keep a
        // shell's $(...) around the starter waiting for ever.
        // (/dev/null may open as descriptor 3: it is copied to 0, 1 and 2 before the pipe
        // takes 3.)
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd < 0) _exit(127);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        if (dup2(fds[1], 3) < 0) _exit(127);
        close_range(4, ~0u, 0);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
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
