#!/usr/bin/env bash
# Times `brenmoor-bench download` against `curl -o` followed by `md5sum` on
# the same file, served by a loopback nginx, and measures its peak memory.
# Then downloads the file from a first address that drops the connection at
# 60 % with nginx as the next address, and counts the bytes both servers sent.
#
#   bench/download.sh [SIZE_MIB] [RUNS]     (defaults: 1024 MiB, 5 runs)
#   BENCH_ONLY=plain or BENCH_ONLY=resume runs one of the two parts.
#   BENCH_SHA256=1 checks the SHA-256 as well, on both sides (`--sha256` and
#   `sha256sum`), as a launcher with trusted keys does.
#
# The files live in /dev/shm when it exists (BENCH_DIR overrides): on a disk
# the write-back of 2 GiB per run, not the programs, would set the pace.
#
# Needs `make bench` first (scripts/install-deps --bench, then the dev build).
# nginx runs with its own configuration in a temporary folder on a free
# 127.0.0.1 port, never as the system service, and is stopped on exit.
set -euo pipefail

size_mib=${1:-1024}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/dev/bench/brenmoor-bench"
[ -x "$bench" ] || { echo "build it first: make bench" >&2; exit 1; }
for tool in nginx hyperfine curl md5sum /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: scripts/install-deps --bench" >&2; exit 1; }
done

default_dir=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && default_dir=/dev/shm
work=$(mktemp -d "${BENCH_DIR:-$default_dir}/brenmoor-bench-download.XXXXXX")
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/temp"
# nginx started as root serves as an unprivileged user: let it read the file.
chmod 755 "$work" "$work/www"
echo "writing a ${size_mib} MiB file of random bytes..."
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$work/www/big.bin"
md5=$(md5sum "$work/www/big.bin" | cut -d' ' -f1)
# What each side checks: the MD5, and with BENCH_SHA256=1 the SHA-256 too.
theirs_check="md5sum '$work/curl.bin'"
theirs_name="curl -o + md5sum"
ours_check="$md5"
if [ "${BENCH_SHA256:-}" = 1 ]; then
  sha256=$(sha256sum "$work/www/big.bin" | cut -d' ' -f1)
  theirs_check="$theirs_check && sha256sum '$work/curl.bin'"
  theirs_name="$theirs_name + sha256sum"
  ours_check="$md5 --sha256 $sha256"
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 64; }
http {
  log_format sent '\$body_bytes_sent';
  access_log $work/access.log sent;
  sendfile on;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  types { application/octet-stream bin; }
  server {
    listen 127.0.0.1:$port;
    root $work/www;
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null -r 0-0 "http://127.0.0.1:$port/big.bin" && break
  sleep 0.1
done

url="http://127.0.0.1:$port/big.bin"
echo "file: $url, ${size_mib} MiB, md5 $md5"
only=${BENCH_ONLY:-}
seconds() { python3 -c 'import time; print(time.monotonic())'; }

if [ "$only" != resume ]; then
hyperfine --warmup 1 --runs "$runs" \
  --prepare "rm -f '$work/curl.bin' '$work/ours.bin'" \
  --export-markdown "$work/result.md" \
  -n "$theirs_name" "curl -sf -o '$work/curl.bin' '$url' && $theirs_check" \
  -n "brenmoor-bench download" "'$bench' download '$url' '$work/ours.bin' $ours_check"
cat "$work/result.md"

# On a shared machine the load changes between hyperfine's two series; runs
# that alternate meet the same load, so their ratio is the steadier figure.
ratios=()
for i in $(seq "$runs"); do
  rm -f "$work/curl.bin" "$work/ours.bin"
  start=$(seconds)
  eval "curl -sf -o '$work/curl.bin' '$url' && $theirs_check" >/dev/null
  middle=$(seconds)
  # shellcheck disable=SC2086 # the check is several words on purpose
  "$bench" download "$url" "$work/ours.bin" $ours_check >/dev/null
  end=$(seconds)
  ratios+=("$(python3 -c "a = $middle - $start; b = $end - $middle; print(f'{b / a:.3f} {a:.2f} {b:.2f}')")")
done
printf '%s\n' "${ratios[@]}" | THEIRS="$theirs_name" python3 -c '
import os, statistics, sys
name = os.environ["THEIRS"]
rows = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
for ratio, theirs, ours in rows:
    print(f"  paired run: {name} {theirs:.2f} s, brenmoor-bench download {ours:.2f} s, ratio {ratio:.2f}")
print(f"median ratio brenmoor-bench / ({name}): {statistics.median(r[0] for r in rows):.2f}")'

rm -f "$work/ours.bin"
# shellcheck disable=SC2086
peak_kib=$(/usr/bin/time -f %M "$bench" download "$url" "$work/ours.bin" $ours_check 2>&1 >/dev/null | tail -1)
echo "peak memory of brenmoor-bench download: ${peak_kib} KiB"
fi

[ "$only" = plain ] && exit 0

# The first address announces the whole file and sends 60 % of it before it
# closes the connection, like a mirror that drops mid-file; nginx, which
# honours ranges, is the next address.
cat > "$work/cut_server.py" <<'PY'
import http.server, os, sys

path, port_file, sent_file = sys.argv[1], sys.argv[2], sys.argv[3]

class Cut(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        size = os.path.getsize(path)
        cut = size * 6 // 10
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        with open(path, "rb") as body:
            sent = self.connection.sendfile(body, 0, cut)
        with open(sent_file, "a") as log:
            log.write(f"{sent}\n")
        self.close_connection = True

    def log_message(self, *args):
        pass

server = http.server.HTTPServer(("127.0.0.1", 0), Cut)
with open(port_file, "w") as out:
    out.write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$work/cut_server.py" "$work/www/big.bin" "$work/cut.port" "$work/cut.sent" &
cut_pid=$!
trap 'kill "$cut_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do [ -s "$work/cut.port" ] && break; sleep 0.1; done
cut_url="http://127.0.0.1:$(cat "$work/cut.port")/big.bin"

echo
echo "interrupted: $cut_url drops at 60 %, then $url"
for i in $(seq "$runs"); do
  rm -f "$work/ours.bin" "$work/cut.sent"
  : > "$work/access.log"
  start=$(seconds)
  "$bench" download "$cut_url" "$work/ours.bin" "$md5" --next "$url" >/dev/null
  end=$(seconds)
  [ "$(md5sum < "$work/ours.bin" | cut -d' ' -f1)" = "$md5" ] || { echo "wrong file" >&2; exit 1; }
  python3 - "$work/cut.sent" "$work/access.log" "$size_mib" "$start" "$end" <<'PY'
import sys
first = sum(int(line) for line in open(sys.argv[1]) if line.strip())
second = sum(int(line) for line in open(sys.argv[2]) if line.strip())
size = int(sys.argv[3]) * 1024 * 1024
total = first + second
print(f"  run: first address {first / 2**30:.3f} GiB, next address {second / 2**30:.3f} GiB, "
      f"total {total / 2**30:.3f} GiB ({total / size:.3f} of the file), "
      f"{float(sys.argv[5]) - float(sys.argv[4]):.2f} s")
PY
done
