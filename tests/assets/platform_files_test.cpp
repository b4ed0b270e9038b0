// File opening shared by the readers: the exact name first, else a name that differs only
// in ASCII letter case, the first such in byte order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/assets/asset_files.h"

namespace {

// The content of the file the platform opened for `name`, or "(none)".
std::string OpenedContent(const char* name) {
    FILE* file = PlatformOpenFile(name, "rb");
    if (file == nullptr) return "(none)";
    std::string text;
    char buffer[64];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}

using PlatformFilesTest = AssetDirTest;

TEST_F(PlatformFilesTest, ExactNameElseFirstCaseInsensitiveMatchInByteOrder) {
    struct Case {
        std::vector<std::string> files;  // each holds its own name as content
        const char* request;
        std::string opened;  // the file whose content comes back, or "(none)"
    };
    const Case cases[] = {
        {{"arm.3d", "ARM.3D", "Arm.3d"}, "arm.3d", "arm.3d"},
        {{"arm.3d"}, "ARM.3D", "arm.3d"},
        {{"arm.3d", "ARM.3D", "Arm.3d"}, "aRm.3D", "ARM.3D"},
        {{"skin.tgaa", "skin.tg", "skin_tga"}, "skin.tga", "(none)"},
        {{"sub/Data.BIN", "sub/DATA.bin"}, "sub/data.bin", "sub/DATA.bin"},
        {{"Data.bin"}, "sub/data.bin", "(none)"},
        {{"x@[.bin"}, "X`{.BIN", "(none)"},  // neighbours of the letters are not letters
        {{"x@[.bin"}, "X@[.BIN", "x@[.bin"},
        {{}, "", "(none)"},
        {{}, "missing.wav", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("request \"") + c.request + "\"");
        for (const std::string& name : c.files) {
            std::filesystem::create_directories(std::filesystem::path(name).parent_path().empty()
                                                    ? "."
                                                    : std::filesystem::path(name).parent_path());
            WriteFile(name, Bytes(name.begin(), name.end()));
        }
        EXPECT_EQ(OpenedContent(c.request), c.opened);
        for (const std::string& name : c.files) std::filesystem::remove(name);
    }
}

TEST_F(PlatformFilesTest, MissingFileFailsWithNoSuchFile) {
    errno = 0;
    EXPECT_EQ(PlatformOpenFile("terre.3d", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(PlatformOpenFile(nullptr, "rb"), nullptr);
}

// An exact name that exists but cannot be opened (here a link to nowhere) gives way to a
// spelling that can.
TEST_F(PlatformFilesTest, DanglingExactNameFallsBackToAnotherSpelling) {
    ASSERT_EQ(symlink("nowhere", "ANIM.3D"), 0);  // sorts before every other spelling
    WriteFile("anim.3d", Bytes{'o', 'k'});
    EXPECT_EQ(OpenedContent("ANIM.3D"), "ok");
}

// The mode is passed through: a matched name opened for update writes that file.
TEST_F(PlatformFilesTest, ModeIsHonouredForTheMatchedFile) {
    WriteFile("Grip.ICO", Bytes{'a', 'a'});
    FILE* file = PlatformOpenFile("grip.ico", "r+b");
    ASSERT_NE(file, nullptr);
    std::fputc('b', file);
    std::fclose(file);
    EXPECT_EQ(OpenedContent("GRIP.ico"), "ba");
    EXPECT_FALSE(std::filesystem::exists("grip.ico"));
}

}  // namespace
