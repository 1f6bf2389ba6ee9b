#include "shared/platform/single_instance.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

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
#else
TEST(SingleInstance, SecondMutexOfTheSameNameFindsTheFirstRunning) {
    // A name of this run only: the session namespace is shared with every
    // other process of the log-on session.
    const std::string name = "BrenmoorTestMutex-" + std::to_string(GetCurrentProcessId());
    EXPECT_EQ(claim_single_instance(name), InstanceClaim::acquired);
    EXPECT_EQ(claim_single_instance(name), InstanceClaim::already_running);
    EXPECT_EQ(claim_single_instance(name + "-other"), InstanceClaim::acquired);
}
#endif

} // namespace
} // namespace brenmoor::platform
