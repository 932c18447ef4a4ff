#!/usr/bin/env bash
# Sets up and starts the program from its laid-out folder.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the program needs: itself, its helper, the postal plugin and the data; the tests build the rest.
scripts/setup.sh PrjZaziz zaziz_program_data
exec build/Zaziz/PrjZaziz "$@"
