# Times the Gaussian varying-coefficient fit (multi_fit):
#  1. R = 1 with a modifier row of ones against single_fit on the same data
#     and the same prior (the same computation), n = 10^4, M = 200;
#  2. R = 3 (an intercept and two N(0, 1) modifiers, M = 100 each) at
#     n = 10^4 and 10^5.
# p = 5 uniform predictors with 100 cutpoints each, short chains, runs
# interleaved and repeated; minimum and median ms per iteration, and ns per
# visit (one tree looking at one training observation: iterations x total
# trees x n).
#
#   Rscript bench/bench_multi_fit.R [iterations] [repeats]
args <- commandArgs(trailingOnly = TRUE)
iters <- if (length(args) >= 1) as.integer(args[1]) else 100L
reps <- if (length(args) >= 2) as.integer(args[2]) else 5L
burn <- iters %/% 2L; nd <- iters - burn

root <- normalizePath(".")
.libPaths(c(Sys.getenv("QV_LIB", file.path(root, ".lib")), .libPaths()))  # QV_LIB: another build to time
suppressMessages(library(Quorvane))
source(file.path(root, "tools", "qv_calls.R"))

no_int <- matrix(integer(0), 0, 0)
no_num <- matrix(numeric(0), 0, 0)
p <- 5L

make_data <- function(n, R) {
  set.seed(n + R)
  X <- matrix(runif(n * p), n, p)
  Z <- cbind(1, matrix(rnorm(n * (R - 1)), n, R - 1))
  b <- cbind(2 * sin(pi * X[, 1]), 1 + 2 * (X[, 2] > 0.5), X[, 3] - 0.5)[, seq_len(R), drop = FALSE]
  y <- rowSums(Z * b) + rnorm(n, sd = 0.5)
  list(y = (y - mean(y)) / sd(y), X = X, Z = Z, cuts = qv_cutpoints(X))
}

run_single <- function(d, M) {
  .Call("_Quorvane_single_fit", d$y, matrix(1L, p, 1), t(d$X), no_int, no_num, no_int, d$cuts, NULL, NULL, NULL,
        2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, as.integer(M), 0.95, 2, 0, 1 / sqrt(M), 1, 3, 0.1, as.integer(nd),
        as.integer(burn), 1L, FALSE, FALSE, FALSE, 100L, PACKAGE = "Quorvane")
}
run_multi <- function(d, M) {
  R <- ncol(d$Z)
  M <- rep(as.integer(M), R)
  .Call("_Quorvane_multi_fit", d$y, matrix(1L, p, R), t(d$Z), t(d$X), no_int, no_num, no_num, no_int, d$cuts, NULL,
        NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, M, rep(0.95, R), rep(2, R), rep(0, R), 1 / sqrt(M), 1, 3,
        0.1, as.integer(nd), as.integer(burn), 1L, FALSE, FALSE, FALSE, 100L, PACKAGE = "Quorvane")
}

rows <- list()
timed <- function(label, n, R, M, runs) {
  ms <- 1000 * runs / iters
  rows[[length(rows) + 1]] <<- data.frame(run = label, n = n, R = R, M_each = M, reps = length(runs),
    min_ms_per_iter = min(ms), median_ms_per_iter = median(ms), ns_per_visit = 1e6 * min(ms) / (R * M * n))
  cat(sprintf("%-22s n = %6d R = %d M = %3d: min %8.2f median %8.2f ms/iter, %5.2f ns per visit\n", label, n, R, M,
              min(ms), median(ms), 1e6 * min(ms) / (R * M * n)))
}

# 1. R = 1, z = 1 against single_fit, interleaved
d1 <- make_data(10000L, 1L)
s_times <- m_times <- numeric(0)
for (k in seq_len(reps)) {
  set.seed(k); s_times <- c(s_times, system.time(a <- run_single(d1, 200L))[["elapsed"]])
  set.seed(k); m_times <- c(m_times, system.time(b <- run_multi(d1, 200L))[["elapsed"]])
  stopifnot(identical(a$sigma, b$sigma))  # the same chain
}
timed("single_fit", 10000L, 1L, 200L, s_times)
timed("multi_fit, R = 1, z = 1", 10000L, 1L, 200L, m_times)

# 2. R = 3, M = 100 each, at two sizes
for (n in c(10000L, 100000L)) {
  d3 <- make_data(n, 3L)
  times <- numeric(0)
  for (k in seq_len(if (n > 10000L) max(2L, reps %/% 2L) else reps)) {
    set.seed(k); times <- c(times, system.time(run_multi(d3, 100L))[["elapsed"]])
  }
  timed("multi_fit, R = 3", n, 3L, 100L, times)
}
res <- do.call(rbind, rows)
print(res, row.names = FALSE, digits = 4)
