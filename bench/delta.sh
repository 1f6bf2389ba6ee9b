#!/usr/bin/env bash
# An update by chunks against zsync on the same two files over the same line.
#
#   bench/delta.sh [BUILD_DIR] [SIZE_MIB] [LINE_KBIT]    (BENCH_BIN overrides the tool)
#       (defaults: build/dev, 256 MiB, 50000 kbit/s)
#
# The workload: a patch of SIZE_MIB random MiB, then the same patch with 16
# regions of 64 KiB rewritten, 8 MiB inserted in the middle and 2 MiB
# deleted. Both versions are published (the chunk store keeps what the first
# stored), the zsync control file is made for the second, and both are
# served by a loopback nginx whose `limit_rate` plays the player's line. The
# launcher side fetches over four connections, so each of its connections
# gets a quarter of the line; zsync's one connection gets all of it.
#
# Reported for each side: bytes the server sent (headers, the chunk index
# and lists, or the control file, included), wall time and peak memory
# (/usr/bin/time -v), and the result checked against the new file.
#
# nginx and zsync come from Debian's packages; this script installs them
# when they are missing (they are no part of the build's own dependencies).
# nginx runs with its own configuration in a temporary folder on a free
# 127.0.0.1 port and is stopped on exit.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
size_mib=${2:-256}
line_kbit=${3:-50000}
bench=${BENCH_BIN:-$build/bench/brenmoor-bench}
[ -x "$bench" ] || { echo "build it first: cmake --build $build --target brenmoor-bench" >&2; exit 1; }

missing=()
command -v nginx >/dev/null || missing+=(nginx-light)
command -v zsync >/dev/null || missing+=(zsync)
command -v python3 >/dev/null || missing+=(python3)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  # RUNLEVEL=1: the package must not start a system nginx on port 80.
  $sudo env RUNLEVEL=1 DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

default_dir=${TMPDIR:-/tmp}
work=$(mktemp -d "${BENCH_DIR:-$default_dir}/brenmoor-bench-delta.XXXXXX")
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/www" "$work/temp" "$work/game/Data" "$work/zsync"
chmod 755 "$work" "$work/www"

echo "writing the two versions (${size_mib} MiB)..."
python3 - "$work" "$size_mib" <<'PY'
import os, random, sys
work, size = sys.argv[1], int(sys.argv[2]) << 20
KIB, MIB = 1024, 1 << 20
old = bytearray(os.urandom(size))
new = bytearray(old)
rng = random.Random(7)
for i in range(16):  # 16 regions of 64 KiB rewritten, spread over the file
    at = (i * 2 + 1) * size // 34
    new[at:at + 64 * KIB] = os.urandom(64 * KIB)
new[size // 2:size // 2] = os.urandom(8 * MIB)  # 8 MiB inserted in the middle
del new[3 * size // 4:3 * size // 4 + 2 * MIB]  # 2 MiB deleted
open(os.path.join(work, "old.bin"), "wb").write(old)
open(os.path.join(work, "www", "new.bin"), "wb").write(new)
PY

echo "publishing both versions..."
/usr/bin/time -f "  chunking ${size_mib} MiB: %e s, peak %M KiB" \
  "$bench" chunk-store "$work/old.bin" patch-A.MPQ "$work/www" >/dev/null
read -r index_size index_sha < <("$bench" chunk-store "$work/www/new.bin" patch-A.MPQ "$work/www")
(cd "$work/www" && zsyncmake -o new.bin.zsync -u new.bin new.bin)
cp "$work/old.bin" "$work/game/Data/patch-A.MPQ"
cp "$work/old.bin" "$work/zsync/new.bin.old"
new_sha=$(sha256sum "$work/www/new.bin" | cut -d' ' -f1)

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
line_bytes=$((line_kbit * 1000 / 8))
cat > "$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 64; }
http {
  log_format sent '\$bytes_sent';
  sendfile on;
  keepalive_requests 100000;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  types { application/octet-stream bin zst zsync; }
  server {
    listen 127.0.0.1:$port;
    root $work/www;
    location /chunks/ { limit_rate $((line_bytes / 4)); access_log $work/chunks.log sent; }
    location / { limit_rate $line_bytes; access_log $work/zsync.log sent; }
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
for _ in $(seq 100); do
  [ -n "$(python3 -c "import socket; s = socket.socket(); print(s.connect_ex(('127.0.0.1', $port)) == 0 or '')")" ] && break
  sleep 0.1
done
url="http://127.0.0.1:$port"

sum() { python3 -c 'import sys; print(sum(int(l) for l in open(sys.argv[1]) if l.strip()))' "$1"; }
report() { # name, time -v output
  python3 - "$1" "$2" <<'PY'
import re, sys
text = open(sys.argv[2]).read()
wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", text)
seconds = (int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3)))
peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
print(f"{sys.argv[1]}: wall {seconds:.2f} s, peak memory {peak / 1024:.1f} MiB")
PY
}

echo "updating by chunks..."
/usr/bin/time -v "$bench" delta "$work/game" Data "$index_size" "$index_sha" "$url" \
  2> "$work/ours.time"
[ "$(sha256sum "$work/game/Data/patch-A.MPQ" | cut -d' ' -f1)" = "$new_sha" ] || { echo "chunks: wrong result" >&2; exit 1; }
ours_bytes=$(sum "$work/chunks.log")

echo "updating with zsync..."
(cd "$work/zsync" && /usr/bin/time -v zsync -q -i new.bin.old -o new.bin "$url/new.bin.zsync") \
  2> "$work/zsync.time"
[ "$(sha256sum "$work/zsync/new.bin" | cut -d' ' -f1)" = "$new_sha" ] || { echo "zsync: wrong result" >&2; exit 1; }
zsync_bytes=$(sum "$work/zsync.log")

file_bytes=$(stat -c %s "$work/www/new.bin")
echo
echo "file: $file_bytes bytes; line: $line_kbit kbit/s"
echo "chunks: $ours_bytes bytes sent ($(python3 -c "print(f'{100 * $ours_bytes / $file_bytes:.2f}')") % of the file)"
echo "zsync:  $zsync_bytes bytes sent ($(python3 -c "print(f'{100 * $zsync_bytes / $file_bytes:.2f}')") % of the file)"
echo "bytes, chunks / zsync: $(python3 -c "print(f'{$ours_bytes / $zsync_bytes:.2f}')")"
report "chunks" "$work/ours.time"
report "zsync " "$work/zsync.time"
