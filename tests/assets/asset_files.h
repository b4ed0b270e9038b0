// Fixture files for the asset reader tests: a private working directory per test and
// little-endian writers that do not depend on the host's byte order.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_folder.h"

using Bytes = std::vector<uint8_t>;

// Appends the little-endian bytes of a float.
inline void PutFloat(Bytes* out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(bits >> shift));
}

inline void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

// Runs each test in a fresh, world-searchable folder in the temporary folder with zeroed asset
// arrays, and returns to the original working directory afterwards.
class AssetDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnterScratchFolder("desert-assets", &folder_));
        dir_ = std::filesystem::current_path().string();
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
        ResetAssetArrays();
    }
    void TearDown() override {
        EXPECT_TRUE(LeaveScratchFolder(&folder_));
    }
    ScratchFolder folder_;
    std::string dir_;  // the folder as the readers see it (the working folder's own name)
};
