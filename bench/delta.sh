#!/usr/bin/env bash
# An update by chunks against zsync on the same two files over the same line.
#
#   bench/delta.sh [BUILD_DIR] [SIZE_MIB] [LINE_KBIT]    (BENCH_BIN overrides the tool)
#       (defaults: build/dev, 256 MiB, 50000 kbit/s)
#
# The workload: a patch of SIZE_MIB random MiB, then the same patch with 16
# regions of 64 KiB rewritten, 8 MiB inserted in the middle and 2 MiB
# deleted. Each version is zipped (stored, as an MPQ travels inside a patch
# archive) and published by the publisher's own chunk store code (the second
# run adds only what the first did not store); the zsync control file is
# made for the second version itself.
#
# One loopback nginx serves both sides as players meet them: the launcher's
# side over HTTPS with HTTP/2 (a throw-away authority and certificate made
# here with openssl, trusted by the benchmark tool alone), zsync's over plain
# HTTP (zsync cannot do HTTPS). Each side reaches nginx through
# bench/line-relay.py, which plays the player's line: whatever the server
# sends, on every connection and HTTP/2 stream together, is paced to
# LINE_KBIT, and every byte is counted as it passes. The bytes reported are
# what the server put on the wire (TCP payload: TLS records, HTTP/2 frames,
# headers, the chunk index and lists, or the control file, included).
#
# Reported for each side: bytes sent, wall time and peak memory
# (/usr/bin/time -v), and the result checked against the new file.
#
# nginx and zsync come from Debian's packages; this script installs them
# when they are missing (they are no part of the build's own dependencies).
# nginx runs with its own configuration in a temporary folder on free
# 127.0.0.1 ports and is stopped on exit.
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
command -v openssl >/dev/null || missing+=(openssl)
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
relay_pid=""
cleanup() {
  [ -n "$relay_pid" ] && kill "$relay_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/www" "$work/temp" "$work/game/Data" "$work/zsync" "$work/old" "$work/new"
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
python3 - "$work" <<'PY'
import os, sys, zipfile
work = sys.argv[1]
for name, source in (("old", "old.bin"), ("new", os.path.join("www", "new.bin"))):
    with zipfile.ZipFile(os.path.join(work, name, "Patch-A.zip"), "w", zipfile.ZIP_STORED) as z:
        z.write(os.path.join(work, source), "patch-A.MPQ")
PY

echo "publishing both versions..."
/usr/bin/time -f "  chunking ${size_mib} MiB: %e s, peak %M KiB" \
  "$bench" chunk-store "$work/old/Patch-A.zip" "$work/www" >/dev/null
read -r index_size index_sha < <("$bench" chunk-store "$work/new/Patch-A.zip" "$work/www")
echo "  the new version's index: $index_size bytes"
(cd "$work/www" && zsyncmake -o new.bin.zsync -u new.bin new.bin)
cp "$work/old.bin" "$work/game/Data/patch-A.MPQ"
cp "$work/old.bin" "$work/zsync/new.bin.old"
new_sha=$(sha256sum "$work/www/new.bin" | cut -d' ' -f1)

echo "making a throw-away certificate authority for 127.0.0.1..."
(
  cd "$work"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 \
    -subj "/CN=brenmoor bench authority" -keyout ca.key -out ca.pem 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
    -subj "/CN=127.0.0.1" -keyout site.key -out site.csr 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\n' > site.ext
  openssl x509 -req -in site.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 \
    -extfile site.ext -out site.pem 2>/dev/null
)

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 100); do
    [ -n "$(python3 -c "import socket; s = socket.socket(); print(s.connect_ex(('127.0.0.1', $1)) == 0 or '')")" ] && return
    sleep 0.1
  done
  echo "nothing listens on 127.0.0.1:$1" >&2
  exit 1
}
tls_port=$(free_port)
plain_port=$(free_port)
line_bytes=$((line_kbit * 1000 / 8))
cat > "$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  log_format body '\$body_bytes_sent';
  sendfile on;
  keepalive_requests 100000;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  types { application/octet-stream bin zst zsync; }
  server {
    listen 127.0.0.1:$tls_port ssl http2;
    ssl_certificate $work/site.pem;
    ssl_certificate_key $work/site.key;
    root $work/www;
    access_log $work/bodies.log body;
  }
  server {
    listen 127.0.0.1:$plain_port;
    root $work/www;
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
wait_port "$tls_port"
wait_port "$plain_port"

# Puts the line in front of nginx's port $1, counting into $2.
relay_port=""
start_line() {
  relay_port=$(free_port)
  python3 "$root/bench/line-relay.py" "$relay_port" "$1" "$line_bytes" "$2" &
  relay_pid=$!
  wait_port "$relay_port"
}
# Ends the line and prints the bytes the server sent through it.
stop_line() {
  kill -TERM "$relay_pid"
  wait "$relay_pid" || true
  relay_pid=""
  cut -d' ' -f1 "$1"
}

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

echo "updating by chunks (https, HTTP/2)..."
start_line "$tls_port" "$work/chunks.count"
/usr/bin/time -v "$bench" delta --authority "$work/ca.pem" "$work/game" Data "$index_size" \
  "$index_sha" "https://127.0.0.1:$relay_port" 2> "$work/ours.time"
ours_bytes=$(stop_line "$work/chunks.count")
[ "$(sha256sum "$work/game/Data/patch-A.MPQ" | cut -d' ' -f1)" = "$new_sha" ] || { echo "chunks: wrong result" >&2; exit 1; }

echo "updating with zsync (http)..."
start_line "$plain_port" "$work/zsync.count"
(cd "$work/zsync" && /usr/bin/time -v zsync -q -i new.bin.old -o new.bin \
  "http://127.0.0.1:$relay_port/new.bin.zsync") 2> "$work/zsync.time"
zsync_bytes=$(stop_line "$work/zsync.count")
[ "$(sha256sum "$work/zsync/new.bin" | cut -d' ' -f1)" = "$new_sha" ] || { echo "zsync: wrong result" >&2; exit 1; }

file_bytes=$(stat -c %s "$work/www/new.bin")
echo
echo "file: $file_bytes bytes; line: $line_kbit kbit/s"
echo "chunks: $ours_bytes bytes sent ($(python3 -c "print(f'{100 * $ours_bytes / $file_bytes:.2f}')") % of the file)"
echo "zsync:  $zsync_bytes bytes sent ($(python3 -c "print(f'{100 * $zsync_bytes / $file_bytes:.2f}')") % of the file)"
python3 - "$work/bodies.log" <<'PY'
import sys
bodies = [int(line) for line in open(sys.argv[1]) if line.strip()]
print(f"        of which {sum(bodies)} bytes of bodies (index, lists, chunks) in {len(bodies)} requests")
PY
echo "bytes, chunks / zsync: $(python3 -c "print(f'{$ours_bytes / $zsync_bytes:.3f}')")"
report "chunks" "$work/ours.time"
report "zsync " "$work/zsync.time"
python3 - "$work/ours.time" "$work/zsync.time" <<'PY'
import re, sys
def wall(path):
    m = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", open(path).read())
    return int(m.group(1) or 0) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
print(f"wall, chunks / zsync: {wall(sys.argv[1]) / wall(sys.argv[2]):.2f}")
PY
