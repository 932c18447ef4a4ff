#!/usr/bin/env bash
# Sets up and starts the program from its laid-out folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/Zaziz/PrjZaziz "$@"
