#!/usr/bin/env bash
# Builds the readers' libFuzzer targets with clang (AddressSanitizer and
# UBSan) in build-fuzz/ and runs every target at the same time for a few
# seconds (DORVANE_FUZZ_SECONDS, default 10) on its committed seed corpus in
# tests/readers/fuzz/corpus/<name>/. New inputs go to a temporary folder, never
# into the corpus. Fails on a crash, a sanitizer report, an input that takes
# longer than -timeout (a loop without progress) or a single allocation above
# -malloc_limit_mb (a length taken on trust); the failing input is kept in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${DORVANE_FUZZ_SECONDS:-10}"
targets=(mp3 asf wav apetag jpeg png bmp gif tiff ico psd pnm avi mp4 flv)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Only the readers and what they link are built; warnings are not errors here
# because clang warns about other things than the compiler of the main build.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDORVANE_BUILD_TESTS=OFF -DDORVANE_FUZZ=ON -DDORVANE_WERROR=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz --parallel "${DORVANE_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
pids=()
for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  build-fuzz/tests/readers/fuzz/fuzz_"$name" "$work/$name" "tests/readers/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=5 -malloc_limit_mb=64 -rss_limit_mb=1024 \
    -artifact_prefix="build-fuzz/artifacts/$name-" -print_final_stats=1 >"$work/$name.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz_$name: passed ($runs inputs in ${seconds} s)"
  else
    echo "fuzz_$name: FAILED" >&2
    tail -n 60 "$work/$name.log" >&2
    status=1
  fi
done
exit "$status"
