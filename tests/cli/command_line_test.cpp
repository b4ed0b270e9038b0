// The four programs' command lines and start-up messages, run as a user runs them: one table
// of calls with the status, the output and the files each call must leave.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/display.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Where a call runs: no display at all, a display name that answers nothing, or the tests'
// virtual display. Every call runs in a fresh empty working folder.
enum Screen { NoDisplay, DeadDisplay, TestDisplay };

struct Call {
    const char* what;
    const char* program;  // DESERT, SAMPLE_DATA, INSPECT or SHAPES below
    std::vector<std::string> args;
    Screen screen;
    int status;
    const char* out_has;            // a text standard output must hold ("" for none)
    const char* err_first;          // the start of standard error's first line (null: stderr empty)
    const char* err_has;            // a text standard error must hold further on ("" for none)
    std::vector<std::string> left;  // the names in the working folder afterwards, sorted
};

const char* const Desert = DESERT_BIN;
const char* const SampleData = SAMPLE_DATA_BIN;
const char* const Inspect = INSPECT_BIN;
const char* const Shapes = SHAPES_BIN;

const Call Calls[] = {
    // --help and --version: on standard output, status 0, no window even with a display.
    {"viewer help",
     Desert,
     {"--help"},
     TestDisplay,
     0,
     "usage: desert [OPTION]... [DIR]",
     nullptr,
     "",
     {}},
    {"viewer short help", Desert, {"-h"}, TestDisplay, 0, "pointer's position", nullptr, "", {}},
    {"viewer version",
     Desert,
     {"--version"},
     TestDisplay,
     0,
     "desert " DESERT_VERSION "\n",
     nullptr,
     "",
     {}},
    {"sample data help writes nothing",
     SampleData,
     {"--help"},
     NoDisplay,
     0,
     "usage: desert-sample-data [OPTION]... FOLDER",
     nullptr,
     "",
     {}},
    {"sample data version",
     SampleData,
     {"--version"},
     NoDisplay,
     0,
     "desert-sample-data " DESERT_VERSION "\n",
     nullptr,
     "",
     {}},
    {"inspect help", Inspect, {"--help"}, NoDisplay, 0, "usage: desert-inspect", nullptr, "", {}},
    {"inspect version",
     Inspect,
     {"--version"},
     NoDisplay,
     0,
     "desert-inspect " DESERT_VERSION "\n",
     nullptr,
     "",
     {}},
    {"shapes help", Shapes, {"--help"}, TestDisplay, 0, "--save FILE", nullptr, "", {}},
    {"shapes version",
     Shapes,
     {"--version"},
     TestDisplay,
     0,
     "desert-shapes " DESERT_VERSION "\n",
     nullptr,
     "",
     {}},
    {"help wins where it stands",
     Inspect,
     {"--help", "--bogus"},
     NoDisplay,
     0,
     "usage:",
     nullptr,
     "",
     {}},

    // Usage errors: status 2, the offending word named on standard error, nothing written,
    // no window opened.
    {"viewer unknown option",
     Desert,
     {"--bogus"},
     TestDisplay,
     2,
     "",
     "desert: unknown option '--bogus'",
     "Try 'desert --help'",
     {}},
    {"viewer two folders",
     Desert,
     {"a", "b"},
     TestDisplay,
     2,
     "",
     "desert: unexpected argument 'b'",
     "",
     {}},
    {"viewer folder that does not exist",
     Desert,
     {"no-such-folder"},
     TestDisplay,
     2,
     "",
     "desert: cannot enter folder \"no-such-folder\"",
     "",
     {}},
    {"after -- a dash word is a folder",
     Desert,
     {"--", "--bogus"},
     TestDisplay,
     2,
     "",
     "desert: cannot enter folder \"--bogus\"",
     "",
     {}},
    {"sample data without a folder",
     SampleData,
     {},
     NoDisplay,
     2,
     "",
     "desert-sample-data: missing FOLDER",
     "usage: desert-sample-data",
     {}},
    {"sample data unknown option",
     SampleData,
     {"--help-me"},
     NoDisplay,
     2,
     "",
     "desert-sample-data: unknown option '--help-me'",
     "",
     {}},
    {"sample data short option",
     SampleData,
     {"-o"},
     NoDisplay,
     2,
     "",
     "desert-sample-data: unknown option '-o'",
     "",
     {}},
    {"sample data two folders",
     SampleData,
     {"a", "b"},
     NoDisplay,
     2,
     "",
     "desert-sample-data: unexpected argument 'b'",
     "",
     {}},
    {"sample data empty name",
     SampleData,
     {""},
     NoDisplay,
     2,
     "",
     "desert-sample-data: an empty",
     "",
     {}},
    {"sample data flag with a value",
     SampleData,
     {"--version=2"},
     NoDisplay,
     2,
     "",
     "desert-sample-data: unknown option '--version'",
     "",
     {}},
    {"inspect without a folder",
     Inspect,
     {},
     NoDisplay,
     2,
     "",
     "desert-inspect: missing FOLDER",
     "",
     {}},
    {"inspect dash word",
     Inspect,
     {"-"},
     NoDisplay,
     2,
     "",
     "desert-inspect: unknown option '-'",
     "",
     {}},
    {"shapes operand",
     Shapes,
     {"pic.png"},
     TestDisplay,
     2,
     "",
     "desert-shapes: unexpected argument 'pic.png'",
     "",
     {}},
    {"shapes save without a file",
     Shapes,
     {"--save"},
     TestDisplay,
     2,
     "",
     "desert-shapes: option '--save' needs a FILE",
     "",
     {}},
    {"shapes save never takes an option for a file",
     Shapes,
     {"--save", "--help"},
     TestDisplay,
     2,
     "",
     "desert-shapes: option '--save' needs a FILE",
     "",
     {}},
    {"shapes save to a format it cannot write",
     Shapes,
     {"--save", "pic.bmp"},
     TestDisplay,
     2,
     "",
     "desert-shapes: cannot write \"pic.bmp\"",
     "",
     {}},
    {"shapes save to a name with no ending",
     Shapes,
     {"--save=png"},
     TestDisplay,
     2,
     "",
     "desert-shapes: cannot write \"png\"",
     "",
     {}},

    // Runs that do their work.
    {"sample data after --",
     SampleData,
     {"--", "-set"},
     NoDisplay,
     0,
     "wrote 13 files",
     nullptr,
     "",
     {"-set"}},
    {"shapes saves a PNG",
     Shapes,
     {"--save=still.PNG"},
     TestDisplay,
     0,
     "",
     nullptr,
     "",
     {"still.PNG"}},
    {"shapes saves a PPM",
     Shapes,
     {"--save", "still.ppm"},
     TestDisplay,
     0,
     "",
     nullptr,
     "",
     {"still.ppm"}},

    // Start-up messages without a display: the plain line first, then the message boxes'
    // texts; an empty folder ends its per-file lines with what to do.
    {"no display at all",
     Desert,
     {},
     NoDisplay,
     1,
     "",
     "desert: cannot open a display (DISPLAY is not set)",
     "Kestrane: Couldn't Create Window",
     {}},
    {"a display that answers nothing",
     Desert,
     {},
     DeadDisplay,
     1,
     "",
     "desert: cannot open a display (DISPLAY is \":1999\")",
     "Couldn't Register Window Class",
     {}},
    {"empty data folder",
     Desert,
     {"."},
     NoDisplay,
     1,
     "",
     "desert: cannot open a display",
     "cannot open \"blan.tga\" in",
     {}},
    {"empty data folder hint",
     Desert,
     {},
     NoDisplay,
     1,
     "",
     "desert: cannot open a display",
     "\ndesert: no data files here; write a sample set with \"desert-sample-data DIR\" and "
     "start \"desert DIR\"\n",
     {}},
    {"shapes without a display",
     Shapes,
     {"--save", "still.png"},
     DeadDisplay,
     1,
     "",
     "desert-shapes: cannot open a display (DISPLAY is \":1999\")",
     "",
     {}},
};

// Names the case in test output rather than dumping its bytes.
void PrintTo(const Call& call, std::ostream* out) {
    *out << call.what;
}

std::string ShellPrefix(Screen screen, const std::string& folder) {
    std::string prefix = "cd '" + folder + "' || exit 99; export ALSOFT_DRIVERS=none; ";
    switch (screen) {
        case NoDisplay:
            return prefix + "unset DISPLAY WAYLAND_DISPLAY;";
        case DeadDisplay:
            return prefix + "unset WAYLAND_DISPLAY; export DISPLAY=:1999;";
        case TestDisplay:
            return prefix + "unset WAYLAND_DISPLAY; export DISPLAY='" + EnsureTestDisplay() + "';";
    }
    return prefix;
}

class CommandLine : public testing::TestWithParam<Call> {};

TEST_P(CommandLine, StatusOutputAndFilesLeft) {
    const Call& call = GetParam();
    if (call.screen == TestDisplay) {
        ASSERT_FALSE(EnsureTestDisplay().empty());
    }
    const std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    // A bounded wait: a window opened by mistake would otherwise keep the call running.
    std::vector<std::string> args = {"60", call.program};
    args.insert(args.end(), call.args.begin(), call.args.end());
    ToolRun run = RunTool("timeout", args, ShellPrefix(call.screen, folder));

    EXPECT_EQ(run.status, call.status) << run.out << run.err;
    if (*call.out_has) {
        EXPECT_NE(run.out.find(call.out_has), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.out, "");
    }
    if (call.err_first == nullptr) {
        EXPECT_EQ(run.err, "");
    } else {
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(call.err_first, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(call.err_has), std::string::npos) << run.err;
    }
    EXPECT_EQ(FolderNames(folder), call.left);
    fs::remove_all(folder);
}

std::string CaseName(const testing::TestParamInfo<Call>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, testing::ValuesIn(Calls), CaseName);

// The picture saved as PNG holds the same pixels as the one saved as PPM.
TEST(ShapesSave, PngAndPpmHoldTheSameFrame) {
    ASSERT_FALSE(EnsureTestDisplay().empty());
    const std::string folder = MakeTempFolder();
    for (const char* name : {"still.png", "still.ppm"})
        ASSERT_EQ(
            RunTool("timeout", {"60", Shapes, "--save", name}, ShellPrefix(TestDisplay, folder))
                .status,
            0);
    SDL_Surface* png = IMG_Load((folder + "/still.png").c_str());
    SDL_Surface* ppm = IMG_Load((folder + "/still.ppm").c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    ASSERT_NE(ppm, nullptr) << IMG_GetError();
    SDL_Surface* a = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB24, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(ppm, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    EXPECT_GT(a->w, 100);
    int differing_rows = 0;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + y * b->pitch, a->w * 3) != 0)
            ++differing_rows;
    EXPECT_EQ(differing_rows, 0);
    // Not a blank frame: the shapes are drawn over the background.
    const uint8_t* p = static_cast<uint8_t*>(a->pixels);
    bool varied = false;
    for (int i = 3; i < a->w * 3 * (a->h / 2) && !varied; ++i) varied = p[i] != p[i % 3];
    EXPECT_TRUE(varied);
    for (SDL_Surface* s : {png, ppm, a, b}) SDL_FreeSurface(s);
    fs::remove_all(folder);
}

}  // namespace
