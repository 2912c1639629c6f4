#!/usr/bin/env bash
# Builds the document fuzzer with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it for FUZZ_SECONDS (default 60). Exits non-zero when the fuzzer finds a crash.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEFA_BUILD_FUZZERS=ON -DZEFA_SANITIZE=ON -DZEFA_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target fuzz_documents

corpus="$build/fuzz-corpus/documents"
artifacts="$build/fuzz-artifacts/"
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/fuzz/fuzz_documents" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$artifacts" "$corpus"
