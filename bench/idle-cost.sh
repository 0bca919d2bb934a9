#!/usr/bin/env bash
# Idle cost of VexaZKV: starts the program on the simulated instrument under the offscreen platform with
# a fresh home folder, lets it run for a while (30 s by default) and reports the CPU seconds it used and
# its peak resident memory. Usage: bench/idle-cost.sh [build folder] [seconds]
set -euo pipefail
build="${1:-build}"
seconds="${2:-30}"
program="$build/VexaZKV"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/runtime" "$home/Desktop"
chmod 700 "$home/runtime"

# Settings as an installed program has them, so start-up does not stop at the missing-settings box.
XDG_CONFIG_HOME="$home/config" "$build/vexa-reg" set 'Software\KelstromLabs\Vexa\Instrument' PressureUnits sz psi

HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
  XDG_DESKTOP_DIR="$home/Desktop" QT_QPA_PLATFORM=offscreen VEXA_INSTRUMENT=simulator "$program" &
pid=$!
sleep "$seconds"
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended before the measurement" >&2
  exit 1
fi
ticks=$(getconf CLK_TCK)
read -r utime stime < <(awk '{print $14, $15}' "/proc/$pid/stat")
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v u="$utime" -v s="$stime" -v t="$ticks" -v p="$peak" -v d="$seconds" 'BEGIN {
  printf "over %d s: CPU %.2f s (user %.2f, system %.2f), peak RSS %.1f MiB\n", d, (u + s) / t, u / t, s / t, p / 1024 }'
