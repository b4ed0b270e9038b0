// File opening on Windows. The file system already matches names ignoring letter case, so the
// exact name is all there is to try. A name that is there but is no regular file (a folder,
// say) is refused rather than handed to the readers.
#include <sys/stat.h>

#include <cerrno>

#include "platform/platform.h"

FILE* PlatformOpenFile(const char* file_name, const char* mode) {
    if (file_name == nullptr || mode == nullptr || *file_name == '\0') return nullptr;
    struct _stat64 status;
    if (_stat64(file_name, &status) == 0 && (status.st_mode & _S_IFMT) != _S_IFREG) {
        errno = (status.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : EACCES;
        return nullptr;
    }
    return std::fopen(file_name, mode);
}
