# Times the Gaussian single-ensemble fit on Friedman's function (p = 10) at
# n = 10^3, 10^4, 10^5 with M = 50 and 200 trees, and the same runs of the
# peers dbarts::bart and BART::wbart when they can be installed into a
# library of the benchmark's own (bench/.peers; never a package dependency).
#
#   Rscript bench/bench_single_fit.R [iterations] [sizes]
#   e.g. Rscript bench/bench_single_fit.R 200 1000,10000,100000
args <- commandArgs(trailingOnly = TRUE)
iters <- if (length(args) >= 1) as.integer(args[1]) else 200L
sizes <- if (length(args) >= 2) as.integer(strsplit(args[2], ",")[[1]]) else c(1000L, 10000L, 100000L)
trees <- c(50L, 200L)
burn <- iters %/% 2L; nd <- iters - burn

root <- normalizePath(".")
.libPaths(c(Sys.getenv("QV_LIB", file.path(root, ".lib")), .libPaths()))  # QV_LIB: another build to time
suppressMessages(library(Quorvane))
source(file.path(root, "tools", "qv_calls.R"))

peer_lib <- file.path(root, "bench", ".peers")
dir.create(peer_lib, showWarnings = FALSE, recursive = TRUE)
have_peer <- function(pkg) {
  if (requireNamespace(pkg, lib.loc = peer_lib, quietly = TRUE)) return(TRUE)
  try(suppressWarnings(install.packages(pkg, lib = peer_lib, quiet = TRUE)), silent = TRUE)
  requireNamespace(pkg, lib.loc = peer_lib, quietly = TRUE)
}
peers <- c(dbarts = have_peer("dbarts"), BART = have_peer("BART"))

friedman <- function(X) 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5]

rows <- list()
add <- function(impl, n, M, secs, rmse) {
  rows[[length(rows) + 1]] <<- data.frame(impl = impl, n = n, M = M, iters = iters,
    ms_per_iter = 1000 * secs / iters, ns_per_visit = 1e9 * secs / (as.numeric(iters) * M * n), test_rmse = rmse)
  cat(sprintf("%-8s n = %6d M = %3d: %8.2f ms/iter, %6.2f ns per tree-observation visit, RMSE %.3f\n",
              impl, n, M, 1000 * secs / iters, 1e9 * secs / (as.numeric(iters) * M * n), rmse))
}

for (n in sizes) {
  set.seed(n)
  X <- matrix(runif(n * 10), n, 10); y <- friedman(X) + rnorm(n)
  Xt <- matrix(runif(1000 * 10), 1000, 10); ft <- friedman(Xt)
  for (M in trees) {
    t <- system.time(fit <- qv_scaled_single_fit(y, X, X_cont_test = Xt, M = M, nd = nd, burn = burn,
                                                 save_samples = FALSE, save_trees = FALSE))[["elapsed"]]
    pred <- fit$y_center + fit$y_scale * fit$fit_test_mean[, 1]
    add("Quorvane", n, M, t, sqrt(mean((pred - ft)^2)))
    if (peers[["dbarts"]]) {
      t <- system.time(b <- dbarts::bart(X, y, Xt, ntree = M, ndpost = nd, nskip = burn, verbose = FALSE,
                                         keeptrees = FALSE))[["elapsed"]]
      add("dbarts", n, M, t, sqrt(mean((colMeans(b$yhat.test) - ft)^2)))
    }
    if (peers[["BART"]]) {
      t <- system.time(capture.output(b <- BART::wbart(X, y, Xt, ntree = M, ndpost = nd, nskip = burn,
                                                        printevery = 1e9)))[["elapsed"]]
      add("BART", n, M, t, sqrt(mean((b$yhat.test.mean - ft)^2)))
    }
  }
}
res <- do.call(rbind, rows)
print(res, row.names = FALSE, digits = 4)
