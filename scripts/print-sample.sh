#!/usr/bin/env bash
# Renders a sample slip (two pages, filled transfer form) to PDF and PNG pages, to look at the print.
# Usage: scripts/print-sample.sh [BUILD_DIR] [OUT_DIR] [LINES] [invoice] [frame]
# "invoice" prints the slip as a qualified invoice with reduced-rate lines; "frame" lays it out for plain
# paper, with the frame of the pre-printed form.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-$build/print-sample}"
lines="${3:-12}"
shift $(( $# < 3 ? $# : 3 ))
options=("$@")
cmake --build "$build" --target zaziz_print_sample zaziz_program_data -j2
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/tools/zaziz_print_sample" "$out/slip.pdf" "$lines" "${options[@]}"
pdffonts "$out/slip.pdf"
pdftoppm -png -r 100 "$out/slip.pdf" "$out/slip"
ls "$out"/slip*.png
