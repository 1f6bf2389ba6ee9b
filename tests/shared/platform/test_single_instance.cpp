#include "shared/platform/single_instance.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::platform {
namespace {

#ifndef _WIN32
TEST(SingleInstance, SecondClaimOfTheSameNameFindsTheFirstRunning) {
    testing::TempDir runtime;
    testing::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    EXPECT_EQ(claim_single_instance("BrenmoorTestLock"), InstanceClaim::acquired);
    EXPECT_EQ(claim_single_instance("BrenmoorTestLock"), InstanceClaim::already_running);
    EXPECT_EQ(claim_single_instance("BrenmoorOtherLock"), InstanceClaim::acquired);
    EXPECT_TRUE(std::filesystem::exists(runtime / "BrenmoorTestLock.lock"));
}

TEST(SingleInstance, UnusableRuntimeFolderStillLetsTheLauncherStart) {
    testing::TempDir runtime;
    testing::ScopedEnv env("XDG_RUNTIME_DIR", (runtime / "missing/folder").string());
    EXPECT_EQ(claim_single_instance("BrenmoorTestLock"), InstanceClaim::unavailable);
}

TEST(SingleInstance, PosixHasNoNativeBox) {
    EXPECT_FALSE(show_native_information("Brenmoor-Vantor", "text"));
}
#endif

} // namespace
} // namespace brenmoor::platform
