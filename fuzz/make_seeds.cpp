// brenmoor-fuzz-seeds OUTPUT_FOLDER: writes the seed corpus of every fuzz
// target, one folder per target, from the inputs the tests use: md5.txt lines
// of the hashing tests, the built-in configuration, the address cases, the
// entry names and archive layouts of the extraction tests (built with the
// tests' own ZIP builder), pictures from the tests' picture helpers and
// signed release documents as the publisher writes them.
#include "shared/chunks/chunks.h"
#include "shared/defaults.h"
#include "shared/documents.h"
#include "shared/release/release.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace brenmoor;
namespace fs = std::filesystem;
using testing::ZipBuilder;

// Writes each seed into a folder named after its fuzz target; one counter runs across all targets,
// so each file name seed-N is unique over the whole run.
class Seeds {
public:
    explicit Seeds(fs::path folder) : _folder(std::move(folder)) {}

    void add(const std::string& target, const std::string& bytes) {
        testing::write_file(_folder / target / ("seed-" + std::to_string(++_count)), bytes);
    }

    // Archives always go to the extract target's folder, which is created here before the builder
    // writes into it.
    void add_zip(const ZipBuilder& builder) {
        fs::create_directories(_folder / "extract");
        builder.write(_folder / "extract" / ("seed-" + std::to_string(++_count)));
    }

private:
    fs::path _folder;
    int _count = 0;
};

// Encodes through an in-memory buffer; picture_seeds skips the result when it comes back empty.
std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// md5.txt cases: comments and blank lines, CRLF and bare CR endings, space and pipe columns, a
// name with a space, sizes with units, signs, fractions or too many digits, a lone pipe and a name
// listed twice.
void md5_seeds(Seeds& seeds) {
    for (const char* text : {
             "# a\n\n   \n# b\r\n",
             "Patch-J.zip  0123ABCD  1048576\n",
             "  Patch-J.zip | D41D8CD98F00B204E9800998ECF8427E | 1048576  ",
             "Big Patch.zip | abc | 12",
             "a.zip abc 12kb\nb.zip abc -5\nc.zip abc 1.5",
             "a.zip abc 99999999999999999999999",
             "a.zip|",
             "a.zip 1\rb.zip 2\r\nc.zip 3\nd.zip 4",
             "a.zip old 1\nb.zip bb\na.zip NEW 2\n",
         }) {
        seeds.add("md5_txt", text);
    }
}

// The built-in document, two documents joined by a NUL byte as fuzz_launcher_config cuts them,
// nesting, then non-object and unfinished texts.
void document_seeds(Seeds& seeds) {
    seeds.add("launcher_config", documents::format_json(defaults::default_launcher_config()));
    seeds.add("launcher_config", std::string(R"({"links":{"store":"https://shop.example/"}})") +
                                     '\0' + R"({"links":{"store":null},"files":[]})");
    seeds.add("launcher_config", R"({"realmCheck":{"interval":3},"news":null,"x":[[[1]]]})");
    for (const char* text : {"null", "[]", "0", "\"\"", "{\"files\": "}) {
        seeds.add("launcher_config", text);
    }
}

// The first line is the file name and "m " lines are mirrors. The cases are absolute and parent
// paths, a port, credentials, non-ASCII host bytes, a broken percent escape, a space, a query, a
// fragment and a full address as the file name.
void url_seeds(Seeds& seeds) {
    seeds.add("urls", "Patch-J.zip\nhttp://own/Patch-J.zip\nm http://m1/dl\nm  http://m2/dl/ ");
    seeds.add("urls", "/files/Patch-J.zip\nm http://m1/dl/x\nm https://m2:8443/other/");
    seeds.add("urls", "../up/Patch-J.zip\nm http://m/a/b");
    seeds.add("urls", "Big Patch.zip\nhttp://user:pw@h\xC3\xA9st:99/a%zz b?q#f\nm http://m/dl");
    seeds.add("urls", "https://cdn.example/Patch-J.zip\nm http://m1/dl");
}

// One name per line, as fuzz_archive_names reads them: archive litter, escapes, roots, drives,
// device names, a trailing space or dot, a stream colon and backslash separators.
void name_seeds(Seeds& seeds) {
    seeds.add("archive_names", "Patch-J/Patch-J.MPQ\nPatch-J/readme.txt");
    seeds.add("archive_names", "__MACOSX/._Foo.toc\nFoo/.DS_Store\nFoo/Thumbs.db\nFoo/Foo.toc");
    seeds.add("archive_names", "../evil.txt\n/etc/passwd\nC:/x\nCON.txt\naux .lua\nx:stream\nend.");
    seeds.add("archive_names", "Pack/Interface/AddOns/Foo/Foo.toc\nData\\enUS\\x.MPQ\nGame Root");
}

// Dates in several forms, including an impossible day, and non-ASCII bytes. Picture addresses have
// spaces, a query, an empty file name or a trailing "..", which news_cache_name must not turn into
// a dot name.
void news_seeds(Seeds& seeds) {
    for (const char* text :
         {"2026-09-21", "21/09/2026", "2026-09-21T10:00:00Z", "2026-02-30", "Autumn 2026",
          "\xC3\xA9t\xC3\xA9 2026", "http://a.test/pics/Hall of Heroes (1).png?v=2",
          "http://a.test/", "http://a.test/x/.."}) {
        seeds.add("news", text);
    }
}

// One top folder, loose files, several tops beside an explicit directory entry, a nested pack with
// litter, a game root, an escaping name, a non-ASCII name written with Names::unflagged, and a
// megabyte of zeros.
void archive_seeds(Seeds& seeds) {
    seeds.add_zip(ZipBuilder()
                      .file("Patch-J/Patch-J.MPQ", "mpq")
                      .file("Patch-J/readme.txt", "read me", ZipBuilder::Method::stored));
    seeds.add_zip(ZipBuilder().file("Foo.toc", "## Title: Foo").file("Foo.lua", "print(1)"));
    seeds.add_zip(ZipBuilder()
                      .directory("Foo")
                      .file("Foo/Foo.toc", "toc")
                      .file("Bar/Bar.toc", "toc")
                      .file("readme.txt", "r"));
    seeds.add_zip(ZipBuilder()
                      .file("Pack/Interface/AddOns/Foo/Foo.toc", "toc")
                      .file("__MACOSX/Pack/._Foo.toc", "junk"));
    seeds.add_zip(ZipBuilder().file("bin/Wow.exe", "MZ").file("Data/patch.MPQ", "mpq"));
    seeds.add_zip(ZipBuilder().file("../evil.txt", "escape").file("ok.txt", "ok"));
    seeds.add_zip(ZipBuilder().file("caf\x82.txt", "cp437", ZipBuilder::Method::stored,
                                    ZipBuilder::Names::unflagged));
    // Much inflation from little: the shape of a zip bomb, kept small.
    seeds.add_zip(ZipBuilder().file("zeros.MPQ", std::string(1 << 20, '\0')));
}

// Adds a PNG declaring 30000 by 30000 pixels. A small PNG is decoded once and written again in
// other formats; fuzz_picture requires that only PNG or JPEG bytes decode.
void picture_seeds(Seeds& seeds) {
    seeds.add("picture", testing::png_bytes(48, 27));
    seeds.add("picture", testing::png_bytes(1, 40));
    seeds.add("picture", testing::png_declaring(30000, 30000));
    const QImage image = QImage::fromData(QByteArray::fromStdString(testing::png_bytes(20, 12)));
    for (const char* format : {"BMP", "JPG", "GIF", "PPM", "XPM"}) {
        const std::string bytes = encoded(image, format);
        if (!bytes.empty()) {
            seeds.add("picture", bytes);
        }
    }
}

// The same manifest is written without and then with a freshness key. The keyed form is joined by
// a NUL byte to a note made for it, the split fuzz_release reads.
void release_seeds(Seeds& seeds) {
    release::Manifest manifest;
    manifest.serial = 1790000000;
    manifest.published = release::parse_utc_time("2026-10-02T12:00:00Z");
    manifest.expires = release::parse_utc_time("2026-10-16T12:00:00Z");
    manifest.files = {{"launcher.json", release::describe_bytes("{}\n")},
                      {"Patch-B.zip", release::describe_bytes("PK")}};
    const std::string plain = release::manifest_bytes(manifest);
    manifest.freshness_keys = {
        release::PublicKey::from_base64("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=")};
    const std::string named = release::manifest_bytes(manifest);
    const std::string note = release::freshness_bytes(
        release::freshness_for(named, manifest, release::parse_utc_time("2026-10-04T12:00:00Z")));
    seeds.add("release", plain);
    seeds.add("release", named + std::string(1, '\0') + note);
    seeds.add("release", "{\"format\":1,\"serial\":2,\"published\":\"2026-10-02T12:00:00Z\","
                         "\"expires\":\"2026-10-02T12:00:00Z\",\"freshnessKeys\":[\"\"],"
                         "\"files\":{}}");
}

void chunk_index_seeds(Seeds& seeds) {
    // Filled with a multiplicative pattern rather than zeros, so the bytes vary along the file.
    std::string file(300000, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    std::vector<chunks::ChunkRef> pieces;
    chunks::ChunkStream stream([&](std::span<const unsigned char> piece) {
        chunks::ChunkRef chunk = chunks::describe_chunk(piece);
        // Fakes a stored size of about half: a 4096-byte chunk is stored as 2049.
        chunk.stored_size = chunk.size / 2 + 1;
        pieces.push_back(chunk);
    });
    stream.write({reinterpret_cast<const unsigned char*>(file.data()), file.size()});
    stream.finish();
    chunks::ChunkIndex index;
    // A folder entry of size zero carrying the digest of no bytes.
    index.entries.push_back({"Data/", 0, chunks::digest_of(""), {}, {}});
    index.entries.push_back(
        chunks::make_entry("Data/small.txt", chunks::digest_of("abc"), {pieces.data(), 2}, {}));
    std::vector<std::string> lists;
    // The callback records each list text for the seeds below and returns half its length.
    index.entries.push_back(chunks::make_entry(
        "Data/patch-B.MPQ", chunks::digest_of(file), pieces, [&](std::string_view list) {
            lists.emplace_back(list);
            return static_cast<std::uint32_t>(list.size() / 2);
        }));
    // Index and lists are separate seeds of one target, since fuzz_chunk_index reads its input
    // both as an index and as a list.
    seeds.add("chunk_index", chunks::index_bytes(index));
    for (const std::string& list : lists) {
        seeds.add("chunk_index", list);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Created before the argument check, since the picture seeds go through QImage.
    QGuiApplication app(argc, argv); // image plugins and QImage need it
    if (argc != 2) {
        std::fputs("usage: brenmoor-fuzz-seeds OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    Seeds seeds(argv[1]);
    md5_seeds(seeds);
    document_seeds(seeds);
    url_seeds(seeds);
    name_seeds(seeds);
    news_seeds(seeds);
    archive_seeds(seeds);
    picture_seeds(seeds);
    release_seeds(seeds);
    chunk_index_seeds(seeds);
    return 0;
}
