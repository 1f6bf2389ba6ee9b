#!/usr/bin/env bash
# Times the publisher's chunking of one archive (`brenmoor-bench chunk`: cut,
# SHA-256 and zstd -3 of every chunk, written into an empty store) against
# `zstd -3 -T0` over the same bytes, and measures peak memory.
#
#   bench/chunk-bench.sh [SIZE_MIB] [WORK_DIR]
#
# SIZE_MIB (default 512; 2048 is the goal's size) of data in one stored
# ZIP entry, half random (what an MPQ of compressed files looks like) and
# half text-like, so neither zstd's fast path for incompressible bytes nor
# its work on compressible ones alone decides the figure.
# Needs: make dev (build/dev/bench/brenmoor-bench) and
# scripts/install-deps --bench (hyperfine, bsdtar, GNU time) plus zstd.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
size="${1:-512}"
work="${2:-$root/build/bench-chunks}"
bench_tool="${BENCH_TOOL:-$root/build/dev/bench/brenmoor-bench}"
runs="${RUNS:-3}"

for tool in hyperfine bsdtar zstd /usr/bin/time "$bench_tool"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of $0)" >&2; exit 1; }
done
mkdir -p "$work"
cd "$work"

data="data-$size.bin"
archive="data-$size.zip"
if [ ! -f "$archive" ]; then
  half=$((size / 2))
  rm -rf src && mkdir -p src/Data
  {
    head -c "${half}M" /dev/urandom
    # Text-like: repeated words with numbers, compressible about 4:1. head
    # stops awk in the middle of a line, which is no failure here.
    set +o pipefail
    awk -v bytes=$(( (size - half) * 1048576 )) 'BEGIN {
      srand(7); split("local function end if then else return for in pairs do self", w, " ")
      while (n < bytes) { line = sprintf("%s %d %s %x", w[1 + int(rand() * 12)], int(rand() * 100000),
                                          w[1 + int(rand() * 12)], int(rand() * 16777216))
                          print line; n += length(line) + 1 } }' | head -c $(( (size - half) * 1048576 ))
    set -o pipefail
  } > "src/Data/$data"
  (cd src && bsdtar --format zip --options zip:compression=store -cf "../$archive" Data)
  mv "src/Data/$data" "$data"
  rm -rf src
fi
ls -l "$data" "$archive"

hyperfine --warmup 1 --runs "$runs" \
  --prepare "rm -rf '$work/store' && sync" \
  -n "brenmoor-bench chunk" "'$bench_tool' chunk '$work/$archive' '$work/store'" \
  -n "zstd -3 -T0" "zstd -3 -T0 -q -f '$work/$data' -o '$work/data.zst'"

rm -rf "$work/store"
"$bench_tool" chunk "$work/$archive" "$work/store"
for command in "'$bench_tool' chunk '$work/$archive' '$work/store-peak'" \
               "zstd -3 -T0 -q -f '$work/$data' -o '$work/data.zst'"; do
  rm -rf "$work/store-peak"
  peak=$(eval "/usr/bin/time -f %M $command" 2>&1 >/dev/null | tail -n 1)
  echo "peak memory ${peak} KiB: ${command%% *}"
done
du -sh "$work/store" "$work/data.zst"
