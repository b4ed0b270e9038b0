// File opening on Windows. The file system already matches names ignoring letter case, so the
// exact name is all there is to try. A name that is there but is no regular file (a folder,
// a device) is refused rather than handed to the readers.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Why the last failed open failed, for PlatformLastOpenFailure.
std::string LastFailure = "no file was opened";

FILE* Fail(int error, const char* why) {
    LastFailure = why != nullptr ? why : std::strerror(error);
    errno = error;
    return nullptr;
}

}  // namespace

FILE* PlatformOpenFile(const char* file_name, const char* mode) {
    if (file_name == nullptr || mode == nullptr || *file_name == '\0') return Fail(ENOENT, nullptr);
    struct _stat64 status;
    if (_stat64(file_name, &status) == 0 && (status.st_mode & _S_IFMT) != _S_IFREG) {
        if ((status.st_mode & _S_IFMT) == _S_IFDIR)
            return Fail(EISDIR, "it is a folder, not a file");
        return Fail(EACCES, "it is a device, not a file");
    }
    FILE* file = std::fopen(file_name, mode);
    if (file == nullptr) return Fail(errno, nullptr);
    return file;
}

const char* PlatformLastOpenFailure() {
    return LastFailure.c_str();
}
