#include "shared/platform/single_instance.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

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

// Without a runtime folder the lock goes into a folder of the user's own in
// the temporary folder, never into the shared one itself.
TEST(SingleInstance, WithoutARuntimeFolderAPrivateFolderHoldsTheLock) {
    testing::TempDir temp;
    testing::ScopedEnv no_runtime("XDG_RUNTIME_DIR", std::nullopt);
    testing::ScopedEnv tmpdir("TMPDIR", temp.path().string());
    const std::filesystem::path folder = temp / ("brenmoor-vantor-" + std::to_string(getuid()));

    EXPECT_EQ(claim_single_instance("BrenmoorTestLock"), InstanceClaim::acquired);
    EXPECT_TRUE(std::filesystem::exists(folder / "BrenmoorTestLock.lock"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(claim_single_instance("BrenmoorTestLock"), InstanceClaim::already_running);

    // A link planted at a lock's name is not followed.
    testing::write_file(temp / "victim", "keep");
    std::filesystem::create_symlink(temp / "victim", folder / "BrenmoorLinked.lock");
    EXPECT_EQ(claim_single_instance("BrenmoorLinked"), InstanceClaim::unavailable);

    // A folder of that name that others may enter is not taken.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_EQ(claim_single_instance("BrenmoorOtherLock"), InstanceClaim::unavailable);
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
