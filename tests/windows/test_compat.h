// What the tests built for Windows need besides platform/posix_compat_win32.h: the tests
// clear their scratch folders with `rm -rf 'FOLDER'` through system() or std::system(), and
// Windows has no rm. Such a command is carried out here; any other goes to cmd.exe.
#pragma once

#include <process.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/posix_compat_win32.h"

inline int desert_system(const char* command) {
    const std::string remove = "rm -rf ";
    std::string text = command != nullptr ? command : "";
    if (text.compare(0, remove.size(), remove) != 0) {
        return int(_spawnlp(_P_WAIT, "cmd.exe", "cmd.exe", "/c", command, nullptr));
    }
    std::string path = text.substr(remove.size());
    if (path.size() >= 2 && path.front() == '\'' && path.back() == '\'')
        path = path.substr(1, path.size() - 2);
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error ? 1 : 0;
}
namespace std {
using ::desert_system;
}
#define system desert_system
