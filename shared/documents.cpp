/*
 * Reads, bounds, merges and writes the system's JSON documents. parse_bounded first runs the
 * LimitCheck SAX handler over the text, which counts keys and nesting without building a tree, and
 * only a text that passes is parsed for real. deep_merge and load_json share is_empty_value and
 * the recursive merge_into. save_json and save_json_ascii both go through write_document, which
 * serialises with format_json before touching the disk and then replaces the file atomically.
 */
#include "shared/documents.h"

#include "shared/platform/files.h"
#include "shared/text.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace brenmoor::documents {
namespace {

bool has_byte_order_mark(const std::string& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB &&
           static_cast<unsigned char>(bytes[2]) == 0xBF;
}

// Checks a document against its limits as the parser reads it, building
// nothing, and stops the parse at the first limit passed.
class LimitCheck final : public nlohmann::json_sax<Json> {
public:
    // Only a reference is kept, so the limits must outlive the check; parse_bounded holds both on
    // its own stack.
    explicit LimitCheck(const DocumentLimits& limits) : _limits(limits) {}

    // Set by refuse() to the message for the first limit passed. It stays empty when the text is
    // within limits and also when the text is not JSON.
    std::optional<std::string> refusal;

    // Values cost nothing here; only containers and keys are counted.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // The counter is pushed before enter() tests it, so the stack size is the depth including this
    // container. A top-level map is depth 1, and with max_depth 32 the 33rd nested level is
    // refused.
    bool start_object(std::size_t) override {
        _keys_in_object.push_back(0);
        return enter();
    }
    bool end_object() override {
        _keys_in_object.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        _keys_in_object.push_back(-1); // arrays hold no keys
        return enter();
    }
    bool end_array() override {
        _keys_in_object.pop_back();
        return true;
    }
    // The whole-document count is tested first. With max_object_keys 1024, the 1025th key in one
    // map refuses even when the total is still far below max_keys.
    bool key(string_t&) override {
        if (++_keys > _limits.max_keys) {
            return refuse("holds more than " + std::to_string(_limits.max_keys) + " keys");
        }
        // Arrays hold -1, but key() is only called inside a map, so the back counter here is
        // always a map's count of zero or more.
        if (static_cast<std::size_t>(++_keys_in_object.back()) > _limits.max_object_keys) {
            return refuse("has an object with more than " +
                          std::to_string(_limits.max_object_keys) + " keys");
        }
        return true;
    }
    // Returning false without setting refusal makes parse_bounded go on to Json::parse, which
    // throws for the same text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false; // the real parse reports it
    }

private:
    bool enter() {
        if (_keys_in_object.size() > _limits.max_depth) {
            return refuse("is nested deeper than " + std::to_string(_limits.max_depth) + " levels");
        }
        return true;
    }
    bool refuse(const std::string& why) {
        refusal = "The document " + why + ".";
        return false;
    }

    const DocumentLimits& _limits;
    std::vector<long long> _keys_in_object; // one per open object or array
    std::size_t _keys = 0;
};

// The merge descends only where both the existing value and the new value are maps. Anything else
// replaces the old value whole, and a new key is appended at the end of the ordered map. For
// example, {"a":{"x":1,"y":2}} merged with {"a":{"y":3},"b":[1]} gives
// {"a":{"x":1,"y":3},"b":[1]}.
void merge_into(Json& target, const Json& extra) {
    for (const auto& [key, value] : extra.items()) {
        auto existing = target.find(key);
        if (existing != target.end() && existing->is_object() && value.is_object()) {
            merge_into(*existing, value);
        } else {
            target[key] = value;
        }
    }
}

void write_document(const std::filesystem::path& path, const Json& data, bool ascii_only) {
    // Serialise first: a value that cannot be written must not cost the old file.
    const std::string text = text::with_platform_line_ends(format_json(data, ascii_only));
    // A bare file name has no parent folder to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    platform::write_file_atomically(path, text);
}

} // namespace

// The byte limit is tested before any parsing. A text that passes is read twice, once by the check
// and once by the real parse. Under LAUNCHER_CONFIG_LIMITS, a 5 MiB text fails at the size test
// alone.
Json parse_bounded(std::string_view text, const DocumentLimits& limits) {
    if (text.size() > limits.max_bytes) {
        throw DocumentTooLarge("The document is larger than " + std::to_string(limits.max_bytes) +
                               " bytes.");
    }
    LimitCheck check(limits);
    Json::sax_parse(text, &check);
    if (check.refusal) {
        throw DocumentTooLarge(*check.refusal);
    }
    return Json::parse(text);
}

// Numbers are compared as double, so 0, 0u, 0.0 and -0.0 all count as empty. Maps, even {}, and
// binary values never do.
bool is_empty_value(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return true;
    case Json::value_t::boolean:
        return !value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>() == 0.0;
    case Json::value_t::string:
        return value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
        return value.empty();
    default:
        return false;
    }
}

// base is copied first, so neither argument changes. A non-map base is replaced by an empty map,
// so the result then holds only extra's keys. With an empty extra, however, a copy of a non-map
// base is returned as it is.
Json deep_merge(const Json& base, const Json& extra) {
    Json merged = base;
    if (is_empty_value(extra)) {
        return merged;
    }
    if (!extra.is_object()) {
        throw MergeError(std::string("Cannot merge a JSON ") + extra.type_name() +
                         " into a configuration; expected an object");
    }
    if (!merged.is_object()) {
        merged = Json::object();
    }
    merge_into(merged, extra);
    return merged;
}

// Every failure returns fallback unchanged: a file that will not open, a read that goes bad, a
// byte-order mark, a top level that is not a map, or any exception from parsing. The byte-order
// mark is refused here rather than left to the parser.
Json load_json(const std::filesystem::path& path, const Json& fallback) {
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return fallback;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (in.bad() || has_byte_order_mark(bytes)) {
            return fallback;
        }
        // The parser rejects ill-formed UTF-8 inside strings, so "invalid
        // UTF-8" and "invalid JSON" both land in the catch below.
        const Json parsed = Json::parse(bytes);
        if (!parsed.is_object()) {
            return fallback;
        }
        return deep_merge(fallback, parsed);
    } catch (const std::exception&) {
        return fallback;
    }
}

// The strict handler makes dump throw on ill-formed UTF-8 inside a string instead of replacing it,
// which is why write_document serialises before it writes.
std::string format_json(const Json& data, bool ascii_only) {
    return data.dump(2, ' ', ascii_only, Json::error_handler_t::strict);
}

void save_json(const std::filesystem::path& path, const Json& data) {
    write_document(path, data, false);
}

void save_json_ascii(const std::filesystem::path& path, const Json& data) {
    write_document(path, data, true);
}

} // namespace brenmoor::documents
