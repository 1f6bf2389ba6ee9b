#include "shared/ui/assets.h"

#include "shared/paths.h"
#include "shared/platform/encoding.h"

#include <QFile>
#include <QString>

namespace brenmoor::ui {
namespace {

QString qt_name(const std::filesystem::path& path) {
    return QString::fromStdString(platform::path_to_utf8(path));
}

} // namespace

std::filesystem::path asset_path(std::string_view name) {
    const auto on_disk = paths::resource_path("assets", name);
    std::error_code error;
    if (std::filesystem::exists(on_disk, error)) {
        return on_disk;
    }
    // Built from text with '/' on every platform: a Qt resource name is not
    // a file system path, and std::filesystem must not add '\\' to it.
    const std::string embedded = ":/assets/" + std::string(name);
    if (QFile::exists(QString::fromStdString(embedded))) {
        return platform::path_from_utf8(embedded);
    }
    return on_disk;
}

bool asset_exists(std::string_view name) {
    return QFile::exists(qt_name(asset_path(name)));
}

Theme load_asset_theme() {
    QFile file(qt_name(asset_path("theme.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        return builtin_theme();
    }
    const QByteArray bytes = file.readAll();
    const auto document =
        documents::Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    return theme_from_document(document.is_discarded() ? documents::Json::object() : document);
}

} // namespace brenmoor::ui
