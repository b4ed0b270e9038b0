// A private working folder for a test: made fresh under the system's temporary folder, entered,
// and removed with everything in it when the test leaves it. Works the same on every system the
// tests build for (on Windows a folder cannot be removed while it is a working folder, so the
// previous one is entered again first).
#pragma once

#include <filesystem>

struct ScratchFolder {
    std::filesystem::path path;      // the scratch folder; empty until entered
    std::filesystem::path previous;  // the working folder before it was entered
};

// Makes a new folder named STEM-XXXXXX (six random letters or digits) in the temporary folder
// and makes it the working folder. False, with nothing changed, when that cannot be done.
bool EnterScratchFolder(const char* stem, ScratchFolder* folder);

// Enters the previous working folder again and removes the scratch folder and its contents.
// False when either step failed; the folder record is cleared in any case.
bool LeaveScratchFolder(ScratchFolder* folder);
