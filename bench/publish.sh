#!/usr/bin/env bash
# Times `brenmoor-publish check` and `publish` against `md5sum` over the same
# archives: 40 ZIP archives, each holding one stored MPQ of random data, 2 GiB
# in all, made in a scratch folder under /tmp (never in the repository). See
# bench/README.md.
#
#   bench/publish.sh [BUILD_DIR]      default: build/dev
#
# Environment: BENCH_DIR (scratch folder, default /tmp/brenmoor-bench-publish),
# BENCH_FILES (default 40), BENCH_TOTAL_MIB (default 2048), BENCH_RUNS (default 5).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/dev}"
tool="$build/server/brenmoor-publish"
scratch="${BENCH_DIR:-/tmp/brenmoor-bench-publish}"
count="${BENCH_FILES:-40}"
total_mib="${BENCH_TOTAL_MIB:-2048}"
runs="${BENCH_RUNS:-5}"

command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/install-deps --bench" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip is missing: scripts/install-deps" >&2; exit 1; }
[ -x "$tool" ] || { echo "no $tool: run make dev first" >&2; exit 1; }

site="$scratch/public"
mkdir -p "$site"
bytes_each=$(( total_mib * 1024 * 1024 / count ))
names=()
for i in $(seq -w 1 "$count"); do
  name="Patch-$i.zip"
  names+=("$name")
  file="$site/$name"
  # Random data, so no layer below can shortcut it, stored (as patch MPQs are
  # published: they do not compress) in a real ZIP archive, so that the
  # release checks have a directory to read. Made once and reused.
  if ! python3 - "$file" "$bytes_each" 2>/dev/null <<'PY'
import sys, zipfile
entries = zipfile.ZipFile(sys.argv[1]).infolist()
sys.exit(0 if len(entries) == 1 and entries[0].file_size == int(sys.argv[2]) else 1)
PY
  then
    head -c "$bytes_each" /dev/urandom > "$scratch/Patch-$i.MPQ"
    rm -f "$file"
    zip -q -0 -j "$file" "$scratch/Patch-$i.MPQ"
    rm -f "$scratch/Patch-$i.MPQ"
  fi
done

config="$scratch/server-config.json"
"$tool" init --config "$config" >/dev/null
python3 - "$config" "$site" "${names[@]}" <<'PY'
import json, sys
path, site, names = sys.argv[1], sys.argv[2], sys.argv[3:]
config = json.load(open(path))
config["publicFolder"] = site
config["baseUrl"] = "https://127.0.0.1:8443"
config["logoPath"] = ""
config["files"] = [{"id": n[:-4].lower(), "archive": n, "destination": "Data",
                    "hashCheck": True, "optional": False, "closeWow": True,
                    "urls": [f"https://127.0.0.1:8443/{n}"]} for n in names]
# Every patch MPQ kept, so that the checks pass and publish runs to its end.
config["dataKeepFiles"] = config["dataKeepFiles"] + [n[:-4] + ".MPQ" for n in names]
json.dump(config, open(path, "w"), indent=2)
PY
"$tool" check --config "$config" >/dev/null || { "$tool" check --config "$config"; exit 1; }

echo "$count files, $(du -sh --apparent-size "$site" | cut -f1) in $site; $(nproc) cores; $(uptime)"
cd "$site"
# Warm-up runs put every file in the page cache, so both sides measure the
# hashing and not the disk.
hyperfine --warmup 1 --runs "$runs" --export-markdown "$scratch/results.md" \
  -n md5sum "md5sum ${names[*]} > /dev/null" \
  -n "brenmoor-publish check" "$tool check --config $config > /dev/null" \
  -n "brenmoor-publish publish" "$tool publish --config $config > /dev/null" \
  -n "brenmoor-publish publish --jobs 1" "$tool publish --config $config --jobs 1 > /dev/null"
echo "Results table: $scratch/results.md"
