#!/usr/bin/env bash
# Builds everything and runs every test, then the whole tree again under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh --tests
jobs=$(nproc)
# Optimised as the program is built, without debug information (it only slows the build here).
# In both builds: warnings are errors (the code has none and keeps it so); the test programs' own
# sources are compiled at -O0, a third of the compile time, while every layer they test keeps the
# build's level (the dense products' kernels and their test are -O2 in both builds, set in
# core/CMakeLists.txt and tests/CMakeLists.txt); each test program runs as a few processes sharing out its tests, not one process
# per test; sources are compiled in batches of sixteen, not eight (a seventh less compile time: each
# batch compiles the inline code its files share once).
testopts=(-DQX_WERROR=ON -DQX_TEST_COMPILE_OPTIONS=-O0 -DQX_TEST_SHARDS=4 -DQX_UNITY_BATCH_SIZE=16)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
      "${testopts[@]}"
cmake --build build -j "$jobs"
# The plain tests run while the second build compiles, so that both cores stay busy in their slow
# tail; their report follows that build's.
ctest --test-dir build --output-on-failure -j "$jobs" > build/ctest.log 2>&1 &
plain_tests=$!

# The second build: every layer, the plug-ins and the program under AddressSanitizer and
# UndefinedBehaviorSanitizer, compiled by clang (a second compiler's warnings, and it builds this in
# half of GCC's time) unoptimised but for those two files, with line tables only (reports name file
# and line), linked by lld;
# every test offscreen with leak detection. `QX_PLAIN_ONLY=ON ./test.sh` limits it to the plain
# layers. It is built and its tests run even when the plain tests failed, so that one failure does
# not hide what the sanitizers would say; the command fails at the end with both reports.
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
asan_build=0
{ cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DQX_PLAIN_ONLY="${QX_PLAIN_ONLY:-OFF}" \
    -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san -fuse-ld=lld" "${testopts[@]}" &&
  cmake --build build-asan -j "$jobs"; } || asan_build=$?
plain_rc=0
wait "$plain_tests" || plain_rc=$?
cat build/ctest.log
asan_rc=0
if [ "$asan_build" -eq 0 ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" || asan_rc=$?
fi
if [ "$plain_rc" -ne 0 ] || [ "$asan_build" -ne 0 ] || [ "$asan_rc" -ne 0 ]; then
  echo
  echo "== Tests of the first build (build/):"
  if [ "$plain_rc" -eq 0 ]; then echo "passed"; else sed -n '/tests passed/,$p' build/ctest.log; fi
  echo "== Sanitizer build (build-asan/):"
  if [ "$asan_build" -ne 0 ]; then echo "the build failed (exit status $asan_build; its errors are above)"
  elif [ "$asan_rc" -ne 0 ]; then echo "its tests failed (their report is above)"
  else echo "passed"; fi
  exit 1
fi
