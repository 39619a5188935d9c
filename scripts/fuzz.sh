#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, AddressSanitizer and
# UBSan in build-fuzz/ and runs them all at the same time, each over its
# committed seed corpus (tests/fuzz/corpus/<name without fuzz_>/) and then on
# new inputs for a bounded time (DORVANE_FUZZ_SECONDS, default 10). New inputs
# go to a scratch folder, never into the corpus. Fails on a crash, a sanitizer
# report, a broken round trip (the target aborts), an input that runs longer
# than -timeout (a loop without progress) or a single allocation above
# -malloc_limit_mb (a length taken on trust); the failing input is kept in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${DORVANE_FUZZ_SECONDS:-10}"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Warnings are no errors here: clang warns about other things than the
# compiler of the main build.
# -O1 with line tables only: stack traces keep their lines, the build takes
# far less time than -O2 -g.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDORVANE_BUILD_TESTS=OFF -DDORVANE_FUZZ=ON -DDORVANE_WERROR=OFF \
  -DCMAKE_C_FLAGS="$sanitize -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --parallel "${DORVANE_JOBS:-$(nproc)}" --target dorvane_fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
names=()
pids=()
for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  mkdir -p "$work/$name"
  # A picture of the list may lawfully take up to a gigabyte
  # (TImageAndPrintObj::kMaxImagePixels); every reader of files stays at 64 MB.
  malloc_limit=64
  [ "$name" = fuzz_start_settings ] && malloc_limit=1100
  "$fuzzer" "$work/$name" "tests/fuzz/corpus/${name#fuzz_}" \
    -max_total_time="$seconds" -timeout=10 -malloc_limit_mb="$malloc_limit" -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/artifacts/$name-" -print_final_stats=1 >"$work/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
[ ${#names[@]} -gt 0 ] || { echo "No fuzz targets were built." >&2; exit 1; }
status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
    echo "$name: passed ($runs inputs in $seconds s)"
  else
    echo "$name: FAILED" >&2
    tail -n 60 "$work/$name.log" >&2
    status=1
  fi
done
exit "$status"
