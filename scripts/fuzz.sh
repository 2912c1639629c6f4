#!/usr/bin/env bash
# Builds the fuzzers with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them for FUZZ_SECONDS in all (default 60), shared out among them: the record readers
# and writers, the JSON scanner with the typed field form, and the installation
# configuration parser. Exits non-zero when a fuzzer finds a crash.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEFA_BUILD_FUZZERS=ON -DZEFA_SANITIZE=ON -DZEFA_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target fuzz_documents fuzz_json fuzz_config

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
artifacts="$build/fuzz-artifacts/"
mkdir -p "$artifacts"

# name, share of the time in percent, longest input
run() {
    local name="$1" share="$2" max_len="$3"
    local corpus="$build/fuzz-corpus/${name#fuzz_}"
    local time=$(( seconds * share / 100 ))
    (( time > 0 )) || time=1
    mkdir -p "$corpus"
    if [[ -d "$root/fuzz/seeds/${name#fuzz_}" ]]; then
        cp -n "$root/fuzz/seeds/${name#fuzz_}"/* "$corpus"/
    fi
    echo "fuzz.sh: $name for ${time}s"
    "$build/fuzz/$name" -max_total_time="$time" -max_len="$max_len" -timeout=10 \
        -artifact_prefix="$artifacts$name-" "$corpus"
}

run fuzz_documents 45 4096
run fuzz_json 35 8192
run fuzz_config 20 4096
