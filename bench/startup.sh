#!/usr/bin/env bash
# Start-up benchmark (not a test): time from starting the program to its
# first painted stock list, with a full book of 751 items, against a minimal
# Qt window showing Japanese text, both on the same X display (Xvfb) under a
# window manager (openbox). Prints the median and the fastest of RUNS starts
# of each and their ratio.
#
#   bench/startup.sh            # RUNS=15 by default
#   RUNS=30 bench/startup.sh
#   EARLIER=/path/to/an/earlier/build/bench/quorvi_startup bench/startup.sh
#                               # also times an earlier build, in turn with the others
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-15}
BUILD=build/bench

./scripts/deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIREVO_TESTS=OFF -DMIREVO_BENCH=ON >/dev/null
cmake --build "$BUILD" -j4 --target quorvi_startup minimal_startup make_book >/dev/null

WORK=$(mktemp -d)
XVFB_PID=""
WM_PID=""
cleanup() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display number nobody uses.
DISPLAY_NUM=""
for n in $(seq 91 160); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    DISPLAY_NUM=$n
    break
  fi
done
[ -n "$DISPLAY_NUM" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$DISPLAY_NUM" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] && xprop -root >/dev/null 2>&1 && break
  sleep 0.05
done
openbox >/dev/null 2>&1 &
WM_PID=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

# The program folder: the program with DATA/ (a full book) and PHOTO/ beside it;
# settings and runtime files of its own.
PROGRAM="$WORK/prog"
mkdir -p "$PROGRAM/DATA" "$PROGRAM/PHOTO" "$WORK/home/.config" "$WORK/run"
chmod 700 "$WORK/run"
cp "$BUILD/bench/quorvi_startup" "$PROGRAM/Quorvi"
EARLIER=${EARLIER:-}
if [ -n "$EARLIER" ]; then
  mkdir -p "$WORK/earlier"
  cp "$EARLIER" "$WORK/earlier/Quorvi"
  ln -s "$PROGRAM/DATA" "$WORK/earlier/DATA"
  ln -s "$PROGRAM/PHOTO" "$WORK/earlier/PHOTO"
fi
"$BUILD/bench/make_book" "$PROGRAM"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
unset QT_QPA_PLATFORM

# One start: prints the milliseconds to the first painted frame of the widget.
start_once() {
  local program=$1 widget=$2 now
  now=${EPOCHREALTIME/./}
  MIREVO_BENCH_WIDGET=$widget MIREVO_BENCH_START_NS="${now}000" QT_QPA_PLATFORM=xcb \
    timeout 30 "$program" 2>/dev/null | awk '/^first-paint-ms/ { print $2 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fastest() { sort -n | head -1; }

# Warm the file cache and write the first settings (font size, counters).
for _ in 1 2; do
  start_once "$PROGRAM/Quorvi" StockGrid >/dev/null
  start_once "$BUILD/bench/minimal_startup" MinimalLabel >/dev/null
  [ -z "$EARLIER" ] || start_once "$WORK/earlier/Quorvi" StockGrid >/dev/null
done

program_times=()
minimal_times=()
earlier_times=()
for _ in $(seq "$RUNS"); do
  program_times+=("$(start_once "$PROGRAM/Quorvi" StockGrid)")
  minimal_times+=("$(start_once "$BUILD/bench/minimal_startup" MinimalLabel)")
  [ -z "$EARLIER" ] || earlier_times+=("$(start_once "$WORK/earlier/Quorvi" StockGrid)")
done

p_med=$(printf '%s\n' "${program_times[@]}" | median)
m_med=$(printf '%s\n' "${minimal_times[@]}" | median)
p_min=$(printf '%s\n' "${program_times[@]}" | fastest)
m_min=$(printf '%s\n' "${minimal_times[@]}" | fastest)
echo "start-up to the first painted frame, $RUNS starts each (ms):"
printf '  %-44s median %7.1f  fastest %7.1f\n' "Mirevo, list of 751 items" "$p_med" "$p_min"
printf '  %-44s median %7.1f  fastest %7.1f\n' "minimal Qt window with Japanese text" "$m_med" "$m_min"
awk -v p="$p_med" -v m="$m_med" 'BEGIN { printf "  ratio (medians) %.2fx\n", p / m }'
if [ -n "$EARLIER" ]; then
  e_med=$(printf '%s\n' "${earlier_times[@]}" | median)
  e_min=$(printf '%s\n' "${earlier_times[@]}" | fastest)
  printf '  %-44s median %7.1f  fastest %7.1f\n' "earlier build, list of 751 items" "$e_med" "$e_min"
  awk -v p="$e_med" -v m="$m_med" 'BEGIN { printf "  ratio of the earlier build (medians) %.2fx\n", p / m }'
fi
