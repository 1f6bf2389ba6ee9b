#!/usr/bin/env bash
# The make run demo: the site, game folder and per-user folder that
# `scripts/demo --prepare-only` builds, and the run around the launcher with a
# stand-in launcher (no window). Everything stays on 127.0.0.1.
#
#   tests/demo/test_demo.sh PATH-TO-brenmoor-publish
set -euo pipefail

publish=$(realpath "$1")
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
demo="$repo/scripts/demo"
for tool in zip unzip jq curl md5sum; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/brenmoor-demo-test.XXXXXX")")
listener_pid=""
finish() {
  if [ -n "$listener_pid" ]; then
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
section() { echo "--- $*"; }

out="$work/demo"
port=8080
section "prepare-only builds the site and the folders"
"$demo" --prepare-only --out "$out" --publish "$publish" >"$work/prepare.log" 2>&1 ||
  { cat "$work/prepare.log"; echo "FAIL: scripts/demo --prepare-only failed"; exit 1; }
public="$out/public"
game="$out/game"
settings="$out/appdata/BrenmoorVantor/settings.json"
config="$public/launcher.json"

for document in launcher.json md5.txt launcher/launcher.json launcher/md5.txt \
  launcher/logo.png launcher/banner.png; do
  [ -s "$public/$document" ] || fail "$document was not published"
done
[ -f "$config" ] || { echo "FAIL: no launcher.json, nothing more to check"; exit 1; }

section "every archive is in md5.txt with its MD5 and size"
mapfile -t archives < <(jq -r '.files[].archive' "$config")
[ "${#archives[@]}" -ge 4 ] || fail "launcher.json lists ${#archives[@]} archives, expected the demo's four"
for archive in "${archives[@]}"; do
  file="$public/$archive"
  [ -f "$file" ] || { fail "$archive is listed but not in the public folder"; continue; }
  unzip -tq "$file" >/dev/null || fail "$archive is not a sound ZIP archive"
  digest=$(md5sum "$file" | cut -d' ' -f1)
  size=$(stat -c %s "$file")
  listed=$(awk -v name="$archive" '$1 == name { print $2, $3 }' "$public/md5.txt")
  [ -n "$listed" ] || { fail "$archive has no line in md5.txt"; continue; }
  [ "$listed" = "$digest $size" ] || fail "$archive: md5.txt gives \"$listed\", md5sum and stat give \"$digest $size\""
done
"$publish" verify --config "$out/server-config.json" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log"; fail "brenmoor-publish verify rejects the demo site"; }

section "the site is signed with the development key the dev build trusts"
for document in release.json release.json.sig launcher/release.json launcher/release.json.sig \
  freshness.json freshness.json.sig launcher/freshness.json launcher/freshness.json.sig; do
  [ -s "$public/$document" ] || fail "$document was not published"
done
grep -q "^OK       release.json (release " "$work/verify.log" || fail "verify did not check the signed release"
grep -q "^OK       freshness.json (current until " "$work/verify.log" ||
  fail "verify did not check the release's freshness"

section "the site sends the launcher nowhere but 127.0.0.1"
site="http://127.0.0.1:$port"
while IFS= read -r address; do
  [[ "$address" == "$site" || "$address" == "$site/"* ]] || fail "launcher.json names $address"
done < <(jq -r '.. | strings | select(test("^[a-zA-Z][a-zA-Z0-9+.-]*://"))' "$config")
[ "$(jq -r '.realmCheck.host' "$config")" = 127.0.0.1 ] || fail "the realm probe does not go to 127.0.0.1"
image=$(jq -r '[.news[].image | select(. != "")][0] // ""' "$config")
[ -n "$image" ] || fail "no news item has a picture"
[ -s "$public/${image#"$site/"}" ] || fail "the news picture $image is not in the public folder"
[ "$(jq '.news | length' "$config")" -ge 2 ] || fail "fewer than two news items"

section "the archives land where the review says, and stay there"
keep=$(jq -r '.dataKeepFiles[] | ascii_downcase' "$config")
for archive in $(jq -r '.files[] | select(.destination == "Data") | .archive' "$config"); do
  mpqs=$(unzip -Z1 "$public/$archive" | grep -i '\.mpq$' || true)
  [ -n "$mpqs" ] || fail "$archive holds no MPQ for Data"
  for mpq in $mpqs; do
    name=$(basename "$mpq" | tr '[:upper:]' '[:lower:]')
    # Otherwise the launcher would move its own patch out of Data right after unpacking it.
    grep -qxF "$name" <<<"$keep" || fail "$(basename "$mpq") from $archive is not on dataKeepFiles"
  done
done
for archive in $(jq -r '.files[] | select(.destination == ".") | .archive' "$config"); do
  unzip -Z1 "$public/$archive" | grep -qiE '\.(dll|exe|pdb)$' || fail "$archive holds nothing the game root takes"
  unzip -Z1 "$public/$archive" | grep -qix 'wow.exe' && fail "$archive would replace the demo's Wow.exe"
done
[ "$(jq '[.files[] | select(.destination == "Interface/AddOns")] | length' "$config")" -ge 1 ] ||
  fail "no add-on archive"

section "the game folder and the per-user folder"
wow=$(jq -r '.wow_exe' "$settings")
[ "$wow" = "$game/Wow.exe" ] || fail "settings.json selects \"$wow\", not the demo's Wow.exe"
[ -x "$wow" ] || fail "the selected Wow.exe does not exist or cannot run"
[ "$(jq -r '.auto_update' "$settings")" = false ] || fail "automatic updating is on, so the review would not show"
[ -f "$game/Data/patch-Z.MPQ" ] || fail "the foreign MPQ is missing"
grep -qxF "patch-z.mpq" <<<"$keep" && fail "the foreign MPQ is on the keep list, so nothing would move"
line=$(jq -r '.realmlist' "$config")
for locale in enUS deDE; do
  file="$game/Data/$locale/realmlist.wtf"
  [ -f "$file" ] || { fail "$locale has no realmlist.wtf"; continue; }
  [ "$(tr -d '\r\n' <"$file")" != "$line" ] || fail "$locale's realmlist.wtf already holds the demo's line"
done
[ ! -e "$out/appdata/BrenmoorVantor/cache" ] || fail "a cache was seeded although the port is the built-in one"

section "the stand-in game runs under the name Wow.exe and ends on TERM"
"$out/bin/wine" "$wow" >/dev/null &
game_pid=$!
deadline=$((SECONDS + 10))
until [ "$(cat "/proc/$game_pid/comm" 2>/dev/null)" = Wow.exe ] && grep -q playing "$game/Logs/stand-in.log" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || { fail "the stand-in game never ran as Wow.exe"; break; }
  sleep 0.1
done
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
grep -q "closed by the launcher" "$game/Logs/stand-in.log" || fail "the stand-in game did not report its end"
grep -q "deDE/realmlist.wtf" "$game/Logs/stand-in.log" || fail "the stand-in game did not list the realmlist files"

section "a second run rebuilds the same archives"
before=$(cd "$public" && md5sum "${archives[@]}")
echo stray >"$out/stray.txt"
"$demo" --prepare-only --out "$out" --publish "$publish" >"$work/prepare2.log" 2>&1 ||
  { cat "$work/prepare2.log"; fail "a second --prepare-only failed"; }
[ ! -e "$out/stray.txt" ] || fail "the output folder was not wiped"
after=$(cd "$public" && md5sum "${archives[@]}")
[ "$before" = "$after" ] || fail "the archives differ between two runs"

section "a folder the demo did not make is never wiped"
mkdir -p "$work/precious"
echo keep >"$work/precious/file.txt"
if "$demo" --prepare-only --out "$work/precious" --publish "$publish" >"$work/refuse.log" 2>&1; then
  fail "the demo wiped a folder it did not make"
fi
[ -f "$work/precious/file.txt" ] || fail "a file of a foreign folder was deleted"
grep -q "refusing to wipe" "$work/refuse.log" || fail "no clear message for a foreign output folder"

section "another port: a cached launcher.json points the launcher at it"
"$demo" --prepare-only --out "$work/other" --port 18080 --publish "$publish" >/dev/null 2>&1 ||
  fail "--port 18080 failed"
cached="$work/other/appdata/BrenmoorVantor/cache/launcher.json"
[ "$(jq -r '.baseUrl' "$cached" 2>/dev/null)" = "http://127.0.0.1:18080" ] ||
  fail "no cached launcher.json naming the site on port 18080"
for file in release.json release.json.sig freshness.json freshness.json.sig launcher.json md5.txt; do
  cmp -s "$work/other/appdata/BrenmoorVantor/cache/release/$file" "$work/other/public/$file" ||
    fail "the cached signed release lacks the site's $file"
done

# The run around the launcher, with a stand-in launcher that fetches what the
# real one fetches first and records what it was given.
cat >"$work/fake-launcher" <<'EOF'
#!/usr/bin/env bash
{
  echo "APPDATA=$APPDATA"
  echo "BRENMOOR_WINE=$BRENMOOR_WINE"
  curl -fsS --max-time 5 "$DEMO_TEST_SITE/launcher.json" >"$DEMO_TEST_RESULT.json" && echo fetched
} >"$DEMO_TEST_RESULT" 2>&1
EOF
chmod 755 "$work/fake-launcher"

section "a busy port stops the demo before the launcher starts"
listener_config="$work/listener.json"
mkdir -p "$work/listener-public"
jq -n --arg folder "$work/listener-public" '{publicFolder: $folder}' >"$listener_config"
"$publish" serve --config "$listener_config" --port 0 >"$work/listener.log" 2>&1 &
listener_pid=$!
deadline=$((SECONDS + 15))
until busy_port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$work/listener.log" | head -n1 | cut -d: -f2) &&
  [ -n "$busy_port" ]; do
  [ $SECONDS -lt $deadline ] || { cat "$work/listener.log"; echo "FAIL: the listener never started"; exit 1; }
  sleep 0.1
done
export DEMO_TEST_RESULT="$work/launcher-result" DEMO_TEST_SITE="http://127.0.0.1:$busy_port"
if QT_QPA_PLATFORM=offscreen "$demo" --out "$work/run" --port "$busy_port" --publish "$publish" \
  --launcher "$work/fake-launcher" >"$work/busy.log" 2>&1; then
  fail "the demo went on although port $busy_port was busy"
fi
grep -q "port $busy_port on 127.0.0.1 is in use" "$work/busy.log" || { cat "$work/busy.log"; fail "no clear message for a busy port"; }
[ ! -e "$DEMO_TEST_RESULT" ] || fail "the launcher started although the port was busy"

section "the site answers while the launcher runs and stops after it"
failures_before=$failures
kill "$listener_pid"
wait "$listener_pid" 2>/dev/null || true
listener_pid=""
QT_QPA_PLATFORM=offscreen "$demo" --out "$work/run" --port "$busy_port" --publish "$publish" \
  --launcher "$work/fake-launcher" >"$work/run.log" 2>&1 || fail "the demo run failed"
if [ -f "$DEMO_TEST_RESULT" ]; then
  grep -qx "APPDATA=$work/run/appdata" "$DEMO_TEST_RESULT" || fail "the launcher did not get the demo's APPDATA"
  grep -qx "BRENMOOR_WINE=$work/run/bin/wine" "$DEMO_TEST_RESULT" || fail "the launcher did not get the demo's Wine"
  grep -qx fetched "$DEMO_TEST_RESULT" || { cat "$DEMO_TEST_RESULT"; fail "the site did not answer the launcher"; }
  cmp -s "$DEMO_TEST_RESULT.json" "$work/run/public/launcher.json" || fail "the site served another launcher.json"
else
  fail "the launcher was never started"
fi
if curl -fsS --max-time 2 -o /dev/null "$DEMO_TEST_SITE/launcher.json" 2>/dev/null; then
  fail "the demo site still answers after the launcher exited"
fi
if [ "$failures" -ne "$failures_before" ]; then
  echo "The demo said:"
  cat "$work/run.log"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all demo checks passed"
