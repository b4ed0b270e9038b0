// File opening shared by the readers: the exact name first, else a name that differs only
// in ASCII letter case, the first such in byte order.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Makes a file system object of the given kind under `name`: a named pipe, a folder, a bound
// socket or a link that points at itself.
enum class Kind { Pipe, Folder, Socket, LinkLoop };

void MakeObject(Kind kind, const std::string& name) {
    switch (kind) {
        case Kind::Pipe:
            ASSERT_EQ(mkfifo(name.c_str(), 0644), 0) << name;
            break;
        case Kind::Folder:
            ASSERT_TRUE(std::filesystem::create_directory(name)) << name;
            break;
        case Kind::Socket: {
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            ASSERT_LT(name.size(), sizeof address.sun_path);
            std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
            ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << name;
            close(fd);  // the socket file stays
            break;
        }
        case Kind::LinkLoop:
            ASSERT_EQ(symlink(name.c_str(), name.c_str()), 0) << name;
            break;
    }
}

// Something that is not a regular file under the exact name is refused at once (a pipe with
// no writer must not block the open), with the reason kept for the report, and no other
// spelling is tried in its place: that name exists, it just is not a data file.
TEST_F(PlatformFilesTest, ExactNameThatIsNoRegularFileFailsWithoutTryingOtherSpellings) {
    struct Case {
        Kind kind;
        const char* mode;
        const char* failure;
    };
    const Case cases[] = {
        {Kind::Pipe, "rb", "it is a named pipe, not a file"},
        {Kind::Pipe, "r+b", "it is a named pipe, not a file"},
        {Kind::Folder, "rb", "it is a folder, not a file"},
        {Kind::Folder, "r+b", "it is a folder, not a file"},
        {Kind::Socket, "rb", "it is a socket, not a file"},
        {Kind::LinkLoop, "rb", "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failure) + ", mode " + c.mode);
        MakeObject(c.kind, "ZAP.3D");
        WriteFile("Zap.3d", Bytes{'n', 'o'});  // another spelling that would open
        errno = 0;
        FILE* file = PlatformOpenFile("ZAP.3D", c.mode);
        EXPECT_EQ(file, nullptr);
        if (file != nullptr) std::fclose(file);
        EXPECT_NE(errno, ENOENT);
        EXPECT_STREQ(PlatformLastOpenFailure(), c.failure);
        std::filesystem::remove_all("ZAP.3D");
        std::filesystem::remove("Zap.3d");
    }
}

// The same refusal when the object is found under another spelling; and a regular file under
// another spelling still opens, with the letters A and Z folded like every other.
TEST_F(PlatformFilesTest, OtherSpellingsAreFoldedAtBothEndsOfTheAlphabetAndMustBeRegular) {
    ASSERT_NO_FATAL_FAILURE(MakeObject(Kind::Pipe, "ZEBRA.WAV"));
    EXPECT_EQ(OpenedContent("zebra.wav"), "(none)");
    EXPECT_STREQ(PlatformLastOpenFailure(), "it is a named pipe, not a file");

    WriteFile("Az.Za", Bytes{'a', 'z'});
    EXPECT_EQ(OpenedContent("aZ.zA"), "az");
    EXPECT_EQ(OpenedContent("AZ.ZA"), "az");
    EXPECT_EQ(OpenedContent("az.za"), "az");
}

// The readers name a refused file on standard error, as they do a missing one, and read it
// as empty.
TEST_F(PlatformFilesTest, ReadersReportARefusedFileAndLeaveItsDataZero) {
    ASSERT_NO_FATAL_FAILURE(MakeObject(Kind::Pipe, "anim.3d"));
    ASSERT_NO_FATAL_FAILURE(MakeObject(Kind::Folder, "arm.3d"));
    for (const TextureLoad& load : TextureLoads)
        WriteFile(load.file_name, Bytes(size_t(TextureBytes), 0));
    WriteFile("armn.3d", Bytes(size_t(ArmRecordCount) * MeshRecordBytes, 0));
    ArmMesh.px[0] = 7.0f;
    testing::internal::CaptureStderr();
    LoadArmMeshes();
    LoadCharacterFrames();
    std::string report = testing::internal::GetCapturedStderr();
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(report, "desert: cannot open \"arm.3d\" in " + cwd +
                          ": it is a folder, not a file\n"
                          "desert: cannot open \"anim.3d\" in " +
                          cwd + ": it is a named pipe, not a file\n");
    EXPECT_EQ(ArmMesh.px[0], 7.0f);  // nothing read: left as it was
    EXPECT_EQ(CharacterPositions[1][0][0][0].x, 0.0f);
}

}  // namespace
