#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture what they need; the echo would only bury the failure messages.
    engine::log::SetEchoToStderr(false);
    return RUN_ALL_TESTS();
}
