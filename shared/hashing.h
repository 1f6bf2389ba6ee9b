#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The md5.txt format (the server's list of archive digests and sizes), and
// MD5 and SHA-256 digests of files and streams.
namespace brenmoor::hashing {

inline constexpr std::size_t MD5_CHUNK_SIZE = 1048576;

struct HashEntry {
    std::string md5; // lower case as read; not validated
    std::optional<std::uint64_t> size;

    bool operator==(const HashEntry&) const = default;
};

// Archive name -> HashEntry, names in the order of their first appearance.
class HashList {
public:
    using Item = std::pair<std::string, HashEntry>;

    // Stores the entry under `name`; a name already present keeps its place.
    void set(const std::string& name, HashEntry entry);

    // The entry stored under exactly this name, or null.
    const HashEntry* find(std::string_view name) const;

    const std::vector<Item>& items() const { return _items; }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

private:
    std::vector<Item> _items;
    std::unordered_map<std::string, std::size_t> _index;
};

// Bytes hashed so far and the file's total size.
using ProgressCb = std::function<void(std::uint64_t done, std::uint64_t total)>;

// An incremental digest over OpenSSL's EVP interface, for hashing data while
// it streams past. Md5 and Sha256 below are the two in use.
class Digest {
public:
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(const void* data, std::size_t size);
    // The digest as lower-case hexadecimal digits; ends the stream.
    std::string hex_digest();

protected:
    // Throws std::runtime_error naming `name` when OpenSSL lacks the algorithm.
    Digest(const void* evp_md, const char* name);
    ~Digest();

private:
    struct State;
    std::unique_ptr<State> _state;
};

// MD5: 32 hexadecimal digits, the digest md5.txt publishes.
class Md5 : public Digest {
public:
    Md5();
};

// SHA-256: 64 hexadecimal digits.
class Sha256 : public Digest {
public:
    Sha256();
};

// Reads the file once, from the start, in pieces of at most `chunk` bytes,
// feeding every piece to each of `digests` and calling `progress` once per
// piece. Returns the number of bytes read. Throws std::system_error when the
// file cannot be opened or read.
std::uint64_t hash_file(const std::filesystem::path& path, std::initializer_list<Digest*> digests,
                        const ProgressCb& progress = {}, std::size_t chunk = MD5_CHUNK_SIZE);

// The file's MD5 as 32 lower-case hex digits, read in pieces of `chunk` bytes
// with one progress call per piece. Throws std::system_error when the file
// cannot be opened or read.
std::string md5_file(const std::filesystem::path& path, const ProgressCb& progress = {},
                     std::size_t chunk = MD5_CHUNK_SIZE);

// The hash list held by md5.txt text. Never fails; lines that do not fit the
// format are skipped.
HashList parse_md5_txt(std::string_view text);

// The entry published for the archive: the exact name first, else the first
// name equal ignoring case; null when there is none or the name is empty.
const HashEntry* lookup_entry(const HashList& hashes, std::string_view archive);

// The published MD5 for the archive (trimmed, lower case), found as
// lookup_entry finds it; nothing when absent or empty.
std::optional<std::string> lookup_md5(const HashList& hashes, std::string_view archive);

// The md5.txt text for the entries, stamped with `generated_at` (local time)
// or now. Names sorted ignoring case; a name holding whitespace is written in
// the bar form so that it reads back whole.
std::string build_md5_txt(const HashList& entries,
                          const std::optional<std::tm>& generated_at = std::nullopt);

} // namespace brenmoor::hashing
