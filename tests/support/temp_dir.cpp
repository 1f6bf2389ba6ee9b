/*
 * Test fixtures that undo themselves: a uniquely named temporary folder deleted with its contents,
 * environment and working-folder changes reverted by destructors, and whole-file byte reads and
 * writes that throw on failure.
 */
#include "tests/support/temp_dir.h"

#include "shared/platform/environment.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace brenmoor::testing {
namespace {

// Maps nullopt to unsetting, so restoring a variable that was absent removes it again.
void set_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        platform::set_env(name, *value);
    } else {
        platform::unset_env(name);
    }
}

} // namespace

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A random number plus a process-wide counter keeps the names apart across processes and
        // threads.
        auto candidate = base / ("brenmoor-test-" + std::to_string(seed()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
        // create_directory returns false when the name already exists, so a taken name just leads
        // to another attempt; after 100 attempts the constructor throws.
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only files behind; make them writable first.
    for (auto it = std::filesystem::recursive_directory_iterator(_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // nofollow adjusts a link itself rather than its target outside the folder, and errors are
        // collected rather than thrown.
        std::filesystem::permissions(
            it->path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
    }
    std::filesystem::remove_all(_path, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : _name(std::move(name)), _previous(platform::get_env(_name)) {
    set_env(_name, value);
}

ScopedEnv::~ScopedEnv() {
    set_env(_name, _previous);
}

ScopedCwd::ScopedCwd(const std::filesystem::path& folder)
    : _previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ignored;
    std::filesystem::current_path(_previous, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // The extra parentheses keep the declaration from parsing as a function.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state also reflects a failed open, so an unwritable path throws here.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::optional<std::filesystem::path> shared_fixtures_dir() {
    auto configured = platform::get_env("BRENMOOR_SHARED_FIXTURES");
    // An unset or empty variable means there are no fixtures.
    if (!configured || configured->empty()) {
        return std::nullopt;
    }
    std::filesystem::path folder(*configured);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

} // namespace brenmoor::testing
