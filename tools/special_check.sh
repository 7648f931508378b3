#!/usr/bin/env bash
# The special functions against mpmath in one command (special/README.md): recomputes the reference
# values the tests pin (tests/special/reference/pinned_rows.py) and the quantile roots of
# tests/fixtures/quantile_roots.txt (tests/fixtures/quantile_roots.py), then scores a build at a
# fixed sample of points (tests/special/reference/score.py: per function, the distance from the
# exact value in units of the last place, and how often the double is the correctly rounded one).
#
#   tools/special_check.sh [build-dir] [points-per-function]
#
# build-dir: a configured build with the tests (default build/ under the source folder); its
# special_grid is built first. Needs python3 with mpmath (Debian: python3-mpmath). About three
# minutes; fails where a pinned value no longer comes out as written.
set -euo pipefail

SRC_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-$SRC_DIR/build}"
POINTS="${2:-500}"

if ! python3 -c 'import mpmath' 2>/dev/null; then
  echo "special_check: python3's mpmath is missing (Debian: apt-get install python3-mpmath)" >&2
  exit 2
fi
cmake --build "$BUILD_DIR" --target special_grid >/dev/null

STATUS=0
echo "== The reference values the tests pin, recomputed"
python3 "$SRC_DIR/tests/special/reference/pinned_rows.py" || STATUS=1

echo "== The quantile roots of tests/fixtures/quantile_roots.txt, recomputed"
ROOTS="$(mktemp)"
trap 'rm -f "$ROOTS"' EXIT
python3 "$SRC_DIR/tests/fixtures/quantile_roots.py" >"$ROOTS"
if cmp -s "$ROOTS" "$SRC_DIR/tests/fixtures/quantile_roots.txt"; then
  echo "every row as written ($(grep -vc '^#' "$ROOTS") roots)"
else
  echo "rows that differ:"
  diff "$SRC_DIR/tests/fixtures/quantile_roots.txt" "$ROOTS" | head -20 || true
  STATUS=1
fi

echo "== This build against mpmath ($POINTS points a probability, a fifth as many a quantile)"
python3 "$SRC_DIR/tests/special/reference/score.py" "$BUILD_DIR/tests/special_grid" "$POINTS"
exit "$STATUS"
