// desert-sample-data FOLDER: writes every file the viewer reads into FOLDER (creating it).
// Exit status 0 on success; 1, with one line on standard error, when the set could not be
// written; 2 for a bad call.
#include <csignal>
#include <cstdio>

#include "tools/sample_data/sample_data.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: desert-sample-data FOLDER\n");
        return 2;
    }
    // Past a file size limit a write should fail and be reported, not kill the process and
    // leave its temporary files behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<SampleFile> files = BuildSampleSet();
    std::string error = WriteSampleSet(argv[1], files);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("desert-sample-data: wrote %zu files to %s\n", files.size(), argv[1]);
    return 0;
}
