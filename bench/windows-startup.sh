#!/usr/bin/env bash
# Start to first painted window: the static Windows launcher under Wine beside
# the Linux build, on the same virtual X display (Xvfb) of this machine.
#
#   bench/windows-startup.sh [RUNS]     (default 7 runs of each)
#
# Both sides run brenmoor-first-paint (bench/first_paint_probe.cpp): the
# launcher as players start it, which writes the wall clock at the end of its
# first paint and closes. The script reads the wall clock just before it
# starts the program; the difference is the figure. Under Wine it includes
# Wine's own start of the process (the prefix is made and warmed up first, and
# wineserver kept running, as on a desktop where Wine is already in use). One
# warm-up run of each side is not counted. Builds what is missing: the dev
# build and the Windows dev build (scripts/build-windows-exe --preset dev).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
runs=${1:-7}

linux_probe=build/dev/bench/brenmoor-first-paint
windows_probe=build/windows/dev/bench/brenmoor-first-paint.exe
[ -x "$linux_probe" ] || { cmake --preset dev >/dev/null && cmake --build --preset dev --target brenmoor-first-paint; }
if [ ! -f "$windows_probe" ]; then
  BRENMOOR_WINDOWS_DEPS=$(scripts/build-windows-deps --prefix) ||
    { echo "bench: no Windows libraries; scripts/build-windows-deps builds them" >&2; exit 1; }
  export BRENMOOR_WINDOWS_DEPS
  cmake --preset windows-exe-dev >/dev/null
  cmake --build --preset windows-exe-dev --target brenmoor-first-paint
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brenmoor-bench-wine.XXXXXX")
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
until [ -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
# Made on the virtual display: a wineserver started without one keeps a
# 1024x768 screen and gives the window a smaller, clipped size.
mkdir -p "$WINEPREFIX"
wineserver -p # stays up between runs
wineboot --init >/dev/null 2>&1

# One start: prints the milliseconds from just before the start to the end of
# the first paint.
one_start() {
  rm -f "$work/painted"
  local started
  started=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  [ -s "$work/painted" ] || { echo "bench: $* painted nothing" >&2; exit 1; }
  echo $((($(tr -d '\r\n' <"$work/painted") - started) / 1000000))
}

# The runs of one side, then its best and median.
measure() {
  local label=$1
  shift
  one_start "$@" >/dev/null # warm-up
  local times=()
  for _ in $(seq "$runs"); do times+=("$(one_start "$@")"); done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  printf '%-28s best %5d ms   median %5d ms   (%s)\n' "$label" \
    "$(head -n 1 <<<"$sorted")" "$(sed -n "$(((runs + 1) / 2))p" <<<"$sorted")" "${times[*]}"
}

# A throw-away per-user folder for the Linux side; Wine's side uses the
# prefix's own %APPDATA%, as fresh.
mkdir -p "$work/appdata" "$work/runtime"
echo "start to first painted window, $runs runs each ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)):"
APPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
  measure "Linux build (xcb on Xvfb)" "$linux_probe" "$work/painted"
measure "Windows .exe under Wine" wine "$windows_probe" "Z:$work/painted"
