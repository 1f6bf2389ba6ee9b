#!/usr/bin/env bash
# Times `brenmoor-bench extract` against `bsdtar -xf` (libarchive) on two
# archives like the ones the server publishes, and measures peak memory.
#
#   bench/extract-bench.sh [WORK_DIR]
#
# Needs: make dev (build/dev/bench/brenmoor-bench) and
# scripts/install-deps --bench (hyperfine, bsdtar, GNU time).
# WORK_DIR (default build/bench-extract) receives the two sample archives,
# about 700 MiB, built once and reused:
#   mpq-stored.zip       one 512 MiB MPQ of random bytes, stored, as Data/patch-Z.MPQ
#   addons-deflated.zip  2000 Lua-like files (about 66 MiB) under
#                        Interface/AddOns/<add-on>/, deflated
# Both tools write the same files: the MPQ lands in GAME/Data and the add-on
# tree, unpacked from its Interface folder on, in GAME/Interface/AddOns.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/bench-extract}"
bench_tool="${BENCH_TOOL:-$root/build/dev/bench/brenmoor-bench}"
runs="${RUNS:-10}"

for tool in hyperfine bsdtar /usr/bin/time "$bench_tool"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of $0)" >&2; exit 1; }
done
mkdir -p "$work"
cd "$work"

if [ ! -f mpq-stored.zip ]; then
  rm -rf src-mpq && mkdir -p src-mpq/Data
  head -c 512M /dev/urandom > src-mpq/Data/patch-Z.MPQ
  (cd src-mpq && bsdtar --format zip --options zip:compression=store -cf ../mpq-stored.zip Data)
  rm -rf src-mpq
fi

if [ ! -f addons-deflated.zip ]; then
  rm -rf src-addons && mkdir -p src-addons
  # 40 add-ons of 50 files each; sizes from 4 KiB to 64 KiB, text
  # that deflates about as well as real Lua code does.
  awk -v base="src-addons/Interface/AddOns" 'BEGIN {
    srand(42)
    split("local function end if then else return for in pairs do self frame", words, " ")
    for (a = 1; a <= 40; a++) {
      folder = sprintf("%s/Addon%02d", base, a)
      system("mkdir -p " folder)
      for (f = 1; f <= 50; f++) {
        file = sprintf("%s/module%02d.lua", folder, f)
        size = 4096 + int(rand() * 61440)
        written = 0
        while (written < size) {
          line = sprintf("%s value_%d = %s(%d, \"%x\")", words[1 + int(rand() * 12)],
                         int(rand() * 5000), words[1 + int(rand() * 12)], int(rand() * 100000),
                         int(rand() * 16777216))
          print line > file
          written += length(line) + 1
        }
        close(file)
      }
    }
  }'
  (cd src-addons && bsdtar --format zip -cf ../addons-deflated.zip Interface)
  rm -rf src-addons
fi

ls -l mpq-stored.zip addons-deflated.zip

measure() { # name archive destination
  local name="$1" archive="$2" destination="$3"
  echo
  echo "== $name"
  hyperfine --warmup 1 --runs "$runs" \
    --prepare "rm -rf '$work/out' && mkdir -p '$work/out' && sync" \
    -n "brenmoor-bench extract" "'$bench_tool' extract '$work/$archive' '$work/out' '$destination'" \
    -n "brenmoor-bench extract, one thread" \
      "'$bench_tool' extract '$work/$archive' '$work/out' '$destination' 1" \
    -n "bsdtar -xf" "bsdtar -xf '$work/$archive' -C '$work/out'"
  for command in "'$bench_tool' extract '$work/$archive' '$work/out' '$destination'" \
                 "bsdtar -xf '$work/$archive' -C '$work/out'"; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    peak=$(eval "/usr/bin/time -f %M $command" 2>&1 >/dev/null | tail -n 1)
    echo "peak memory ${peak} KiB: ${command%% *}"
  done
  rm -rf "$work/out"
}

measure "stored 512 MiB MPQ" mpq-stored.zip Data
measure "deflated add-on tree of 2000 files" addons-deflated.zip Interface/AddOns
