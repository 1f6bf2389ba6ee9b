#include "server/public_folder_server.h"
#include "shared/platform/encoding.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brenmoor::publish_tool {
namespace {

using testing::TempDir;
using testing::write_file;

constexpr const char* TWENTY_BYTES = "0123456789abcdefghij";
constexpr const char* SECRET = "outside the public folder";

class PublicFolderServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(site / "launcher.json", "{}");
        write_file(site / "md5.txt", "# list\n");
        write_file(site / "Patch-J.zip", TWENTY_BYTES);
        write_file(site / "launcher" / "logo.png", "png");
        write_file(site / "news" / "index.html", "<p>news</p>");
        write_file(site / "empty.bin", "");
        write_file(temp / "secret.txt", SECRET);
        server = std::make_unique<PublicFolderServer>(site, [this](const std::string& line) {
            const std::lock_guard lock(log_mutex);
            log.push_back(line);
            log_changed.notify_all();
        });
        port = server->start("127.0.0.1", 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_url_encode(false); // send hostile paths exactly as written
    }

    void TearDown() override { server->stop(); }

    // The server writes its log line after the response has gone out, so a
    // client may hold the answer before the line exists: wait for it.
    bool logged(const std::string& line) {
        std::unique_lock lock(log_mutex);
        return log_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::find(log.begin(), log.end(), line) != log.end();
        });
    }

    TempDir temp;
    std::filesystem::path site = temp / "public";
    std::unique_ptr<PublicFolderServer> server;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
    std::mutex log_mutex;
    std::condition_variable log_changed;
    std::vector<std::string> log;
};

TEST_F(PublicFolderServerTest, ServesFilesWithLengthAndType) {
    struct Row {
        const char* path;
        const char* body;
        const char* type;
    };
    const Row rows[] = {
        {"/launcher.json", "{}", "application/json; charset=utf-8"},
        {"/md5.txt", "# list\n", "text/plain; charset=utf-8"},
        {"/Patch-J.zip", TWENTY_BYTES, "application/zip"},
        {"/launcher/logo.png", "png", "image/png"},
        {"/news/", "<p>news</p>", "text/html; charset=utf-8"},
        {"/news", "<p>news</p>", "text/html; charset=utf-8"},
        {"/empty.bin", "", "application/octet-stream"},
        {"/md5.txt?cache=1", "# list\n", "text/plain; charset=utf-8"},
    };
    for (const Row& row : rows) {
        const auto response = client->Get(row.path);
        ASSERT_TRUE(response) << row.path;
        EXPECT_EQ(response->status, 200) << row.path;
        EXPECT_EQ(response->body, row.body) << row.path;
        EXPECT_EQ(response->get_header_value("Content-Type"), row.type) << row.path;
        EXPECT_EQ(response->get_header_value("Content-Length"), std::to_string(strlen(row.body)))
            << row.path;
    }
    EXPECT_TRUE(logged("127.0.0.1 GET /launcher.json 200"));
}

TEST_F(PublicFolderServerTest, HeadSendsTheHeadersOnly) {
    const auto response = client->Head("/Patch-J.zip");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->get_header_value("Content-Length"), "20");
    EXPECT_EQ(response->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_EQ(response->body, "");
}

TEST_F(PublicFolderServerTest, AnswersByteRanges) {
    struct Row {
        const char* range;
        int status;
        const char* body;
        const char* content_range;
    };
    const Row rows[] = {
        {"bytes=2-5", 206, "2345", "bytes 2-5/20"},
        {"bytes=15-", 206, "fghij", "bytes 15-19/20"},
        {"bytes=-3", 206, "hij", "bytes 17-19/20"},
        {"bytes=-50", 206, TWENTY_BYTES, "bytes 0-19/20"},
        {"bytes=15-100", 206, "fghij", "bytes 15-19/20"}, // clamped to the file
        {"bytes=20-", 416, "", "bytes */20"},
        {"bytes=30-40", 416, "", "bytes */20"},
        {"bytes=0-1,4-5", 200, TWENTY_BYTES, ""}, // several ranges: the whole file
    };
    for (const Row& row : rows) {
        const auto response = client->Get("/Patch-J.zip", {{"Range", row.range}});
        ASSERT_TRUE(response) << row.range;
        EXPECT_EQ(response->status, row.status) << row.range;
        EXPECT_EQ(response->body, row.body) << row.range;
        EXPECT_EQ(response->get_header_value("Content-Range"), row.content_range) << row.range;
        EXPECT_EQ(response->get_header_value("Content-Length"), std::to_string(strlen(row.body)))
            << row.range;
    }
}

TEST_F(PublicFolderServerTest, NothingOutsideTheFolderNorAnyListing) {
    std::filesystem::create_symlink(temp / "secret.txt", site / "escape.txt");
    std::filesystem::create_directory_symlink(temp.path(), site / "escape-dir");
    std::filesystem::create_symlink(site / "md5.txt", site / "inside-link.txt");
    const std::string absolute = platform::path_to_utf8(temp / "secret.txt");

    const char* refused[] = {
        "/../secret.txt",       "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt", "/launcher/..%2F..%2Fsecret.txt",
        "/./md5.txt",           "/..\\secret.txt",
        "/escape.txt",          "/escape-dir/secret.txt",
        "/md5.txt%00.png",      "/",
        "/launcher/",           "/missing.zip",
        "launcher.json",
    };
    for (const char* path : refused) {
        const auto response = client->Get(path);
        ASSERT_TRUE(response) << path;
        EXPECT_NE(response->status, 200) << path;
        EXPECT_EQ(response->body.find(SECRET), std::string::npos) << path;
        EXPECT_EQ(response->body.find("# list"), std::string::npos) << path;
    }
    for (const std::string& path : {"/" + absolute, "//" + absolute}) {
        const auto response = client->Get(path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 404) << path;
    }

    const auto inside = client->Get("/inside-link.txt");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->status, 200) << "links that stay inside the folder are followed";
    EXPECT_EQ(inside->body, "# list\n");
}

// Dot-files and folders, the temporary files of an atomic replace in any
// folder, and links that lead to either answer 404, as the nginx example
// has them; names that only resemble them are served.
TEST_F(PublicFolderServerTest, HidesDotFilesAndTemporaryFiles) {
    write_file(site / ".env", "secret=1");
    write_file(site / ".git" / "config", "[core]");
    write_file(site / "launcher" / ".htpasswd", "admin:x");
    write_file(site / "md5.txt.tmp-1234-0", "# half");
    write_file(site / "launcher" / "launcher.json.tmp-77-12", "{");
    write_file(site / "old.tmp-1-2" / "Patch-A.zip", "zip");
    write_file(site / "launcher" / "logo.png.part-5678-1", "png");
    write_file(site / "notes.tmp-draft.txt", "draft");
    write_file(site / "Patch.tmp-12.zip", "zip");
    write_file(site / "Patch-J.zip.part", "zip");
    write_file(site / "a.b", "dotted");
    std::filesystem::create_symlink(site / ".env", site / "env.txt");

    struct Row {
        const char* path;
        int status;
    };
    const Row rows[] = {
        {"/.env", 404},
        {"/.git/config", 404},
        {"/.git/", 404},
        {"/launcher/.htpasswd", 404},
        {"/%2Eenv", 404},
        {"/md5.txt.tmp-1234-0", 404},
        {"/launcher/launcher.json.tmp-77-12", 404},
        {"/old.tmp-1-2/Patch-A.zip", 404},
        {"/launcher/logo.png.part-5678-1", 404},
        {"/env.txt", 404},
        {"/notes.tmp-draft.txt", 200},
        {"/Patch.tmp-12.zip", 200},
        {"/Patch-J.zip.part", 200},
        {"/a.b", 200},
    };
    for (const Row& row : rows) {
        const auto response = client->Get(row.path);
        ASSERT_TRUE(response) << row.path;
        EXPECT_EQ(response->status, row.status) << row.path;
    }
}

TEST_F(PublicFolderServerTest, RefusesMethodsThatChangeThings) {
    const auto response = client->Post("/md5.txt", "x", "text/plain");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 405);
    EXPECT_EQ(response->get_header_value("Allow"), "GET, HEAD");
}

// The refusal comes as soon as the headers are in: a client announcing a
// gigabyte has sent little more than its headers when the answer arrives
// and the connection closes.
TEST_F(PublicFolderServerTest, RefusesAGigabytePostWithoutReadingIt) {
    constexpr std::size_t GIGABYTE = std::size_t{1} << 30;
    std::atomic<std::size_t> offered{0};
    const std::string piece(64 * 1024, 'x');
    const auto result = client->Post(
        "/md5.txt", GIGABYTE,
        [&](std::size_t, std::size_t, httplib::DataSink& sink) {
            offered += piece.size();
            return sink.write(piece.data(), piece.size());
        },
        "application/octet-stream");
    EXPECT_LT(offered.load(), std::size_t{64} << 20);
    if (result) {
        EXPECT_EQ(result->status, 405);
    }
    // Still serving.
    const auto after = httplib::Client("127.0.0.1", port).Get("/md5.txt");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST_F(PublicFolderServerTest, ControlCharactersInLoggedPathsAreEscaped) {
    const auto response = client->Get("/a%0Ab%0D%1B[31m%7F.txt");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_TRUE(logged("127.0.0.1 GET /a\\x0Ab\\x0D\\x1B[31m\\x7F.txt 404"));
}

#ifndef _WIN32
// A raw client on loopback: it connects from `source` (any address of
// 127.0.0.0/8, which Linux routes to the loopback device as a whole) and
// sends only what the test tells it to.
class SilentClient {
public:
    explicit SilentClient(int port, const char* source = "127.0.0.1")
        : _socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &local.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::bind(_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                    ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentClient() { ::close(_socket); }
    SilentClient(const SilentClient&) = delete;
    SilentClient& operator=(const SilentClient&) = delete;

    // Whether the server closes the connection within `limit`.
    bool dropped_within(std::chrono::milliseconds limit) const {
        pollfd watch{_socket, POLLIN, 0};
        char byte = 0;
        return ::poll(&watch, 1, static_cast<int>(limit.count())) == 1 &&
               ::recv(_socket, &byte, 1, 0) <= 0;
    }

    // Sends `text` one byte every `pause` until all is sent, or the server
    // answers or closes; whether the server cut it short that way.
    bool trickle(std::string_view text, std::chrono::milliseconds pause) const {
        for (const char byte : text) {
            pollfd watch{_socket, POLLIN, 0};
            if (::poll(&watch, 1, static_cast<int>(pause.count())) != 0 ||
                ::send(_socket, &byte, 1, MSG_NOSIGNAL) != 1) {
                return true;
            }
        }
        return false;
    }

    bool connected = false;

private:
    int _socket;
};

// Header bytes enough to trickle for longer than any test waits: a request
// line and one header that never ends.
const std::string ENDLESS_HEADERS = "GET /md5.txt HTTP/1.1\r\nX-Pad: " + std::string(200, 'a');

// A client that sends a header byte every 100 ms never trips the wait for
// the next bytes, but runs out at the deadline for the whole request.
TEST(PublicFolderServer, AClientTricklingItsHeadersIsDroppedAtTheDeadline) {
    TempDir temp;
    write_file(temp / "md5.txt", "# list\n");
    PublicFolderServer server(temp.path(), {},
                              ServerLimits{.read_timeout = std::chrono::milliseconds(5000),
                                           .request_deadline = std::chrono::milliseconds(1000)});
    const int port = server.start("127.0.0.1", 0);
    const SilentClient trickler(port);
    ASSERT_TRUE(trickler.connected);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(trickler.trickle(ENDLESS_HEADERS, std::chrono::milliseconds(100)));
    // The whole text would take 20 seconds; the server ends it after one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    server.stop();
}

// 64 clients trickling header bytes from one address take no more than
// their share of the workers; the rest of them are turned away at once, and
// a request from another address is answered as if they were not there.
TEST(PublicFolderServer, TricklingClientsCannotStarveOthers) {
    TempDir temp;
    write_file(temp / "md5.txt", "# list\n");
    PublicFolderServer server(temp.path());
    const int port = server.start("127.0.0.1", 0);

    constexpr int TRICKLERS = 64;
    std::atomic<int> dialled{0};
    std::atomic<int> unconnected{0};
    std::atomic<int> turned_away{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < TRICKLERS; ++i) {
        threads.emplace_back([&] {
            const SilentClient trickler(port, "127.0.0.2");
            unconnected += trickler.connected ? 0 : 1;
            ++dialled;
            // 60 bytes: six seconds at most, then the client gives up. The
            // ones turned away are answered 503 and closed at once (the 503
            // itself may be lost to the reset when a byte was already sent).
            if (trickler.connected &&
                trickler.trickle(std::string_view(ENDLESS_HEADERS).substr(0, 60),
                                 std::chrono::milliseconds(100))) {
                ++turned_away;
            }
        });
    }
    // The honest request comes once every trickler is connected, which
    // takes a moment only while the server turns the surplus away.
    const auto dial_limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (dialled < TRICKLERS && std::chrono::steady_clock::now() < dial_limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(5));
    const auto started = std::chrono::steady_clock::now();
    const auto response = client.Get("/md5.txt");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(response); // no early return: the tricklers are joined below
    if (response) {
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->body, "# list\n");
    }

    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(unconnected, 0);
    EXPECT_GE(turned_away, TRICKLERS - static_cast<int>(ServerLimits{}.max_per_client));
    server.stop();
}

// Clients that connect and stay silent hold a worker only until the read
// time-out; with every worker held, a further client waits its turn and
// is then served.
TEST(PublicFolderServer, SilentClientsAreDroppedAndCannotTieItUp) {
    TempDir temp;
    write_file(temp / "md5.txt", "# list\n");
    PublicFolderServer server(temp.path(), {},
                              ServerLimits{.read_timeout = std::chrono::milliseconds(1000),
                                           .write_timeout = std::chrono::milliseconds(1000),
                                           .max_connections = 2});
    const int port = server.start("127.0.0.1", 0);
    {
        // httplib's own wait would be five seconds; ours is the one set.
        const SilentClient alone(port);
        ASSERT_TRUE(alone.connected);
        EXPECT_TRUE(alone.dropped_within(std::chrono::milliseconds(3500)));
    }
    std::vector<std::unique_ptr<SilentClient>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<SilentClient>(port));
        ASSERT_TRUE(silent.back()->connected);
    }
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(20));
    client.set_read_timeout(std::chrono::seconds(20));
    const auto response = client.Get("/md5.txt");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    server.stop();
}
#endif

TEST(PublicFolderServer, RefusesAMissingFolderAndABusyPort) {
    TempDir temp;
    EXPECT_THROW(PublicFolderServer(temp / "missing"), std::runtime_error);

    PublicFolderServer first(temp.path());
    const int port = first.start("127.0.0.1", 0);
    PublicFolderServer second(temp.path());
    EXPECT_THROW(second.start("127.0.0.1", port), std::runtime_error);
}

TEST(ResolveRequestPath, KeepsInsideTheRoot) {
    TempDir temp;
    const std::filesystem::path root = std::filesystem::canonical(temp.path());
    write_file(root / "a" / "b.txt", "b");
    EXPECT_EQ(resolve_request_path(root, "/a/b.txt"), root / "a" / "b.txt");
    EXPECT_EQ(resolve_request_path(root, "//a///b.txt"), root / "a" / "b.txt");
    EXPECT_EQ(resolve_request_path(root, "/a/../a/b.txt"), std::nullopt);
    EXPECT_EQ(resolve_request_path(root, "a/b.txt"), std::nullopt);
    EXPECT_EQ(resolve_request_path(root, ""), std::nullopt);
    EXPECT_EQ(resolve_request_path(root, std::string_view("/a/b.txt\0", 9)), std::nullopt);
}

TEST(ContentTypeFor, ByExtensionIgnoringCase) {
    EXPECT_EQ(content_type_for("x/LAUNCHER.JSON"), "application/json; charset=utf-8");
    EXPECT_EQ(content_type_for("Brenmoor-Vantor.exe"),
              "application/vnd.microsoft.portable-executable");
    EXPECT_EQ(content_type_for("favicon.ico"), "image/x-icon");
    EXPECT_EQ(content_type_for("Patch-J.MPQ"), "application/octet-stream");
    EXPECT_EQ(content_type_for("no-extension"), "application/octet-stream");
}

} // namespace
} // namespace brenmoor::publish_tool
