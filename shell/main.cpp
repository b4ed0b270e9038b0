// The viewer's entry point: desert [DIR].
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "command_line/command_line.h"
#include "shell/shell.h"

namespace {

const ProgramUsage Usage = {
    "desert",
    "[DIR]",
    "Shows the desert scene, read from the data files in DIR (default: the working folder),\n"
    "in a window covering the screen, until the window is closed: there is no quit key.\n"
    "The pointer's position sets the heading and the look height at once.\n"
    "Write a sample data set with \"desert-sample-data DIR\".\n",
    nullptr,
    0,
    0,
    1,
};

}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine command_line;
    int status = HandleCommandLine(Usage, argc, argv, &command_line);
    if (status >= 0) return status;
    if (!command_line.operands.empty()) {
        const std::string& folder = command_line.operands[0];
        std::error_code error;
        std::filesystem::current_path(folder, error);
        if (error) {
            std::fprintf(stderr, "desert: cannot enter folder \"%s\": %s\n", folder.c_str(),
                         error.message().c_str());
            return 2;
        }
    }
    int result = WinMain(nullptr, nullptr, nullptr, ShowDefault);
    // A run that never drew a frame (no window, or no rendering context) did not do its job.
    if (FramesDrawn == 0) return 1;
    return result;
}
