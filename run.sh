#!/usr/bin/env bash
# Builds Quantix and starts it (installing what the build needs first). Only the program, its
# plug-ins and style sheets are built here; ./test.sh builds the tests.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target Quantix
exec build/program/Quantix "$@"
