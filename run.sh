#!/usr/bin/env bash
# Installs what is missing, builds Dorvane in Release and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh
dorvane_install_packages
dorvane_build dorvane
exec ./build/app/dorvane "$@"
