// Ed25519 keys and signatures through OpenSSL's EVP interface.
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/release/release.h"
#include "shared/text.h"

#include <brenmoor/build_config.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <system_error>

namespace brenmoor::release {
namespace {

using Reason = ReleaseError::Reason;
constexpr std::size_t SIGNATURE_BYTES = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const noexcept { EVP_MD_CTX_free(ctx); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const noexcept { EVP_PKEY_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// OpenSSL keeps a queue of errors per thread; a failure we report in our own
// words must not leave its entries behind for an unrelated later call.
[[noreturn]] void fail(Reason reason, const std::string& message) {
    ERR_clear_error();
    throw ReleaseError(reason, message);
}

std::string encode_base64(const unsigned char* data, std::size_t size) {
    std::string text(4 * ((size + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(size));
    return text;
}

// The bytes of canonical base64 text that decodes to exactly `size` bytes,
// or nothing. Re-encoding must give the text back, so each key and
// signature has exactly one accepted spelling.
std::optional<std::string> decode_base64(std::string_view text, std::size_t size) {
    if (text.size() != 4 * ((size + 2) / 3)) {
        return std::nullopt;
    }
    std::string bytes(text.size() / 4 * 3, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    bytes.resize(size); // EVP_DecodeBlock counts the padding as zero bytes
    if (encode_base64(reinterpret_cast<const unsigned char*>(bytes.data()), size) != text) {
        return std::nullopt;
    }
    return bytes;
}

PkeyPtr public_pkey(const PublicKey& key) {
    PkeyPtr pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.bytes.data(), key.bytes.size()));
    if (!pkey) {
        fail(Reason::bad_key, "the public key cannot be used");
    }
    return pkey;
}

// OpenSSL's default would ask for a passphrase on the terminal; a key file
// that needs one is refused instead.
int no_passphrase(char*, int, int, void*) {
    return 0;
}

} // namespace

struct SigningKey::Key {
    PkeyPtr pkey;
};

PublicKey PublicKey::from_base64(std::string_view text) {
    const auto bytes = decode_base64(text::trim(text), 32);
    if (!bytes) {
        fail(Reason::bad_key, "\"" + std::string(text::trim(text)) +
                                  "\" is not an Ed25519 public key (the base64 of 32 bytes)");
    }
    PublicKey key;
    std::copy(bytes->begin(), bytes->end(), key.bytes.begin());
    return key;
}

std::string PublicKey::base64() const {
    return encode_base64(bytes.data(), bytes.size());
}

TrustedKeys parse_trusted_keys(std::string_view list) {
    TrustedKeys keys;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view entry = text::trim(list.substr(0, end));
        if (!entry.empty()) {
            keys.push_back(PublicKey::from_base64(entry));
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return keys;
}

const TrustedKeys& built_in_trusted_keys() {
    // The build checks the setting's form, so this cannot throw in a build
    // that configured.
    static const TrustedKeys keys = parse_trusted_keys(build::TRUSTED_KEYS);
    return keys;
}

SigningKey::SigningKey(std::unique_ptr<Key> key) : _key(std::move(key)) {
}
SigningKey::SigningKey(SigningKey&&) noexcept = default;
SigningKey& SigningKey::operator=(SigningKey&&) noexcept = default;
SigningKey::~SigningKey() = default;

SigningKey SigningKey::generate() {
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1) {
        fail(Reason::bad_key, "OpenSSL cannot make an Ed25519 key pair");
    }
    auto key = std::make_unique<Key>();
    key->pkey.reset(raw);
    return SigningKey(std::move(key));
}

SigningKey SigningKey::load(const std::filesystem::path& pem_file) {
    const std::string shown = platform::path_to_utf8(pem_file);
    std::string pem;
    try {
        pem = platform::read_whole_file(pem_file);
    } catch (const std::system_error& error) {
        fail(Reason::bad_key,
             "Cannot read the signing key " + shown + ": " + error.code().message());
    }
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    PkeyPtr pkey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, no_passphrase, nullptr)
                     : nullptr);
    bio.reset();
    OPENSSL_cleanse(pem.data(), pem.size());
    if (!pkey || EVP_PKEY_get_id(pkey.get()) != EVP_PKEY_ED25519) {
        fail(Reason::bad_key, "The signing key " + shown +
                                  " is not an Ed25519 private key in PEM form (as "
                                  "brenmoor-publish keygen writes it)");
    }
    auto key = std::make_unique<Key>();
    key->pkey = std::move(pkey);
    return SigningKey(std::move(key));
}

PublicKey SigningKey::public_key() const {
    PublicKey key;
    std::size_t size = key.bytes.size();
    if (EVP_PKEY_get_raw_public_key(_key->pkey.get(), key.bytes.data(), &size) != 1 ||
        size != key.bytes.size()) {
        fail(Reason::bad_key, "OpenSSL cannot give the public half of the signing key");
    }
    return key;
}

std::string SigningKey::sign(std::string_view bytes) const {
    MdCtxPtr ctx(EVP_MD_CTX_new());
    unsigned char signature[SIGNATURE_BYTES];
    std::size_t size = sizeof signature;
    // Ed25519 hashes the message itself: no digest is named, and the whole
    // message goes in one call.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, _key->pkey.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1 ||
        size != SIGNATURE_BYTES) {
        fail(Reason::bad_key, "OpenSSL cannot sign with the signing key");
    }
    return encode_base64(signature, size) + "\n";
}

void SigningKey::save_private(const std::filesystem::path& pem_file) const {
    // Secure-heap memory where OpenSSL has one; wiped when freed either way.
    BioPtr bio(BIO_new(BIO_s_secmem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), _key->pkey.get(), nullptr, nullptr, 0, nullptr,
                                         nullptr) != 1) {
        fail(Reason::bad_key, "OpenSSL cannot write the signing key");
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    platform::create_private_file(pem_file, std::string_view(data, static_cast<std::size_t>(size)));
}

bool signature_matches(std::string_view bytes, std::string_view signature_text,
                       const PublicKey& key) {
    const auto signature = decode_base64(text::trim(signature_text), SIGNATURE_BYTES);
    if (!signature) {
        return false;
    }
    const PkeyPtr pkey = public_pkey(key);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    const bool valid =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                         signature->size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size()) == 1;
    ERR_clear_error();
    return valid;
}

} // namespace brenmoor::release
