// With no usable sound driver the device cannot be created, and the bank runs silent.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "sound/sound.h"

namespace {

// OpenAL Soft reads its driver list once, at the first call: name none that exists.
void NoDriver() {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    setenv("ALSOFT_CONF", "/dev/null", 1);
}

TEST(SilentSound, NoDeviceMeansNoBankAndSilentPlays) {
    NoDriver();
    SoundDeviceHandle device = reinterpret_cast<SoundDeviceHandle>(&device);
    EXPECT_NE(PlatformSoundCreate(nullptr, &device, nullptr), SoundOk);
    EXPECT_EQ(device, nullptr);

    static int window;
    EXPECT_EQ(InitSound(reinterpret_cast<WindowHandle>(&window)), 0);
    EXPECT_EQ(SoundReady, 0);
    for (int type = -128; type <= 127; ++type) EXPECT_EQ(PlaySoundType(sound_type(type)), 0);
}

}  // namespace
