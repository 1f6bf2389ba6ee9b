#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names under which the signed release lists the files a site serves
// beside its documents and archives (the logo, the banner, the icons, news
// pictures): each file's path below the public folder, "/"-separated, as
// "launcher/logo.png". The publisher lists a picture under that name and the
// launcher finds it again from the picture's address, with the same rule on
// both sides. Such a name always holds a "/" or names a file at the site's
// root; an archive name is a plain file name, so the two never meet in a
// way that changes what either means.
namespace brenmoor::release {

// The pictures every publish run puts into the public folder, when it has
// a source for them, by the name the release lists them under.
inline constexpr std::string_view SIGNED_LOGO = "launcher/logo.png";
inline constexpr std::string_view SIGNED_BANNER = "launcher/banner.png";
inline constexpr std::string_view SIGNED_SITE_ICON = "favicon.ico";
inline constexpr std::string_view SIGNED_LAUNCHER_ICON = "launcher/favicon.ico";

// Whether `name` can be a site file's name: a plain relative path, no
// empty, "." or ".." segment, no backslash and no control character, so it
// never leads out of the public folder.
bool is_site_file_name(std::string_view name);

// The name of the file served at `url` below the first of `site_roots` (the
// site and its mirrors) whose address, trailing "/" removed and one "/"
// added, begins it exactly: the rest of the path, query and fragment left
// out and %XX escapes decoded. Nothing when the address lies under no root,
// or when the rest is no plain relative path (empty, an empty, "." or ".."
// segment, a backslash or a control character), which no public folder
// holds.
std::optional<std::string> site_file_name(std::string_view url,
                                          const std::vector<std::string>& site_roots);

} // namespace brenmoor::release
