# Times the logit and Poisson single-ensemble fits (M = 200, p = 10, 100
# cutpoints) at n = 10^3 and 10^4, next to BART::lbart for the logit outcome
# and to Quorvane's Gaussian fit on the same predictors, and optionally next to
# a second build of Quorvane (another library, e.g. an earlier version).
# Every run is a child R process, and the systems are interleaved; each cell
# reports the minimum and median ms per iteration over the repetitions.
#
#   Rscript bench/bench_gen_fit.R [iterations] [sizes] [repetitions] [other library]
#   e.g. Rscript bench/bench_gen_fit.R 100 1000,10000 3 ../old-checkout/.lib
args <- commandArgs(trailingOnly = TRUE)
root <- normalizePath(".")
peer_lib <- file.path(root, "bench", ".peers")

if (length(args) >= 1 && args[1] == "--child") {
  # --child <system> <lib> <n> <M> <iterations>
  system <- args[2]; lib <- args[3]; n <- as.integer(args[4]); M <- as.integer(args[5]); iters <- as.integer(args[6])
  burn <- iters %/% 2L; nd <- iters - burn
  set.seed(n)
  X <- matrix(runif(n * 10), n, 10)
  f <- 10 * sin(pi * X[, 1] * X[, 2]) + 20 * (X[, 3] - 0.5)^2 + 10 * X[, 4] + 5 * X[, 5]
  f <- (f - 14) / 5
  yb <- rbinom(n, 1, plogis(f))
  yc <- rpois(n, exp(0.5 + 0.5 * f))
  cuts <- lapply(1:10, function(j) seq(min(X[, j]), max(X[, j]), length.out = 102)[2:101])
  e_int <- matrix(integer(0), 0, 0); e_num <- matrix(numeric(0), 0, 0)
  if (system == "lbart") {
    suppressMessages(library(BART, lib.loc = peer_lib))
    t <- system.time(capture.output(BART::lbart(X, yb, ntree = M, ndpost = nd, nskip = burn, printevery = 1e9)))
  } else {
    suppressMessages(library(Quorvane, lib.loc = lib))
    common <- function(y, routine, ...) .Call(routine, y, matrix(1L, 10, 1), t(X), e_int, e_num, e_int, cuts, NULL,
                                               NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE, M, 0.95, 2, 0, ...,
                                               PACKAGE = "Quorvane")
    gen <- function(y, routine) common(y, routine, 1.5 / sqrt(M), nd, burn, 1L, 100L, FALSE, FALSE, FALSE, 1000L)
    t <- system.time(switch(system,
      logit = gen(yb, "_Quorvane_single_logit_fit"),
      poisson = gen(yc, "_Quorvane_single_poisson_fit"),
      gaussian = common(as.numeric(yc), "_Quorvane_single_fit", 0.5 / sqrt(M), 1, 3, 0.1, nd, burn, 1L, FALSE,
                        FALSE, FALSE, 1000L)))
  }
  cat(1000 * t[["elapsed"]] / iters, "\n")
  quit(save = "no")
}

iters <- if (length(args) >= 1) as.integer(args[1]) else 100L
sizes <- if (length(args) >= 2) as.integer(strsplit(args[2], ",")[[1]]) else c(1000L, 10000L)
reps <- if (length(args) >= 3) as.integer(args[3]) else 3L
other <- if (length(args) >= 4) args[4] else NA
M <- 200L
own <- file.path(root, ".lib")
have_lbart <- requireNamespace("BART", lib.loc = peer_lib, quietly = TRUE)

runs <- list(c("logit", own, "Quorvane logit"), c("poisson", own, "Quorvane Poisson"),
             c("gaussian", own, "Quorvane Gaussian"))
if (!is.na(other)) runs <- c(runs, list(c("logit", other, "other logit"), c("poisson", other, "other Poisson")))
if (have_lbart) runs <- c(runs, list(c("lbart", "", "BART::lbart")))

rscript <- file.path(R.home("bin"), "Rscript")
res <- list()
for (n in sizes) {
  times <- matrix(NA_real_, reps, length(runs), dimnames = list(NULL, vapply(runs, `[`, "", 3)))
  for (r in seq_len(reps)) {
    for (k in seq_along(runs)) {
      out <- system2(rscript, c("--vanilla", "bench/bench_gen_fit.R", "--child", runs[[k]][1], shQuote(runs[[k]][2]),
                                n, M, iters), stdout = TRUE)
      times[r, k] <- as.numeric(tail(out, 1))
    }
  }
  for (k in seq_along(runs))
    res[[length(res) + 1]] <- data.frame(system = runs[[k]][3], n = n, M = M, min_ms = min(times[, k]),
                                         median_ms = median(times[, k]))
}
res <- do.call(rbind, res)
print(res, row.names = FALSE, digits = 4)
