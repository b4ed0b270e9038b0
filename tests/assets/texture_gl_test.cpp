// The texture loader against a real GL: the images and parameters the texture objects end
// up holding, read back from the GL itself.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "assets/assets.h"
#include "tests/assets/asset_files.h"
#include "tests/support/real_gl.h"

namespace {

Bytes Pattern(int seed) {
    Bytes out(TextureBytes);
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t((i * 31 + size_t(seed) * 57) % 256);
    return out;
}

// The RGB image of level 0 of the texture bound now.
Bytes BoundImage() {
    Bytes image(TextureBytes, 0xEE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    return image;
}

Bytes ImageOf(GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    return BoundImage();
}

GLint BoundParameter(GLenum pname) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    return value;
}

class TextureGlTest : public AssetDirTest {
protected:
    void SetUp() override {
        AssetDirTest::SetUp();
        ASSERT_TRUE(MakeRealGlContext()) << "no GL context on the test display";
    }
    void TearDown() override {
        DestroyRealGlContext();
        AssetDirTest::TearDown();
    }
};

TEST_F(TextureGlTest, FirstAndLastTexelsComeBackAsRedGreenBlue) {
    Bytes file = Pattern(1);
    file[0] = 1, file[1] = 2, file[2] = 3;
    file[TextureBytes - 3] = 4, file[TextureBytes - 2] = 5, file[TextureBytes - 1] = 6;
    WriteFile("skin.tga", file);
    LoadTexture("skin.tga", 31);

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 31);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);

    Bytes image = BoundImage();
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 3), (Bytes{3, 2, 1}));
    EXPECT_EQ(Bytes(image.end() - 3, image.end()), (Bytes{6, 5, 4}));
    // Row 1 starts 384 bytes in: no row padding under the default unpack alignment.
    EXPECT_EQ(Bytes(image.begin() + 384, image.begin() + 387),
              (Bytes{file[386], file[385], file[384]}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGlTest, ParametersAreNearestFilteringAndRepeatWrapping) {
    WriteFile("briques.tga", Pattern(2));
    LoadTexture("briques.tga", 0);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
}

// Name 0 (the default object) and two loads of one file into 24 and 31: three independent
// texture objects, the two copies equal until one is changed.
TEST_F(TextureGlTest, NamesZeroTwentyFourAndThirtyOneHoldIndependentImages) {
    Bytes skin = Pattern(3), bricks = Pattern(4);
    WriteFile("skin.tga", skin);
    WriteFile("briques.tga", bricks);
    LoadTexture("skin.tga", 31);
    LoadTexture("briques.tga", 0);
    LoadTexture("skin.tga", 24);

    Bytes image31 = ImageOf(31);
    EXPECT_EQ(ImageOf(24), image31);
    EXPECT_NE(ImageOf(0), image31);
    EXPECT_EQ(ImageOf(0)[0], bricks[2]);
    EXPECT_EQ(image31[0], skin[2]);

    // Change 24's image and parameters: 31 and 0 keep theirs.
    glBindTexture(GL_TEXTURE_2D, 24);
    const unsigned char white[3] = {255, 255, 255};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);

    EXPECT_EQ(ImageOf(31), image31);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(ImageOf(0)[0], bricks[2]);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(ImageOf(24)[0], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A missing file still leaves a complete texture: an all-zero image with its parameters.
TEST_F(TextureGlTest, MissingFileGivesACompleteBlackTexture) {
    testing::internal::CaptureStderr();
    LoadTexture("blanc.tga", 23);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"blanc.tga\""), std::string::npos);
    EXPECT_EQ(ImageOf(23), Bytes(TextureBytes, 0));
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

}  // namespace
