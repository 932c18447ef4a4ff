#!/usr/bin/env bash
# Pictures of the screens with a sample slip on them, written to build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target zaziz_screenshots zaziz_program_data PrjZovazu >/dev/null
QT_QPA_PLATFORM=offscreen build/tools/zaziz_screenshots build/shipped build/Zaziz build/screenshots
