/*
 * Finds each piece of the launcher's artwork by name, first as a regular file under assets/ in the
 * resource folders, then as the compiled-in Qt resource. It also builds the error-stream notice
 * for pieces found nowhere. artwork_image and artwork_theme read through artwork_path.
 * missing_artwork_notice runs the same lookup over LAUNCHER_ARTWORK with the folder list it then
 * reports.
 */
#include "shared/ui/artwork.h"

#include "shared/paths.h"
#include "shared/platform/encoding.h"

#include <QFile>

namespace brenmoor::ui {
namespace {

// Where qt_add_resources puts the compiled-in copy (see shared/ui/CMakeLists.txt).
QString embedded_path(std::string_view name) {
    // Joined as text with '/', not through std::filesystem, since a ":/" resource path is no file
    // system path.
    return QStringLiteral(":/brenmoor/assets/") + QString::fromUtf8(name.data(), name.size());
}

} // namespace

QString artwork_path_among(const std::vector<std::filesystem::path>& folders,
                           std::string_view name) {
    const std::filesystem::path file = paths::locate_resource(
        folders, std::filesystem::path("assets") / platform::path_from_utf8(name));
    std::error_code error;
    // The error_code overload does not throw; a failure or anything other than a regular file
    // counts as absent, and the embedded copy is tried next.
    if (std::filesystem::is_regular_file(file, error)) {
        return QString::fromStdString(platform::path_to_utf8(file));
    }
    if (const QString embedded = embedded_path(name); QFile::exists(embedded)) {
        return embedded;
    }
    return {};
}

QString artwork_path(std::string_view name) {
    return artwork_path_among(paths::resource_folders(), name);
}

QImage artwork_image(std::string_view name) {
    const QString path = artwork_path(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

Theme artwork_theme() {
    QFile file(artwork_path("theme.json"));
    // An empty name means the piece is nowhere; that or a failed open falls back to the built-in
    // theme without parsing anything.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return builtin_theme();
    }
    const QByteArray text = file.readAll();
    return theme_from_text(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

bool artwork_embedded() {
    // Only the first piece, theme.json, is checked, and its presence is taken for the whole
    // compiled-in set.
    return QFile::exists(embedded_path(LAUNCHER_ARTWORK.front()));
}

std::vector<std::string> missing_artwork_among(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::string> missing;
    for (const std::string_view name : LAUNCHER_ARTWORK) {
        if (artwork_path_among(folders, name).isEmpty()) {
            missing.emplace_back(name);
        }
    }
    return missing;
}

std::string missing_artwork_text(const std::vector<std::string>& missing,
                                 const std::vector<std::filesystem::path>& searched,
                                 bool embedded) {
    std::string text = "artwork not found: ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        text += (i == 0 ? "" : ", ") + missing[i];
    }
    text += " (looked in ";
    for (std::size_t i = 0; i < searched.size(); ++i) {
        text += (i == 0 ? "" : ", ") + platform::path_to_utf8(searched[i] / "assets");
    }
    // Example: missing {"logo.png"}, one folder "/opt/b", embedded false gives "artwork not found:
    // logo.png (looked in /opt/b/assets; this build has none built in); starting without it".
    text += embedded ? ")" : "; this build has none built in)";
    return text + "; starting without it";
}

std::string missing_artwork_notice() {
    const std::vector<std::filesystem::path> folders = paths::resource_folders();
    const std::vector<std::string> missing = missing_artwork_among(folders);
    if (missing.empty()) {
        return "";
    }
    return missing_artwork_text(missing, folders, artwork_embedded());
}

} // namespace brenmoor::ui
