#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer fuzzers (clang, ASan+UBSan) in build-fuzz/ and runs one:
#   fuzz/run.sh                      build every fuzzer of the plain layers
#   fuzz/run.sh <target> [seconds]   build, then fuzz <target> (e.g. data_text) for that long (60)
# A target of a Qt layer (chart_block, function_builder) is configured with the Qt layers and built alone.
# New inputs go to build-fuzz/corpus/<target>/, the committed seeds in fuzz/corpus/<target>/
# are only read; a finding is written to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
# clang and its libFuzzer runtime are needed only for this build.
bash tools/deps.sh clang libclang-rt-dev

jobs=${JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
plain=ON
case "${1:-}" in
  chart_block|function_builder) plain=OFF ;;
esac
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DQX_FUZZ=ON -DQX_PLAIN_ONLY=$plain -DQX_BUILD_TESTS=OFF "${launcher[@]}"
if [ "$plain" = ON ]; then
  cmake --build build-fuzz -j "$jobs"
else
  cmake --build build-fuzz -j "$jobs" --target "fuzz_$1"
fi

[ $# -eq 0 ] && exit 0
target=$1
seconds=${2:-60}
mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/artifacts/"$target"- -print_final_stats=1 \
  "build-fuzz/corpus/$target" "fuzz/corpus/$target"
