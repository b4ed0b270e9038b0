// desert-inspect on a complete generated set and on damaged copies of it.
#include "tools/inspect/inspect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Both programs are named by build macros and run as separate processes through RunTool, so every
// check below reads only their exit status and printed text.
const char* const Tool = SAMPLE_DATA_TOOL;
const char* const Inspector = INSPECT_TOOL;

// std::filesystem::resize_file cuts the file to exactly size bytes, so a case controls precisely
// how many records or pixels remain.
void Truncate(const std::string& path, uintmax_t size) {
    fs::resize_file(path, size);
}

// Append mode keeps the existing bytes and adds zero bytes after them; "long mesh" uses it to grow
// arm.3d from 84240 to 84250 bytes.
void Append(const std::string& path, int bytes) {
    FILE* file = std::fopen(path.c_str(), "ab");
    for (int i = 0; i < bytes; ++i) std::fputc(0, file);
    std::fclose(file);
}

// Replaces the whole file with text (without its terminating null), so the file no longer starts
// the way its format needs.
void Overwrite(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The report line of one file.
std::string LineOf(const std::string& out, const std::string& name) {
    // A file's report line starts with two spaces, the name and a space; rfind at position 0 is a
    // prefix test, and the trailing space keeps "arm.3d" from matching "armn.3d".
    for (const std::string& line : Lines(out))
        if (line.rfind("  " + name + " ", 0) == 0) return line;
    // An empty result makes the case fail at the ASSERT_FALSE in the test below.
    return "";
}

// One damaged copy of the set: how to damage it, what the inspector must return, and which report
// line must contain which phrases.
struct Damage {
    const char* what;
    std::function<void(const std::string& folder)> damage;
    // 0 where every file is still taken in full (an over-long mesh or a name differing only in
    // case included), 1 where a file is missing, short or unusable.
    int status;
    const char* file;                   // the line to look at
    std::vector<std::string> expected;  // texts that line must hold
};

TEST(Inspect, TellsWhatTheViewerDoesWithEachDamagedFolder) {
    std::string base = MakeTempFolder();
    std::string pristine = base + "/pristine";
    // The set is generated once; each case below damages a fresh copy of it, so no case sees
    // another's damage. The expected numbers follow from its sizes: anim.3d is 562320 bytes in
    // 23430 records of 24, so a 200000-byte cut keeps 200000 / 24 = 8333 whole records and one of
    // five 112464-byte key-frame blocks; blanc.tga cut to 3000 bytes keeps 3000 / 3 = 1000 pixels;
    // attack1.wav cut to 1000 bytes leaves 1000 - 44 = 956 after the header.
    ASSERT_EQ(RunTool(Tool, {pristine}).status, 0);

    const Damage cases[] = {
        {"complete",
         [](const std::string&) {},
         0,
         "anim.3d",
         {"complete", "562320 of 562320 bytes", "takes all 23430 records"}},
        {"an image's header is told as information",
         [](const std::string&) {},
         0,
         "skin.tga",
         {"complete", "49170 of 49152 bytes",
          "note: the file holds 18 bytes more than the viewer takes as pixels (a header "
          "included)"}},
        {"missing mesh",
         [](const std::string& d) { fs::remove(d + "/terre.3d"); },
         1,
         "terre.3d",
         {"MISSING", "not drawn"}},
        {"short key frames",
         [](const std::string& d) { Truncate(d + "/anim.3d", 200000); },
         1,
         "anim.3d",
         {"SHORT", "200000 of 562320", "takes 8333 of 23430 records",
          "key-frame blocks complete: 1 of 5"}},
        {"long mesh",
         [](const std::string& d) { Append(d + "/arm.3d", 10); },
         0,
         "arm.3d",
         {"long", "84250 of 84240", "ignores the last 10 bytes"}},
        {"short image",
         [](const std::string& d) { Truncate(d + "/blanc.tga", 3000); },
         1,
         "blanc.tga",
         {"SHORT", "takes 1000 of 16384 pixels", "black"}},
        {"missing image",
         [](const std::string& d) { fs::remove(d + "/gilet.tga"); },
         1,
         "gilet.tga",
         {"MISSING", "black image"}},
        {"wrong case",
         [](const std::string& d) { fs::rename(d + "/armn.3d", d + "/ARMN.3D"); },
         0,
         "armn.3d (as ARMN.3D)",
         {"complete", "takes all 7020 records"}},
        {"two wrong cases: the first in byte order",
         [](const std::string& d) {
             // Two case variants now exist: Skin.tga, cut to 30 bytes, and SKIN.TGA, intact.
             // "SKIN.TGA" sorts first in byte order ('K' is 75, 'k' is 107), so the inspector must
             // report the intact one.
             fs::copy_file(d + "/skin.tga", d + "/Skin.tga");
             fs::rename(d + "/skin.tga", d + "/SKIN.TGA");
             Truncate(d + "/Skin.tga", 30);
         },
         0,
         "skin.tga (as SKIN.TGA)",
         {"takes all 16384 pixels"}},
        {"exact name before another case",
         [](const std::string& d) {
             // The exact name holds the damaged copy and the other case the intact one; the line
             // must describe the exact name, which is short.
             fs::copy_file(d + "/briques.tga", d + "/BRIQUES.TGA");
             Truncate(d + "/briques.tga", 300);
         },
         1,
         "briques.tga",
         {"SHORT", "300 of 49152"}},
        {"a folder in a file's place",
         [](const std::string& d) {
             // A directory where the mesh file should be is reported as missing.
             fs::remove(d + "/terren.3d");
             fs::create_directory(d + "/terren.3d");
         },
         1,
         "terren.3d",
         {"MISSING", "not a regular file"}},
        {"wave shorter than its header",
         [](const std::string& d) { Truncate(d + "/attack1.wav", 40); },
         1,
         "attack1.wav",
         {"SHORT", "no 44-byte header", "stops at start-up"}},
        {"wave with fewer samples than promised",
         [](const std::string& d) { Truncate(d + "/attack1.wav", 1000); },
         1,
         "attack1.wav",
         {"SHORT", "the file has 956", "stops at start-up"}},
        {"missing wave",
         [](const std::string& d) { fs::remove(d + "/attack1.wav"); },
         1,
         "attack1.wav",
         {"MISSING", "stops at start-up"}},
        {"not an icon",
         [](const std::string& d) { Overwrite(d + "/grip.ico", "GIF89a and more bytes"); },
         1,
         "grip.ico",
         {"UNUSABLE", "default pointer"}},
        {"icon cut short",
         [](const std::string& d) { Truncate(d + "/grip.ico", 1000); },
         1,
         "grip.ico",
         {"SHORT", "default pointer"}},
    };
    for (const Damage& c : cases) {
        std::string folder = base + "/case";
        // Clears the previous case's copy first, because fs::copy does not overwrite an existing
        // copy.
        fs::remove_all(folder);
        fs::copy(pristine, folder);
        c.damage(folder);
        // Everything the inspector reports goes to standard output; standard error must stay empty
        // even for a damaged set.
        ToolRun run = RunTool(Inspector, {folder});
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
        EXPECT_EQ(run.err, "") << c.what;
        std::string line = LineOf(run.out, c.file);
        ASSERT_FALSE(line.empty()) << c.what << ": no line for " << c.file << "\n" << run.out;
        for (const std::string& text : c.expected)
            EXPECT_NE(line.find(text), std::string::npos) << c.what << ": " << line;
        // Every one of the thirteen files has its line.
        EXPECT_EQ(Lines(run.out).size(), size_t(DataFileCount + 2)) << c.what << "\n" << run.out;
    }
    // Removes the pristine set together with the last case's copy.
    fs::remove_all(base);
}

// (The usage errors are among the command-line cases of tests/cli.)
TEST(Inspect, UnreadableFolderFailsWithOneLine) {
    // Each case must end with exit status 2, exactly one line on standard error containing the
    // message, and nothing on standard output.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"/nonexistent/desert-set"}, "cannot read folder \"/nonexistent/desert-set\""},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(Inspector, c.args);
        EXPECT_EQ(run.status, 2);
        std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
