// desert-sample-data FOLDER: writes every file the viewer reads into FOLDER (creating it).
// Exit status 0 on success; 1, with one line on standard error, when the set could not be
// written; 2 for a bad call.
#include <csignal>
#include <cstdio>

#include "command_line/command_line.h"
#include "tools/sample_data/sample_data.h"

namespace {

const ProgramUsage Usage = {
    "desert-sample-data",
    "FOLDER",
    "Writes a complete generated set of the thirteen files the viewer reads into FOLDER\n"
    "(created when needed); start the viewer on it with \"desert FOLDER\".\n",
    nullptr,
    0,
    1,
    1,
};

}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine command_line;
    int status = HandleCommandLine(Usage, argc, argv, &command_line);
    if (status >= 0) return status;
    const std::string& folder = command_line.operands[0];
    // Past a file size limit a write should fail and be reported, not kill the process and
    // leave its temporary files behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<SampleFile> files = BuildSampleSet();
    std::string error = WriteSampleSet(folder, files);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("desert-sample-data: wrote %zu files to %s\n", files.size(), folder.c_str());
    return 0;
}
