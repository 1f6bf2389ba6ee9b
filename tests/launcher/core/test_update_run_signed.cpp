// The update run of a launcher with trusted keys: an archive is installed
// only when it is, to the byte, the one the verified release signed. The
// forgeries below carry the MD5 the hash list publishes for them (as a
// made-to-order MD5 collision would), so the signed size and SHA-256 are all
// that stand in their way.
#include "shared/release/release.h"
#include "tests/launcher/core/update_run_fixture.h"

namespace brenmoor::launcher {
namespace {

using namespace update_run_test;
using testing::HttpServer;
using testing::Reply;

class SignedUpdateRunTest : public UpdateRunTest {
protected:
    // Publishes patch-A.zip holding `content` as the only archive, and signs
    // it unless `listed` is false. Returns the archive's bytes.
    std::string publish_patch(const std::string& content, bool listed = true) {
        hashes.clear();
        publish("patch-A.zip", {{"patch-A.MPQ", content}});
        manifest.files.clear();
        if (listed) {
            manifest.files.push_back(
                {"patch-A.zip", release::describe_file(public_dir / "patch-A.zip")});
        }
        return testing::read_file(public_dir / "patch-A.zip");
    }

    // The published hash list gives the MD5 of `bytes`: what a forger who
    // can make MD5 collisions serves would match it.
    void publish_md5_of(const std::string& bytes) {
        hashing::Md5 md5;
        md5.update(bytes.data(), bytes.size());
        hashes.at(0).second.md5 = md5.hex_digest();
    }

    // The configuration, hash list and manifest in force together, as a
    // start that verified them leaves them.
    void configure_signed(Json files, Json extra = Json::object()) {
        configure(std::move(files), std::move(extra));
        state->set_signed_documents(*state->remote(), *state->hashes(), manifest);
    }

    void run_signed() {
        WorkerContext signed_context = context();
        signed_context.trusted_keys = {key.public_key()};
        _run_updates(signed_context);
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const PortCall& call : port->calls_of("show_error")) {
            texts.push_back(call.args.at(0));
        }
        return texts;
    }

    release::SigningKey key = release::SigningKey::generate();
    release::Manifest manifest{.serial = 1, .published = {}, .expires = {}, .files = {}};
};

TEST_F(SignedUpdateRunTest, AnArchiveThatIsNotTheSignedOneIsRefusedAndTheGameKeepsItsFiles) {
    state->_set_auto_update(true);
    realmlists_in_place();
    publish_patch("first release");
    configure_signed({entry("patch-A.zip", "Data")});
    run_signed();
    ASSERT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), "first release");
    const Json installed = stored_settings()["installed"];

    struct Row {
        const char* what;
        std::function<void(const std::string& genuine)> serve;
        bool listed;
        std::string why;
    };
    const Row rows[] = {
        {"one byte changed",
         [this](const std::string& genuine) {
             std::string forged = genuine;
             forged[genuine.size() / 2] ^= 0x01;
             server.route("/patch-A.zip", Reply::ok(forged));
             publish_md5_of(forged);
         },
         true, "SHA-256 mismatch from "},
        // No length announced, then silence: only a download that stops
        // reading at the signed size fails before the time-out.
        {"longer than signed",
         [this](const std::string& genuine) {
             const std::string longer = genuine + std::string(256 * 1024, 'x');
             server.route("/patch-A.zip", Reply::ok(longer).without_length().stall_after_bytes(
                                              genuine.size() + 128 * 1024));
             publish_md5_of(longer);
             hashes.at(0).second.size.reset(); // a hash list without sizes: only the signed one
         },
         true, "Size mismatch from "},
        {"not in the release",
         [this](const std::string& genuine) { server.route("/patch-A.zip", Reply::ok(genuine)); },
         false, "patch-A.zip is not part of the signed release"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        port = std::make_shared<FakeUiPort>();
        const std::string genuine = publish_patch("second release", row.listed);
        row.serve(genuine);
        // The built-in site first: it refuses at once, so this server's
        // refusal is the one the player is shown.
        configure_signed({entry(
            "patch-A.zip", "Data",
            {{"urls", Json::array({std::string(defaults::DEFAULT_BASE_URL) + "/patch-A.zip"})}})});
        const auto started = std::chrono::steady_clock::now();

        run_signed();

        EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "read until the time-out";
        const auto shown = errors();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].starts_with("download_failed(patch-A.zip, ")) << shown[0];
        EXPECT_NE(shown[0].find(row.why), std::string::npos) << shown[0];
        EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), "first release");
        EXPECT_EQ(stored_settings()["installed"], installed);
    }
}

TEST_F(SignedUpdateRunTest, AnOptionalArchiveTheReleaseDoesNotListIsSkipped) {
    state->_set_auto_update(true);
    realmlists_in_place();
    publish_patch("unsigned extra", false);
    configure_signed({entry("patch-A.zip", "Data", {{"optional", true}})});

    run_signed();

    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(fs::exists(root / "Data" / "patch-A.MPQ"));
    EXPECT_EQ(server.request_count("/patch-A.zip"), 0u);
    EXPECT_TRUE(ready_posted());
}

TEST_F(SignedUpdateRunTest, NothingIsInstalledWhenNoReleaseEverVerified) {
    state->_set_auto_update(true);
    realmlists_in_place();
    publish_patch("never verified");
    configure({entry("patch-A.zip", "Data")}); // no signed release in force

    run_signed();

    const auto shown = errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("no signed release from the server could be verified"),
              std::string::npos)
        << shown[0];
    EXPECT_FALSE(fs::exists(root / "Data" / "patch-A.MPQ"));
}

TEST_F(SignedUpdateRunTest, AFirstMirrorServingAForgedArchiveLosesToAGoodSecond) {
    state->_set_auto_update(true);
    realmlists_in_place();
    const std::string genuine = publish_patch("the operator's patch");
    std::string forged = genuine;
    forged[genuine.size() / 2] ^= 0x01;
    HttpServer hostile;
    hostile.route("/patch-A.zip", Reply::ok(forged));
    configure_signed({entry("patch-A.zip", "Data")},
                     {{"mirrors", Json::array({hostile.base_url(), server.base_url()})}});

    run_signed();

    EXPECT_TRUE(errors().empty());
    EXPECT_GE(hostile.request_count("/patch-A.zip"), 1u);
    EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), "the operator's patch");
    EXPECT_TRUE(ready_posted());
}

} // namespace
} // namespace brenmoor::launcher
