#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh
dorvane_install_packages
dorvane_build
# The reader threads once more under the address and undefined-behaviour sanitizers.
scripts/asan.sh
# The readers of outside files, fuzzed for a few seconds each (clang, libFuzzer).
scripts/fuzz.sh
ctest --test-dir build --output-on-failure --parallel "${DORVANE_JOBS:-$(nproc)}"
