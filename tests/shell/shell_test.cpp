#include <gtest/gtest.h>

#include "shell/shell.h"
#include "tests/support/fake_window.h"

TEST(Smoke, Builds) {
    fake_window::Reset();
    EXPECT_EQ(QuitRequested, 0);
}
