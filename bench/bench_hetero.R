# Times the heteroskedastic single-ensemble fit (M = 200 mean trees, 50
# log-variance trees) on Friedman's function with p = 10 and a noise sd that
# grows with x1 (0.5 * 4^x1), at n = 10^3 and 10^4, next to
#   - single_fit with the 200 mean trees and single_logit_fit with 50 trees on
#     the same predictors (their sum is what the heteroskedastic fit may cost
#     per iteration at most), and
#   - stochtree's BART with a variance forest (same tree counts, no
#     grow-from-root warm start, one thread) when stochtree is installed in the
#     peer library (read only; default bench/.peers of this checkout, or the
#     second argument).
# The systems run interleaved (a new random order in each repetition), `reps`
# times each; the table shows the minimum and median ms per iteration, the
# test RMSE of f and the mean relative error of the fitted noise sd on 1,000
# new points, then the heteroskedastic fit's time over stochtree's and over
# the sum of the two plain fits' within each repetition.
#
#   Rscript bench/bench_hetero.R [iterations] [peer library] [sizes] [reps]
#   e.g. Rscript bench/bench_hetero.R 200 ../other-checkout/bench/.peers 1000,10000 3
args <- commandArgs(trailingOnly = TRUE)
root <- normalizePath(".")
iters <- if (length(args) >= 1) as.integer(args[1]) else 200L
peer_lib <- if (length(args) >= 2) args[2] else file.path(root, "bench", ".peers")
sizes <- if (length(args) >= 3) as.integer(strsplit(args[3], ",")[[1]]) else c(1000L, 10000L)
reps <- if (length(args) >= 4) as.integer(args[4]) else 3L
burn <- iters %/% 2L; nd <- iters - burn
M <- c(200L, 50L)

.libPaths(c(Sys.getenv("QV_LIB", file.path(root, ".lib")), .libPaths()))  # QV_LIB: another build to time
suppressMessages(library(Quorvane))
source(file.path(root, "tools", "qv_calls.R"))
have_stochtree <- dir.exists(peer_lib) && requireNamespace("stochtree", lib.loc = peer_lib, quietly = TRUE)
qv_bench_stamp(sprintf("bench_hetero.R, %d iterations, %d repetitions", iters, reps), peer_lib, "stochtree")

friedman <- function(X) 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5]
noise_sd <- function(X) 0.5 * 4^X[, 1]

logit_fit <- function(y01, X, M) {
  p <- ncol(X)
  .Call("_Quorvane_single_logit_fit", y01, matrix(1L, p, 1), t(X), matrix(integer(0), 0, 0),
        matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0), qv_cutpoints(X), NULL, NULL, NULL, 2L, FALSE, 0.5, 1,
        FALSE, 3L, FALSE, as.integer(M), 0.95, 2, 0, 3 / (2 * sqrt(M)), as.integer(nd), as.integer(burn), 1L, 100L,
        FALSE, FALSE, FALSE, 100L, PACKAGE = "Quorvane")
}

rows <- list()
for (n in sizes) {
  set.seed(n)
  X <- matrix(runif(n * 10), n, 10); y <- friedman(X) + noise_sd(X) * rnorm(n)
  Xt <- matrix(runif(1000 * 10), 1000, 10); ft <- friedman(Xt); st <- noise_sd(Xt)
  y01 <- as.integer(y > median(y))
  runs <- list(
    hetero = function() {
      fit <- qv_scaled_single_fit_heteroskedastic(y, X, Xt, M = M, nd = nd, burn = burn, save_samples = FALSE,
                                                  y_scale = 1)
      c(rmse = sqrt(mean((fit$y_center + fit$fit_test_mean[, 1] - ft)^2)),
        sd_err = mean(abs(fit$sigma_test_mean[, 1] - st) / st))
    },
    gaussian = function() {
      fit <- qv_scaled_single_fit(y, X, X_cont_test = Xt, M = M[1], nd = nd, burn = burn, save_samples = FALSE,
                                  save_trees = FALSE)
      c(rmse = sqrt(mean((fit$y_center + fit$y_scale * fit$fit_test_mean[, 1] - ft)^2)), sd_err = NA)
    },
    logit = function() { logit_fit(y01, X, M[2]); c(rmse = NA, sd_err = NA) }
  )
  if (have_stochtree) runs$stochtree <- function() {
    b <- stochtree::bart(X_train = X, y_train = y, X_test = Xt, num_gfr = 0, num_burnin = burn, num_mcmc = nd,
                         general_params = list(num_threads = 1, sample_sigma2_global = FALSE),
                         mean_forest_params = list(num_trees = M[1]), variance_forest_params = list(num_trees = M[2]))
    c(rmse = sqrt(mean((rowMeans(b$y_hat_test) - ft)^2)),
      sd_err = mean(abs(rowMeans(sqrt(b$sigma2_x_hat_test)) - st) / st))
  }
  for (rep in seq_len(reps)) {
    for (impl in sample(names(runs))) {
      set.seed(rep)
      t <- system.time(acc <- runs[[impl]]())[["elapsed"]]
      rows[[length(rows) + 1]] <- data.frame(impl = impl, n = n, rep = rep, ms_per_iter = 1000 * t / iters,
                                             rmse = acc[["rmse"]], sd_err = acc[["sd_err"]])
      cat(sprintf("%-9s n = %5d rep %d: %8.2f ms/iter  RMSE %6.3f  sd error %5.1f%%\n", impl, n, rep,
                  1000 * t / iters, acc[["rmse"]], 100 * acc[["sd_err"]]))
    }
  }
}
res <- do.call(rbind, rows)
summ <- do.call(rbind, lapply(split(res, list(res$impl, res$n), drop = TRUE), function(d)
  data.frame(impl = d$impl[1], n = d$n[1], min_ms = min(d$ms_per_iter), median_ms = median(d$ms_per_iter),
             rmse = mean(d$rmse), sd_err = mean(d$sd_err))))
print(summ[order(summ$n, summ$impl), ], row.names = FALSE, digits = 4)
# the heteroskedastic fit's time over stochtree's and over the sum of the two
# plain fits', within each repetition: median (min-max)
ratios <- do.call(rbind, lapply(split(res, res$n), function(d) {
  t <- function(impl) d$ms_per_iter[d$impl == impl][order(d$rep[d$impl == impl])]
  spread <- function(x) if (all(is.na(x))) NA else sprintf("%.2f (%.2f-%.2f)", median(x), min(x), max(x))
  data.frame(n = d$n[1], over_plain_sum = spread(t("hetero") / (t("gaussian") + t("logit"))),
             over_stochtree = if (have_stochtree) spread(t("hetero") / t("stochtree")) else NA)
}))
print(ratios, row.names = FALSE)
qv_bench_stamp("done")
