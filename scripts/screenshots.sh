#!/usr/bin/env bash
# Pictures of the screens with a sample slip on them, written to build/screenshots/. Given zooms in
# percent (scripts/screenshots.sh 150 200), the pictures are taken at each of them instead, into
# build/screenshots/zoom-150/ and so on, the way the program draws its screens at that zoom.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target zaziz_screenshots zaziz_program_data PrjZovazu >/dev/null
take() {
    QT_QPA_PLATFORM=offscreen build/tools/zaziz_screenshots build/shipped build/Zaziz "$1"
}
if [ $# -eq 0 ]; then
    take build/screenshots
fi
for zoom in "$@"; do
    QT_SCALE_FACTOR=$(awk "BEGIN { print $zoom / 100 }") take "build/screenshots/zoom-$zoom"
done
