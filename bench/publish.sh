#!/usr/bin/env bash
# Times `brenmoor-publish publish` against `md5sum` over the same archives:
# 40 files of random data, 2 GiB in all, made in a scratch folder under /tmp
# (never in the repository). See bench/README.md.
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
[ -x "$tool" ] || { echo "no $tool: run make dev first" >&2; exit 1; }

site="$scratch/public"
mkdir -p "$site"
bytes_each=$(( total_mib * 1024 * 1024 / count ))
names=()
for i in $(seq -w 1 "$count"); do
  name="Patch-$i.zip"
  names+=("$name")
  file="$site/$name"
  # Random data, so no layer below can shortcut it; made once and reused.
  if [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" != "$bytes_each" ]; then
    head -c "$bytes_each" /dev/urandom > "$file"
  fi
done

config="$scratch/server-config.json"
"$tool" init --config "$config" >/dev/null
python3 - "$config" "$site" "${names[@]}" <<'PY'
import json, sys
path, site, names = sys.argv[1], sys.argv[2], sys.argv[3:]
config = json.load(open(path))
config["publicFolder"] = site
config["baseUrl"] = "http://127.0.0.1:8080"
config["logoPath"] = ""
config["files"] = [{"id": n[:-4].lower(), "archive": n, "destination": "Data",
                    "hashCheck": True, "optional": False, "closeWow": True,
                    "urls": [f"http://127.0.0.1:8080/{n}"]} for n in names]
json.dump(config, open(path, "w"), indent=2)
PY

echo "$count files, $(du -sh --apparent-size "$site" | cut -f1) in $site; $(nproc) cores; $(uptime)"
cd "$site"
# Warm-up runs put every file in the page cache, so both sides measure the
# hashing and not the disk.
hyperfine --warmup 1 --runs "$runs" --export-markdown "$scratch/results.md" \
  -n md5sum "md5sum ${names[*]} > /dev/null" \
  -n "brenmoor-publish publish" "$tool publish --config $config > /dev/null" \
  -n "brenmoor-publish publish --jobs 1" "$tool publish --config $config --jobs 1 > /dev/null"
echo "Results table: $scratch/results.md"
