#!/usr/bin/env bash
# Builds the file list's tests with AddressSanitizer and UndefinedBehavior-
# Sanitizer in build-asan/ and runs the tests of the reader threads (hand-
# over, refills, destroying a list while it reads), of the list core and
# its output, and of the file readers.
# Fails on any test failure and on any sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ -n "${CI:-}" ] && werror=ON
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"

# Leaks are reported too (Qt's own allocations have not got in the way of
# these tests). Undefined behaviour stops the run like a memory error does.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORVANE_WERROR="$werror" \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan --parallel "${DORVANE_JOBS:-$(nproc)}" --target test_filelist test_filelist_gui test_readers

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
build-asan/tests/filelist/test_filelist --gtest_filter='FileListViewCore.*:ExportTable.*:ExportText.*:ExportFiles.*' 2>&1 | tee -a "$log" || status=1
build-asan/tests/filelist_gui/test_filelist_gui --gtest_filter='ReadOut*:FileListView.*' 2>&1 | tee -a "$log" || status=1
build-asan/tests/readers/test_readers 2>&1 | tee -a "$log" || status=1
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
  echo "Sanitizer report above." >&2
  status=1
fi
exit "$status"
