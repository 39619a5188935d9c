#!/usr/bin/env bash
# Builds the file list's tests with AddressSanitizer and UndefinedBehavior-
# Sanitizer in build-asan/ and runs the tests of the reader threads (hand-
# over, refills, destroying a list while it reads), of the list core, the
# path texts its entries and records share, its output, sorting (both made
# in parts on several threads) and removals, and of
# the file readers. The widget tests stay out:
# they would pull every control into this build and double its time.
# Fails on any test failure and on any sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
[ -n "${CI:-}" ] && werror=ON
# gcc's undefined-behaviour set leaves out floating-point numbers cast to
# integers beyond their range; a damaged file's figures must not reach one.
sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer"

# Leaks are reported too (Qt's own allocations have not got in the way of
# these tests). Undefined behaviour stops the run like a memory error does.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Line tables (-g1) are all the sanitizers' stack traces need; full debug
# information only costs build time here.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORVANE_WERROR="$werror" \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow"
cmake --build build-asan --parallel "${DORVANE_JOBS:-$(nproc)}" --target test_filelist test_filelist_readout test_readers

# The three executables run side by side; each writes its own log.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
build-asan/tests/filelist/test_filelist --gtest_filter='FileListViewCore.*:FileListRemoval.*:FileListColumnSet.*:ExportTable.*:ExportText.*:ExportFiles.*:SharedText.*:OutputIdentity.*:OutputMemory.*:FileListSorting.*:FileListParallel.*:FileListTextLines.*' >"$logs/filelist" 2>&1 &
p1=$!
build-asan/tests/filelist_readout/test_filelist_readout >"$logs/readout" 2>&1 &
p2=$!
build-asan/tests/readers/test_readers >"$logs/readers" 2>&1 &
p3=$!
status=0
for run in "$p1 filelist" "$p2 readout" "$p3 readers"; do
  set -- $run
  wait "$1" || status=1
  cat "$logs/$2"
done
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$logs"/*; then
  echo "Sanitizer report above." >&2
  status=1
fi
exit "$status"
