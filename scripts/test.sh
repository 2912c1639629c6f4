#!/usr/bin/env bash
# Builds ZEFA with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# It starts the Firestore and Authentication emulators for the database tests and stops
# them at the end, unless FIRESTORE_EMULATOR_HOST and FIREBASE_AUTH_EMULATOR_HOST already
# name running ones. With CI=true, warnings are errors and tests that need an absent peer
# fail instead of skipping.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-sanitize"
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZEFA_SANITIZE=ON -DZEFA_WERROR="$werror" -DZEFA_BUILD_BENCHMARKS=ON
cmake --build "$build"

if [[ -z "${FIRESTORE_EMULATOR_HOST:-}" || -z "${FIREBASE_AUTH_EMULATOR_HOST:-}" ]]; then
    trap '"$root/scripts/emulators.sh" stop' EXIT
    # When one cannot start, the tests that need it say so (and fail under CI).
    "$root/scripts/emulators.sh" start || echo "test: continuing without the missing emulator(s)" >&2
    eval "$("$root/scripts/emulators.sh" env || true)"
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
