#!/usr/bin/env bash
# Makes the Debian package from a built tree into a temporary folder and has lintian check it.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb="$(ls "$out"/zaziz_*_amd64.deb)"
dpkg-deb -I "$deb" | grep -E "^ (Package|Version|Depends):"
# Errors fail the check; warnings and notes are shown.
lintian --fail-on error --allow-root "$deb"
