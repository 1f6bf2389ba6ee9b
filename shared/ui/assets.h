#pragma once

#include "shared/ui/theme.h"

#include <filesystem>
#include <string_view>

// The launcher's own artwork and theme (logo.png, banner.png, icon.png,
// icon.ico, theme.json). A build finds them in its resource folder
// (paths::resource_path("assets", ...)); a self-contained build such as the
// static Windows executable also carries a copy as Qt resources under
// ":/assets/", used when the folder has none.
namespace brenmoor::ui {

// Where to read the asset `name`: the file in the resource folder when it
// exists, else ":/assets/<name>" when the executable carries it, else the
// (missing) file in the resource folder, so loaders fail as before. Qt's
// QImage, QIcon and QFile open either form; std::filesystem only the first.
std::filesystem::path asset_path(std::string_view name);

// Whether asset_path(name) names something that can be opened.
bool asset_exists(std::string_view name);

// theme.json from asset_path over builtin_theme(). Never throws.
Theme load_asset_theme();

} // namespace brenmoor::ui
