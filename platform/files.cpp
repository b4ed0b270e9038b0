// File opening shared by every reader: the exact name first, then a name that differs only
// in letter case, for data copied from systems whose file names ignore case. Only regular
// files are handed out: a named pipe, socket, device or folder in place of a data file is
// refused without ever blocking on it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Why the last failed open failed, for PlatformLastOpenFailure.
std::string LastFailure = "no file was opened";

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return *a == *b;
}

// The open(2) flags of a standard mode string ("r", "r+b", "wb", "a+", ...); -1 if invalid.
int OpenFlags(const char* mode) {
    bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return update ? O_RDWR : O_RDONLY;
        case 'w':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

// What a file that is not a regular file is, as the end of a report.
const char* KindProblem(mode_t kind) {
    if (S_ISDIR(kind)) return "it is a folder, not a file";
    if (S_ISFIFO(kind)) return "it is a named pipe, not a file";
    if (S_ISSOCK(kind)) return "it is a socket, not a file";
    if (S_ISCHR(kind) || S_ISBLK(kind)) return "it is a device, not a file";
    return "it is not a regular file";
}

FILE* Fail(int error, const char* why) {
    LastFailure = why != nullptr ? why : std::strerror(error);
    errno = error;
    return nullptr;
}

// Opens one path without waiting on it (a named pipe with no writer would block a plain open
// for ever), refuses everything but a regular file, then hands back an ordinary blocking
// stream. errno is ENOENT only when nothing of that name exists.
FILE* OpenRegular(const std::string& path, const char* mode) {
    int flags = OpenFlags(mode);
    if (flags < 0) return Fail(EINVAL, nullptr);
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        int error = errno;
        // Some kinds fail the open itself (a folder opened for writing, a socket, a pipe
        // opened for writing with no reader): say what it is, as when it opens.
        struct stat info;
        if (error != ENOENT && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return Fail(error, KindProblem(info.st_mode));
        return Fail(error, nullptr);
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int error = errno;
        close(fd);
        return Fail(error, nullptr);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, KindProblem(info.st_mode));
    }
    int status = fcntl(fd, F_GETFL);
    if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        int error = errno;
        close(fd);
        return Fail(error, nullptr);
    }
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        int error = errno;
        close(fd);
        return Fail(error, nullptr);
    }
    return file;
}

}  // namespace

FILE* PlatformOpenFile(const char* file_name, const char* mode) {
    if (file_name == nullptr || mode == nullptr || *file_name == '\0') return Fail(ENOENT, nullptr);
    FILE* file = OpenRegular(file_name, mode);
    // Another spelling is looked for only when nothing answers to the exact name: a name that
    // exists but will not open (a folder, a pipe, a loop of links) is that file's failure.
    if (file != nullptr || errno != ENOENT) return file;

    std::string name(file_name);
    std::string::size_type slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty()) return Fail(ENOENT, nullptr);

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return Fail(ENOENT, nullptr);
    std::string best;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        // The exact name already failed (a dangling link, say): only other spellings count.
        if (std::strcmp(entry->d_name, base.c_str()) == 0) continue;
        if (!SameIgnoringCase(entry->d_name, base.c_str())) continue;
        if (!found || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
        found = true;
    }
    closedir(dir);
    if (!found) return Fail(ENOENT, nullptr);
    std::string path = slash == std::string::npos ? best : folder + best;
    return OpenRegular(path, mode);
}

const char* PlatformLastOpenFailure() {
    return LastFailure.c_str();
}
