#include "tests/support/scratch_folder.h"

#include <random>
#include <string>
#include <system_error>

bool EnterScratchFolder(const char* stem, ScratchFolder* folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return false;
    const fs::path previous = fs::current_path(error);
    if (error) return false;
    // Names are drawn at random rather than from the process number: folders left by an
    // interrupted run must never use up the names a later run can take.
    static std::mt19937_64 draw(std::random_device{}());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = std::string(stem) + "-";
        for (int i = 0; i < 6; ++i) name += letters[draw() % (sizeof letters - 1)];
        const fs::path path = base / name;
        if (!fs::create_directory(path, error)) {
            if (error) return false;
            continue;  // already there: draw another name
        }
        fs::current_path(path, error);
        if (error) {
            fs::remove(path, error);
            return false;
        }
        folder->path = path;
        folder->previous = previous;
        return true;
    }
    return false;
}

bool LeaveScratchFolder(ScratchFolder* folder) {
    namespace fs = std::filesystem;
    bool ok = true;
    std::error_code error;
    if (!folder->previous.empty()) {
        fs::current_path(folder->previous, error);
        ok = !error;
    }
    if (!folder->path.empty()) {
        fs::remove_all(folder->path, error);
        ok = ok && !error;
    }
    *folder = ScratchFolder{};
    return ok;
}
