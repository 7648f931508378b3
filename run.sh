#!/usr/bin/env bash
# Builds Quantix and starts it (installing what the build needs first).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ -x build/program/Quantix ]; then
  exec build/program/Quantix "$@"
else
  echo "O programa Quantix ainda não existe nesta versão: só as bibliotecas foram compiladas."
fi
