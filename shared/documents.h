#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// JSON documents: the one merge rule for configuration documents and the one
// way the system reads and writes its JSON files.
namespace brenmoor::documents {

// A JSON tree whose maps keep their keys in insertion order.
using Json = nlohmann::ordered_json;

// Raised by deep_merge when the document laid over is neither a map nor an
// empty value.
class MergeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by parse_bounded for a document beyond its limits; what() says which.
class DocumentTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How much of a document from outside the parser takes on. A hostile server
// can send a small text that costs hours (ordered maps insert a key in linear
// time, so one map with a million keys is quadratic) or a nesting deep
// enough to exhaust the stack of every recursive reader after the parser.
struct DocumentLimits {
    std::size_t max_bytes;
    std::size_t max_depth;       // nested objects and arrays
    std::size_t max_object_keys; // keys in any one object
    std::size_t max_keys;        // keys in the whole document
};

// The text parsed as JSON once a pass that builds nothing has found it within
// `limits`. Throws DocumentTooLarge beyond them, found within one linear
// pass, and nlohmann::json::parse_error for text that is not JSON.
Json parse_bounded(std::string_view text, const DocumentLimits& limits);

// Whether the value counts as an empty document: null, false, zero, "" or [].
bool is_empty_value(const Json& value);

// A new map: `base` with `extra` laid over it. Maps merge key by key, anything
// else (lists included) replaces whole, new keys are appended after base's.
// An empty `extra` adds nothing; any other non-map `extra` throws MergeError.
// Neither argument is changed.
Json deep_merge(const Json& base, const Json& extra);

// The map read from `path` laid over `fallback`, or a copy of `fallback` when
// the file is missing, unreadable, not UTF-8, starts with a byte-order mark,
// is not valid JSON or not an object. Never throws.
Json load_json(const std::filesystem::path& path, const Json& fallback);

// The document as written to disk: two-space indentation, ": " after keys,
// key order kept, no line feed after the last brace. Non-ASCII characters are
// written as themselves, or as \u escapes when `ascii_only` is set. Lines end
// in LF here; the writers below convert to the platform's line ends.
std::string format_json(const Json& data, bool ascii_only = false);

// Writes `data` as format_json(data) with the platform's line ends, creating
// missing parent folders. The file is replaced atomically: a failure leaves the
// previous file whole. Throws std::system_error or nlohmann::json::exception.
void save_json(const std::filesystem::path& path, const Json& data);

// As save_json, with every non-ASCII character written as a \u escape (the
// form of the cached launcher configuration).
void save_json_ascii(const std::filesystem::path& path, const Json& data);

} // namespace brenmoor::documents
