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

// Runs each test in a fresh, world-searchable folder under /tmp with zeroed asset arrays,
// and returns to the original working directory afterwards.
class AssetDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/desert-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ResetAssetArrays();
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string dir_;
    std::filesystem::path old_dir_;
};
