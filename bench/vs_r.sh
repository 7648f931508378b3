#!/usr/bin/env bash
# Times each benchmark workload of qx_bench and the same computation in R on data made the same
# way, one workload after the other (project, then R), and prints each workload's ratio
# project time / R time from this one run. R (Debian r-base-core) is installed only here, when
# it is missing. Computation only: data are made before the clock starts on both sides.
# Reading a workbook has python's openpyxl as its peer instead (Debian python3-openpyxl, also
# installed only when missing), on the very file the project's workload wrote; there the peak
# memory of the reading is compared too.
#
#   bench/vs_r.sh [filter]      filter: an extended regular expression on the workload names
#
# SKIP (an extended regular expression) leaves out the workloads it matches. A workload with a
# peak-memory benchmark also prints the peak memory of one evaluation on each side, above what
# the process held before it (Linux: the peak figure restarted through /proc/self/clear_refs).
# Environment: BUILD_DIR (default build-bench under the source folder; configured with
# -DQX_BUILD_BENCH=ON and qx_bench built when absent), REPS (repetitions per side, default 3;
# the median is kept), CLOCK (wall, the default, or cpu: the processor time of the process, for
# a machine busy with other work).
#
# Workloads with a peak-memory benchmark also print, for one run on each side, the process's peak
# resident memory during the run, the data and the program or interpreter included, with its
# ratio; and in brackets the part of it above what the process held before the run.
set -euo pipefail

SRC_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$SRC_DIR/build-bench}"
REPS="${REPS:-3}"
FILTER="${1:-.}"
BENCH="$BUILD_DIR/bench/qx_bench"

# The rows of the workload array named $1 whose names (the first field) FILTER picks and SKIP
# leaves, one a line.
picked() {
  local -n Rows="$1"
  local W Name
  for W in "${Rows[@]}"; do
    Name="${W%%|*}"
    [[ "$Name" =~ $FILTER ]] || continue
    if [ -n "${SKIP:-}" ] && [[ "$Name" =~ $SKIP ]]; then continue; fi
    printf '%s\n' "$W"
  done
}

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! command -v Rscript >/dev/null 2>&1; then
  echo "Installing R (r-base-core)..." >&2
  as_root apt-get update -q >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q r-base-core >&2
fi

if [ ! -x "$BENCH" ]; then
  echo "Building qx_bench in $BUILD_DIR..." >&2
  cmake -S "$SRC_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_BENCH=ON \
    -DQX_BUILD_TESTS=OFF >&2
  cmake --build "$BUILD_DIR" --target qx_bench >&2
fi

BENCH_LIST="$("$BENCH" --benchmark_list_tests=true)"

# The R side of the data makers of bench/BenchData.h, and of the moment and probability
# benchmarks (the same distributions and argument mixes, made with R's generators).
R_COMMON='
bv <- function(n, s = 0) { x <- sin(seq_len(n) + 1000003 * s) * 43758.5453123; x - floor(x) }
src <- function(n, s = 0) matrix(bv(n * n, s), n, n, byrow = TRUE)
spd <- function(n) { A <- src(n); A[upper.tri(A)] <- t(A)[upper.tri(A)]; diag(A) <- diag(A) + n; A }
gen <- function(n, s, d) { A <- src(n, s); diag(A) <- diag(A) + d; A }
cols <- function(n, p) sapply(seq_len(p), function(j) bv(n, j))
colq <- function(v) {
  v <- v[!is.na(v)]
  q <- quantile(v, c(0, .01, .05, .1, .25, .5, .75, .9, .95, .99, 1), type = 2, names = FALSE)
  iqr <- q[7] - q[5]; lo <- q[5] - 1.5 * iqr; hi <- q[7] + 1.5 * iqr
  c(q, q[11] - q[1], iqr, lo, hi, sum(v < lo), sum(v > hi), min(v[v >= lo]), max(v[v <= hi]))
}
descstats <- function(x) {
  x <- x[!is.na(x)]; n <- length(x); m <- mean(x); d <- x - m
  css <- sum(d * d); s2 <- css / (n - 1); s <- sqrt(s2); d2 <- d * d
  c(n, n, m, sum(x), s2, s, s / sqrt(n), 100 * s / m, css,
    n * sum(d2 * d) / ((n - 1) * (n - 2) * s * s2),
    (n * (n + 1) * sum(d2 * d2) - 3 * (n - 1) * css * css) / ((n - 1) * (n - 2) * (n - 3) * s2 * s2))
}
# Arguments of the quantile benchmarks: 4096 sets cycled through 10^6 calls; P spread on a log
# scale down to 1e-12 (half of them near 1), mixed degrees of freedom and tails.
set.seed(12348)
qn <- 4096
qp <- 10^(-12 * runif(qn) * runif(qn)); near1 <- runif(qn) < 0.5; qp[near1] <- 1 - qp[near1] / 2
qdf <- c(1, 2, 3, 5, 8, 12, 20, 30, 60, 120, 500, 1000)[1 + floor(runif(qn) * 12)]
qlow <- runif(qn) < 0.5
qp6 <- rep_len(qp, 1e6); qdf6 <- rep_len(qdf, 1e6); qlow6 <- rep_len(qlow, 1e6)
tq <- function() { r <- numeric(1e6)
  r[qlow6] <- qt(qp6[qlow6], qdf6[qlow6]); r[!qlow6] <- qt(qp6[!qlow6], qdf6[!qlow6], lower.tail = FALSE); r }
nq <- function() { r <- numeric(1e6)
  r[qlow6] <- qnorm(qp6[qlow6]); r[!qlow6] <- qnorm(qp6[!qlow6], lower.tail = FALSE); r }
# Shapes new on every call (log-uniform on [0.5, 1e5]), or held for a thousand calls: the index of
# the shape draw each call takes.
held <- rep(seq(1, 1e6, by = 1000), each = 1000)
tmpf <- tempfile()
# Median over reps of the time of one evaluation; short ones are repeated in a loop of at
# least 0.2 s, as the benchmark library does.
timed <- function(setup, expr, reps) {
  env <- new.env(); eval(setup, env)
  once <- system.time(eval(expr, env))[["elapsed"]]
  loops <- if (once >= 0.2) 1 else ceiling(0.2 / max(once, 0.001))
  t <- numeric(reps)
  for (i in seq_len(reps)) {
    gc()
    st <- system.time(for (k in seq_len(loops)) eval(expr, env))
    t[i] <- (if (cpu_clock) st[["user.self"]] + st[["sys.self"]] else st[["elapsed"]]) / loops
  }
  cat(sprintf("%.4f\n", 1000 * median(t)))
}
# Factor of k levels 0..k-1 from stream s, as the benchmarks code it: floor(value * k).
fac <- function(n, s, k) factor(floor(bv(n, s) * k), levels = 0:(k - 1))
numdf <- function(n, p, prefix = "x", first = 1)
  as.data.frame(setNames(lapply(seq_len(p), function(j) bv(n, first + j - 1)), paste0(prefix, seq_len(p))))
# Peak memory (MB) of one evaluation: the resident peak of the process, and the part above what it held
# before, the larger of the resident-memory peak and the peak of the heap that R counts itself
# (R reuses memory it freed before without the system seeing it, so the resident figure alone
# can miss what it takes).
status_bytes <- function(key) {
  l <- readLines("/proc/self/status")
  as.numeric(sub("^[^0-9]*([0-9]+).*$", "\\1", l[startsWith(l, key)])) * 1024
}
peak <- function(setup, expr) {
  env <- new.env(); eval(setup, env)
  gc(); g0 <- gc(reset = TRUE)
  before <- status_bytes("VmRSS:"); cat("5", file = "/proc/self/clear_refs")
  eval(expr, env)
  total <- status_bytes("VmHWM:"); g1 <- gc()
  heap <- (sum(g1[, 6]) - sum(g0[, 2])) * 1048576
  cat(sprintf("%.1f %.1f\n", total / 1e6, max(total - before, heap) / 1e6))
}
'

# The far-tail beta rows (bench/probability_bench.cpp, BM_FarTailProb): P = 10^-(99.5 + u) for
# u the first 4096 values of stream 0, the quantiles at P in the lower and in the upper tail, each
# cycled to 5e5, and the probability in each x's own tail (a p-value near 1e-100, not 1 minus it:
# R computes the small tail itself with lower.tail = FALSE). R setup and timed expression.
far_beta() {
  printf '%s|%s' "p <- 10^(-99.5 - bv(4096)); xl <- rep_len(qbeta(p, $1, $2), 5e5); xu <- rep_len(qbeta(p, $1, $2, lower.tail = FALSE), 5e5)" \
    "pbeta(xl, $1, $2); pbeta(xu, $1, $2, lower.tail = FALSE)"
}

# name|benchmark names (first found is used)|R setup|R timed expression[|peak-memory benchmark]
WORKLOADS=(
  "Sort 1e7 random|BM_SortRandom/10000000|x <- bv(1e7)|sort(x)"
  "Sort 1e7 reversed|BM_SortReverse/10000000|x <- sort(bv(1e7), decreasing = TRUE)|sort(x)"
  "Sort 1e7 nearly sorted|BM_SortNearlySorted/10000000|x <- sort(bv(1e7)); x[c(1, 1e7)] <- x[c(1e7, 1)]|sort(x)"
  "Sort 1e5 reversed|BM_SortReverse/100000|x <- sort(bv(1e5), decreasing = TRUE)|sort(x)"
  "Sort 1e5 nearly sorted|BM_SortNearlySorted/100000|x <- sort(bv(1e5)); x[c(1, 1e5)] <- x[c(1e5, 1)]|sort(x)"
  "Sort 1e5 equal|BM_SortEqual/100000|x <- rep(0.5, 1e5)|sort(x)"
  "Sort 1e5 organ pipe|BM_SortOrganPipe/100000|k <- 0:(1e5 - 1); x <- as.double(pmin(k, 1e5 - 1 - k))|sort(x)"
  "Sort rows 1e5 reversed|BM_SortRowsReverse/100000|M <- cbind(sort(bv(1e5), decreasing = TRUE), 1:1e5)|M[order(M[, 1]), ]"
  "Quartiles 1e7|BM_Quartiles/10000000|x <- bv(1e7)|quantile(x, c(0, .25, .5, .75, 1), type = 2, names = FALSE, na.rm = TRUE)"
  "ColQuantiles 1e6x10|BM_ColQuantiles/1000000|X <- cols(1e6, 10)|apply(X, 2, colq)"
  "Column quartiles 1e6x10|BM_ColQuartiles/1000000|X <- cols(1e6, 10)|apply(X, 2, quantile, type = 2)|BM_ColQuartilesPeak/1000000"
  "Percentiles 1e6x10|BM_DescriptivePercentiles/1000000|D <- numdf(1e6, 10)|sapply(D, quantile, type = 2)|BM_DescriptivePercentilesPeak/1000000"
  "Percentiles 1e7x10|BM_DescriptivePercentiles/10000000|D <- numdf(1e7, 10)|sapply(D, quantile, type = 2)|BM_DescriptivePercentilesPeak/10000000"
  "DescStats 1e7|BM_DescStats|x <- rnorm(1e7, 1000, 10)|descstats(x)"
  "Summing pass 1e7|BM_SumPass BM_PlainSum|x <- rnorm(1e7, 1000, 10)|sum(x)"
  "TDistQuantile 1e6|BM_TDistQuantile|NULL|tq()"
  "NormalQuantile 1e6|BM_NormalQuantile|NULL|nq()"
  "ChiSqrProb 1e6 df 7|BM_ChiSqrProbLaw/7|x <- qchisq(bv(1e6), 7)|pchisq(x, 7)"
  "ChiSqrProb 1e6 df 1e4|BM_ChiSqrProbLaw/10000|x <- qchisq(bv(1e6), 1e4)|pchisq(x, 1e4)"
  "ChiSqrQuantile 1e6 df 1e4|BM_ChiSqrQuantileUniform/10000|u <- bv(1e6)|qchisq(u, 1e4)"
  "TDistProb 1e6 df 7|BM_TDistProbLaw/7|x <- qt(bv(1e6), 7)|pt(x, 7)"
  "TDistProb 1e6 df 1e3|BM_TDistProbLaw/1000|x <- qt(bv(1e6), 1e3)|pt(x, 1e3)"
  "TDistProb 1e6 df 1e5|BM_TDistProbLaw/100000|x <- qt(bv(1e6), 1e5)|pt(x, 1e5)"
  "TDistQuantile 1e6 df 1e3|BM_TDistQuantileUniform/1000|u <- bv(1e6)|qt(u, 1e3)"
  "NormalQuantileVec 1e6|BM_NormalQuantileVec|NULL|qnorm(qp6)|BM_NormalQuantileVecPeak"
  "BetaProb 1e6 (2.5, 7)|BM_BetaProbShapes|x <- bv(1e6)|pbeta(x, 2.5, 7)"
  "BetaProb (1e5, 5e4)|BM_BetaProbLaw/100000/50000|x <- rep_len(qbeta(bv(4096), 1e5, 5e4), 1e6)|pbeta(x, 1e5, 5e4)"
  "FDistProb (1e5, 1e5)|BM_FDistProbLaw/100000/100000|x <- rep_len(qf(bv(4096), 1e5, 1e5), 1e6)|pf(x, 1e5, 1e5)"
  "BetaProb (2000, 1999)|BM_BetaProbLaw/2000/1999|x <- rep_len(qbeta(bv(4096), 2000, 1999), 1e6)|pbeta(x, 2000, 1999)"
  "FDistProb (2000, 5000)|BM_FDistProbLaw/2000/5000|x <- rep_len(qf(bv(4096), 2000, 5000), 1e6)|pf(x, 2000, 5000)"
  "FDistProb (1e4, 5)|BM_FDistProbLaw/10000/5|x <- rep_len(qf(bv(4096), 1e4, 5), 1e6)|pf(x, 1e4, 5)"
  "BetaProb (30, 60)|BM_BetaProbLaw/30/60|x <- rep_len(qbeta(bv(4096), 30, 60), 1e6)|pbeta(x, 30, 60)"
  "BetaProb (15, 100)|BM_BetaProbLaw/15/100|x <- rep_len(qbeta(bv(4096), 15, 100), 1e6)|pbeta(x, 15, 100)"
  "FDistProb (40, 80)|BM_FDistProbLaw/40/80|x <- rep_len(qf(bv(4096), 40, 80), 1e6)|pf(x, 40, 80)"
  "BetaProb 1e-100 (2000, 1999)|BM_FarTailProb/Beta_2000_1999|$(far_beta 2000 1999)"
  "BetaProb 1e-100 (2.5, 7)|BM_FarTailProb/Beta_2.5_7|$(far_beta 2.5 7)"
  "BetaProb 1e-100 (1e5, 5e4)|BM_FarTailProb/Beta_1e5_5e4|$(far_beta 1e5 5e4)"
  "BetaProb 1e-100 (100, 200)|BM_FarTailProb/Beta_100_200|$(far_beta 100 200)"
  "BetaProb 1e-100 (30, 60)|BM_FarTailProb/Beta_30_60|$(far_beta 30 60)"
  "BetaProb 1e-100 (0.5, 50)|BM_FarTailProb/Beta_0.5_50|$(far_beta 0.5 50)"
  "FDistProb 1e-100 (5, 12)|BM_FarTailProb/F_5_12|p <- 10^(-99.5 - bv(4096)); x <- rep_len(qf(p, 5, 12, lower.tail = FALSE), 1e6)|pf(x, 5, 12, lower.tail = FALSE)"
  "FDistProb 1e-100 (40, 80)|BM_FarTailProb/F_40_80|p <- 10^(-99.5 - bv(4096)); x <- rep_len(qf(p, 40, 80, lower.tail = FALSE), 1e6)|pf(x, 40, 80, lower.tail = FALSE)"
  "TDistProb 1e-100 df 7|BM_FarTailProb/T_7|p <- 10^(-99.5 - bv(4096)); xl <- rep_len(qt(p, 7), 5e5); xu <- rep_len(qt(p, 7, lower.tail = FALSE), 5e5)|pt(xl, 7); pt(xu, 7, lower.tail = FALSE)"
  "TDistProb 1e-100 df 2.5|BM_FarTailProb/T_2.5|p <- 10^(-99.5 - bv(4096)); xl <- rep_len(qt(p, 2.5), 5e5); xu <- rep_len(qt(p, 2.5, lower.tail = FALSE), 5e5)|pt(xl, 2.5); pt(xu, 2.5, lower.tail = FALSE)"
  "TDistProb 1e-100 df 300|BM_FarTailProb/T_300|p <- 10^(-99.5 - bv(4096)); xl <- rep_len(qt(p, 300), 5e5); xu <- rep_len(qt(p, 300, lower.tail = FALSE), 5e5)|pt(xl, 300); pt(xu, 300, lower.tail = FALSE)"
  "BetaQuantile (1e5, 5e4)|BM_BetaQuantileUniform/100000/50000|p <- rep_len(bv(4096), 1e6)|qbeta(p, 1e5, 5e4)"
  "FDistQuantile (1e5, 1e5)|BM_FDistQuantileUniform/100000/100000|p <- rep_len(bv(4096), 1e6)|qf(p, 1e5, 1e5)"
  "BetaQuantile (2000, 1999)|BM_BetaQuantileUniform/2000/1999|p <- rep_len(bv(4096), 1e6)|qbeta(p, 2000, 1999)"
  "FDistQuantile (2000, 5000)|BM_FDistQuantileUniform/2000/5000|p <- rep_len(bv(4096), 1e6)|qf(p, 2000, 5000)"
  "ChiSqrProb shape per call|BM_ChiSqrProbNewShape/1|df <- 0.5 * 2e5^bv(1e6, 1); x <- qchisq(bv(1e6), df)|pchisq(x, df)"
  "ChiSqrProb shape held 1e3|BM_ChiSqrProbNewShape/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; x <- qchisq(bv(1e6), df)|pchisq(x, df)"
  "ChiSqrQuantile shape per call|BM_ChiSqrQuantileNewShape/1|df <- 0.5 * 2e5^bv(1e6, 1); u <- bv(1e6)|qchisq(u, df)"
  "ChiSqrQuantile shape held 1e3|BM_ChiSqrQuantileNewShape/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; u <- bv(1e6)|qchisq(u, df)"
  "TDistProb shape per call|BM_TDistProbNewShape/1|df <- 0.5 * 2e5^bv(1e6, 1); x <- qt(bv(1e6), df)|pt(x, df)"
  "TDistProb shape held 1e3|BM_TDistProbNewShape/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; x <- qt(bv(1e6), df)|pt(x, df)"
  "TDistQuantile shape per call|BM_TDistQuantileNewShape/1|df <- 0.5 * 2e5^bv(1e6, 1); u <- bv(1e6)|qt(u, df)"
  "TDistQuantile shape held 1e3|BM_TDistQuantileNewShape/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; u <- bv(1e6)|qt(u, df)"
  "BetaProb shape per call|BM_BetaProbNewShapes/1|df <- 0.5 * 2e5^bv(1e6, 1); df2 <- 0.5 * 2e5^bv(1e6, 2); x <- qbeta(bv(1e6), df, df2)|pbeta(x, df, df2)"
  "BetaProb shape held 1e3|BM_BetaProbNewShapes/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; df2 <- 0.5 * 2e5^bv(1e6, 2)[held]; x <- qbeta(bv(1e6), df, df2)|pbeta(x, df, df2)"
  "BetaQuantile shape per call|BM_BetaQuantileNewShapes/1|df <- 0.5 * 2e5^bv(1e6, 1); df2 <- 0.5 * 2e5^bv(1e6, 2); u <- bv(1e6)|qbeta(u, df, df2)"
  "BetaQuantile shape held 1e3|BM_BetaQuantileNewShapes/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; df2 <- 0.5 * 2e5^bv(1e6, 2)[held]; u <- bv(1e6)|qbeta(u, df, df2)"
  "FDistProb shape per call|BM_FDistProbNewShapes/1|df <- 0.5 * 2e5^bv(1e6, 1); df2 <- 0.5 * 2e5^bv(1e6, 2); x <- qf(bv(1e6), df, df2)|pf(x, df, df2)"
  "FDistProb shape held 1e3|BM_FDistProbNewShapes/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; df2 <- 0.5 * 2e5^bv(1e6, 2)[held]; x <- qf(bv(1e6), df, df2)|pf(x, df, df2)"
  "FDistQuantile shape per call|BM_FDistQuantileNewShapes/1|df <- 0.5 * 2e5^bv(1e6, 1); df2 <- 0.5 * 2e5^bv(1e6, 2); u <- bv(1e6)|qf(u, df, df2)"
  "FDistQuantile shape held 1e3|BM_FDistQuantileNewShapes/1000|df <- 0.5 * 2e5^bv(1e6, 1)[held]; df2 <- 0.5 * 2e5^bv(1e6, 2)[held]; u <- bv(1e6)|qf(u, df, df2)"
  "FDistQuantile (2, 2)|BM_FDistQuantileUniform/2/2|p <- rep_len(bv(4096), 1e6)|qf(p, 2, 2)"
  "Symmetric inverse 1000|BM_SymmetricInv/1000|A <- spd(1000)|chol2inv(chol(A))|BM_SymmetricInvPeak/1000"
  "Solve 1000 rhs|BM_GeneralSolve/1000|A <- gen(1000, 0, 1000); B <- gen(1000, 1, 0)|solve(A, B)"
  "Solve 1000 identity|BM_GeneralSolveIdentity/1000|A <- gen(1000, 0, 1000)|solve(A, diag(1000))|BM_GeneralSolveIdentityPeak/1000"
  "Least squares 1e6x11|BM_LeastSquares/1000000|D <- cbind(data.frame(y = bv(1e6, 11)), numdf(1e6, 10))|anova(lm(y ~ ., data = D))|BM_LeastSquaresPeak/1000000"
  "General inverse 1000|BM_GeneralInv/1000|A <- gen(1000, 0, 1000)|solve(A)"
  "Symmetric eigen 500|BM_SymmetricEigen/500|A <- spd(500)|eigen(A, symmetric = TRUE)"
  "Vector save 1e7|BM_VecSave/10000000|x <- bv(1e7)|saveRDS(x, tmpf, compress = FALSE)"
  "Vector load 1e7|BM_VecLoad/10000000|x <- bv(1e7); saveRDS(x, tmpf, compress = FALSE); rm(x)|readRDS(tmpf)"
  "Matrix build 1e6x10|BM_MatBuild/1000000|NULL|cols(1e6, 10)"
  "Matrix save 1e6x10|BM_MatSave/1000000|X <- cols(1e6, 10)|saveRDS(X, tmpf, compress = FALSE)"
  "Matrix load 1e6x10|BM_MatLoad/1000000|X <- cols(1e6, 10); saveRDS(X, tmpf, compress = FALSE); rm(X)|readRDS(tmpf)|BM_MatLoadPeak/1000000"
  "Matrix product 1000|BM_MatProd/1000|A <- gen(1000, 0, 0); B <- gen(1000, 1, 0)|A %*% B|BM_MatProdPeak/1000"
  "Text data load 2e5x10|BM_TextDataLoad/200000|X <- cols(2e5, 10); write.table(formatC(X, digits = 8, format = 'g', width = 10), tmpf, row.names = FALSE, col.names = FALSE, quote = FALSE); rm(X)|read.table(tmpf, colClasses = 'numeric')"
  "Text data save 2e5x10|BM_TextDataSave/200000|X <- cols(2e5, 10)|write.table(X, tmpf, row.names = FALSE, col.names = FALSE)"
  "Cross table 1e5|BM_CrossTableChi/100000|D <- data.frame(A = fac(1e5, 1, 10), B = fac(1e5, 2, 10))|with(D, chisq.test(table(A, B)))|BM_CrossTableChiPeak/100000"
  "Cross table 1e6|BM_CrossTableChi/1000000|D <- data.frame(A = fac(1e6, 1, 10), B = fac(1e6, 2, 10))|with(D, chisq.test(table(A, B)))|BM_CrossTableChiPeak/1000000"
  "Cross table 1e7|BM_CrossTableChi/10000000|D <- data.frame(A = fac(1e7, 1, 10), B = fac(1e7, 2, 10))|with(D, chisq.test(table(A, B)))|BM_CrossTableChiPeak/10000000"
  "Descriptive 1e6x10|BM_DescriptiveDefault/1000000|D <- numdf(1e6, 10)|sapply(D, function(x) c(mean(x), var(x), sd(x), diff(range(x))))|BM_DescriptiveDefaultPeak/1000000"
  "Correlation 1e6x20|BM_CorrelationMatrix/1000000|D <- numdf(1e6, 20)|cor(D)|BM_CorrelationMatrixPeak/1000000"
  "Regression 1e6x10|BM_RegressionFit/1000000|D <- cbind(data.frame(y = bv(1e6, 10)), numdf(1e6, 9))|summary(lm(y ~ ., data = D))|BM_RegressionFitPeak/1000000"
  "One-way ANOVA 1e6|BM_OneWayAnova/1000000|D <- data.frame(A = fac(1e6, 1, 10), y = bv(1e6, 2))|summary(aov(y ~ A, data = D))|BM_OneWayAnovaPeak/1000000"
  "Two-way ANOVA 1e6|BM_TwoWayAnova/1000000|D <- data.frame(A = fac(1e6, 1, 5), B = fac(1e6, 2, 4), y = bv(1e6, 3))|summary(aov(y ~ A * B, data = D))|BM_TwoWayAnovaPeak/1000000"
  "Two-sample t 1e7|BM_TwoSampleT/10000000|D <- data.frame(g = fac(1e7, 1, 2), y = bv(1e7, 2))|t.test(y ~ g, data = D, var.equal = TRUE)|BM_TwoSampleTPeak/10000000"
)

CLOCK="${CLOCK:-wall}"
case "$CLOCK" in
  wall) TIME_FIELD=3; R_CPU=FALSE ;;
  cpu) TIME_FIELD=4; R_CPU=TRUE ;;
  *) echo "CLOCK must be wall or cpu" >&2; exit 2 ;;
esac

# Median time (real, or processor time with CLOCK=cpu) in milliseconds of one benchmark over
# REPS repetitions.
project_ms() {
  "$BENCH" --benchmark_filter="^$1\$" --benchmark_repetitions="$REPS" --benchmark_min_time=0.01 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v f="$TIME_FIELD" -v want="\"$1$([ "$REPS" -gt 1 ] && echo _median)\"" '$1 == want {
      t = $f; u = $5; gsub(/"/, "", u)
      if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
      printf "%.3f\n", t }'
}

r_ms() {
  Rscript --vanilla -e "cpu_clock <- $R_CPU" -e "$R_COMMON" -e "timed(quote({$1}), quote({$2}), $REPS)" \
    -e 'unlink(tmpf)'
}

# Counters TotalMB ("-" where the benchmark has none) and PeakMB of a peak benchmark (one run,
# in a process of its own).
project_peak_mb() {
  "$BENCH" --benchmark_filter="^$1\$" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); if ($i == "PeakMB") a = i; if ($i == "TotalMB") t = i }; next }
             a && $1 ~ /^"BM_/ { if (t) printf "%.1f %.1f\n", $t, $a; else printf "- %.1f\n", $a; exit }'
}

r_peak_mb() {
  Rscript --vanilla -e "cpu_clock <- FALSE" -e "$R_COMMON" -e "peak(quote({$1}), quote({$2}))" -e 'unlink(tmpf)'
}

declare -A PROJECT
mapfile -t TODO < <(picked WORKLOADS)
# The table's head only above rows (a filter may pick none of these workloads).
if [ "${#TODO[@]}" -gt 0 ]; then
  printf '%-30s %14s %14s %8s   %s\n' "Workload" "Quantix (ms)" "R (ms)" "Ratio" "(clock: $CLOCK; load: $(cut -d' ' -f1-3 /proc/loadavg))"
fi
for W in "${TODO[@]}"; do
  IFS='|' read -r Name Benches Setup Expr PeakBench <<<"$W"
  Bench=""
  # A benchmark with a fixed iteration count is listed as NAME/iterations:N.
  for B in $Benches; do
    Bench="$(grep -m1 -E "^$B(/iterations:[0-9]+)?\$" <<<"$BENCH_LIST" || true)"
    [ -n "$Bench" ] && break
  done
  if [ -z "$Bench" ]; then
    printf '%-30s skipped: no benchmark %s in this build\n' "$Name" "$Benches"
    continue
  fi
  P="$(project_ms "$Bench")"
  PROJECT["$Name"]="$P"
  R="$(r_ms "$Setup" "$Expr" | tail -1)"
  awk -v n="$Name" -v p="$P" -v r="$R" 'BEGIN { printf "%-30s %14.2f %14.2f %8.2f\n", n, p, r, (r > 0 ? p / r : 0) }'
  if [ -n "${PeakBench:-}" ] && grep -qxE "$PeakBench(/iterations:[0-9]+)?" <<<"$BENCH_LIST"; then
    read -r PT PA <<<"$(project_peak_mb "$(grep -m1 -E "^$PeakBench(/iterations:[0-9]+)?\$" <<<"$BENCH_LIST")")"
    read -r RT RA <<<"$(r_peak_mb "$Setup" "$Expr" | tail -1)"
    if [ "$PT" = "-" ]; then
      awk -v p="$PA" -v r="$RA" 'BEGIN { printf "%-30s %14.1f %14.1f %8.2f\n", "  peak memory (MB)", p, r, (r > 0 ? p / r : 0) }'
    else
      awk -v n="$Name peak" -v p="$PT" -v r="$RT" -v pa="$PA" -v ra="$RA" \
        'BEGIN { printf "%-30s %12.1fMB %12.1fMB %8.2f   (above start: %.1fMB, %.1fMB)\n", n, p, r, (r > 0 ? p / r : 0), pa, ra }'
    fi
  fi
done

# The moments against one plain pass over the same values, both timed in the project.
if [ -n "${PROJECT[DescStats 1e7]:-}" ] && [ -n "${PROJECT[Summing pass 1e7]:-}" ]; then
  awk -v d="${PROJECT[DescStats 1e7]}" -v s="${PROJECT[Summing pass 1e7]}" \
    'BEGIN { printf "DescStats 1e7 / summing pass 1e7 (project): %.1f\n", (s > 0 ? d / s : 0) }'
fi
# The percentiles' time per row at 10^7 rows against 10^6 (project).
if [ -n "${PROJECT[Percentiles 1e7x10]:-}" ] && [ -n "${PROJECT[Percentiles 1e6x10]:-}" ]; then
  awk -v a="${PROJECT[Percentiles 1e7x10]}" -v b="${PROJECT[Percentiles 1e6x10]}" \
    'BEGIN { printf "Percentiles per row, 1e7 / 1e6 (project): %.2f\n", (b > 0 ? a / (10 * b) : 0) }'
fi

# A new shape on every call against the same shapes held for a thousand calls (project): what
# the per-thread caches of the shapes' constants still save.
for L in ChiSqrProb ChiSqrQuantile TDistProb TDistQuantile BetaProb BetaQuantile FDistProb FDistQuantile; do
  if [ -n "${PROJECT[$L shape per call]:-}" ] && [ -n "${PROJECT[$L shape held 1e3]:-}" ]; then
    awk -v n="$L" -v a="${PROJECT[$L shape per call]}" -v b="${PROJECT[$L shape held 1e3]}" \
      'BEGIN { printf "%s, shape per call / held (project): %.2f\n", n, (b > 0 ? a / b : 0) }'
  fi
done

# The script's text routines as a user's script calls them (a compiled script on the virtual
# machine, the texts in variables), against R and python 3 on the same text: a 40-byte line of mixed
# ASCII and two-byte characters repeated to 10^6..10^8 bytes. Data made before the clock on every
# side; medians over REPS; the clock as above.
# - CompareStr and CompareText (bench/psTextCompare_bench.cpp), a and b made apart (a copy, not the
#   same object). R keeps one copy of each distinct string, so its "==" finds two equal texts equal by
#   their address (the text was hashed when b was made). CompareText folds only a-z; R's toupper and
#   chartr take time quadratic in a UTF-8 text's length (1.3 s at 10^6 bytes, 6 s at 2*10^6 with
#   R 4.2), so R's peer folds the bytes of the raw vectors instead; python's upper() is its own.
# - Split at blanks (bench/psStringLists_bench.cpp) against R's strsplit and python's str.split;
#   RemoveDuplicates (case folded, first kept) of the text's lines against R's
#   lines[!duplicated(toupper(lines))] and python's folded loop over a set.
# name|benchmark|R setup|R expression|python setup|python statement
TEXT_R_COMPARE='line <- "Ma\u00e7\u00e3, p\u00e3o e caf\u00e9: a\u00e7\u00e3o \u00e0s 9h! Ok "; fold <- function(s) { r <- charToRaw(s); k <- r >= as.raw(0x61) & r <= as.raw(0x7a); r[k] <- xor(r[k], as.raw(0x20)); r }; texts <- function(n, upper) { a <<- strrep(line, n / 40); b <<- paste0(strrep(line, n / 40 - 1), line); if (upper) b <<- rawToChar(fold(b)) }'
# One line each (a row of the table is one line): python's texts as R's above.
TEXT_PY_COMPARE_SETUP='import string; line = "Ma\u00e7\u00e3, p\u00e3o e caf\u00e9: a\u00e7\u00e3o \u00e0s 9h! Ok "; texts = lambda n, upper: (line * (n // 40), (lambda b: b.translate(str.maketrans(string.ascii_lowercase, string.ascii_uppercase)) if upper else b)("".join([line] * (n // 40))))'
TEXT_LINE='Ação em São Paulo: pão, água e mel\n'
TEXT_WORKLOADS=()
for N in 1e6 1e7 1e8; do
  Arg="$(awk -v n="$N" 'BEGIN { printf "%d", n }')"
  TEXT_WORKLOADS+=(
    "CompareStr $N|BM_psCompareStr/$Arg/0|$TEXT_R_COMPARE; texts($Arg, FALSE)|a == b|$TEXT_PY_COMPARE_SETUP; a, b = texts($Arg, False)|x = a == b"
    "CompareText $N|BM_psCompareText/$Arg/0|$TEXT_R_COMPARE; texts($Arg, FALSE)|identical(fold(a), fold(b))|$TEXT_PY_COMPARE_SETUP; a, b = texts($Arg, False)|x = a.upper() == b.upper()"
  )
done
TEXT_WORKLOADS+=(
  "CompareText 1e8 case|BM_psCompareText/100000000/1|$TEXT_R_COMPARE; texts(1e8, TRUE)|identical(fold(a), fold(b))|$TEXT_PY_COMPARE_SETUP; a, b = texts(100000000, True)|x = a.upper() == b.upper()"
)
for N in 1e6 1e7 1e8; do
  Arg="$(awk -v n="$N" 'BEGIN { printf "%d", n }')"
  RText="s <- strrep('$TEXT_LINE', $Arg / 40)"
  PyText="s = '$TEXT_LINE' * ($Arg // 40)"
  TEXT_WORKLOADS+=(
    "Split $N|BM_ScriptSplitBlank/$Arg|$RText|strsplit(s, ' ', fixed = TRUE)[[1]]|$PyText|x = s.split(' ')"
    "RemoveDuplicates $N|BM_ScriptRemoveDuplicates/$Arg|$RText; lines <- strsplit(s, '\\n', fixed = TRUE)[[1]]|lines[!duplicated(toupper(lines))]|$PyText; lines = s.split('\\n')|seen = set(); r = [l for l in lines if not (l.casefold() in seen or seen.add(l.casefold()))]"
  )
done
PY=/usr/bin/python3
[ -x "$PY" ] || PY="$(command -v python3)"
# Median time in milliseconds of a python statement over REPS, short ones looped for 0.2 s.
py_ms() {
  "$PY" - "$1" "$2" "$REPS" "$CLOCK" <<'PYEOF'
import gc, statistics, sys, time
setup, stmt, reps, clock = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
now = time.process_time if clock == "cpu" else time.perf_counter
env = {}
exec(setup, env)
code = compile(stmt, "<stmt>", "exec")
t = now(); exec(code, env); once = now() - t
loops = 1 if once >= 0.2 else int(0.2 / max(once, 1e-6)) + 1
times = []
for _ in range(reps):
    gc.collect()
    t = now()
    for _ in range(loops):
        exec(code, env)
    times.append((now() - t) / loops)
print("%.4f" % (1000 * statistics.median(times)))
PYEOF
}
mapfile -t TEXT_TODO < <(picked TEXT_WORKLOADS)
if [ "${#TEXT_TODO[@]}" -gt 0 ]; then
  [ "${#TODO[@]}" -gt 0 ] && echo
  printf '%-26s %14s %10s %12s %8s %8s   %s\n' "Script text routine" "Quantix (ms)" "R (ms)" "python (ms)" "x R" \
    "x python" "(clock: $CLOCK)"
fi
for W in "${TEXT_TODO[@]}"; do
  IFS='|' read -r Name Bench RSetup RExpr PySetup PyStmt <<<"$W"
  if ! grep -qxE "$Bench(/iterations:[0-9]+)?" <<<"$BENCH_LIST"; then
    printf '%-26s skipped: no benchmark %s in this build\n' "$Name" "$Bench"
    continue
  fi
  P="$(project_ms "$Bench")"
  R="$(LC_ALL=C.UTF-8 r_ms "$RSetup" "$RExpr" | tail -1)"
  Q="$(py_ms "$PySetup" "$PyStmt" | tail -1)"
  # A peer too quick for the clock shows "-" as its ratio.
  awk -v n="$Name" -v p="$P" -v r="$R" -v q="$Q" 'BEGIN {
    printf "%-26s %14.3f %10.3f %12.3f %8s %8s\n", n, p, r, q, (r > 0 ? sprintf("%.2f", p / r) : "-"),
      (q > 0 ? sprintf("%.2f", p / q) : "-") }'
  # Split's peak memory above what the process held with the text made, beside the text's size.
  Peak="BM_ScriptSplitBlankPeak/${Bench#BM_ScriptSplitBlank/}"
  if [[ "$Bench" == BM_ScriptSplitBlank/* ]] && grep -qxE "$Peak(/iterations:[0-9]+)?" <<<"$BENCH_LIST"; then
    "$BENCH" --benchmark_filter="^$Peak(/iterations:[0-9]+)?\$" --benchmark_format=csv 2>/dev/null |
      awk -F, -v n="  peak memory" 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); if ($i == "PeakMB") a = i; if ($i == "TextMB") t = i }; next }
        a && $1 ~ /^"BM_/ { printf "%-26s %12.1fMB above start (the text: %.1fMB)\n", n, $a, $t; exit }'
  fi
done

# Workbook reading against python's openpyxl (read-only mode, every row's values kept, as the
# importer's reader keeps every cell's value): time and peak memory above what each process held
# before, medians over REPS.
# name|benchmark
PY_WORKLOADS=(
  "Workbook read 1e5x10|BM_WorkbookReaderNumbers"
)
mapfile -t PY_TODO < <(picked PY_WORKLOADS)
if [ "${#PY_TODO[@]}" -gt 0 ]; then
  if ! "$PY" -c 'import openpyxl' >/dev/null 2>&1; then
    echo "Installing python3-openpyxl..." >&2
    as_root apt-get update -q >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q python3-openpyxl >&2
    PY=/usr/bin/python3
  fi
  [ "${#TODO[@]}" -gt 0 ] || [ "${#TEXT_TODO[@]}" -gt 0 ] && echo
  printf '%-30s %14s %14s %8s %12s %12s %8s\n' "Workload" "Quantix (ms)" "openpyxl (ms)" "Ratio" "Quantix (MB)" "openpyxl (MB)" "Ratio"
  WORK_DIR="$(mktemp -d)"
  trap 'rm -rf "$WORK_DIR"' EXIT
  for W in "${PY_TODO[@]}"; do
    IFS='|' read -r Name Bench <<<"$W"
    Bench="$(grep -m1 -E "^$Bench(/iterations:[0-9]+)?\$" <<<"$BENCH_LIST" || true)"
    if [ -z "$Bench" ]; then
      printf '%-30s skipped: no benchmark in this build\n' "$Name"
      continue
    fi
    Book="$WORK_DIR/livro.xlsx"
    # The median row of the CSV: its real time (ms) and its PeakMB counter.
    read -r P PM < <(QX_BENCH_WORKBOOK="$Book" "$BENCH" --benchmark_filter="^$Bench\$" \
        --benchmark_repetitions="$REPS" --benchmark_format=csv 2>/dev/null |
      awk -F, -v want="\"$Bench$([ "$REPS" -gt 1 ] && echo _median)\"" '
        /^name,/ { for (i = 1; i <= NF; ++i) if ($i == "\"PeakMB\"" || $i == "PeakMB") pk = i; next }
        $1 == want { t = $3; u = $5; gsub(/"/, "", u)
          if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
          printf "%.3f %.1f\n", t, $pk }')
    read -r Q QM < <("$PY" - "$Book" "$REPS" <<'PYEOF'
import gc, statistics, sys, time
import openpyxl

def field(name):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(name):
                return int(line.split()[1]) * 1024
    return 0

path, reps = sys.argv[1], int(sys.argv[2])
times, peaks = [], []
for _ in range(reps):
    gc.collect()
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    before = field("VmRSS:")
    t = time.perf_counter()
    book = openpyxl.load_workbook(path, read_only=True)
    rows = [row for row in book.worksheets[0].iter_rows(values_only=True)]
    book.close()
    times.append(time.perf_counter() - t)
    peaks.append(field("VmHWM:") - before)
    del rows, book
print("%.3f %.1f" % (1000 * statistics.median(times), statistics.median(peaks) / 1e6))
PYEOF
)
    awk -v n="$Name" -v p="$P" -v q="$Q" -v pm="$PM" -v qm="$QM" 'BEGIN {
      printf "%-30s %14.2f %14.2f %8.2f %12.1f %12.1f %8.2f\n", n, p, q, (q > 0 ? p / q : 0), pm, qm, (qm > 0 ? pm / qm : 0) }'
  done
fi
