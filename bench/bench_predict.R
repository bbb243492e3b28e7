# Times prediction from stored fits: Quorvane's single_predict against
# predict() of BART::wbart and of dbarts::bart (keeptrees = TRUE) on the same
# fit sizes, and Quorvane's multi_predict with R = 3 ensembles. The peers are
# read from bench/.peers (a library of the benchmark's own, never a package
# dependency; set QV_PEERS to another folder); without them Quorvane is timed
# alone. Systems run interleaved in a new random order in every repetition;
# the table gives the minimum and the median seconds, and each system's time
# over dbarts' within a repetition (median, minimum and maximum). Each system
# also predicts from a fit of 2 kept draws (the same data and warm-up),
# interleaved with the rest: (T(draws) - T(2)) / (draws - 2) is the time of a
# draw with the call's set-up left out (per_draw_*), and its ratio to dbarts'
# is given the same way. The 1-minute load average is sampled before every
# call and its range printed with the table.
#
#   Rscript bench/bench_predict.R [repetitions] [new rows] [draws] [trees]
#   e.g. Rscript bench/bench_predict.R 3 10000 1000 200
args <- commandArgs(trailingOnly = TRUE)
reps <- if (length(args) >= 1) as.integer(args[1]) else 3L
n_new <- if (length(args) >= 2) as.integer(args[2]) else 10000L
nd <- if (length(args) >= 3) as.integer(args[3]) else 1000L
M <- if (length(args) >= 4) as.integer(args[4]) else 200L
n_train <- 1000L
p <- 10L
burn <- 100L

root <- normalizePath(".")
.libPaths(c(Sys.getenv("QV_LIB", file.path(root, ".lib")), .libPaths()))  # QV_LIB: another build to time
suppressMessages(library(Quorvane))
source(file.path(root, "tools", "qv_calls.R"))
peer_lib <- Sys.getenv("QV_PEERS", file.path(root, "bench", ".peers"))
have <- function(pkg) dir.exists(peer_lib) && requireNamespace(pkg, lib.loc = peer_lib, quietly = TRUE)
peers <- c(dbarts = have("dbarts"), BART = have("BART"))
cat("peers found in", peer_lib, ":", paste(names(peers)[peers], collapse = ", "), "\n")
qv_bench_stamp(sprintf("bench_predict.R, %d repetitions", reps), peer_lib, c("dbarts", "BART"))

friedman <- function(X) 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5]
set.seed(2026)
X <- matrix(runif(n_train * p), n_train, p)
y <- friedman(X) + rnorm(n_train)
X_new <- matrix(runif(n_new * p), n_new, p)

# the fits: nd kept draws of M trees each, on one thread, and 2 kept draws
# after the same warm-up
fit_q <- qv_scaled_single_fit(y, X, M = M, nd = nd, burn = burn, save_samples = FALSE, save_trees = TRUE)
fit_q2 <- qv_scaled_single_fit(y, X, M = M, nd = 2, burn = burn, save_samples = FALSE, save_trees = TRUE)
nodes <- sum(vapply(fit_q$trees, function(tr) sum(lengths(regmatches(tr, gregexpr("\n", tr)))), 0))
cat(sprintf("Quorvane fit: %d draws x %d trees, %.2f nodes per tree\n", nd, M, nodes / (nd * M)))
tX_new <- t(X_new)
no_cat <- matrix(integer(0), 0, 0)
R <- 3L
tZ <- rbind(1, matrix(runif(2 * n_new, -1, 1), 2))
multi_draws <- lapply(fit_q$trees, function(tr) list(tr, tr, tr))
multi_draws2 <- lapply(fit_q2$trees, function(tr) list(tr, tr, tr))

# each system's call on the fit of nd draws (full = TRUE) or of 2 draws
systems <- list(
  "Quorvane single_predict" = function(full) .Call("_Quorvane_single_predict", if (full) fit_q$trees else fit_q2$trees,
                                                    tX_new, no_cat, M, "gaussian", "identity", FALSE, 100L,
                                                    PACKAGE = "Quorvane"),
  "Quorvane multi_predict, R = 3" = function(full) .Call("_Quorvane_multi_predict",
                                                         if (full) multi_draws else multi_draws2, tZ, tX_new, no_cat,
                                                         rep(M, R), "gaussian", "identity", FALSE, FALSE, 100L,
                                                         PACKAGE = "Quorvane"))
if (peers[["dbarts"]]) {
  fit_d <- dbarts::bart(X, y, ntree = M, ndpost = nd, nskip = burn, verbose = FALSE, keeptrees = TRUE, nthread = 1)
  fit_d2 <- dbarts::bart(X, y, ntree = M, ndpost = 2, nskip = burn, verbose = FALSE, keeptrees = TRUE, nthread = 1)
  systems[["dbarts predict"]] <- function(full) predict(if (full) fit_d else fit_d2, X_new)
}
if (peers[["BART"]]) {
  invisible(capture.output(fit_b <- BART::wbart(X, y, ntree = M, ndpost = nd, nskip = burn, printevery = 1e9)))
  invisible(capture.output(fit_b2 <- BART::wbart(X, y, ntree = M, ndpost = 2, nskip = burn, printevery = 1e9)))
  systems[["BART predict (wbart)"]] <- function(full) {
    capture.output(pr <- predict(if (full) fit_b else fit_b2, X_new, mc.cores = 1))
    pr
  }
}

times <- matrix(NA_real_, reps, length(systems), dimnames = list(NULL, names(systems)))
times2 <- times  # the same calls on the fits of 2 draws
runs <- expand.grid(system = names(systems), full = c(TRUE, FALSE), stringsAsFactors = FALSE)
for (r in seq_len(reps)) {
  for (k in sample(nrow(runs))) {
    s <- runs$system[k]; full <- runs$full[k]
    gc()
    qv_load_sample()
    t <- system.time(out <- systems[[s]](full))[["elapsed"]]
    if (full) times[r, s] <- t else times2[r, s] <- t
    dims <- if (is.list(out) && !is.null(out$fit)) dim(out$fit) else dim(out)
    cat(sprintf("rep %d %-32s %7.3f s  (%s)\n", r, s, t, paste(dims, collapse = " x ")))
    rm(out)
  }
}
per_draw <- 1000 * (times - times2) / (nd - 2)  # ms per draw, set-up left out
res <- data.frame(system = names(systems), min_s = apply(times, 2, min), median_s = apply(times, 2, median))
peer_cols <- intersect(c("dbarts predict", "BART predict (wbart)"), names(systems))
fastest_peer <- if (length(peer_cols)) min(res$min_s[res$system %in% peer_cols]) else NA
res$ratio_to_fastest_peer <- res$min_s / fastest_peer
if ("dbarts predict" %in% names(systems)) {
  # each system's time over dbarts' in the same repetition: median, min, max
  ratio <- times / times[, "dbarts predict"]
  res$ratio_to_dbarts_median <- apply(ratio, 2, median)
  res$ratio_to_dbarts_min <- apply(ratio, 2, min)
  res$ratio_to_dbarts_max <- apply(ratio, 2, max)
}
res$set_up_s <- apply(times2, 2, median)
res$per_draw_median_ms <- apply(per_draw, 2, median)
if ("dbarts predict" %in% names(systems)) {
  pratio <- per_draw / per_draw[, "dbarts predict"]
  res$per_draw_ratio_median <- apply(pratio, 2, median)
  res$per_draw_ratio_min <- apply(pratio, 2, min)
  res$per_draw_ratio_max <- apply(pratio, 2, max)
}
cat(sprintf("\n%d new rows x %d draws x %d trees, p = %d, %d repetitions\n", n_new, nd, M, p, reps))
print(res, row.names = FALSE, digits = 3)
cat(qv_load_summary(), "\n")
qv_bench_stamp("done", peer_lib, c("dbarts", "BART"))
