#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh
dorvane_install_packages
dorvane_build
# The reader threads once more under the address and undefined-behaviour sanitizers.
scripts/asan.sh
# Readers of other programs' files under libFuzzer, briefly and all at once.
scripts/fuzz.sh
# A test that hangs fails after ten minutes instead of holding the run.
ctest --test-dir build --output-on-failure --timeout 600 --parallel "${DORVANE_JOBS:-$(nproc)}"
