// The sound bank and the wave loader against the scripted sound fake.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "tests/sound/wave_check.h"
#include "tests/support/fake_sound.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_folder.h"

namespace {

using wave_check::WaveFile;
using wave_check::WriteFile;

// Slots with two buffers, by row.
constexpr bool TwoBuffers[16] = {false, false, true, true, false, true, true, true,
                                 true,  true,  true, true, true,  true, true, true};
constexpr uint32_t StreamFlags = 0x100E0;  // frequency, pan, volume, position controls
constexpr uint32_t StaticFlags = 0x100E2;

std::string Report(const std::string& condition, int line) {
    return "Assertion failed: " + condition + ", file SOUND, line " + std::to_string(line) + "\n";
}

// The address of a function-local static is the same non-null value on every call, so tests can
// compare it with the window argument the fake recorded. It is never dereferenced.
WindowHandle SomeWindow() {
    static int window;
    return reinterpret_cast<WindowHandle>(&window);
}

// A fresh fake platform, a fresh bank, and a scratch working directory holding the wave file.
class SoundTest : public testing::Test {
protected:
    // The fake is reset before the bank so that no buffer or failure setting from an earlier test
    // survives. WaveLoader is put back to LoadWave because one test swaps in a failing loader. The
    // 200 noise bytes are what every expected buffer size of 200 below refers to.
    void SetUp() override {
        fake_sound::Reset();
        fake_sound::HasDevice = true;
        ResetSoundBank();
        WaveLoader = LoadWave;
        ASSERT_TRUE(EnterScratchFolder("desert-sound", &folder_));
        samples_ = wave_check::NoiseSamples(200, 7);
    }
    void TearDown() override {
        EXPECT_TRUE(LeaveScratchFolder(&folder_));
    }
    // The ASSERT inside this helper returns only from the helper, not from the calling test, so
    // callers go on after a failed write.
    void WriteWave(const std::vector<uint8_t>& bytes, const char* name = "attack1.wav") {
        ASSERT_TRUE(WriteFile(name, bytes));
    }
    void StartBank() {
        WriteWave(WaveFile(samples_));
        // Clearing the recorded calls after the start leaves each test with only the calls its own
        // steps make.
        ASSERT_EQ(InitSound(SomeWindow()), 1);
        fake_sound::Calls.clear();
    }
    // A device for calling the loader on its own.
    void OpenDevice() {
        // Opens only the device, stored in the global SoundDevice, so LoadWave can be called
        // without the bank's 29 loads running first.
        ASSERT_EQ(PlatformSoundCreate(nullptr, &SoundDevice, nullptr), SoundOk);
        fake_sound::Calls.clear();
    }
    std::vector<uint8_t> samples_;
    ScratchFolder folder_;
};

// --- Start ------------------------------------------------------------------------------------

TEST_F(SoundTest, WithoutDeviceTheBankStaysSilentForEveryTypeAndCode) {
    // No sound card at all, or a creation that fails with a negative or a positive code.
    for (SoundResult code : {SoundOk, SoundErrorNoDriver, SoundResult(1)}) {
        // With SoundOk there is no device at all. With the other two codes a device exists but its
        // creation fails with that code, which shows that a positive result is also treated as
        // failure.
        SCOPED_TRACE(code);
        fake_sound::Reset();
        fake_sound::HasDevice = code != SoundOk;
        if (code != SoundOk) fake_sound::FailFrom["PlatformSoundCreate"] = 1;
        fake_sound::FailureCode = code;
        EXPECT_EQ(InitSound(SomeWindow()), 0);  // no wave file needed: nothing is loaded
        EXPECT_EQ(SoundReady, 0);
        // Every value a signed char can hold is tried. Without a device even types outside the
        // table return 0 rather than ending the program as they do in a started bank.
        for (int type = -128; type <= 127; ++type)
            EXPECT_EQ(PlaySoundType(sound_type(type)), 0) << type;
        EXPECT_EQ(fake_sound::CallNames(), std::vector<std::string>{"PlatformSoundCreate"});
    }
}

TEST_F(SoundTest, CompleteStartLoads29BuffersInRowOrder) {
    WriteWave(WaveFile(samples_));
    ASSERT_EQ(InitSound(SomeWindow()), 1);
    EXPECT_EQ(SoundReady, 1);

    const auto& calls = fake_sound::Calls;
    // Four start calls (create, cooperative level, primary buffer, format) plus create, lock and
    // unlock for each of the 29 buffers. That is 29 = 16 rows + 13 rows whose TwoBuffers entry is
    // true, so 4 + 87 = 91 calls.
    ASSERT_EQ(calls.size(), 4u + 29u * 3u);
    EXPECT_EQ(calls[0].name, "PlatformSoundCreate");
    EXPECT_EQ(calls[0].args, (std::vector<intptr_t>{0, 0}));
    EXPECT_EQ(calls[1].name, "PlatformSoundSetCooperativeLevel");
    EXPECT_EQ(calls[1].args, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(SomeWindow()), 3}));
    EXPECT_EQ(calls[2].name, "PlatformSoundCreateBuffer");
    // The primary buffer's description has size field 20, flags 1, and no bytes or format. Its
    // format is given by the SetFormat call that follows.
    EXPECT_EQ(calls[2].args, (std::vector<intptr_t>{20, 1, 0, 0, 0, 0}));
    EXPECT_EQ(calls[3].name, "PlatformSoundSetFormat");
    EXPECT_EQ(calls[3].args, (std::vector<intptr_t>{0, reinterpret_cast<intptr_t>(&SoundFormat)}));
    ASSERT_NE(PrimaryBuffer, nullptr);
    EXPECT_EQ(PrimaryBuffer->index, 0);

    const WaveFormat& f = PrimaryBuffer->format;
    // Mono 8-bit at 11025 Hz gives 11025 × 1 × 1 = 11025 average bytes per second and a block of 1
    // byte.
    EXPECT_EQ(
        std::vector<uint32_t>({f.format_tag, f.channels, f.samples_per_sec, f.avg_bytes_per_sec,
                               f.block_align, f.bits_per_sample, f.extra_size}),
        std::vector<uint32_t>({1, 1, 11025, 11025, 1, 8, 0}));

    // Rows in order, the first buffer before the second; static exactly in two-buffer rows.
    std::vector<std::pair<int, SoundBufferHandle>> expected;  // (row, buffer) per load
    // Loads are recorded after the four start calls. Buffer index 0 is the primary, so secondaries
    // are numbered from 1.
    size_t call = 4;
    int index = 1;
    for (int row = 0; row < 16; ++row) {
        const SoundSlot& slot = SoundTable[row];
        SCOPED_TRACE(row);
        EXPECT_STREQ(slot.file_name, "attack1.wav");
        EXPECT_EQ(slot.play_flags, 0u);
        EXPECT_EQ(slot.has_second_buffer != 0, TwoBuffers[row]);
        std::vector<SoundBufferHandle> buffers{slot.first_buffer};
        if (TwoBuffers[row])
            buffers.push_back(slot.second_buffer);
        else
            EXPECT_EQ(slot.second_buffer, nullptr);
        for (SoundBufferHandle buffer : buffers) {
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->index, index++);
            EXPECT_EQ(calls[call].name, "PlatformSoundCreateBuffer");
            EXPECT_EQ(calls[call].args,
                      (std::vector<intptr_t>{20, TwoBuffers[row] ? StaticFlags : StreamFlags, 200,
                                             0, reinterpret_cast<intptr_t>(&SoundFormat), 0}));
            EXPECT_EQ(calls[call + 1].name, "PlatformSoundLock");
            // Offset 0, all 200 bytes, flags 1. The loader-region test below shows that with this
            // flag the fake starts the first region at its write cursor.
            EXPECT_EQ(calls[call + 1].args, (std::vector<intptr_t>{buffer->index, 0, 200, 1}));
            EXPECT_EQ(calls[call + 2].name, "PlatformSoundUnlock");
            EXPECT_EQ(buffer->memory, samples_);  // each buffer its own copy
            EXPECT_EQ(buffer->unlocks, 1);
            EXPECT_FALSE(buffer->playing);
            call += 3;
        }
    }
    // 29 secondary buffers plus the primary.
    EXPECT_EQ(fake_sound::Buffers.size(), 30u);
}

// The loader's result is checked by the bank itself: a loader that reports failure at the
// n-th load stops the start at the check of that load.
int LoadsLeft;
// Counts down across calls: the n-th call reports failure without loading, and every earlier call
// loads normally.
int LoaderFailingLater(const char* file_name, SoundBufferHandle* out, int is_static) {
    if (--LoadsLeft == 0) return 0;
    return LoadWave(file_name, out, is_static);
}

TEST_F(SoundTest, LoaderFailureEndsTheStartAtItsCheck) {
    WriteWave(WaveFile(samples_));
    WaveLoader = LoaderFailingLater;
    struct Case {
        int failing_load;
        int line;
    };
    // Load 1 is row 0 (one buffer); loads 3 and 4 are row 2's first and second.
    for (Case c : {Case{1, 78}, Case{3, 68}, Case{4, 73}, Case{29, 73}, Case{7, 78}}) {
        LoadsLeft = c.failing_load;
        // The death test runs InitSound in a child process, so the parent's bank stays unstarted
        // and LoadsLeft is set afresh for each case.
        EXPECT_DEATH(InitSound(SomeWindow()), Report("ret", c.line)) << c.failing_load;
    }
}

// Every platform failure of the bank and the loader, with a negative and a positive code:
// only a zero result counts as success.
TEST_F(SoundTest, PlatformFailuresEndTheProgramWithTheirReport) {
    struct Case {
        const char* call;
        int nth;    // which call of it fails
        int plays;  // PlaySoundType(2) calls (0: StopAllSounds when started, else start)
        bool stop;  // run StopAllSounds after a start
        int line;
    };
    // CreateBuffer #1 is the primary buffer, and #2 and #30 are the first and last secondaries.
    // Stop #4 falls on row 2's second buffer because stops go row by row, first buffer before
    // second.
    const Case cases[] = {
        {"PlatformSoundSetCooperativeLevel", 1, 0, false, 49},
        {"PlatformSoundCreateBuffer", 1, 0, false, 57},
        {"PlatformSoundSetFormat", 1, 0, false, 58},
        {"PlatformSoundCreateBuffer", 2, 0, false, 168},
        {"PlatformSoundCreateBuffer", 30, 0, false, 168},
        {"PlatformSoundLock", 1, 0, false, 172},
        {"PlatformSoundUnlock", 1, 0, false, 182},
        {"PlatformSoundGetStatus", 1, 1, false, 98},
        {"PlatformSoundPlay", 1, 1, false, 108},
        {"PlatformSoundPlay", 2, 2, false, 103},  // the first buffer still plays
        {"PlatformSoundStop", 1, 0, true, 120},
        {"PlatformSoundSetCurrentPosition", 1, 0, true, 121},
        {"PlatformSoundStop", 4, 0, true, 123},  // row 2's second buffer
        {"PlatformSoundSetCurrentPosition", 4, 0, true, 124},
    };
    WriteWave(WaveFile(samples_));
    // Each case is run once with a negative code and once with a positive one.
    for (SoundResult code : {SoundErrorGeneric, SoundResult(1)}) {
        for (const Case& c : cases) {
            fake_sound::Reset();
            fake_sound::HasDevice = true;
            SoundReady = 0;
            fake_sound::FailureCode = code;
            auto run = [&] {
                const bool after_start = c.plays > 0 || c.stop;
                // Failures meant for the start are armed before InitSound. Failures meant for play
                // or stop are armed only afterwards, so the start succeeds first.
                if (!after_start) fake_sound::FailFrom[c.call] = c.nth;
                InitSound(SomeWindow());
                fake_sound::FailFrom[c.call] = c.nth;
                for (int i = 0; i < c.plays; ++i) PlaySoundType(sound_type(2));
                if (c.stop) StopAllSounds();
            };
            EXPECT_DEATH(run(), Report("FALSE", c.line))
                << c.call << " #" << c.nth << " code " << code;
        }
    }
}

// --- Playing ------------------------------------------------------------------------------

TEST_F(SoundTest, PlayRuleChoosesByTheFirstBuffersStatusOnly) {
    StartBank();
    struct Case {
        int type;
        bool first_playing;
        bool second_playing;
        bool plays_second;
    };
    // Rows 0 and 4 have one buffer and replay it whatever its state. Row 2 turns to its second
    // buffer only when the first is playing, and row 15 shows the second buffer's own state is
    // never read.
    const Case cases[] = {
        {0, false, false, false}, {0, true, false, false},  // one buffer: played again as is
        {4, true, false, false},  {2, false, false, false}, {2, false, true, false},
        {2, true, false, true},   {15, true, true, true},  // the second's state never matters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SoundSlot& slot = SoundTable[c.type];
        slot.first_buffer->playing = c.first_playing;
        // A position other than zero makes any rewind before the play visible.
        slot.first_buffer->position = 55;
        if (slot.second_buffer != nullptr) slot.second_buffer->playing = c.second_playing;
        fake_sound::Calls.clear();

        EXPECT_EQ(PlaySoundType(sound_type(c.type)), 1);
        SoundBufferHandle played = c.plays_second ? slot.second_buffer : slot.first_buffer;
        // Exactly two calls are expected: a status query on the first buffer only, then the play,
        // with no stop in between.
        ASSERT_EQ(fake_sound::Calls.size(), 2u);
        EXPECT_EQ(fake_sound::Calls[0].name, "PlatformSoundGetStatus");
        EXPECT_EQ(fake_sound::Calls[0].args, std::vector<intptr_t>{slot.first_buffer->index});
        EXPECT_EQ(fake_sound::Calls[1].name, "PlatformSoundPlay");
        // The play arguments carry no looping flag.
        EXPECT_EQ(fake_sound::Calls[1].args, (std::vector<intptr_t>{played->index, 0, 0, 0}));
        EXPECT_EQ(slot.first_buffer->position, 55u);  // nothing rewinds before a play
    }
}

TEST_F(SoundTest, HoldingTheSoundDownReplaysSlotZerosOneBuffer) {
    StartBank();
    // Row 0 has one buffer, so three plays in a row play it three times, and nothing is stopped
    // between them.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(PlaySoundType(sound_type(0)), 1);
    EXPECT_EQ(SoundTable[0].first_buffer->plays, 3);
    EXPECT_EQ(fake_sound::CallsNamed("PlatformSoundStop").size(), 0u);
}

TEST_F(SoundTest, TypesOutsideTheTableAreRefused) {
    StartBank();
    for (int type : {16, 17, 127})
        EXPECT_DEATH(PlaySoundType(sound_type(type)),
                     Report("sound_type < ENUM_TOTAL_SOUND_TYPES", 96))
            << type;
    for (int type : {-1, -128})
        EXPECT_DEATH(PlaySoundType(sound_type(type)), Report("sound_type >= 0", 95)) << type;
}

TEST_F(SoundTest, StopAllSoundsStopsAndRewindsEveryBufferInRowOrder) {
    StartBank();
    PlaySoundType(sound_type(2));
    PlaySoundType(sound_type(2));
    PlaySoundType(sound_type(0));
    // Every buffer, the primary included, is moved off zero so that the rewinds can be seen.
    for (PlatformSoundBuffer& b : fake_sound::Buffers) b.position = 77;
    fake_sound::Calls.clear();

    StopAllSounds();
    std::vector<std::pair<std::string, std::vector<intptr_t>>> expected;
    // The expected order is row by row, first buffer then second, with Stop followed by
    // SetCurrentPosition(0) for each buffer. 29 buffers × 2 calls = 58.
    for (const SoundSlot& slot : SoundTable) {
        for (SoundBufferHandle b : {slot.first_buffer, slot.second_buffer}) {
            if (b == nullptr) continue;
            expected.push_back({"PlatformSoundStop", {b->index}});
            expected.push_back({"PlatformSoundSetCurrentPosition", {b->index, 0}});
        }
    }
    std::vector<std::pair<std::string, std::vector<intptr_t>>> seen;
    for (const auto& call : fake_sound::Calls) seen.push_back({call.name, call.args});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.size(), 58u);
    // Starts at 1 because the primary buffer at index 0 is never stopped or rewound.
    for (size_t i = 1; i < fake_sound::Buffers.size(); ++i) {
        EXPECT_FALSE(fake_sound::Buffers[i].playing) << i;
        EXPECT_EQ(fake_sound::Buffers[i].position, 0u) << i;
    }
}

// After the release the bank still reports itself ready and keeps its device handle. Only the
// fake's reference count drops.
TEST_F(SoundTest, ReleaseGivesUpTheDeviceOnly) {
    StartBank();
    ReleaseSoundDevice();
    EXPECT_EQ(fake_sound::CallNames(), std::vector<std::string>{"PlatformSoundRelease"});
    EXPECT_EQ(fake_sound::Device->references, 0);
    EXPECT_EQ(SoundReady, 1);
    EXPECT_NE(SoundDevice, nullptr);
}

// --- The wave loader ------------------------------------------------------------------------

TEST_F(SoundTest, LoaderTakesTheSamplesOfTheDataChunk) {
    OpenDevice();
    using wave_check::Chunk;
    using wave_check::FormatBody;
    using wave_check::RiffWave;
    // FormatBody's arguments are channels, rate and bits, with an optional format tag as the
    // fourth, as the messages in the next test show.
    const std::vector<uint8_t> mono8 = FormatBody(1, 11025, 8);
    // Nine bytes is an odd size, so the chunk is followed by a pad byte that the loader must step
    // over to reach the data chunk.
    const std::vector<uint8_t> odd = {'L', 'a', 'v', 'f', '5', '8', '.', '7', '6'};  // pad byte
    // A format chunk of 18 bytes (the extension size field), as many tools write it.
    std::vector<uint8_t> long_format = mono8;
    long_format.insert(long_format.end(), {0, 0});
    std::vector<Chunk> many_chunks;
    // 254 JUNK chunks, then format, then data as the 256th chunk: data that far in is still found.
    for (int i = 0; i < 254; ++i) many_chunks.push_back({"JUNK", {uint8_t(i)}});
    many_chunks.push_back({"fmt ", mono8});
    many_chunks.push_back({"data", samples_});  // the 256th chunk
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<uint8_t> buffer;
    };
    const std::vector<Case> cases = {
        {"plain 44-byte header", WaveFile(samples_), samples_},
        {"bytes past the size", WaveFile(samples_, 150),
         std::vector<uint8_t>(samples_.begin(), samples_.begin() + 150)},
        {"16-bit stereo 44100 Hz",
         RiffWave({{"fmt ", FormatBody(2, 44100, 16)}, {"data", samples_}}), samples_},
        {"LIST of odd size before the data",
         RiffWave({{"fmt ", mono8}, {"LIST", odd}, {"data", samples_}}), samples_},
        {"fact, JUNK and bext",
         RiffWave({{"fmt ", mono8},
                   {"fact", {200, 0, 0, 0}},
                   {"JUNK", std::vector<uint8_t>(28, 0)},
                   {"bext", std::vector<uint8_t>(602, 'b')},
                   {"data", samples_}}),
         samples_},
        {"18-byte format chunk", RiffWave({{"fmt ", long_format}, {"data", samples_}}), samples_},
        {"data before the format", RiffWave({{"data", samples_}, {"fmt ", mono8}}), samples_},
        {"256 chunks", RiffWave(many_chunks), samples_},
        {"smallest", WaveFile({1, 2, 3, 4}), {1, 2, 3, 4}},
    };
    for (int is_static : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            WriteWave(c.file, "some.wav");
            SoundBufferHandle buffer = nullptr;
            // Captures standard error so that the notice printed for non-bank formats does not
            // reach the test output. The captured text is discarded here.
            testing::internal::CaptureStderr();
            ASSERT_EQ(LoadWave("some.wav", &buffer, is_static), 1);
            testing::internal::GetCapturedStderr();
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->memory, c.buffer);
            EXPECT_EQ(buffer->description.flags, is_static ? StaticFlags : StreamFlags);
            EXPECT_EQ(buffer->description.format, &SoundFormat);
            EXPECT_EQ(buffer->unlocks, 1);
        }
    }
}

// A file in any format but the bank's is loaded as the bank's format, with one line saying
// so for each file.
TEST_F(SoundTest, OtherFormatsAreNamedOnceOnStandardError) {
    OpenDevice();
    using wave_check::FormatBody;
    struct Case {
        const char* name;
        std::vector<uint8_t> format;
        std::string line;  // empty: nothing is said
    };
    const std::string plays =
        "; the sound bank plays it as format 1 with 1 channel(s) of 8 bits "
        "at 11025 Hz\n";
    // The bank's own format is loaded without any message.
    const std::vector<Case> cases = {
        {"mono8.wav", FormatBody(1, 11025, 8), ""},
        {"stereo16.wav", FormatBody(2, 44100, 16),
         "stereo16.wav: wave format 1 with 2 channel(s) of 16 bits at 44100 Hz" + plays},
        {"stereo8.wav", FormatBody(2, 11025, 8),
         "stereo8.wav: wave format 1 with 2 channel(s) of 8 bits at 11025 Hz" + plays},
        {"rate.wav", FormatBody(1, 22050, 8),
         "rate.wav: wave format 1 with 1 channel(s) of 8 bits at 22050 Hz" + plays},
        {"float.wav", FormatBody(1, 11025, 32, 3),
         "float.wav: wave format 3 with 1 channel(s) of 32 bits at 11025 Hz" + plays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWave(wave_check::RiffWave({{"fmt ", c.format}, {"data", samples_}}), c.name);
        testing::internal::CaptureStderr();
        for (int load = 0; load < 3; ++load) {  // as the bank loads one file again and again
            SoundBufferHandle buffer = nullptr;
            ASSERT_EQ(LoadWave(c.name, &buffer, 1), 1);
            EXPECT_EQ(buffer->memory, samples_);
        }
        // Three loads of one file leave a single line, so each file name is reported only once.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

TEST_F(SoundTest, LoaderFillsBothLockRegionsInFileOrder) {
    OpenDevice();
    WriteWave(WaveFile(samples_));
    // For cursor 30 the first region is bytes 30 to 199 (170 bytes) and the second is bytes 0 to
    // 29. The first 170 file bytes land at 30 and the last 30 land at 0, so the buffer begins with
    // samples 170 to 199.
    for (uint32_t cursor : {0u, 1u, 30u, 199u}) {
        SCOPED_TRACE(cursor);
        fake_sound::LockWriteCursor = cursor;
        fake_sound::Calls.clear();
        SoundBufferHandle buffer = nullptr;
        ASSERT_EQ(LoadWave("attack1.wav", &buffer, 1), 1);
        // The first region runs from the cursor to the end, the second from the start.
        std::vector<uint8_t> expected(samples_.begin() + (200 - cursor), samples_.end());
        expected.insert(expected.end(), samples_.begin(), samples_.begin() + (200 - cursor));
        EXPECT_EQ(buffer->memory, expected);
        const auto unlocks = fake_sound::CallsNamed("PlatformSoundUnlock");
        ASSERT_EQ(unlocks.size(), 1u);
        const intptr_t base = reinterpret_cast<intptr_t>(buffer->memory.data());
        // With cursor 0 there is no second region: its pointer is null and its length is 0.
        EXPECT_EQ(unlocks[0].args,
                  (std::vector<intptr_t>{buffer->index, base + cursor, 200 - cursor,
                                         cursor != 0 ? base : 0, cursor}));
    }
}

TEST_F(SoundTest, BadWaveFilesEndTheProgramWithTheirReport) {
    OpenDevice();
    using wave_check::Chunk;
    using wave_check::RiffWave;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;  // empty: no file at all
        uint32_t cursor;
        const char* condition;
        int line;
        bool creates;  // false: reported before any buffer is made (creation would fail)
        uint64_t sparse_size = 0;  // non-zero: the file is made this long with a hole
    };
    // A 44-byte header with a data size of 0. Dropping one byte from it gives a file too short for
    // the header.
    const std::vector<uint8_t> header_only = WaveFile({}, 0);
    const std::vector<uint8_t> format = wave_check::FormatBody(1, 11025, 8);
    // 257 two-byte JUNK chunks and no data chunk.
    std::vector<Chunk> no_data(257, Chunk{"JUNK", {1, 2}});
    std::vector<uint8_t> not_riff = WaveFile(samples_);
    not_riff[0] = 'r';
    std::vector<uint8_t> not_wave = WaveFile(samples_);
    // Byte 11 is the last byte of the WAVE tag.
    not_wave[11] = 'e';
    const std::vector<Case> cases = {
        {"missing file", {}, 0, "fp", 152, false},
        {"43 bytes", std::vector<uint8_t>(header_only.begin(), header_only.end() - 1), 0,
         "ret == 1", 154, false},
        {"empty file", {0}, 0, "ret == 1", 154, false},
        {"no RIFF tag", not_riff, 0, "ret == 1", 154, false},
        {"no WAVE tag", not_wave, 0, "ret == 1", 154, false},
        {"no data chunk", RiffWave({{"fmt ", format}, {"LIST", samples_}}), 0, "ret == 1", 154,
         false},
        {"chunk past the end", RiffWave({{"fmt ", format}, {"LIST", samples_, 201}}), 0, "ret == 1",
         154, false},
        {"no data in 256 chunks", RiffWave(no_data), 0, "ret == 1", 154, false},
        {"size 0", header_only, 0, "FALSE", 168, true},
        {"size 3", WaveFile({1, 2, 3}), 0, "FALSE", 168, true},
        {"size over the limit", WaveFile(samples_, 0x10000000), 0, "FALSE", 168, true,
         44 + 0x10000000ull},
        // A header claiming more than the file holds is reported before a buffer of that
        // size exists, wherever the lock would have begun.
        {"size past the file's end", WaveFile(samples_, 201), 0, "ret == 1", 175, false},
        {"256 MiB claimed by 244 bytes", WaveFile(samples_, 0x0FFFFFFF), 0, "ret == 1", 175, false},
        {"size past the end, lock at 50", WaveFile(samples_, 300), 50, "ret == 1", 175, false},
        {"size past the end, lock at 150", WaveFile(samples_, 300), 150, "ret == 1", 175, false},
        {"data chunk after others, past the end",
         RiffWave({{"fmt ", format}, {"LIST", {1, 2, 3}}, {"data", samples_, 999}}), 0, "ret == 1",
         175, false},
    };
    for (const Case& c : cases) {
        // Removing the file first makes the missing-file case real and keeps each case from
        // reading the previous case's file.
        unlink("bad.wav");
        if (c.what != std::string("missing file")) {
            std::vector<uint8_t> bytes = c.file;
            // The single byte in the empty-file case only marks the case as having a file; the
            // file is written with no bytes.
            if (c.what == std::string("empty file")) bytes.clear();
            WriteWave(bytes, "bad.wav");
            if (c.sparse_size != 0) {
                // Truncating past the end extends the file with a hole, so its length is reached
                // without writing 256 MiB.
                ASSERT_EQ(truncate("bad.wav", off_t(c.sparse_size)), 0);
            }
        }
        fake_sound::Reset();
        fake_sound::HasDevice = true;
        OpenDevice();
        fake_sound::LockWriteCursor = c.cursor;
        if (!c.creates) fake_sound::FailFrom["PlatformSoundCreateBuffer"] = 1;
        SoundBufferHandle buffer = nullptr;
        EXPECT_DEATH(LoadWave("bad.wav", &buffer, 0), Report(c.condition, c.line)) << c.what;
    }
}

}  // namespace
