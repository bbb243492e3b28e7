# Every speed table in one command: Quorvane's single-ensemble fits against
# the peers dbarts, BART and stochtree (installed from CRAN into bench/.peers,
# a library of the benchmark's own), one thread each, on Friedman's function
# with p = 10 uniform predictors and 100 cutpoints.
#
#   Rscript bench/bench_speed.R [tables] [iterations] [repetitions] [p]
#     tables: comma-separated among gaussian, probit, logit, poisson, ess,
#             memory (default: all of them)
#     p: the numbers of predictors of the Gaussian and probit tables,
#        comma-separated (default 10; Friedman's function uses the first 5)
#   e.g. Rscript bench/bench_speed.R gaussian,probit 100 5
#        Rscript bench/bench_speed.R gaussian 100 5 10,50
#
# Every run is a child R process; within a table the systems are interleaved
# in a new random order in each repetition; each cell reports the minimum,
# median and maximum ms per iteration over the repetitions, and Quorvane's
# time over each peer's within a repetition (the median, minimum and maximum
# of those ratios). Every configuration of the Gaussian, probit and logit
# tables also runs with 2 iterations (1 warm-up, 1 kept), interleaved with
# the full runs: (T(full) - T(2)) / (iterations - 2) is the time of an
# iteration with each program's set-up (argument handling, data and
# cutpoint preparation, storage) left out, and the cell gives those
# per-iteration ratios within a repetition beside the whole-call ones. The
# logit table runs each n at the chain lengths of the other tables and at
# 200 warm-up + 30 kept iterations (the early iterations of a logit fit cost
# more than the later ones). The first lines give the peers' versions and the
# machine's load average; the load is sampled before every run and its range
# printed after each table.
# memory: peak resident memory (VmHWM) of one Gaussian fit at n = 10^5,
# M = 200. ess: effective sample size per second of sigma and of f at 20 test
# points (median over the points) at n = 10^3, M = 200, 1,000 warm-up
# iterations and 2,000 kept draws per chain, over at least eight chains per
# system on the same data (another seed each), the systems interleaved; two
# estimators: Geyer's initial positive sequence (ess() below) and, when the
# coda package is in bench/.peers, coda's effectiveSize (spectral density at
# zero of a fitted autoregression).
# Prediction is timed by bench/bench_predict.R.
args <- commandArgs(trailingOnly = TRUE)
root <- normalizePath(".")
peer_lib <- file.path(root, "bench", ".peers")
own_lib <- Sys.getenv("QV_LIB", file.path(root, ".lib"))  # where Quorvane is installed

# ---------------------------------------------------------------------------
# Child: one fit, prints "ms_per_iter peak_mb ess_sigma ess_f seconds
# coda_ess_sigma coda_ess_f" (the last two NA without coda)

ess <- function(x) {
  # initial positive sequence estimate (Geyer)
  n <- length(x)
  if (n < 10 || var(x) == 0) return(NA_real_)
  a <- acf(x, lag.max = min(n - 1, 1000), plot = FALSE)$acf[-1]
  s <- 0
  for (k in seq(1, length(a) - 1, by = 2)) {
    pair <- a[k] + a[k + 1]
    if (pair <= 0) break
    s <- s + pair
  }
  n / (1 + 2 * s)
}

peak_mb <- function() {
  st <- readLines("/proc/self/status")
  as.numeric(gsub("[^0-9]", "", st[grepl("^VmHWM", st)])) / 1024
}

if (length(args) >= 1 && args[1] == "--child") {
  sys <- args[2]; fam <- args[3]; n <- as.integer(args[4]); M <- as.integer(args[5])
  burn <- as.integer(args[6]); nd <- as.integer(args[7])
  chain <- if (length(args) >= 8) as.integer(args[8]) else 0L  # 0: the chain that follows the data's draws
  p <- if (length(args) >= 9) as.integer(args[9]) else 10L
  iters <- burn + nd
  set.seed(n)
  X <- matrix(runif(n * p), n, p)
  fx <- function(X) 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5]
  f <- fx(X)
  Xt <- matrix(runif(20 * p), 20, p)
  y <- switch(fam, gaussian = f + rnorm(n), probit = rbinom(n, 1, pnorm((f - 14) / 5)),
              logit = rbinom(n, 1, plogis((f - 14) / 5)), poisson = rpois(n, exp(0.5 + 0.5 * (f - 14) / 5)))
  if (chain > 0L) set.seed(1000L + chain)  # the same data, another chain
  sig <- NULL; ftest <- NULL
  if (sys == "Quorvane") {
    suppressMessages(library(Quorvane, lib.loc = own_lib))
    cuts <- lapply(seq_len(p), function(j) seq(min(X[, j]), max(X[, j]), length.out = 102)[2:101])
    e_int <- matrix(integer(0), 0, 0); e_num <- matrix(numeric(0), 0, 0)
    head <- function(y, routine) list(routine, y, matrix(1L, p, 1), t(X), e_int, t(Xt), e_int, cuts, NULL, NULL,
                                      NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, M, 0.95, 2, 0)
    call <- switch(fam,
      gaussian = {
        ys <- (y - min(y)) / (max(y) - min(y)) - 0.5
        c(head(ys, "_Quorvane_single_fit"), list(0.5 / (2 * sqrt(M)), sd(ys), 3, var(ys) * qchisq(0.1, 3) / 3,
          nd, burn, 1L, TRUE, FALSE, FALSE, 1000L))
      },
      probit = c(head(y, "_Quorvane_single_probit_fit"), list(3 / (2 * sqrt(M)), nd, burn, 1L, TRUE, FALSE, FALSE,
                                                               1000L)),
      logit = c(head(y, "_Quorvane_single_logit_fit"), list(1.5 / sqrt(M), nd, burn, 1L, 100L, TRUE, FALSE, FALSE,
                                                             1000L)),
      poisson = c(head(y, "_Quorvane_single_poisson_fit"), list(1.5 / sqrt(M), nd, burn, 1L, 100L, TRUE, FALSE,
                                                                 FALSE, 1000L)))
    t <- system.time(fit <- do.call(.Call, c(call, PACKAGE = "Quorvane")))[["elapsed"]]
    if (fam == "gaussian") {
      sig <- fit$sigma[(burn + 1):iters, 1] * (max(y) - min(y))
      ftest <- fit$fit_test
    }
  } else if (sys == "dbarts") {
    suppressMessages(library(dbarts, lib.loc = peer_lib))
    t <- system.time(b <- dbarts::bart(X, y, Xt, ntree = M, ndpost = nd, nskip = burn, verbose = FALSE,
                                       keeptrees = FALSE, nthread = 1, numcut = 100))[["elapsed"]]
    if (fam == "gaussian") { sig <- b$sigma; ftest <- b$yhat.test }
  } else if (sys == "BART") {
    suppressMessages(library(BART, lib.loc = peer_lib))
    fn <- switch(fam, gaussian = BART::wbart, probit = BART::pbart, logit = BART::lbart)
    t <- system.time(capture.output(b <- fn(X, y, Xt, ntree = M, ndpost = nd, nskip = burn, printevery = 1e9,
                                            numcut = 100)))[["elapsed"]]
    if (fam == "gaussian") { sig <- b$sigma[(burn + 1):iters]; ftest <- b$yhat.test }
  } else if (sys == "stochtree") {
    suppressMessages(library(stochtree, lib.loc = peer_lib))
    gp <- list(num_threads = 1, cutpoint_grid_size = 100)
    if (fam == "probit") gp$outcome_model <- stochtree::OutcomeModel(outcome = "binary", link = "probit")
    t <- system.time(capture.output(b <- stochtree::bart(X, y, X_test = Xt, num_gfr = 0, num_burnin = burn,
                                                         num_mcmc = nd, general_params = gp,
                                                         mean_forest_params = list(num_trees = M))))[["elapsed"]]
    if (fam == "gaussian") { sig <- sqrt(b$sigma2_global_samples); ftest <- t(b$y_hat_test) }
  }
  if (nd < 10) sig <- ftest <- NULL  # a set-up run: too few draws for an effective sample size
  e_sig <- if (is.null(sig)) NA else ess(sig)
  e_f <- if (is.null(ftest)) NA else median(apply(ftest, 2, ess))
  c_sig <- c_f <- NA
  if (!is.null(sig) && requireNamespace("coda", lib.loc = peer_lib, quietly = TRUE)) {
    c_sig <- coda::effectiveSize(sig)
    c_f <- median(coda::effectiveSize(ftest))
  }
  cat(1000 * t / iters, peak_mb(), e_sig, e_f, t, c_sig, c_f, "\n")
  quit(save = "no")
}

# ---------------------------------------------------------------------------
# Driver

tables <- if (length(args) >= 1) strsplit(args[1], ",")[[1]] else c("gaussian", "probit", "logit", "poisson", "ess", "memory")
iters <- if (length(args) >= 2) as.integer(args[2]) else 100L
reps <- if (length(args) >= 3) as.integer(args[3]) else 3L
p_values <- if (length(args) >= 4) as.integer(strsplit(args[4], ",")[[1]]) else 10L
peers_here <- vapply(c("dbarts", "BART", "stochtree"), function(p) requireNamespace(p, lib.loc = peer_lib, quietly = TRUE), TRUE)
rscript <- file.path(R.home("bin"), "Rscript")
source(file.path(root, "tools", "qv_calls.R"))
stamp <- function(what) qv_bench_stamp(what, peer_lib, c("dbarts", "BART", "stochtree", "coda"))
stamp(sprintf("bench_speed.R %s, %d iterations, %d repetitions, p = %s", paste(tables, collapse = ","), iters,
              reps, paste(p_values, collapse = ",")))

child <- function(sys, fam, n, M, burn, nd, chain = 0L, p = 10L) {
  qv_load_sample()
  out <- system2(rscript, c("--vanilla", "bench/bench_speed.R", "--child", sys, fam, n, M, burn, nd, chain, p),
                 stdout = TRUE)
  suppressWarnings(as.numeric(strsplit(trimws(tail(out, 1)), " +")[[1]]))  # "NA" where a family has no ESS
}

# Interleaved repetitions of several systems on one cell: in each repetition
# every system's full run and its 2-iteration run, in a new random order.
# Returns a data frame with min, median and max ms per iteration of the whole
# call and Quorvane's time over each system's within each repetition
# (median, min and max of those ratios); the median seconds of the
# 2-iteration call (set_up_s); and the same for the time of an iteration
# with the set-up left out, (T(full) - T(2)) / (iterations - 2) (iter_*).
cell <- function(systems, fam, n, M, burn, nd, p = 10L) {
  its <- burn + nd
  sec <- array(NA_real_, c(reps, length(systems), 2), dimnames = list(NULL, systems, c("full", "short")))
  runs <- expand.grid(system = systems, length = c("full", "short"), stringsAsFactors = FALSE)
  for (r in seq_len(reps)) for (k in sample(nrow(runs))) {
    s <- runs$system[k]; len <- runs$length[k]
    v <- if (len == "full") child(s, fam, n, M, burn, nd, 0L, p) else child(s, fam, n, M, 1L, 1L, 0L, p)
    sec[r, s, len] <- v[5]
  }
  ms <- matrix(1000 * sec[, , "full"] / its, reps, dimnames = list(NULL, systems))
  per <- matrix(1000 * (sec[, , "full"] - sec[, , "short"]) / (its - 2), reps, dimnames = list(NULL, systems))
  ratio <- ms[, "Quorvane"] / ms
  iratio <- per[, "Quorvane"] / per
  d <- data.frame(family = fam, p = p, n = n, M = M, iterations = sprintf("%d+%d", burn, nd), system = systems,
                  min_ms = apply(ms, 2, min), median_ms = apply(ms, 2, median), max_ms = apply(ms, 2, max),
                  ratio_median = apply(ratio, 2, median), ratio_min = apply(ratio, 2, min),
                  ratio_max = apply(ratio, 2, max),
                  set_up_s = apply(matrix(sec[, , "short"], reps), 2, median),
                  iter_min_ms = apply(per, 2, min), iter_median_ms = apply(per, 2, median),
                  iter_max_ms = apply(per, 2, max),
                  iter_ratio_median = apply(iratio, 2, median), iter_ratio_min = apply(iratio, 2, min),
                  iter_ratio_max = apply(iratio, 2, max), row.names = NULL)
  cat(sprintf("%s p = %d n = %d M = %d %s: %s\n", fam, p, n, M, d$iterations[1],
              paste(sprintf("%s whole %.3g (%.3g-%.3g), per iteration %.3g (%.3g-%.3g)", systems[-1],
                            d$ratio_median[-1], d$ratio_min[-1], d$ratio_max[-1], d$iter_ratio_median[-1],
                            d$iter_ratio_min[-1], d$iter_ratio_max[-1]), collapse = "; ")))
  d
}

table_start <- 0L
show <- function(title, d) {
  cat("\n##", title, "\n")
  print(d, row.names = FALSE, digits = 4)
  cat(qv_load_summary(table_start), "\n")
  table_start <<- length(qv_load_samples)
  stamp("done")
}

burn <- iters %/% 2L; nd <- iters - burn
# At n = 10^3 an iteration takes about a millisecond, and a peer's set-up
# (argument handling, storage) would weigh on a short run: ten times the
# iterations there.
cell_sized <- function(systems, fam, n, M, p = 10L) {
  k <- if (n <= 1000L) 10L else 1L
  cell(systems, fam, n, M, k * burn, k * nd, p)
}
peers_of <- function(fam) {
  p <- switch(fam, gaussian = c("dbarts", "BART", "stochtree"), probit = c("dbarts", "BART", "stochtree"),
              logit = "BART", poisson = character(0))
  c("Quorvane", p[peers_here[p]])
}

for (fam in intersect(c("gaussian", "probit"), tables)) {
  for (p in p_values) {
    rows <- list()
    for (n in c(1000L, 10000L, 100000L)) for (M in c(50L, 200L))
      rows[[length(rows) + 1]] <- cell_sized(peers_of(fam), fam, n, M, p)
    show(sprintf("%s fit, p = %d, ms per iteration", fam, p), do.call(rbind, rows))
  }
}
if ("logit" %in% tables) {
  rows <- list()
  for (n in c(1000L, 10000L)) {
    rows[[length(rows) + 1]] <- cell_sized(peers_of("logit"), "logit", n, 200L)
    rows[[length(rows) + 1]] <- cell(peers_of("logit"), "logit", n, 200L, 200L, 30L)
  }
  show("logit fit, ms per iteration, at the table's chain lengths and at 200 + 30", do.call(rbind, rows))
}
if ("poisson" %in% tables) {
  rows <- list()
  for (n in c(1000L, 10000L)) {
    ms <- matrix(NA_real_, reps, 2, dimnames = list(NULL, c("poisson", "gaussian")))
    for (r in seq_len(reps)) for (f in sample(colnames(ms))) ms[r, f] <- child("Quorvane", f, n, 200L, burn, nd)[1]
    ratio <- ms[, 1] / ms[, 2]
    rows[[length(rows) + 1]] <- data.frame(n = n, M = 200L, poisson_min_ms = min(ms[, 1]),
                                           poisson_median_ms = median(ms[, 1]), gaussian_min_ms = min(ms[, 2]),
                                           gaussian_median_ms = median(ms[, 2]), ratio_median = median(ratio),
                                           ratio_min = min(ratio), ratio_max = max(ratio))
  }
  show("Poisson fit against Quorvane's Gaussian fit on the same predictors", do.call(rbind, rows))
}
if ("ess" %in% tables) {
  # One chain's effective sample size of a few dozen is itself uncertain by
  # a factor of two or more: eight chains or more per system (the same data,
  # other seeds), interleaved, with the spread over the chains.
  chains <- max(reps, 8L)
  systems <- c("Quorvane", names(peers_here)[peers_here])
  v <- array(NA_real_, c(chains, length(systems), 5),
             dimnames = list(NULL, systems, c("sec", "sigma", "f", "coda_sigma", "coda_f")))
  for (k in seq_len(chains)) for (s in sample(systems))
    v[k, s, ] <- child(s, "gaussian", 1000L, 200L, 1000L, 2000L, k)[c(5, 3, 4, 6, 7)]
  spread <- function(x, digits = 3) sprintf("%s (%s-%s)", signif(median(x), digits), signif(min(x), digits),
                                            signif(max(x), digits))
  for (est in c("geyer", "coda")) {
    ks <- if (est == "geyer") c("sigma", "f") else c("coda_sigma", "coda_f")
    if (all(is.na(v[, , ks]))) next
    rows <- lapply(systems, function(s) data.frame(
      system = s, chains = chains, draws = 2000L, seconds = spread(v[, s, "sec"]),
      ess_sigma = spread(v[, s, ks[1]]), mean_ess_sigma = signif(mean(v[, s, ks[1]]), 3),
      ess_f = spread(v[, s, ks[2]]), mean_ess_f = signif(mean(v[, s, ks[2]]), 3),
      ess_sigma_per_s = spread(v[, s, ks[1]] / v[, s, "sec"]), ess_f_per_s = spread(v[, s, ks[2]] / v[, s, "sec"])))
    show(paste0("effective sample size (", est, "), n = 1,000, M = 200, 1,000 warm-up + 2,000 kept; ",
                "median (min-max) over the chains"), do.call(rbind, rows))
  }
}
if ("memory" %in% tables) {
  systems <- c("Quorvane", names(peers_here)[peers_here])
  rows <- lapply(systems, function(s) data.frame(system = s, peak_mb = child(s, "gaussian", 100000L, 200L, 10L, 10L)[2]))
  show("peak resident memory of a Gaussian fit, n = 100,000, M = 200 (MB)", do.call(rbind, rows))
}
