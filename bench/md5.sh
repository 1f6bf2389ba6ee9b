#!/usr/bin/env bash
# md5_file against md5sum on one large file of random data.
#   bench/md5.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
build=${1:-build/dev}
size=${2:-1024}
bench="$build/bench/brenmoor-bench"
file=$(mktemp "${TMPDIR:-/tmp}/brenmoor-md5.XXXXXX")
trap 'rm -f "$file"' EXIT
head -c "$((size * 1048576))" /dev/urandom > "$file"
ours=$("$bench" md5 "$file" | cut -d' ' -f1)
theirs=$(md5sum "$file" | cut -d' ' -f1)
[ "$ours" = "$theirs" ] || { echo "digests differ: $ours vs $theirs" >&2; exit 1; }
hyperfine --warmup 1 --runs 5 "$bench md5 $file" "md5sum $file"
/usr/bin/time -f 'peak memory of brenmoor-bench md5: %M KiB' "$bench" md5 "$file" >/dev/null
