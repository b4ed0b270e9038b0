// The OpenAL Soft sound backend and the bank on it, with OpenAL Soft writing its output to a
// wave file (its "wave" driver) instead of a sound card: what the device plays is read back.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sound/sound.h"
#include "tests/sound/openal_lock_split.h"
#include "tests/sound/wave_check.h"
#include "tests/support/program_state.h"

namespace {

using namespace std::chrono_literals;
using wave_check::Copy;

constexpr int CaptureRate = 22050;  // the device's output: mono 16-bit at twice the buffers' rate

// This process's folder for OpenAL's settings and capture, removed when the process ends.
std::string& ScratchDirName() {
    static std::string dir;
    return dir;
}

void RemoveScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDirName(), ignored);
}

std::string ScratchDir() {
    std::string& dir = ScratchDirName();
    if (dir.empty()) {
        char pattern[] = "/tmp/desert-openal-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            dir = pattern;
            std::atexit(RemoveScratchDir);
        }
    }
    return dir;
}

// Points OpenAL Soft at its file writer, in this process only. OpenAL reads its settings
// once, at the first call, so every test calls this before touching the device.
std::string CaptureFile() {
    static std::string capture;
    if (capture.empty()) {
        capture = ScratchDir() + "/capture.wav";
        const std::string conf = ScratchDir() + "/alsoft.conf";
        const std::string text =
            "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\noutput-limiter=false\n"
            "frequency=" +
            std::to_string(CaptureRate) + "\n[wave]\nfile=" + capture + "\n";
        wave_check::WriteFile(conf, std::vector<uint8_t>(text.begin(), text.end()));
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    return capture;
}

WindowHandle SomeWindow() {
    static int window;
    return reinterpret_cast<WindowHandle>(&window);
}

uint32_t Status(SoundBufferHandle buffer) {
    uint32_t status = 0xDEAD;
    EXPECT_EQ(PlatformSoundGetStatus(buffer, &status), SoundOk);
    return status;
}

uint32_t Position(SoundBufferHandle buffer) {
    uint32_t play = 0xDEAD, write = 0xDEAD;
    EXPECT_EQ(PlatformSoundGetCurrentPosition(buffer, &play, &write), SoundOk);
    return play;
}

class OpenAlTest : public testing::Test {
protected:
    void SetUp() override {
        capture_ = CaptureFile();
        unlink(capture_.c_str());
        PlatformSoundSplitLocksForTests(0);
    }
    void TearDown() override {
        PlatformSoundSplitLocksForTests(0);
    }
    // A device with the cooperative level set.
    void Open() {
        ASSERT_EQ(PlatformSoundCreate(nullptr, &device_, nullptr), SoundOk);
        ASSERT_NE(device_, nullptr);
        ASSERT_EQ(PlatformSoundSetCooperativeLevel(device_, SomeWindow(), 3), SoundOk);
    }
    SoundResult Create(uint32_t bytes, SoundBufferHandle* buffer,
                       const WaveFormat* format = &SoundFormat) {
        SoundBufferDescription d{SoundBufferDescriptionSize, 0x100E0, bytes, 0, format};
        return PlatformSoundCreateBuffer(device_, &d, buffer, nullptr);
    }
    // A buffer holding the samples, written through one lock.
    SoundBufferHandle Filled(const std::vector<uint8_t>& samples) {
        SoundBufferHandle buffer = nullptr;
        EXPECT_EQ(Create(uint32_t(samples.size()), &buffer), SoundOk);
        void* r1 = nullptr;
        void* r2 = nullptr;
        uint32_t l1 = 0, l2 = 0;
        EXPECT_EQ(PlatformSoundLock(buffer, 0, uint32_t(samples.size()), &r1, &l1, &r2, &l2, 1),
                  SoundOk);
        EXPECT_EQ(l1, samples.size());
        std::copy(samples.begin(), samples.end(), static_cast<uint8_t*>(r1));
        EXPECT_EQ(PlatformSoundUnlock(buffer, r1, l1, r2, l2), SoundOk);
        return buffer;
    }
    std::string capture_;
    SoundDeviceHandle device_ = nullptr;
};

TEST_F(OpenAlTest, DeviceNeedsAWindowAndFinishesItsOutputWhenReleased) {
    ASSERT_EQ(PlatformSoundCreate(nullptr, &device_, nullptr), SoundOk);
    SoundBufferHandle buffer = nullptr;
    EXPECT_NE(Create(100, &buffer), SoundOk);  // nothing before the cooperative level
    EXPECT_NE(PlatformSoundSetCooperativeLevel(device_, nullptr, 3), SoundOk);
    EXPECT_NE(PlatformSoundSetCooperativeLevel(device_, SomeWindow(), 0), SoundOk);
    EXPECT_EQ(PlatformSoundSetCooperativeLevel(device_, SomeWindow(), 3), SoundOk);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(PlatformSoundRelease(device_), 0u);

    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(wave_check::ReadCapture(capture_, &samples, &rate));
    EXPECT_EQ(rate, CaptureRate);
    EXPECT_GT(samples.size(), size_t(CaptureRate / 20));
    EXPECT_LT(wave_check::Rms(samples, 0, samples.size()), 1e-3);  // nothing played: silence
}

TEST_F(OpenAlTest, BufferSizesAndDescriptionsThePlatformRefuses) {
    Open();
    for (uint32_t bytes : {0u, 1u, 3u, 0x10000000u, 0xFFFFFFFFu}) {
        SoundBufferHandle buffer = reinterpret_cast<SoundBufferHandle>(SomeWindow());
        EXPECT_NE(Create(bytes, &buffer), SoundOk) << bytes;
        EXPECT_EQ(buffer, nullptr) << bytes;
    }
    SoundBufferHandle buffer = nullptr;
    EXPECT_EQ(Create(4, &buffer), SoundOk);
    EXPECT_NE(Create(100, &buffer, nullptr), SoundOk);
    SoundBufferDescription primary{SoundBufferDescriptionSize, 1, 100, 0, nullptr};
    EXPECT_NE(PlatformSoundCreateBuffer(device_, &primary, &buffer, nullptr), SoundOk);
    SoundBufferDescription wrong_size{24, 0x100E0, 100, 0, &SoundFormat};
    EXPECT_NE(PlatformSoundCreateBuffer(device_, &wrong_size, &buffer, nullptr), SoundOk);
    primary.buffer_bytes = 0;
    ASSERT_EQ(PlatformSoundCreateBuffer(device_, &primary, &buffer, nullptr), SoundOk);
    EXPECT_EQ(PlatformSoundSetFormat(buffer, &SoundFormat), SoundOk);
    PlatformSoundRelease(device_);
}

TEST_F(OpenAlTest, LockHandsOutRegionsThatTogetherCoverTheRange) {
    Open();
    SoundBufferHandle buffer = nullptr;
    ASSERT_EQ(Create(100, &buffer), SoundOk);
    struct Case {
        uint32_t split, offset, bytes, flags;
        uint32_t start1, length1;
        int start2;  // -1: no second region
        uint32_t length2;
    };
    const Case cases[] = {
        {0, 0, 100, 1, 0, 100, -1, 0},   // the whole buffer from the write position
        {30, 0, 100, 1, 0, 30, 30, 70},  // split: the second region goes on from the first
        {0, 60, 100, 0, 60, 40, 0, 60},  // from an offset, wrapping to the start
        {0, 10, 20, 0, 10, 20, -1, 0},
        {500, 0, 100, 1, 0, 100, -1, 0},  // a split past the range changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset * 1000 + c.split);
        PlatformSoundSplitLocksForTests(c.split);
        void* r1 = nullptr;
        void* r2 = reinterpret_cast<void*>(1);
        uint32_t l1 = 0, l2 = 99;
        ASSERT_EQ(PlatformSoundLock(buffer, c.offset, c.bytes, &r1, &l1, &r2, &l2, c.flags),
                  SoundOk);
        // A second lock waits for the unlock.
        void* x1;
        void* x2;
        uint32_t y1, y2;
        EXPECT_NE(PlatformSoundLock(buffer, 0, 10, &x1, &y1, &x2, &y2, 0), SoundOk);
        uint8_t* base = static_cast<uint8_t*>(r1) - c.start1;
        EXPECT_EQ(l1, c.length1);
        EXPECT_EQ(l2, c.length2);
        EXPECT_EQ(r2, c.start2 < 0 ? nullptr : base + c.start2);
        EXPECT_NE(PlatformSoundUnlock(buffer, base + 1 + c.start1, l1, r2, l2), SoundOk);
        EXPECT_EQ(PlatformSoundUnlock(buffer, r1, l1, r2, l2), SoundOk);
        EXPECT_NE(PlatformSoundUnlock(buffer, r1, l1, r2, l2), SoundOk);  // not locked now
    }
    void* r1;
    void* r2;
    uint32_t l1, l2;
    EXPECT_NE(PlatformSoundLock(buffer, 0, 0, &r1, &l1, &r2, &l2, 0), SoundOk);
    EXPECT_NE(PlatformSoundLock(buffer, 0, 101, &r1, &l1, &r2, &l2, 0), SoundOk);
    EXPECT_NE(PlatformSoundLock(buffer, 100, 1, &r1, &l1, &r2, &l2, 0), SoundOk);
    PlatformSoundRelease(device_);
}

TEST_F(OpenAlTest, PlayStopRewindAndStatusFollowTheSource) {
    Open();
    SoundBufferHandle buffer = Filled(wave_check::NoiseSamples(11025, 3));  // one second
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(Position(buffer), 0u);
    ASSERT_EQ(PlatformSoundPlay(buffer, 0, 0, 0), SoundOk);
    EXPECT_EQ(Status(buffer), SoundStatusPlaying);
    std::this_thread::sleep_for(150ms);
    const uint32_t before = Position(buffer);
    EXPECT_GT(before, 0u);
    // A play while playing lets it go on.
    ASSERT_EQ(PlatformSoundPlay(buffer, 0, 0, 0), SoundOk);
    EXPECT_GE(Position(buffer), before);

    ASSERT_EQ(PlatformSoundStop(buffer), SoundOk);
    EXPECT_EQ(Status(buffer), 0u);
    const uint32_t stopped = Position(buffer);
    EXPECT_GE(stopped, before);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Position(buffer), stopped);  // stopped where it was
    ASSERT_EQ(PlatformSoundPlay(buffer, 0, 0, 0), SoundOk);
    EXPECT_GE(Position(buffer), stopped);  // and goes on from there
    ASSERT_EQ(PlatformSoundStop(buffer), SoundOk);

    ASSERT_EQ(PlatformSoundSetCurrentPosition(buffer, 0), SoundOk);
    EXPECT_EQ(Position(buffer), 0u);
    ASSERT_EQ(PlatformSoundPlay(buffer, 0, 0, 0), SoundOk);
    EXPECT_LT(Position(buffer), stopped);  // from the start again
    EXPECT_NE(PlatformSoundSetCurrentPosition(buffer, 11025), SoundOk);
    EXPECT_NE(PlatformSoundPlay(buffer, 1, 0, 0), SoundOk);  // reserved must be 0

    // Once through, it stops by itself.
    std::this_thread::sleep_for(1600ms);
    EXPECT_EQ(Status(buffer), 0u);
    // Looping goes on past the end.
    SoundBufferHandle loop = Filled(wave_check::NoiseSamples(1000, 4));
    ASSERT_EQ(PlatformSoundPlay(loop, 0, 0, SoundPlayLooping), SoundOk);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Status(loop), SoundStatusPlaying | SoundStatusLooping);
    PlatformSoundRelease(device_);
}

// Byte-identical contents are stored once, yet each buffer's contents stay its own: a lock
// hands out the buffer's current bytes, and what is written there reaches that buffer only,
// in what Lock hands out later and in what is played.
TEST_F(OpenAlTest, IdenticalContentsAreStoredOnceAndEachBufferStaysItsOwn) {
    Open();
    const std::vector<uint8_t> a = wave_check::NoiseSamples(6615, 21);  // 0.6 seconds
    const std::vector<uint8_t> b = wave_check::NoiseSamples(6615, 22);
    const uint64_t size = a.size();
    SoundBufferHandle first = Filled(a);
    SoundBufferHandle second = Filled(a);
    SoundBufferHandle third = Filled(a);
    EXPECT_EQ(PlatformSoundStoredBytesForTests(device_), 2 * size);  // one host copy, one upload

    // Writes through a lock: all of one buffer, part of another.
    auto write = [](SoundBufferHandle buffer, uint32_t offset, const std::vector<uint8_t>& bytes,
                    const std::vector<uint8_t>& was) {
        void* r1 = nullptr;
        void* r2 = nullptr;
        uint32_t l1 = 0, l2 = 0;
        ASSERT_EQ(PlatformSoundLock(buffer, offset, uint32_t(bytes.size()), &r1, &l1, &r2, &l2, 0),
                  SoundOk);
        ASSERT_EQ(l1, bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(r1), static_cast<uint8_t*>(r1) + l1),
                  std::vector<uint8_t>(was.begin() + offset, was.begin() + offset + l1));
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(r1));
        ASSERT_EQ(PlatformSoundUnlock(buffer, r1, l1, r2, l2), SoundOk);
    };
    write(first, 0, b, a);
    EXPECT_EQ(PlatformSoundStoredBytesForTests(device_), 4 * size);
    write(third, 100, std::vector<uint8_t>(50, 0x80), a);
    std::vector<uint8_t> a_quiet = a;
    std::fill(a_quiet.begin() + 100, a_quiet.begin() + 150, 0x80);
    EXPECT_EQ(PlatformSoundStoredBytesForTests(device_), 6 * size);
    write(first, 0, b, b);  // written as it was: stored as it was
    write(second, 0, a, a);
    write(third, 0, a_quiet, a_quiet);
    EXPECT_EQ(PlatformSoundStoredBytesForTests(device_), 6 * size);
    write(third, 100, std::vector<uint8_t>(a.begin() + 100, a.begin() + 150), a_quiet);
    EXPECT_EQ(PlatformSoundStoredBytesForTests(device_), 4 * size);  // a and b once each

    // The untouched buffer plays a, the rewritten one b.
    ASSERT_EQ(PlatformSoundPlay(second, 0, 0, 0), SoundOk);
    std::this_thread::sleep_for(800ms);
    ASSERT_EQ(PlatformSoundPlay(first, 0, 0, 0), SoundOk);
    std::this_thread::sleep_for(900ms);
    PlatformSoundRelease(device_);
    std::vector<float> output;
    int rate = 0;
    ASSERT_TRUE(wave_check::ReadCapture(capture_, &output, &rate));
    const std::vector<Copy> as =
        wave_check::FindCopies(output, wave_check::Resample(a, CaptureRate), 0.5);
    const std::vector<Copy> bs =
        wave_check::FindCopies(output, wave_check::Resample(b, CaptureRate), 0.5);
    ASSERT_EQ(as.size(), 1u);
    ASSERT_EQ(bs.size(), 1u);
    EXPECT_GT(as[0].correlation, 0.9);
    EXPECT_GT(bs[0].correlation, 0.9);
    EXPECT_LT(as[0].at, bs[0].at);
}

// The bank on the real device: a fresh bank in a working directory holding the wave file.
class OpenAlBankTest : public OpenAlTest {
protected:
    void SetUp() override {
        OpenAlTest::SetUp();
        ResetSoundBank();
        ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
        ASSERT_EQ(chdir(ScratchDir().c_str()), 0);
        samples_ = wave_check::NoiseSamples(6615, 11);  // 0.6 seconds
        ASSERT_TRUE(wave_check::WriteFile("attack1.wav", wave_check::WaveFile(samples_)));
        expected_ = wave_check::Resample(samples_, CaptureRate);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old_dir_), 0);
        OpenAlTest::TearDown();
    }
    std::vector<float> Captured() {
        std::vector<float> samples;
        int rate = 0;
        EXPECT_TRUE(wave_check::ReadCapture(capture_, &samples, &rate));
        EXPECT_EQ(rate, CaptureRate);
        return samples;
    }
    std::vector<uint8_t> samples_;
    std::vector<float> expected_;
    char old_dir_[PATH_MAX];
};

TEST_F(OpenAlBankTest, PlayedSamplesAppearInTheOutput) {
    // Every buffer is filled through two lock regions.
    PlatformSoundSplitLocksForTests(1000);
    ASSERT_EQ(InitSound(SomeWindow()), 1);
    // The 29 buffers hold the same samples: stored once on the host and once in OpenAL.
    EXPECT_EQ(PlatformSoundStoredBytesForTests(SoundDevice), 2 * samples_.size());
    ASSERT_EQ(PlaySoundType(sound_type(0)), 1);
    std::this_thread::sleep_for(1000ms);
    ReleaseSoundDevice();

    const std::vector<float> output = Captured();
    const std::vector<Copy> copies = wave_check::FindCopies(output, expected_, 0.5);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_GT(copies[0].correlation, 0.9);
    // Silence outside the sound.
    EXPECT_LT(wave_check::Rms(output, 0, copies[0].at), 0.01);
    EXPECT_LT(wave_check::Rms(output, copies[0].at + expected_.size() + 50, output.size()), 0.01);
}

TEST_F(OpenAlBankTest, SecondPlayOfATwoBufferSlotOverlapsTheFirst) {
    ASSERT_EQ(InitSound(SomeWindow()), 1);
    const SoundSlot& slot = SoundTable[2];
    ASSERT_EQ(PlaySoundType(sound_type(2)), 1);
    std::this_thread::sleep_for(150ms);
    ASSERT_EQ(Status(slot.first_buffer), SoundStatusPlaying);
    ASSERT_EQ(PlaySoundType(sound_type(2)), 1);
    EXPECT_EQ(Status(slot.second_buffer), SoundStatusPlaying);
    EXPECT_EQ(Status(slot.first_buffer), SoundStatusPlaying);
    std::this_thread::sleep_for(1000ms);
    ReleaseSoundDevice();

    const std::vector<float> output = Captured();
    const std::vector<Copy> copies = wave_check::FindCopies(output, expected_, 0.5);
    ASSERT_EQ(copies.size(), 2u);
    const size_t gap = copies[1].at - copies[0].at;
    // Played 150 ms apart; the mixer starts sounds on its update periods (1,024 frames here),
    // so the gap in the output may be a period or two shorter.
    EXPECT_GT(gap, size_t(CaptureRate * 0.05));
    ASSERT_LT(gap + CaptureRate / 10, expected_.size());  // a tenth of a second together at least
    // While both sound, the output is the sum of both copies, each as loud as the first
    // was alone: neither play cut the other short.
    const double alone = wave_check::Gains(output, expected_, {copies[0].at}, copies[0].at, gap)[0];
    const std::vector<double> both = wave_check::Gains(
        output, expected_, {copies[0].at, copies[1].at}, copies[1].at, expected_.size() - gap);
    EXPECT_GT(alone, 0.1);
    EXPECT_NEAR(both[0] / alone, 1.0, 0.1);
    EXPECT_NEAR(both[1] / alone, 1.0, 0.1);
}

}  // namespace
