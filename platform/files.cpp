// File opening shared by every reader: the exact name first, then a name that differs only
// in letter case, for data copied from systems whose file names ignore case.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// fopen also opens folders here; a folder is not a file, so it counts as not opened.
FILE* OpenFileNotFolder(const char* path, const char* mode) {
    FILE* file = std::fopen(path, mode);
    if (file == nullptr) return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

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

}  // namespace

FILE* PlatformOpenFile(const char* file_name, const char* mode) {
    if (file_name == nullptr || mode == nullptr || *file_name == '\0') return nullptr;
    FILE* file = OpenFileNotFolder(file_name, mode);
    if (file != nullptr || errno != ENOENT) return file;

    std::string name(file_name);
    std::string::size_type slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty()) return nullptr;

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return nullptr;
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
    if (!found) {
        errno = ENOENT;
        return nullptr;
    }
    std::string path = slash == std::string::npos ? best : folder + best;
    return OpenFileNotFolder(path.c_str(), mode);
}
