#include "shared/release/release.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>

namespace brenmoor::release {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// SHA-256 test vectors (FIPS 180-2), so the expectations do not lean on our
// own code.
constexpr const char* SHA256_OF_EMPTY =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* SHA256_OF_ABC =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::string hex_to_bytes(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

// Base64 written out here, independently of the code under test.
std::string base64(std::string_view bytes) {
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto byte = [&](std::size_t at) {
            return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
        };
        const unsigned triple = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        for (std::size_t k = 0; k < 4; ++k) {
            text += i + k <= bytes.size() ? ALPHABET[(triple >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return text;
}

// An Ed25519 private key (its 32-byte seed) as the PKCS#8 PEM file that
// OpenSSL and keygen write: a fixed 16-byte DER prefix, then the seed.
std::string pkcs8_pem(std::string_view seed_hex) {
    const std::string der =
        hex_to_bytes("302e020100300506032b657004220420") + hex_to_bytes(seed_hex);
    return "-----BEGIN PRIVATE KEY-----\n" + base64(der) + "\n-----END PRIVATE KEY-----\n";
}

Seconds at(int year, unsigned month, unsigned day, int hour = 0) {
    return std::chrono::sys_days(std::chrono::year(year) / month / day) + std::chrono::hours(hour);
}

Manifest sample_manifest() {
    Manifest manifest;
    manifest.serial = 42;
    manifest.published = at(2026, 10, 2, 12);
    manifest.expires = at(2026, 10, 16, 12);
    manifest.files = {
        {"launcher.json", {3, SHA256_OF_ABC}},
        {"Patch-J.zip", {0, SHA256_OF_EMPTY}},
    };
    return manifest;
}

TEST(Digests, Sha256OfBytesAndFiles) {
    EXPECT_EQ(sha256_hex(""), SHA256_OF_EMPTY);
    EXPECT_EQ(sha256_hex("abc"), SHA256_OF_ABC);
    TempDir dir;
    write_file(dir / "abc.bin", "abc");
    EXPECT_EQ(describe_file(dir / "abc.bin"), (SignedFile{3, SHA256_OF_ABC}));
    EXPECT_EQ(describe_bytes(""), (SignedFile{0, SHA256_OF_EMPTY}));
}

TEST(ManifestBytes, AreExactlyTheDocumentedLayoutAndReadBack) {
    const Manifest manifest = sample_manifest();
    const std::string bytes = manifest_bytes(manifest);
    EXPECT_EQ(bytes, std::string("{\n"
                                 "  \"format\": 1,\n"
                                 "  \"serial\": 42,\n"
                                 "  \"published\": \"2026-10-02T12:00:00Z\",\n"
                                 "  \"expires\": \"2026-10-16T12:00:00Z\",\n"
                                 "  \"files\": {\n"
                                 "    \"launcher.json\": {\n"
                                 "      \"size\": 3,\n"
                                 "      \"sha256\": \"") +
                         SHA256_OF_ABC +
                         "\"\n"
                         "    },\n"
                         "    \"Patch-J.zip\": {\n"
                         "      \"size\": 0,\n"
                         "      \"sha256\": \"" +
                         SHA256_OF_EMPTY +
                         "\"\n"
                         "    }\n"
                         "  }\n"
                         "}\n");
    EXPECT_EQ(parse_manifest(bytes), manifest);
    ASSERT_NE(manifest.find("Patch-J.zip"), nullptr);
    EXPECT_EQ(manifest.find("patch-j.zip"), nullptr) << "names are exact";
}

TEST(ManifestBytes, AnythingButAManifestIsMalformed) {
    const std::string good = manifest_bytes(sample_manifest());
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string cases[] = {
        "",
        "[]",
        "{\"format\": 1}",
        with("\"format\": 1", "\"format\": 2"),
        with("\"serial\": 42", "\"serial\": -42"),
        with("\"serial\": 42", "\"serial\": \"42\""),
        with("\"serial\": 42", "\"serial\": 4.2"),
        with("2026-10-02T12:00:00Z", "2026-10-02 12:00:00"),
        with("2026-10-16T12:00:00Z", "2026-10-01T12:00:00Z"), // expires before publishing
        with("\"size\": 3", "\"size\": \"3\""),
        with(SHA256_OF_ABC, std::string(SHA256_OF_ABC).substr(1)),
        with("ba7816bf", "BA7816BF"),
        with("\"files\": {", "\"files\": [{"),
    };
    for (const std::string& text : cases) {
        try {
            parse_manifest(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ReleaseError& error) {
            EXPECT_EQ(error.reason(), ReleaseError::Reason::malformed) << text;
        }
    }
}

TEST(ManifestBytes, NameFreshnessKeysBeforeTheFilesAndReadThemBack) {
    Manifest manifest = sample_manifest();
    const PublicKey online = SigningKey::generate().public_key();
    manifest.freshness_keys = {online};
    const std::string bytes = manifest_bytes(manifest);
    EXPECT_NE(bytes.find("  \"format\": 1,\n"), std::string::npos)
        << "launchers that read format 1 ignore the new key, so the format stays";
    EXPECT_NE(bytes.find("  \"expires\": \"2026-10-16T12:00:00Z\",\n"
                         "  \"freshnessKeys\": [\n"
                         "    \"" +
                         online.base64() +
                         "\"\n"
                         "  ],\n"
                         "  \"files\": {\n"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(parse_manifest(bytes), manifest);

    for (const char* keys : {"{}", "[3]", "[\"not a key\"]", "\"\""}) {
        std::string text = bytes;
        const std::size_t from = text.find('[');
        text.replace(from, text.find(']') - from + 1, keys);
        EXPECT_THROW(parse_manifest(text), ReleaseError) << keys;
    }
}

TEST(ManifestBytes, ListChunkIndexesAfterTheFilesAndReadThemBack) {
    Manifest manifest = sample_manifest();
    manifest.chunk_indexes = {{"Patch-J.zip", {3, SHA256_OF_ABC}}};
    const std::string bytes = manifest_bytes(manifest);
    EXPECT_TRUE(bytes.ends_with("  },\n"
                                "  \"chunkIndexes\": {\n"
                                "    \"Patch-J.zip\": {\n"
                                "      \"size\": 3,\n"
                                "      \"sha256\": \"" +
                                std::string(SHA256_OF_ABC) +
                                "\"\n"
                                "    }\n"
                                "  }\n"
                                "}\n"))
        << bytes;
    const Manifest parsed = parse_manifest(bytes);
    EXPECT_EQ(parsed, manifest);
    ASSERT_NE(parsed.find_chunk_index("Patch-J.zip"), nullptr);
    EXPECT_EQ(parsed.find_chunk_index("launcher.json"), nullptr);

    for (const char* listed : {"[]", "{\"Patch-J.zip\": {\"size\": 3}}"}) {
        std::string text = bytes;
        const std::size_t from = text.find("{", text.find("chunkIndexes"));
        text.replace(from, text.rfind('}', text.size() - 3) - from + 1, listed);
        EXPECT_THROW(parse_manifest(text), ReleaseError) << text;
    }
}

TEST(FreshnessBytes, AreExactlyTheDocumentedLayoutAndReadBack) {
    const Manifest manifest = sample_manifest();
    const std::string listed = manifest_bytes(manifest);
    const Freshness note = freshness_for(listed, manifest, at(2026, 10, 4));
    EXPECT_EQ(note.serial, 42u);
    EXPECT_EQ(note.release, sha256_hex(listed));
    const std::string bytes = freshness_bytes(note);
    EXPECT_EQ(bytes, "{\n"
                     "  \"format\": 1,\n"
                     "  \"serial\": 42,\n"
                     "  \"release\": \"" +
                         note.release +
                         "\",\n"
                         "  \"expires\": \"2026-10-04T00:00:00Z\"\n"
                         "}\n");
    EXPECT_EQ(parse_freshness(bytes), note);

    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = bytes;
        return text.replace(text.find(from), from.size(), to);
    };
    for (const std::string& text : {
             std::string("[]"),
             std::string("not json"),
             with("\"format\": 1", "\"format\": 2"),
             with("\"serial\": 42", "\"serial\": -1"),
             with(note.release, note.release.substr(2)),
             with("2026-10-04T00:00:00Z", "tomorrow"),
             with("  \"expires\": \"2026-10-04T00:00:00Z\"\n", ""),
         }) {
        try {
            parse_freshness(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ReleaseError& error) {
            EXPECT_EQ(error.reason(), ReleaseError::Reason::malformed) << text;
            EXPECT_TRUE(
                std::string_view(error.what()).starts_with("its freshness note cannot be read ("))
                << error.what();
        }
    }
}

TEST(UtcTime, WrittenAndReadInOneForm) {
    EXPECT_EQ(format_utc_time(at(2026, 10, 2, 12)), "2026-10-02T12:00:00Z");
    EXPECT_EQ(format_utc_time(Seconds(0s)), "1970-01-01T00:00:00Z");
    EXPECT_EQ(parse_utc_time("2028-02-29T23:59:59Z"), at(2028, 2, 29, 23) + 59min + 59s);
    for (const char* bad :
         {"2026-02-30T00:00:00Z", "2026-10-02T24:00:00Z", "2026-10-02T12:00:00",
          "2026-10-2T12:00:00Z", "2026-10-02T12:00:00+01", "+026-10-02T12:00:00Z"}) {
        EXPECT_THROW(parse_utc_time(bad), ReleaseError) << bad;
    }
}

TEST(PublicKeys, OneCanonicalBase64FormOf32Bytes) {
    const std::string text = "zY+5geVB+rn/UNplKYtmrtSpJiWw8J+ZIYrgU8qGgqU=";
    EXPECT_EQ(PublicKey::from_base64(text).base64(), text);
    EXPECT_EQ(PublicKey::from_base64("  " + text + "\n").base64(), text);
    const std::string bad_keys[] = {"", text.substr(1), text + "AAAA",
                                    "zY+5geVB+rn/UNplKYtmrtSpJiWw8J+ZIYrgU8qGgqV=", // stray bits
                                    "zY+5geVB+rn/UNplKYtmrtSpJiWw8J+ZIYrgU8qGgq*="};
    for (const std::string& bad : bad_keys) {
        EXPECT_THROW(PublicKey::from_base64(bad), ReleaseError) << bad;
    }
    const TrustedKeys keys = parse_trusted_keys(" " + text + " ;; " + text + ";");
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(parse_trusted_keys("").empty());
    EXPECT_THROW(parse_trusted_keys(text + ";nonsense"), ReleaseError);
}

// RFC 8032, section 7.1, tests 1 and 2: our signatures are the standard's.
TEST(Signatures, MatchTheEd25519TestVectors) {
    struct Vector {
        const char* seed;
        const char* public_key;
        const char* message;
        const char* signature;
    };
    const Vector vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701"
         "cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d"
         "0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    };
    TempDir dir;
    int index = 0;
    for (const Vector& vector : vectors) {
        const auto file = dir / ("key" + std::to_string(index++) + ".pem");
        write_file(file, pkcs8_pem(vector.seed));
        const SigningKey key = SigningKey::load(file);
        EXPECT_EQ(key.public_key().base64(), base64(hex_to_bytes(vector.public_key)));
        const std::string message = hex_to_bytes(vector.message);
        const std::string signature = key.sign(message);
        EXPECT_EQ(signature, base64(hex_to_bytes(vector.signature)) + "\n");
        EXPECT_TRUE(signature_matches(message, signature, key.public_key()));
    }
}

TEST(Signatures, HoldOnlyForTheSameBytesAndTheSameKey) {
    const SigningKey key = SigningKey::generate();
    const SigningKey other = SigningKey::generate();
    const std::string bytes = manifest_bytes(sample_manifest());
    const std::string signature = key.sign(bytes);
    EXPECT_TRUE(signature.ends_with("\n"));
    EXPECT_TRUE(signature_matches(bytes, signature, key.public_key()));
    EXPECT_FALSE(signature_matches(bytes, signature, other.public_key()));
    std::string changed = bytes;
    changed[changed.size() / 2] ^= 1;
    EXPECT_FALSE(signature_matches(changed, signature, key.public_key()));
    EXPECT_FALSE(signature_matches(bytes + " ", signature, key.public_key()));
    EXPECT_FALSE(signature_matches(bytes, "", key.public_key()));
    EXPECT_FALSE(signature_matches(bytes, "not a signature", key.public_key()));
    EXPECT_FALSE(signature_matches(bytes, other.sign(bytes), key.public_key()));
}

TEST(SigningKeys, SavedForTheOwnerOnlyNeverOverwrittenAndLoadedBack) {
    TempDir dir;
    const SigningKey key = SigningKey::generate();
    key.save_private(dir / "signing-key.pem");
    const std::string pem = read_file(dir / "signing-key.pem");
    EXPECT_TRUE(pem.starts_with("-----BEGIN PRIVATE KEY-----\n")) << "PKCS#8 PEM";

    const SigningKey loaded = SigningKey::load(dir / "signing-key.pem");
    EXPECT_EQ(loaded.public_key(), key.public_key());
    EXPECT_TRUE(signature_matches("data", loaded.sign("data"), key.public_key()));

    EXPECT_THROW(SigningKey::generate().save_private(dir / "signing-key.pem"), std::system_error);
    EXPECT_EQ(read_file(dir / "signing-key.pem"), pem);
}

TEST(SigningKeys, UnusableKeyFilesAreNamedButNeverShown) {
    TempDir dir;
    write_file(dir / "public.pem", "-----BEGIN PUBLIC KEY-----\n"
                                   "MCowBQYDK2VwAyEAzY+5geVB+rn/UNplKYtmrtSpJiWw8J+ZIYrgU8qGgqU=\n"
                                   "-----END PUBLIC KEY-----\n");
    write_file(dir / "junk.pem", "password=hunter2\n");
    write_file(dir / "rsa.pem", pkcs8_pem("00").substr(0, 40)); // a cut-off key
    for (const char* name : {"public.pem", "junk.pem", "rsa.pem", "missing.pem"}) {
        try {
            SigningKey::load(dir / name);
            ADD_FAILURE() << name << " was accepted";
        } catch (const ReleaseError& error) {
            const std::string message = error.what();
            EXPECT_EQ(error.reason(), ReleaseError::Reason::bad_key);
            EXPECT_NE(message.find(name), std::string::npos) << message;
            EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
            EXPECT_EQ(message.find("MCow"), std::string::npos) << message;
        }
    }
}

class AcceptManifest : public ::testing::Test {
protected:
    const SigningKey key = SigningKey::generate();
    const SigningKey stranger = SigningKey::generate();
    const TrustedKeys trusted = {stranger.public_key(), key.public_key()};
    const Seconds now = at(2026, 10, 9);
    const std::string bytes = manifest_bytes(sample_manifest());

    ReleaseError::Reason refusal(std::string_view manifest, std::string_view signature,
                                 const TrustedKeys& keys, Seconds when, std::uint64_t last) {
        try {
            accept_manifest(manifest, signature, keys, when, last);
        } catch (const ReleaseError& error) {
            return error.reason();
        }
        ADD_FAILURE() << "accepted";
        return ReleaseError::Reason::bad_key;
    }
};

TEST_F(AcceptManifest, ASignedCurrentReleaseFromAnyTrustedKey) {
    const Manifest accepted = accept_manifest(bytes, key.sign(bytes), trusted, now, 42);
    EXPECT_EQ(accepted, sample_manifest()) << "the same serial again is no rollback";
    EXPECT_EQ(accept_manifest(bytes, stranger.sign(bytes), trusted, now, 0).serial, 42u);
}

TEST_F(AcceptManifest, EachCheckRefusesWithItsOwnReason) {
    using Reason = ReleaseError::Reason;
    const std::string signature = key.sign(bytes);
    std::string changed = bytes;
    changed.replace(changed.find("\"size\": 3"), 9, "\"size\": 4");
    EXPECT_EQ(refusal(bytes, signature, {stranger.public_key()}, now, 0), Reason::wrong_key);
    EXPECT_EQ(refusal(bytes, signature, {}, now, 0), Reason::wrong_key);
    EXPECT_EQ(refusal(changed, signature, trusted, now, 0), Reason::wrong_key);
    EXPECT_EQ(refusal(bytes, "", trusted, now, 0), Reason::wrong_key);
    EXPECT_EQ(refusal(bytes, signature, trusted, now, 43), Reason::older_release);
    EXPECT_EQ(refusal(bytes, signature, trusted, at(2026, 10, 16, 12), 0), Reason::expired);
    EXPECT_EQ(refusal("{}", key.sign("{}"), trusted, now, 0), Reason::malformed)
        << "a signature makes nothing a manifest";
}

TEST_F(AcceptManifest, MessagesSayWhatFailedInPlainWords) {
    try {
        accept_manifest(bytes, key.sign(bytes), trusted, now, 50);
    } catch (const ReleaseError& error) {
        EXPECT_STREQ(error.what(),
                     "it offers release 42, older than release 50 that this launcher has already "
                     "seen");
    }
    try {
        accept_manifest(bytes, key.sign(bytes), trusted, at(2027, 1, 1), 0);
    } catch (const ReleaseError& error) {
        EXPECT_STREQ(error.what(), "its signature expired on 2026-10-16 12:00:00 UTC");
    }
}

// The two keys apart: the release key (built in) signs the list, the online
// key named in it only renews the list's freshness.
class AcceptRelease : public ::testing::Test {
protected:
    using Reason = ReleaseError::Reason;

    const SigningKey release_key = SigningKey::generate();
    const SigningKey online_key = SigningKey::generate();
    const SigningKey stranger = SigningKey::generate();
    const TrustedKeys built_in = {release_key.public_key()};

    Manifest listed = [&] {
        Manifest manifest = sample_manifest();
        manifest.freshness_keys = {online_key.public_key()};
        return manifest;
    }();
    const std::string bytes = manifest_bytes(listed);

    SignedText note(const SigningKey& by, Freshness freshness) const {
        const std::string text = freshness_bytes(freshness);
        return SignedText{text, by.sign(text)};
    }
    SignedText note(const SigningKey& by, Seconds expires) const {
        return note(by, freshness_for(bytes, listed, expires));
    }
};

TEST_F(AcceptRelease, EachWayOfSigningAndRenewingGivesItsOutcome) {
    const Seconds now = at(2026, 10, 9);
    Freshness other_bytes = freshness_for(bytes, listed, at(2026, 10, 10));
    other_bytes.release = sha256_hex(bytes + " ");
    Freshness other_serial = freshness_for(bytes, listed, at(2026, 10, 10));
    other_serial.serial = 43;
    SignedText spoiled = note(online_key, at(2026, 10, 10));
    spoiled.bytes.replace(spoiled.bytes.find("2026-10-10"), 10, "2026-10-15");

    struct Case {
        const char* what;
        std::string manifest_signature;
        std::optional<SignedText> freshness;
        Seconds when;
        std::optional<Reason> refused; // nothing: accepted
        Seconds current_until;
    };
    const Case cases[] = {
        {"list by the release key, renewed by the online key", release_key.sign(bytes),
         note(online_key, at(2026, 10, 10)), now, std::nullopt, at(2026, 10, 10)},
        {"renewed by a built-in release key", release_key.sign(bytes),
         note(release_key, at(2026, 10, 11)), now, std::nullopt, at(2026, 10, 11)},
        {"a renewal never outlasts the list's own expiry", release_key.sign(bytes),
         note(online_key, at(2027, 1, 1)), now, std::nullopt, at(2026, 10, 16, 12)},
        {"list signed only by the online key",
         online_key.sign(bytes),
         note(online_key, at(2026, 10, 10)),
         now,
         Reason::wrong_key,
         {}},
        {"renewed by a key the list does not name",
         release_key.sign(bytes),
         note(stranger, at(2026, 10, 10)),
         now,
         Reason::wrong_key,
         {}},
        {"renewal changed after signing",
         release_key.sign(bytes),
         spoiled,
         now,
         Reason::wrong_key,
         {}},
        {"no renewal published",
         release_key.sign(bytes),
         std::nullopt,
         now,
         Reason::no_signature,
         {}},
        {"renewal ran out, the list is still valid (frozen)",
         release_key.sign(bytes),
         note(online_key, at(2026, 10, 8)),
         now,
         Reason::expired,
         {}},
        {"renewal for other list bytes",
         release_key.sign(bytes),
         note(online_key, other_bytes),
         now,
         Reason::other_release,
         {}},
        {"renewal for another serial",
         release_key.sign(bytes),
         note(online_key, other_serial),
         now,
         Reason::other_release,
         {}},
        {"renewed past the list's expiry, checked after it",
         release_key.sign(bytes),
         note(online_key, at(2027, 1, 1)),
         at(2026, 10, 17),
         Reason::expired,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const Manifest manifest =
                accept_signed_manifest(bytes, c.manifest_signature, built_in, 42);
            const Seconds until = accept_freshness(manifest, bytes, c.freshness, built_in, c.when);
            EXPECT_FALSE(c.refused) << "accepted";
            EXPECT_EQ(until, c.current_until);
        } catch (const ReleaseError& error) {
            ASSERT_TRUE(c.refused) << error.what();
            EXPECT_EQ(error.reason(), *c.refused) << error.what();
        }
    }
}

TEST_F(AcceptRelease, AListNamingNoFreshnessKeysStandsAloneAsBefore) {
    const std::string plain = manifest_bytes(sample_manifest());
    const Manifest manifest =
        accept_manifest(plain, release_key.sign(plain), built_in, at(2026, 10, 9), 0);
    EXPECT_EQ(manifest, sample_manifest());
    EXPECT_EQ(accept_freshness(manifest, plain, note(stranger, at(2026, 10, 10)), built_in,
                               at(2026, 10, 12)),
              at(2026, 10, 16, 12))
        << "a stray note neither shortens nor lengthens a release that names no online key";
    try {
        accept_manifest(bytes, release_key.sign(bytes), built_in, at(2026, 10, 9), 0);
        ADD_FAILURE() << "a list that needs renewal accepted without one";
    } catch (const ReleaseError& error) {
        EXPECT_EQ(error.reason(), Reason::no_signature);
        EXPECT_STREQ(error.what(), "the server publishes no freshness note for its release");
    }
}

TEST_F(AcceptRelease, ACachedNoteMatchesOnlyItsOwnListWhateverItsAge) {
    const SignedText old_note = note(online_key, at(2026, 10, 3));
    EXPECT_TRUE(freshness_matches(listed, bytes, old_note, built_in));
    EXPECT_FALSE(freshness_matches(listed, bytes, note(stranger, at(2026, 10, 3)), built_in));
    Manifest next = listed;
    next.serial = 43;
    EXPECT_FALSE(freshness_matches(next, manifest_bytes(next), old_note, built_in));
}

TEST(CheckDocument, OnlyTheSignedBytesPass) {
    const Manifest manifest = sample_manifest();
    EXPECT_NO_THROW(check_document(manifest, "launcher.json", "abc"));
    for (const char* other : {"abd", "abcd", "ab", ""}) {
        try {
            check_document(manifest, "launcher.json", other);
            ADD_FAILURE() << other;
        } catch (const ReleaseError& error) {
            EXPECT_EQ(error.reason(), ReleaseError::Reason::file_differs);
            EXPECT_STREQ(error.what(), "launcher.json differs from the signed release");
        }
    }
    try {
        check_document(manifest, "md5.txt", "abc");
        ADD_FAILURE() << "not listed, yet accepted";
    } catch (const ReleaseError& error) {
        EXPECT_EQ(error.reason(), ReleaseError::Reason::not_listed);
        EXPECT_STREQ(error.what(), "md5.txt is not part of the signed release");
    }
}

} // namespace
} // namespace brenmoor::release
