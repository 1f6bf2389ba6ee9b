// Digests, zstd frames and store paths: what every blob of the store is.
#include "shared/chunks/chunks.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <system_error>
#include <zstd.h>

namespace brenmoor::chunks {
namespace {

// Lower case only. Both to_hex and hex_value use these digits, so every digest has exactly one
// text form.
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
constexpr std::string_view BLOB_SUFFIX = ".zst";

// Returns -1 for anything else, including 'A' to 'F'; digest_from_hex then refuses the whole text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Deleters for the thread_local unique_ptrs below, so each thread's zstd context is freed when the
// thread ends.
struct CompressContext {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct DecompressContext {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// One context per thread: publishing compresses on every core, and a
// context's tables are worth keeping from one small chunk to the next.
ZSTD_CCtx* compress_context() {
    // Created on a thread's first call only. If creation failed, the pointer stays null, and every
    // later call on that thread throws bad_alloc again.
    thread_local std::unique_ptr<ZSTD_CCtx, CompressContext> context(ZSTD_createCCtx());
    if (!context) {
        throw std::bad_alloc();
    }
    return context.get();
}

ZSTD_DCtx* decompress_context() {
    thread_local std::unique_ptr<ZSTD_DCtx, DecompressContext> context(ZSTD_createDCtx());
    if (!context) {
        throw std::bad_alloc();
    }
    return context.get();
}

// Every check in open_blob reports through this, naming the blob by its hex digest.
[[noreturn]] void bad_blob(const Digest& digest, const std::string& why) {
    throw ChunkError("the stored piece " + to_hex(digest) + " " + why);
}

} // namespace

Digest digest_of(std::span<const unsigned char> bytes) {
    // A chunk is a few KiB: EVP_sha256() would be looked up in OpenSSL's
    // provider tables at every initialisation, under a lock all threads
    // share. One fetch for the process and one context per thread skip that.
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    // Frees the thread's digest context at thread exit. A null result from EVP_MD_CTX_new is
    // caught by the check below.
    struct Context {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        ~Context() { EVP_MD_CTX_free(context); }
    };
    thread_local const Context context;
    Digest digest{};
    unsigned int length = 0;
    // A null fetch, a null context, a failed step, or a digest length other than the Digest's size
    // all throw the same error. The fetch is static, so a failed fetch makes every call throw.
    if (method == nullptr || context.context == nullptr ||
        EVP_DigestInit_ex2(context.context, method, nullptr) != 1 ||
        EVP_DigestUpdate(context.context, bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.context, digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 is not available in this build of OpenSSL");
    }
    return digest;
}

Digest digest_of(std::string_view bytes) {
    // Views the same bytes as unsigned, so both overloads give the same digest for the same
    // content.
    return digest_of(std::span<const unsigned char>(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::string to_hex(const Digest& digest) {
    std::string text;
    text.reserve(64);
    for (const unsigned char byte : digest) {
        // Two characters per byte, high nibble first: the byte 0x3a becomes "3a", and 32 bytes
        // become 64 characters.
        text += HEX_DIGITS[byte >> 4];
        text += HEX_DIGITS[byte & 0x0f];
    }
    return text;
}

std::optional<Digest> digest_from_hex(std::string_view text) {
    // Exactly 64 characters. Any other length, or any character outside 0-9 and a-f, gives
    // nullopt.
    if (text.size() != 64) {
        return std::nullopt;
    }
    Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = hex_value(text[2 * i]);
        const int low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return digest;
}

ChunkRef describe_chunk(std::span<const unsigned char> bytes) {
    // The stored size stays 0 until the chunk has been compressed.
    return ChunkRef{digest_of(bytes), static_cast<std::uint32_t>(bytes.size()), 0};
}

std::vector<ChunkRef> chunk_file(const std::filesystem::path& path, unsigned jobs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Some failed opens leave errno at 0, so EIO is reported instead.
        throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                "Cannot read " + path.string());
    }
    ParallelChunker chunker(jobs);
    std::vector<unsigned char> piece(1 << 20);
    // Reads 1 MiB at a time. The final short read still passes its gcount bytes on, and then eof
    // and failbit end the loop. A file that is an exact multiple of 1 MiB ends with one
    // zero-length write.
    while (in) {
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        chunker.write(
            std::span<const unsigned char>(piece.data(), static_cast<std::size_t>(in.gcount())));
    }
    // badbit marks a real I/O error, as distinct from the failbit that reaching the end sets.
    if (in.bad()) {
        throw std::system_error(EIO, std::generic_category(), "Cannot read " + path.string());
    }
    return chunker.finish().chunks;
}

std::string compress_blob(std::string_view bytes) {
    // Sized to zstd's worst case for this input, so compression cannot run out of room; trimmed to
    // the written size below.
    std::string frame(ZSTD_compressBound(bytes.size()), '\0');
    ZSTD_CCtx* context = compress_context();
    // The context is reused across calls on this thread, so its session and parameters are reset
    // before each frame is set up afresh.
    ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, COMPRESSION_LEVEL);
    // Writes the content size into the frame header, which open_blob requires.
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1);
    const std::size_t written =
        ZSTD_compress2(context, frame.data(), frame.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(written)) {
        throw ChunkError(std::string("Cannot compress a piece for the store: ") +
                         ZSTD_getErrorName(written));
    }
    frame.resize(written);
    return frame;
}

std::string open_blob(std::string_view frame, const Digest& digest, std::uint64_t size) {
    // Each blob is checked in order: its header states a size, that size matches the expected one,
    // the frame is exactly one frame with nothing after it, it decompresses to exactly that many
    // bytes, and those bytes hash to the digest.
    const unsigned long long content = ZSTD_getFrameContentSize(frame.data(), frame.size());
    if (content == ZSTD_CONTENTSIZE_ERROR || content == ZSTD_CONTENTSIZE_UNKNOWN) {
        bad_blob(digest, "is not a compressed piece");
    }
    if (content != size) {
        bad_blob(digest,
                 "holds " + std::to_string(content) + " bytes instead of " + std::to_string(size));
    }
    if (ZSTD_findFrameCompressedSize(frame.data(), frame.size()) != frame.size()) {
        bad_blob(digest, "is not exactly one compressed piece");
    }
    // Allocated only after the header's size has matched `size`.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::size_t read = ZSTD_decompressDCtx(decompress_context(), bytes.data(), bytes.size(),
                                                 frame.data(), frame.size());
    if (ZSTD_isError(read) || read != size) {
        bad_blob(digest, "cannot be decompressed");
    }
    if (digest_of(bytes) != digest) {
        bad_blob(digest, "does not have the content its name promises");
    }
    return bytes;
}

std::string store_path(const Digest& digest) {
    const std::string hex = to_hex(digest);
    std::string path(STORE_FOLDER);
    // The first two hex characters name a subfolder: a digest beginning 3a is stored as
    // STORE_FOLDER + "/3a/" + its 64 hex characters + ".zst".
    path.append("/").append(hex, 0, 2).append("/").append(hex).append(BLOB_SUFFIX);
    return path;
}

std::optional<Digest> digest_of_store_path(std::string_view path) {
    // The expected length is the folder, "/", two characters, "/", 64 hex characters and the
    // suffix; the +4 below skips the "/xx/".
    const std::size_t expected = STORE_FOLDER.size() + 1 + 2 + 1 + 64 + BLOB_SUFFIX.size();
    if (path.size() != expected || !path.starts_with(STORE_FOLDER) ||
        !path.ends_with(BLOB_SUFFIX)) {
        return std::nullopt;
    }
    const std::optional<Digest> digest = digest_from_hex(path.substr(STORE_FOLDER.size() + 4, 64));
    // Rebuilding the path refuses a blob in the wrong subfolder, for example "/3b/" in front of a
    // digest beginning 3a.
    if (!digest || store_path(*digest) != path) {
        return std::nullopt;
    }
    return digest;
}

} // namespace brenmoor::chunks
