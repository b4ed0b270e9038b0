// The texture loader against the recording GL stand-in: the exact call stream, the pixel
// block handed to the GL for short, long, missing, read-only and wrong-case files, and the
// order of the eight loads across the three loaders.
#include <GL/gl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "assets/assets.h"
#include "tests/assets/asset_files.h"
#include "tests/support/gl_recorder.h"

namespace {

Bytes Pattern(size_t size, int seed) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t((i * 7 + size_t(seed) * 13 + 1) % 251);
    return out;
}

// The pixel block the GL should receive for a file holding `file`: its first 49,152 bytes
// (zero past its end), each three-byte group reversed.
Bytes ExpectedBlock(const Bytes& file) {
    Bytes block(TextureBytes, 0);
    for (size_t i = 0; i < block.size() && i < file.size(); ++i) block[i] = file[i];
    for (size_t i = 0; i < block.size(); i += 3) std::swap(block[i], block[i + 2]);
    return block;
}

using TextureLoaderTest = AssetDirTest;

TEST_F(TextureLoaderTest, IssuesTheExactCallStream) {
    Bytes file = Pattern(TextureBytes, 1);
    file[0] = 1, file[1] = 2, file[2] = 3;
    file[TextureBytes - 3] = 7, file[TextureBytes - 2] = 8, file[TextureBytes - 1] = 9;
    WriteFile("skin.tga", file);
    ClearGlCalls();
    LoadTexture("skin.tga", 31);

    const std::string expected =
        "glBindTexture(3553, 31)\n"
        "glTexImage2D(3553, 0, 3, 128, 128, 0, 6407, 5121)\n"
        "glTexParameterf(3553, 10240, 9728)\n"
        "glTexParameterf(3553, 10241, 9728)\n"
        "glTexParameteri(3553, 10242, 10497)\n"
        "glTexParameteri(3553, 10243, 10497)\n"
        "glEnable(3553)\n";
    ASSERT_EQ(DescribeGlCalls(GlCalls()), expected);
    const Bytes& block = GlCalls()[1].data;
    ASSERT_EQ(block.size(), size_t(TextureBytes));
    EXPECT_EQ(block, ExpectedBlock(file));
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 3), (Bytes{3, 2, 1}));
    EXPECT_EQ(Bytes(block.end() - 3, block.end()), (Bytes{9, 8, 7}));
}

// Whatever the length, the GL gets the file's first 49,152 bytes, zeros past its end.
TEST_F(TextureLoaderTest, ShortAndLongFilesGiveTheirLeadingBytes) {
    const size_t lengths[] = {0, 1, 10, 384, TextureBytes - 1, TextureBytes + 18, TextureBytes * 2};
    for (size_t length : lengths) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        Bytes file = Pattern(length, int(length % 97));
        WriteFile("blan.tga", file);
        ClearGlCalls();
        LoadTexture("blan.tga", 32);
        std::vector<GlCall> images = GlCallsNamed("glTexImage2D");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].data, ExpectedBlock(file));
    }
}

TEST_F(TextureLoaderTest, MissingFileStillGetsAZeroImageAndEveryParameter) {
    WriteFile("other.tga", Pattern(TextureBytes, 2));
    ClearGlCalls();
    testing::internal::CaptureStderr();
    LoadTexture("arm.tga", 33);
    std::string report = testing::internal::GetCapturedStderr();

    ASSERT_EQ(GlCalls().size(), 7u) << DescribeGlCalls(GlCalls());
    EXPECT_EQ(DescribeGlCall(GlCalls()[0]), "glBindTexture(3553, 33)");
    EXPECT_EQ(GlCalls()[1].data, Bytes(TextureBytes, 0));
    EXPECT_EQ(DescribeGlCall(GlCalls()[6]), "glEnable(3553)");
    EXPECT_EQ(report,
              "desert: cannot open \"arm.tga\" in " + dir_ + ": No such file or directory\n");
}

TEST_F(TextureLoaderTest, WrongCaseFileNameLoads) {
    Bytes file = Pattern(TextureBytes, 3);
    WriteFile("Briques.TGA", file);
    ClearGlCalls();
    LoadTexture("briques.tga", 0);
    std::vector<GlCall> images = GlCallsNamed("glTexImage2D");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].data, ExpectedBlock(file));
}

// Exit codes of the unprivileged child below.
enum ReadOnlyOutcome {
    Loaded = 0,
    CannotDropPrivileges = 10,
    StillPrivileged = 11,
    FileIsWritable = 12,
    NoImage = 13,
    WrongImage = 14,
};

// A file the process may read but not write must load. Run as root, the process could open
// anything for update, so a child drops to the unprivileged user and group 65534 first and
// proves that it cannot.
TEST_F(TextureLoaderTest, ReadOnlyFileLoadsForAnUnprivilegedProcess) {
    Bytes file = Pattern(TextureBytes, 4);
    WriteFile("gilet.tga", file);
    ASSERT_EQ(chmod("gilet.tga", 0444), 0);
    std::fflush(nullptr);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(CannotDropPrivileges);
        if (geteuid() == 0) _exit(StillPrivileged);
        if (FILE* update = std::fopen("gilet.tga", "r+b")) {
            std::fclose(update);
            _exit(FileIsWritable);
        }
        ClearGlCalls();
        LoadTexture("gilet.tga", 22);
        std::vector<GlCall> images = GlCallsNamed("glTexImage2D");
        if (images.size() != 1) _exit(NoImage);
        _exit(images[0].data == ExpectedBlock(file) ? Loaded : WrongImage);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), Loaded)
        << "10: cannot drop privileges, 11: still root, 12: file writable, 13: no image, "
           "14: wrong image";
}

// Each file carries its own first texel, so the recorded binds and images show which file
// went to which name, in which order.
TEST_F(TextureLoaderTest, TheThreeLoadersLoadTheEightTexturesInOrder) {
    const char* files[] = {"skin.tga",    "blan.tga",  "arm.tga",
                           "briques.tga", "gilet.tga", "blanc.tga"};
    for (int i = 0; i < 6; ++i) WriteFile(files[i], Pattern(TextureBytes, 10 + i));
    ClearGlCalls();
    LoadArmMeshes();
    LoadTerrainMeshes();
    LoadCharacterFrames();

    std::vector<GlCall> binds = GlCallsNamed("glBindTexture");
    std::vector<GlCall> images = GlCallsNamed("glTexImage2D");
    ASSERT_EQ(binds.size(), 8u);
    ASSERT_EQ(images.size(), 8u);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("load " + std::to_string(n + 1));
        EXPECT_EQ(binds[n].args[1], double(TextureLoads[n].texture_name));
        int file = 0;
        while (std::string(files[file]) != TextureLoads[n].file_name) ++file;
        EXPECT_EQ(images[n].data, ExpectedBlock(Pattern(TextureBytes, 10 + file)));
    }
    const uint32_t names[8] = {31, 32, 33, 0, 22, 23, 24, 25};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(TextureLoads[n].texture_name, names[n]);
}

}  // namespace
