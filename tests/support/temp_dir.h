#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Fixtures shared by the tests: a fresh folder per test, environment
// variables set for one scope, and whole-file reads and writes.
namespace brenmoor::testing {

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return _path / relative;
    }

private:
    std::filesystem::path _path;
};

// Sets (or, with nullopt, unsets) an environment variable and restores the
// previous state on destruction.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::optional<std::string> _previous;
};

// Changes the working folder and restores it on destruction.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& folder);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path _previous;
};

// The file's bytes; throws when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Writes the bytes as the file's content, creating parent folders.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The folder of the public sample fixtures, or nothing when they are not
// beside this checkout (a user's clone has none).
std::optional<std::filesystem::path> shared_fixtures_dir();

} // namespace brenmoor::testing
