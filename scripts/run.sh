#!/usr/bin/env bash
# Sets up, builds and starts VexaZKV. Without an instrument on USB it runs on the simulated instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DVEXA_TESTS=OFF

# The instrument shows up as a hidraw device with product id 0x1000.
attached=0
for d in /sys/class/hidraw/hidraw*/device/uevent; do
  [ -e "$d" ] && grep -qi -E '^HID_ID=[0-9A-F]+:0*1209:0*1000$' "$d" && attached=1
done
if [ "${VEXA_INSTRUMENT:-}" = "" ] && [ $attached -eq 0 ]; then
  echo "No instrument found on USB: starting on the simulated instrument."
  export VEXA_INSTRUMENT=simulator
fi
exec ./build/VexaZKV "$@"
