/*
 * Reads and writes md5.txt text and hashes files through OpenSSL. parse_md5_txt splits each
 * non-comment line either at bars, when it holds one, or at whitespace, and stores the name, the
 * lower-cased digest and an optional size in a HashList, whose vector keeps first-appearance order
 * while its map gives each name's slot. lookup_entry and lookup_md5 search that list, and
 * build_md5_txt writes it back sorted. hash_file streams a file through any number of Digest
 * objects, each holding one EVP context until hex_digest finalizes it.
 */
#include "shared/hashing.h"

#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <openssl/evp.h>
#include <stdexcept>
#include <system_error>

namespace brenmoor::hashing {
namespace {

constexpr std::string_view WHITESPACE = " \t\n\r\v\f";

// Splits at every bar and trims each piece, keeping empty ones: "a | b |" gives "a", "b" and "",
// so n bars always give n + 1 fields.
std::vector<std::string_view> bar_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t bar = line.find('|');
        fields.push_back(text::trim(line.substr(0, bar)));
        if (bar == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(bar + 1);
    }
}

// Runs of whitespace count as one separator, and leading or trailing whitespace gives no empty
// field: " a  b " gives "a" and "b".
std::vector<std::string_view> space_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = line.find_first_not_of(WHITESPACE);
    while (pos != std::string_view::npos) {
        const std::size_t end = line.find_first_of(WHITESPACE, pos);
        fields.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
        pos = line.find_first_not_of(WHITESPACE, end);
    }
    return fields;
}

// The digit check turns away signs, spaces and anything else from_chars would accept or stop at;
// from_chars then turns away values past the largest std::uint64_t, such as
// "18446744073709551616".
std::optional<std::uint64_t> parse_size(std::string_view field) {
    if (field.empty() ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt; // more digits than any file can have bytes
    }
    return value;
}

bool needs_bar_form(std::string_view name) {
    return name.find_first_of(WHITESPACE) != std::string_view::npos;
}

} // namespace

// -- HashList -----------------------------------------------------------------

void HashList::set(const std::string& name, HashEntry entry) {
    // A name seen again replaces its entry in place, so the last line for a name wins while its
    // first position is kept.
    if (auto found = _index.find(name); found != _index.end()) {
        _items[found->second].second = std::move(entry);
        return;
    }
    // The new item's slot is the vector's size before the push, which equals its index afterwards.
    _index.emplace(name, _items.size());
    _items.emplace_back(name, std::move(entry));
}

const HashEntry* HashList::find(std::string_view name) const {
    // A std::string is built because the map's default hash and equality take only std::string
    // keys.
    auto found = _index.find(std::string(name));
    return found == _index.end() ? nullptr : &_items[found->second].second;
}

// -- digests -------------------------------------------------------------------

struct Digest::State {
    // EVP_MD_CTX_new may give null; the Digest constructor checks for that before any use.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

Digest::Digest(const void* evp_md, const char* name) : _state(std::make_unique<State>()) {
    if (_state->context == nullptr ||
        EVP_DigestInit_ex(_state->context, static_cast<const EVP_MD*>(evp_md), nullptr) != 1) {
        throw std::runtime_error(std::string(name) + " is not available in this build of OpenSSL");
    }
}

Digest::~Digest() = default;

void Digest::update(const void* data, std::size_t size) {
    EVP_DigestUpdate(_state->context, data, size);
}

std::string Digest::hex_digest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Each byte then becomes two digits, high half first: the byte 0xA7 becomes "a7".
    EVP_DigestFinal_ex(_state->context, digest, &length);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 0x0F];
    }
    return out;
}

Md5::Md5() : Digest(EVP_md5(), "MD5") {
}

Sha256::Sha256() : Digest(EVP_sha256(), "SHA-256") {
}

// -- files and md5.txt ----------------------------------------------------------

std::uint64_t hash_file(const std::filesystem::path& path, std::initializer_list<Digest*> digests,
                        const ProgressCb& progress, std::size_t chunk) {
    // A chunk of 0 would give an empty piece, and the first read would end the loop at once with
    // nothing hashed; at least one byte per read is enforced.
    chunk = std::max<std::size_t>(chunk, 1);
    // The size is taken before reading, so progress reports the file as it was then; done can pass
    // total if the file grows meanwhile.
    const std::uint64_t total = std::filesystem::file_size(path);
    platform::FilePtr file = platform::open_file(path, "rb");
    // Unbuffered: fread then reads straight into our piece, with no copy
    // through the C library's own buffer.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);

    std::vector<unsigned char> piece(chunk);
    std::uint64_t done = 0;
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
        if (got > 0) {
            for (Digest* digest : digests) {
                digest->update(piece.data(), got);
            }
            done += got;
            if (progress) {
                progress(done, total);
            }
        }
        // A short read means either the end of the file or an error, which ferror tells apart. A
        // file that is an exact multiple of the chunk ends with one read of 0 bytes, which makes
        // no progress call.
        if (got < piece.size()) {
            if (std::ferror(file.get())) {
                throw std::system_error(errno, std::generic_category(),
                                        "Cannot read " + platform::path_to_utf8(path));
            }
            return done;
        }
    }
}

std::string md5_file(const std::filesystem::path& path, const ProgressCb& progress,
                     std::size_t chunk) {
    Md5 md5;
    hash_file(path, {&md5}, progress, chunk);
    return md5.hex_digest();
}

HashList parse_md5_txt(std::string_view text) {
    HashList hashes;
    for (std::string_view raw : text::split_lines(text)) {
        const std::string_view line = text::trim(raw);
        // Lines are trimmed first, so an indented "#" still marks a comment and whitespace-only
        // lines are skipped.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // A single bar anywhere puts the whole line in the bar form, whitespace in the name
        // included.
        const auto fields =
            line.find('|') != std::string_view::npos ? bar_fields(line) : space_fields(line);
        // A lone field is skipped, but "name |" gives two fields and is kept with an empty digest,
        // for which lookup_md5 returns nothing.
        if (fields.size() < 2) {
            continue;
        }
        HashEntry entry{text::to_lower(fields[1]), std::nullopt};
        if (fields.size() >= 3) {
            // A size field that is not a plain number leaves the size empty rather than dropping
            // the line.
            entry.size = parse_size(fields[2]);
        }
        hashes.set(std::string(fields[0]), std::move(entry));
    }
    return hashes;
}

const HashEntry* lookup_entry(const HashList& hashes, std::string_view archive) {
    if (archive.empty() || hashes.empty()) {
        return nullptr;
    }
    // The exact match is tried first through the map; the scan below, in insertion order, runs
    // only when it fails.
    if (const HashEntry* exact = hashes.find(archive)) {
        return exact;
    }
    const auto& items = hashes.items();
    auto match = std::find_if(items.begin(), items.end(), [&](const HashList::Item& item) {
        return text::iequals(item.first, archive);
    });
    return match == items.end() ? nullptr : &match->second;
}

std::optional<std::string> lookup_md5(const HashList& hashes, std::string_view archive) {
    const HashEntry* entry = lookup_entry(hashes, archive);
    if (entry == nullptr) {
        return std::nullopt;
    }
    // Trimmed and lowered again because entries may be put in a HashList by set directly, not only
    // by parse_md5_txt.
    std::string md5 = text::to_lower(text::trim(entry->md5));
    if (md5.empty()) {
        return std::nullopt;
    }
    return md5;
}

std::string build_md5_txt(const HashList& entries, const std::optional<std::tm>& generated_at) {
    std::string out;
    out += "# Brenmoor-Vantor\n";
    out += "# generated=" + text::format_timestamp(generated_at.value_or(text::local_now())) + "\n";
    out += "# format: filename  md5  size\n";
    out += "# hashes cover patches, addons, and wow.exe archives\n";

    std::vector<const HashList::Item*> sorted;
    sorted.reserve(entries.size());
    for (const auto& item : entries.items()) {
        sorted.push_back(&item);
    }
    // Stable, so names that differ only in letter case keep their insertion order between
    // themselves.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const HashList::Item* a, const HashList::Item* b) {
                         return text::iless(a->first, b->first);
                     });

    for (const HashList::Item* item : sorted) {
        const auto& [name, entry] = *item;
        // The space form splits at whitespace, so such names go in the bar form,
        // which the reader splits at bars only.
        const std::string_view separator = needs_bar_form(name) ? " | " : "  ";
        out += name;
        out += separator;
        out += entry.md5;
        // Without a size the line has two fields, which parse_md5_txt reads back with an empty
        // size.
        if (entry.size) {
            out += separator;
            out += std::to_string(*entry.size);
        }
        out += '\n';
    }
    return out;
}

} // namespace brenmoor::hashing
