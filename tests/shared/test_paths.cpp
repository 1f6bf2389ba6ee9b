/*
 * Tests how the paths module picks per-user, temporary and resource folders from environment
 * variables and from the executable's location, and which of those folders it creates on the way.
 * Each test sets variables through ScopedEnv, which takes a value, an empty string, or
 * std::nullopt to unset the variable. Expected paths are built from a scratch TempDir. appdata_dir
 * and cache_dir are expected to create their folders, while client_settings_path only names a
 * file. The temporary-folder rule differs by platform: Windows reads TEMP, and elsewhere a private
 * folder is made under TMPDIR.
 */
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace brenmoor::paths {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(AppdataDir, UsesAppdataWhenSet) {
    TempDir dir;
    // APPDATA names a folder that does not exist yet; the checks below show that appdata_dir
    // creates it along with its BrenmoorVantor child.
    ScopedEnv appdata("APPDATA", (dir / "Roaming").string());

    const auto folder = appdata_dir();

    EXPECT_EQ(folder, dir / "Roaming" / "BrenmoorVantor");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Passing SERVER_APP_NAME changes only the last component, so the client and the server keep
    // separate folders under the same root.
    EXPECT_EQ(appdata_dir(SERVER_APP_NAME), dir / "Roaming" / "BrenmoorVantorServer");
    EXPECT_EQ(cache_dir(), folder / "cache");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "cache"));
    EXPECT_EQ(client_settings_path(), folder / "settings.json");
    // Asking for the settings path must not create the file; only the folders leading to it exist
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json"));
}

#ifdef _WIN32
TEST(TemporaryFolder, TempWhenSetOtherwiseTheWorkingFolder) {
    TempDir dir;
    // A Windows user name with accents ends up in TEMP.
    const std::string temp = platform::path_to_utf8(dir.path()) + "/J\xC3\xB6hn D\xC5\x93/Temp";
    {
        ScopedEnv set("TEMP", temp);
        // The expected value also goes through path_from_utf8, so the comparison checks that the
        // non-ASCII bytes survive the conversion.
        EXPECT_EQ(temporary_folder(), platform::path_from_utf8(temp));
    }
    testing::ScopedCwd cwd(dir.path());
    // Both an unset TEMP and one set to empty are run, and both must count as having no TEMP at
    // all.
    for (const std::optional<std::string>& unset :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        ScopedEnv cleared("TEMP", unset);
        // equivalent is used rather than ==, because the working folder may come back spelled
        // differently while naming the same folder.
        EXPECT_TRUE(std::filesystem::equivalent(temporary_folder(), dir.path()));
    }
}
#else
// Elsewhere the shared temporary folder is never used itself: another user
// could plant a file or a link at the names the launcher's update writes.
TEST(TemporaryFolder, APrivateFolderMadeForTheRun) {
    TempDir dir;
    ScopedEnv tmpdir("TMPDIR", dir.path().string());
    // Setting TEMP to the same folder shows it is ignored: the result must still be a new child of
    // TMPDIR, not that folder itself.
    ScopedEnv temp("TEMP", dir.path().string()); // not the rule here
    const std::filesystem::path folder = temporary_folder();
    EXPECT_EQ(folder.parent_path(), dir.path());
    EXPECT_TRUE(folder.filename().string().starts_with("brenmoor-vantor-"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Masking with perms::all drops any special bits, leaving read, write and execute for the
    // owner and nothing for group or others.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // A second call returns the same folder instead of making another one.
    EXPECT_EQ(temporary_folder(), folder); // one folder for the whole run
}
#endif

TEST(AppdataDir, FallsBackWhenAppdataUnsetOrEmpty) {
    TempDir dir;
    // Both an unset APPDATA and an empty one must fall through to the platform's default location.
    for (const std::optional<std::string>& appdata :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        ScopedEnv unset("APPDATA", appdata);
        ScopedEnv home("HOME", dir.path().string());
        // HOME and USERPROFILE both point at the scratch folder, so the same expectations hold
        // whichever one the platform reads.
        ScopedEnv profile("USERPROFILE", dir.path().string());
#ifdef _WIN32
        EXPECT_EQ(appdata_dir(), dir / "AppData" / "Roaming" / "BrenmoorVantor");
#else
        {
            // When XDG_CONFIG_HOME is set, it takes the place of HOME/.config.
            ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").string());
            EXPECT_EQ(appdata_dir(), dir / "xdg" / "BrenmoorVantor");
        }
        // With XDG_CONFIG_HOME removed, the fallback is the .config folder under HOME.
        ScopedEnv no_xdg("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(appdata_dir(), dir / ".config" / "BrenmoorVantor");
#endif
    }
}

TEST(AppdataDir, ConcurrentCreationSucceeds) {
    TempDir dir;
    // Neither a nor b exists, so each thread has to create several levels and may find that
    // another thread has just made one of them.
    ScopedEnv appdata("APPDATA", (dir / "a" / "b").string());
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            try {
                cache_dir();
            } catch (...) {
                // An exception from any thread counts as a failure; the atomic counter lets all
                // four threads add to it without a lock.
                ++failures;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    // Besides no thread throwing, the whole chain of folders must exist once every thread has
    // joined.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "BrenmoorVantor" / "cache"));
}

TEST(ResourceFolders, BesideTheExecutableThenTheInstalledShareFolder) {
    const std::filesystem::path root = "/opt/unpacked";
    // For /opt/unpacked/usr/bin/brenmoor-launcher the folders are the bin folder first, then
    // /opt/unpacked/usr/share/brenmoor-launcher. The second sits under share beside bin and is
    // named after the executable.
    EXPECT_EQ(packaged_resource_folders(root / "usr" / "bin" / "brenmoor-launcher"),
              (std::vector<std::filesystem::path>{root / "usr" / "bin",
                                                  root / "usr" / "share" / "brenmoor-launcher"}));
    // Each program has a share folder of its own, named after it.
    EXPECT_EQ(packaged_resource_folders(root / "usr" / "bin" / "brenmoor-publish").back(),
              root / "usr" / "share" / "brenmoor-publish");
}

TEST(ResourceFolders, EachResourceComesFromTheFirstFolderThatHoldsIt) {
    TempDir dir;
    const std::filesystem::path beside = dir / "bin";
    const std::filesystem::path share = dir / "share" / "brenmoor-launcher";
    const std::vector<std::filesystem::path> folders = {beside, share};
    const std::filesystem::path logo = std::filesystem::path("assets") / "logo.png";
    const std::filesystem::path banner = std::filesystem::path("assets") / "banner.png";

    // Found nowhere: named in the first folder, where the caller finds nothing.
    EXPECT_EQ(locate_resource(folders, logo), beside / logo);

    // At first only the share folder holds either file, so both of them resolve there.
    testing::write_file(share / logo, "share");
    testing::write_file(share / banner, "share");
    EXPECT_EQ(locate_resource(folders, logo), share / logo);

    // A copy beside the executable wins, file by file: a portable install
    // may replace one picture and keep the rest.
    testing::write_file(beside / logo, "beside");
    EXPECT_EQ(locate_resource(folders, logo), beside / logo);
    EXPECT_EQ(locate_resource(folders, banner), share / banner);
}

TEST(ProjectPaths, DevBuildFindsTheSourceTree) {
    // This confirms that project_root names a real folder holding the shared sources.
    EXPECT_TRUE(std::filesystem::is_directory(project_root() / "shared"));
    // In a development build the source tree is the only resource folder, so resource_path and the
    // server config path both resolve inside it.
    EXPECT_EQ(resource_folders(), std::vector<std::filesystem::path>{project_root()});
    EXPECT_EQ(resource_path("assets", "logo.png"), project_root() / "assets" / "logo.png");
    EXPECT_EQ(server_config_path(), project_root() / "server" / "server-config.json");
}

} // namespace
} // namespace brenmoor::paths
