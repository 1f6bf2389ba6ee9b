// Replacing files that other programs hold open: the case where Windows
// differs most from POSIX. A web server or the launcher's own reader may have
// launcher.json open at the moment a new one is published.
#include "shared/platform/files.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <windows.h>

namespace brenmoor::platform {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

HANDLE open_reader(const std::filesystem::path& path, DWORD share) {
    return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string read_handle(HANDLE file) {
    std::string content(64, '\0');
    DWORD got = 0;
    ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &got, nullptr);
    content.resize(got);
    return content;
}

TEST(AtomicWriteWindows, ReplacesAFileOpenWithDeleteSharing) {
    TempDir dir;
    const auto target = dir / "md5.txt";
    write_file(target, "old content");
    HANDLE reader = open_reader(target, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    write_file_atomically(target, "new content");

    EXPECT_EQ(read_file(target), "new content");
    EXPECT_EQ(read_handle(reader), "old content");
    CloseHandle(reader);
}

TEST(AtomicWriteWindows, WaitsForABriefReaderWithoutDeleteSharing) {
    TempDir dir;
    const auto target = dir / "launcher.json";
    write_file(target, "old");
    HANDLE reader = open_reader(target, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread closer([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        CloseHandle(reader);
    });

    write_file_atomically(target, "new");
    closer.join();

    EXPECT_EQ(read_file(target), "new");
}

TEST(AtomicWriteWindows, ReaderThatNeverLetsGoFailsCleanly) {
    TempDir dir;
    const auto target = dir / "settings.json";
    write_file(target, "kept");
    HANDLE reader = open_reader(target, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    EXPECT_THROW(write_file_atomically(target, "lost"), std::system_error);
    CloseHandle(reader);

    EXPECT_EQ(read_file(target), "kept");
    // The temporary file is gone too.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
}

} // namespace
} // namespace brenmoor::platform
