#!/usr/bin/env bash
# Builds ZEFA and starts it on the embedded database.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEFA_BUILD_BENCHMARKS=OFF
cmake --build "$root/build" --target zefa zefa-seed
# A first start gets a small demo data set; an existing database is left as it is.
"$root/build/tools/seed/zefa-seed" --demo --if-empty
exec "$root/build/src/app/ZEFA" "$@"
