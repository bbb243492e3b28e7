# Times the logit, Poisson and heteroskedastic varying-coefficient fits
# (multi_logit_fit, multi_poisson_fit, multi_fit_heteroskedastic) next to
# multi_fit on the same predictors and modifiers: n = 10^4, R = 2 (an
# intercept and one N(0, 1) modifier), M = 50 trees per ensemble (and 20
# log-variance trees for the heteroskedastic fit), p = 5 uniform predictors
# with 100 cutpoints each. Link-scale fit f = b0(x) + z b1(x); the Gaussian
# fits get y = f + noise (sd 0.5 / 2 by x3 for the heteroskedastic one), the
# logit fit y ~ Bernoulli(plogis(f)), the Poisson fit y ~ Poisson(exp(f / 2)).
# The four samplers run interleaved and repeated; minimum and median ms per
# iteration, and ns per visit (iterations x total trees x n).
#
#   Rscript bench/bench_multi_gen.R [iterations] [repeats] [n]
args <- commandArgs(trailingOnly = TRUE)
iters <- if (length(args) >= 1) as.integer(args[1]) else 100L
reps <- if (length(args) >= 2) as.integer(args[2]) else 3L
n <- if (length(args) >= 3) as.integer(args[3]) else 10000L
burn <- iters %/% 2L; nd <- iters - burn

root <- normalizePath(".")
.libPaths(c(Sys.getenv("QV_LIB", file.path(root, ".lib")), .libPaths()))  # QV_LIB: another build to time
suppressMessages(library(Quorvane))
source(file.path(root, "tools", "qv_calls.R"))

no_int <- matrix(integer(0), 0, 0)
no_num <- matrix(numeric(0), 0, 0)
p <- 5L; R <- 2L; M <- 50L; M_sigma <- 20L

set.seed(2026)
X <- matrix(runif(n * p), n, p)
Z <- cbind(1, rnorm(n))
f <- (2 * sin(pi * X[, 1]) - 1) / 2 + Z[, 2] * (X[, 2] - 0.5)
sd_true <- ifelse(X[, 3] < 0.5, 0.5, 2)
y_gauss <- f + rnorm(n, sd = 0.5)
y_hetero <- f + rnorm(n, sd = sd_true)
y01 <- rbinom(n, 1, plogis(f))
ycount <- rpois(n, exp(f / 2))
cuts <- qv_cutpoints(X)
tZ <- t(Z); tX <- t(X)
incl <- matrix(1L, p, R)
chain <- list(as.integer(nd), as.integer(burn), 1L)
structure_args <- list(cuts, NULL, NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE)

runs <- list(
  multi_fit = function() do.call(.Call, c(list("_Quorvane_multi_fit", y_gauss, incl, tZ, tX, no_int, no_num, no_num,
                                               no_int), structure_args,
                                          list(rep(M, R), rep(0.95, R), rep(2, R), rep(0, R), rep(0.5 / sqrt(M), R),
                                               1, 3, 0.1), chain, list(FALSE, FALSE, FALSE, 100L),
                                          PACKAGE = "Quorvane")),
  multi_logit_fit = function() do.call(.Call, c(list("_Quorvane_multi_logit_fit", y01, incl, tZ, tX, no_int, no_num,
                                                     no_num, no_int), structure_args,
                                                list(rep(M, R), rep(0.95, R), rep(2, R), rep(0, R),
                                                     rep(1 / sqrt(M), R)), chain,
                                                list(100L, FALSE, FALSE, FALSE, 100L), PACKAGE = "Quorvane")),
  multi_poisson_fit = function() do.call(.Call, c(list("_Quorvane_multi_poisson_fit", ycount, incl, tZ, tX, no_int,
                                                       no_num, no_num, no_int), structure_args,
                                                  list(rep(M, R), rep(0.95, R), rep(2, R), rep(0, R),
                                                       rep(1 / sqrt(M), R)), chain,
                                                  list(100L, FALSE, FALSE, FALSE, 100L), PACKAGE = "Quorvane")),
  multi_fit_heteroskedastic = function() do.call(.Call, c(list("_Quorvane_multi_fit_heteroskedastic", y_hetero, incl,
                                                               matrix(1L, p, 1), tZ, tX, no_int, no_num, no_num,
                                                               no_int), structure_args,
                                                          list(c(M, M, M_sigma), rep(0.95, R + 1), rep(2, R + 1),
                                                               rep(0, R + 1), c(rep(0.5 / sqrt(M), R),
                                                                                1 / sqrt(M_sigma))),
                                                          chain, list(100L, FALSE, FALSE, FALSE, 100L),
                                                          PACKAGE = "Quorvane")))
trees <- c(multi_fit = R * M, multi_logit_fit = R * M, multi_poisson_fit = R * M,
           multi_fit_heteroskedastic = R * M + M_sigma)

times <- lapply(runs, function(x) numeric(0))
for (k in seq_len(reps)) {
  for (nm in names(runs)) {
    set.seed(k)
    times[[nm]] <- c(times[[nm]], system.time(runs[[nm]]())[["elapsed"]])
  }
}
res <- do.call(rbind, lapply(names(runs), function(nm) {
  ms <- 1000 * times[[nm]] / iters
  data.frame(sampler = nm, n = n, R = R, trees = trees[[nm]], reps = reps, min_ms_per_iter = min(ms),
             median_ms_per_iter = median(ms), ns_per_visit = 1e6 * min(ms) / (trees[[nm]] * n))
}))
print(res, row.names = FALSE, digits = 4)
