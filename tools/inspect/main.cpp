// desert-inspect FOLDER: one line per data file, then a summary. Exit status 0 when every
// file is complete, 1 when any is missing, short or unusable, 2 for a bad call.
#include <cstdio>
#include <string>

#include "command_line/command_line.h"
#include "tools/inspect/inspect.h"

namespace {

const ProgramUsage Usage = {
    "desert-inspect",
    "FOLDER",
    "Tells, for each of the thirteen files the viewer reads from FOLDER, whether it is there,\n"
    "its size against the complete size and what the viewer will make of it. Exit status 0\n"
    "when every file is complete, 1 when any is missing, short or unusable.\n",
    nullptr,
    0,
    1,
    1,
};

// Failures are printed in capitals so they stand out in the column. "?" appears only for a value
// outside the enum.
const char* VerdictWord(FileVerdict verdict) {
    switch (verdict) {
        case FileComplete:
            return "complete";
        case FileLong:
            return "long";
        case FileShort:
            return "SHORT";
        case FileMissing:
            return "MISSING";
        case FileUnusable:
            return "UNUSABLE";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine command_line;
    // A status of 0 or more is returned at once as the exit status. Only a negative one lets the
    // run go on, with operands[0] as the folder.
    int status = HandleCommandLine(Usage, argc, argv, &command_line);
    if (status >= 0) return status;
    const std::string folder = command_line.operands[0];
    FileReport reports[DataFileCount];
    std::string error;
    // An unreadable folder exits with 2, like a bad call, and prints nothing on standard output.
    if (!InspectFolder(folder, reports, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::printf("desert-inspect: the viewer's data files in %s\n", folder.c_str());
    int failures = 0;
    for (const FileReport& report : reports) {
        std::string name = report.file->name;
        // The found name is added only when it differs from the requested one in letter case. For
        // a file that did not open, found_as is empty.
        if (!report.found_as.empty() && report.found_as != name)
            name += " (as " + report.found_as + ")";
        // "-" marks a file that could not be opened; otherwise the column reads, for instance,
        // "1000 of 1200 bytes".
        std::string size = report.size < 0 ? std::string("-")
                                           : std::to_string(report.size) + " of " +
                                                 std::to_string(report.complete_size) + " bytes";
        std::printf("  %-24s %-8s %-24s %s\n", name.c_str(), VerdictWord(report.verdict),
                    size.c_str(), report.line.c_str());
        // Long and complete files do not count here, so only missing, short or unusable files make
        // the exit status 1.
        if (VerdictIsFailure(report.verdict)) ++failures;
    }
    if (failures == 0)
        std::printf("all %d files complete\n", DataFileCount);
    else
        std::printf("%d of %d files missing, short or unusable\n", failures, DataFileCount);
    return failures == 0 ? 0 : 1;
}
