#!/usr/bin/env bash
# The Debian packages that `make package` (or `make package-test`) builds, unpacked into a temporary
# root (dpkg-deb -x) and checked there: their control fields and contents;
# the launcher opening its window offscreen with the packaged logo and
# banner, and without its artwork with one line on stderr; brenmoor-publish
# running and publishing the packaged artwork; both programs' --version; the
# service unit passing systemd-analyze verify and security; lintian finding
# no errors and no unexplained warnings. Nothing is installed.
#
# The packaged launcher carries the release build's placeholder addresses,
# so it must not get as far as fetching anything: a preloaded probe saves its
# first frame and ends it before its 200 ms start-up timer, and where the
# system allows it the launcher runs in a network namespace of its own,
# which has no way out at all.
#
#   test_packages.sh PACKAGE_FOLDER VERSION FIRST_FRAME_PROBE FRAME_CHECK
#
# VERSION is what the packages must carry: the project's version, followed
# by "~unsigned.test" for the packages of make package-test, whose launcher
# trusts no key.
#
# Exits with 77 (skipped) when PACKAGE_FOLDER holds no packages or dpkg-deb
# or lintian is missing; without a working systemd-analyze only that check
# is skipped, with a line saying so.
set -euo pipefail

packages=$1
version=$2
probe=$(realpath "$3")
frame_check=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
# What --version adds in a build whose launcher trusts no key.
unsigned_mark=""
if [[ "$version" == *"~unsigned"* ]]; then
  unsigned_mark=" (unsigned build)"
fi

if [ ! -d "$packages" ]; then
  echo "SKIPPED: no packages in $packages; make package-test builds them (make test does so first)"
  exit 77
fi
launcher_deb=$(find "$packages" -maxdepth 1 -name 'brenmoor-launcher_*.deb' 2>/dev/null | sort | tail -n 1)
publish_deb=$(find "$packages" -maxdepth 1 -name 'brenmoor-publish_*.deb' 2>/dev/null | sort | tail -n 1)
if [ -z "$launcher_deb" ] || [ -z "$publish_deb" ]; then
  echo "SKIPPED: no packages in $packages; make package-test builds them (make test does so first)"
  exit 77
fi
for tool in dpkg-deb lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed, so the packages cannot be checked (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/brenmoor-package-test.XXXXXX")")
trap 'rm -rf "$work"' EXIT
root="$work/root"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
section() { echo "--- $*"; }

echo "testing $(basename "$launcher_deb") and $(basename "$publish_deb") ($(date -r "$launcher_deb" '+%F %T'))"

section "control fields"
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$launcher_deb" "$publish_deb"; do
  name=$(field "$deb" Package)
  [ "$(field "$deb" Version)" = "$version" ] ||
    { echo "FAIL: $name is version $(field "$deb" Version), this tree is $version: run make package-test"; exit 1; }
  [ "$(field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "$name: Architecture $(field "$deb" Architecture)"
  [[ "$(field "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "$name: Maintainer \"$(field "$deb" Maintainer)\" is not \"Name <address>\""
  [ -n "$(field "$deb" Description)" ] || fail "$name has no Description"
done
[ "$(field "$launcher_deb" Package)" = brenmoor-launcher ] || fail "launcher package is named $(field "$launcher_deb" Package)"
[ "$(field "$publish_deb" Package)" = brenmoor-publish ] || fail "publisher package is named $(field "$publish_deb" Package)"
# A test package must give way to the release of the same version.
if [ -n "$unsigned_mark" ] && ! dpkg --compare-versions "$version" lt "${version%%~*}"; then
  fail "version $version does not sort before the release ${version%%~*}"
fi
# Dependencies computed from the linked libraries, plus what they cannot see.
for dependency in libqt6widgets6 libcurl4 libzip4 qt6-qpa-plugins; do
  [[ "$(field "$launcher_deb" Depends)" == *"$dependency"* ]] || fail "launcher does not depend on $dependency"
done
[[ "$(field "$launcher_deb" Recommends)" == *wine* ]] || fail "launcher does not recommend wine"
for dependency in adduser libssl3; do
  [[ "$(field "$publish_deb" Depends)" == *"$dependency"* ]] || fail "brenmoor-publish does not depend on $dependency"
done

section "contents"
dpkg-deb -x "$launcher_deb" "$root"
dpkg-deb -x "$publish_deb" "$root"
for file in usr/bin/brenmoor-launcher \
  usr/share/brenmoor-launcher/assets/{theme.json,logo.png,banner.png,icon.png,icon.ico} \
  usr/share/applications/brenmoor-launcher.desktop \
  usr/share/icons/hicolor/{16x16,32x32,48x48,128x128,256x256}/apps/brenmoor-launcher.png \
  usr/share/man/man1/brenmoor-launcher.1.gz \
  usr/share/doc/brenmoor-launcher/{copyright,changelog.gz} \
  usr/bin/brenmoor-publish \
  usr/share/brenmoor-publish/assets/{logo.png,banner.png,favicon.ico} \
  usr/share/man/man1/brenmoor-publish.1.gz \
  lib/systemd/system/brenmoor-publish.service \
  usr/share/doc/brenmoor-publish/examples/nginx-site.conf; do
  [ -s "$root/$file" ] || fail "$file is not in the packages"
done
dpkg-deb --ctrl-tarfile "$publish_deb" | tar -t | grep -qx './postinst' || fail "brenmoor-publish has no postinst"
# Every file belongs to root, whoever built the packages.
owners=$( (dpkg-deb -c "$launcher_deb"; dpkg-deb -c "$publish_deb") | awk '$2 != "root/root"' )
[ -z "$owners" ] || fail "files not owned by root: $owners"

section "brenmoor-publish from the package"
publish="$root/usr/bin/brenmoor-publish"
"$publish" --help >"$work/help.txt" || fail "brenmoor-publish --help exited with $?"
grep -q "usage: brenmoor-publish COMMAND" "$work/help.txt" || fail "--help shows no usage"
grep -q "default: /etc/brenmoor-publish/server-config.json" "$work/help.txt" ||
  fail "the installed publisher's default configuration is not under /etc: $(grep default "$work/help.txt")"
[ "$("$publish" --version)" = "brenmoor-publish $version$unsigned_mark" ] ||
  fail "brenmoor-publish --version says \"$("$publish" --version)\", expected \"brenmoor-publish $version$unsigned_mark\""
# Answered without a display, before the launcher looks for one.
launcher_version=$(env -i PATH="$PATH" "$root/usr/bin/brenmoor-launcher" --version 2>&1) ||
  fail "brenmoor-launcher --version exited with $?"
[ "$launcher_version" = "brenmoor-launcher $version$unsigned_mark" ] ||
  fail "brenmoor-launcher --version says \"$launcher_version\", expected \"brenmoor-launcher $version$unsigned_mark\""
# A publish with the built-in images: they come from the package's share
# folder, found from the unpacked program's own place.
config="$work/server-config.json"
"$publish" init --config "$config" >/dev/null
sed -i "s|\"publicFolder\": \"[^\"]*\"|\"publicFolder\": \"$work/public\"|" "$config"
mkdir -p "$work/public"
# The built-in configuration lists archives this empty folder lacks, which the
# release checks rightly refuse; the images are what this publish is about.
"$publish" publish --force --config "$config" >"$work/publish.log" 2>&1 || { cat "$work/publish.log"; fail "publish failed"; }
for image in logo.png banner.png favicon.ico; do
  cmp -s "$work/public/launcher/$image" "$root/usr/share/brenmoor-publish/assets/$image" ||
    fail "launcher/$image is not the packaged $image"
done

section "the launcher's first frame, offscreen"
isolate=()
if unshare --net --map-root-user true 2>/dev/null; then
  isolate=(unshare --net --map-root-user)
  echo "the launcher runs in a network namespace with no way out"
else
  echo "no network namespace here; the launcher is ended before its 200 ms start-up timer"
fi
# run_launcher FRAME_FOLDER NAME: the unpacked launcher with a fresh per-user
# folder and lock folder, its first frame saved into FRAME_FOLDER.
run_launcher() {
  mkdir -p "$1" "$work/home-$2"
  mkdir -m 0700 "$work/run-$2"
  env -i PATH="$PATH" HOME="$work/home-$2" APPDATA="$work/home-$2/appdata" \
    XDG_RUNTIME_DIR="$work/run-$2" QT_QPA_PLATFORM=offscreen \
    BRENMOOR_FIRST_FRAME="$1" BRENMOOR_FIRST_FRAME_WIDGETS="hero nav_logo" \
    timeout 60 "${isolate[@]}" env LD_PRELOAD="$probe" "$root/usr/bin/brenmoor-launcher"
}
status=0
run_launcher "$work/with" with 2>"$work/with.err" || status=$?
[ "$status" -eq 0 ] || { cat "$work/with.err"; fail "the packaged launcher did not show its window (status $status)"; }
if grep -q "brenmoor-launcher:" "$work/with.err"; then
  fail "the packaged launcher complains: $(grep "brenmoor-launcher:" "$work/with.err")"
fi

mv "$root/usr/share/brenmoor-launcher/assets" "$work/assets-aside"
status=0
run_launcher "$work/without" without 2>"$work/without.err" || status=$?
[ "$status" -eq 0 ] || { cat "$work/without.err"; fail "without artwork the launcher did not show its window (status $status)"; }
expected="brenmoor-launcher: artwork not found: theme.json, logo.png, banner.png, icon.png, icon.ico (looked in $root/usr/bin/assets, $root/usr/share/brenmoor-launcher/assets; this build has none built in); starting without it"
notices=$(grep -c "brenmoor-launcher:" "$work/without.err" || true)
[ "$notices" -eq 1 ] || fail "without artwork stderr has $notices lines from the launcher, expected one"
grep -qxF "$expected" "$work/without.err" ||
  fail "without artwork stderr says: $(cat "$work/without.err"), expected: $expected"
mv "$work/assets-aside" "$root/usr/share/brenmoor-launcher/assets"
if [ -s "$work/with/hero.png" ] && [ -s "$work/without/hero.png" ]; then
  "$frame_check" "$work/with" "$work/without" "$root/usr/share/brenmoor-launcher/assets/logo.png" ||
    fail "the first frame does not show the packaged artwork"
fi

section "systemd-analyze verify"
unit="$root/lib/systemd/system/brenmoor-publish.service"
grep -qx "ExecStart=/usr/bin/brenmoor-publish watch --config /etc/brenmoor-publish/server-config.json" "$unit" ||
  fail "the unit runs $(grep ExecStart "$unit")"
# verify_unit ROOT OUTPUT: systemd-analyze verify on ROOT's publishing unit,
# with the system's own targets beside it. Mistakes that systemd only warns
# about and ignores count as failures too, so any output does.
verify_unit() {
  cp -n /lib/systemd/system/*.target "$1/lib/systemd/system/" 2>/dev/null || true
  MANPATH="$1/usr/share/man" systemd-analyze verify --root="$1" /lib/systemd/system/brenmoor-publish.service \
    >"$2" 2>&1 && [ ! -s "$2" ]
}
# A unit known to be sound first: where even that fails, systemd-analyze
# cannot work in this container, and the check says so instead of failing.
sound="$work/sound-root"
mkdir -p "$sound/lib/systemd/system" "$sound/usr/bin"
cp /bin/true "$sound/usr/bin/brenmoor-publish"
printf '[Unit]\nDescription=sound unit\n[Service]\nExecStart=/usr/bin/brenmoor-publish\n' \
  >"$sound/lib/systemd/system/brenmoor-publish.service"
if ! command -v systemd-analyze >/dev/null; then
  echo "SKIPPED check: systemd-analyze is not installed (the systemd package has it)"
elif ! verify_unit "$sound" "$work/verify-sound.txt"; then
  echo "SKIPPED check: systemd-analyze cannot verify units in this container: $(head -n 1 "$work/verify-sound.txt")"
elif ! verify_unit "$root" "$work/verify.txt"; then
  cat "$work/verify.txt"
  fail "systemd-analyze verify objects to the unit"
else
  echo "systemd-analyze verify: no objections"
fi
status=0
bash "$here/test_unit_security.sh" "$unit" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "the unit is exposed more than it should be"

section "lintian"
# Errors and warnings fail: a warning is fixed, or kept on purpose through
# an override that the package installs with its reason on the line above.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$launcher_deb" "$publish_deb" >"$work/lintian.txt" 2>&1; then
  cat "$work/lintian.txt"
  fail "lintian reports errors or warnings"
else
  echo "lintian: no errors, no warnings$( [ -s "$work/lintian.txt" ] && echo "; also: $(wc -l <"$work/lintian.txt") info lines")"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all package checks passed"
