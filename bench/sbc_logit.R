# Simulation-based calibration of the logit single-ensemble fit. Each
# replication draws M trees from the tree prior (split probability
# alpha / (1 + depth)^beta, predictor uniform, cutpoint uniform on the range
# left by the ancestors, leaf values N(mu0, tau^2)), simulates n 0/1
# outcomes, fits them with the same prior and records the rank of the true
# value among L thinned posterior draws for three quantities: the fitted
# probability at the first training observation, the mean link-scale fit over
# the training observations and the number of splits in the ensemble (ties
# broken at random). With a calibrated sampler the ranks are uniform on
# 0..L; the chi-square test of their histogram (10 bins) is printed, with the
# mean of (posterior mean - truth) / posterior sd of the mean link-scale fit.
# A leaf prior mean mu0 other than 0 (third argument) checks that the
# Laplace-approximated leaves follow it.
#
#   Rscript bench/sbc_logit.R [replications] [library] [mu0] [seed]
# e.g. Rscript bench/sbc_logit.R 300 .lib 0.1
args <- commandArgs(trailingOnly = TRUE)
reps <- if (length(args) >= 1) as.integer(args[1]) else 300L
lib <- if (length(args) >= 2) args[2] else ".lib"
mu0 <- if (length(args) >= 3) as.numeric(args[3]) else 0
seed <- if (length(args) >= 4) as.integer(args[4]) else 2026L
suppressMessages(library(Quorvane, lib.loc = lib))

M <- 10L; n <- 50L; p <- 2L
alpha <- 0.95; beta <- 2; tau <- 0.5
L <- 99L; thin <- 10L; burn <- 500L

draw_prior_tree <- function(depth = 0, lo = rep(-1, p), hi = rep(1, p)) {
  if (runif(1) < alpha / (1 + depth)^beta) {
    v <- sample.int(p, 1)
    c <- runif(1, lo[v], hi[v])
    hl <- hi; hl[v] <- c
    lr <- lo; lr[v] <- c
    list(v = v, c = c, left = draw_prior_tree(depth + 1, lo, hl), right = draw_prior_tree(depth + 1, lr, hi))
  } else {
    list(mu = rnorm(1, mu0, tau))
  }
}
eval_tree <- function(t, X) {
  if (!is.null(t$mu)) return(rep(t$mu, nrow(X)))
  out <- numeric(nrow(X))
  l <- X[, t$v] < t$c
  if (any(l)) out[l] <- eval_tree(t$left, X[l, , drop = FALSE])
  if (any(!l)) out[!l] <- eval_tree(t$right, X[!l, , drop = FALSE])
  out
}
n_splits <- function(t) if (!is.null(t$mu)) 0 else 1 + n_splits(t$left) + n_splits(t$right)

rank_of <- function(truth, draws) sum(draws < truth) + sample.int(sum(draws == truth) + 1, 1) - 1

set.seed(seed)
ranks <- matrix(NA_integer_, reps, 3, dimnames = list(NULL, c("fit_obs1", "mean_link", "n_splits")))
z_mean_link <- numeric(reps)
t0 <- proc.time()[["elapsed"]]
for (k in seq_len(reps)) {
  X <- matrix(runif(n * p, -1, 1), n)
  trees <- replicate(M, draw_prior_tree(), simplify = FALSE)
  f <- Reduce(`+`, lapply(trees, function(tr) eval_tree(tr, X)))
  y <- rbinom(n, 1, plogis(f))
  fit <- .Call("_Quorvane_single_logit_fit", y, matrix(1L, p, 1), t(X), matrix(integer(0), 0, 0),
               matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0), NULL, NULL, NULL, NULL, 2L, FALSE, 0.5, 1,
               FALSE, 3L, FALSE, M, alpha, beta, mu0, tau, L, burn, thin, 100L, TRUE, FALSE, FALSE, 1000L,
               PACKAGE = "Quorvane")
  ranks[k, 1] <- rank_of(plogis(f[1]), fit$fit_train[, 1])
  link_draws <- rowMeans(qlogis(fit$fit_train))
  ranks[k, 2] <- rank_of(mean(f), link_draws)
  z_mean_link[k] <- (mean(link_draws) - mean(f)) / sd(link_draws)
  ranks[k, 3] <- rank_of(sum(vapply(trees, n_splits, 0)), rowSums(fit$var_count))
}
secs <- proc.time()[["elapsed"]] - t0
cat(sprintf("%d replications, M = %d, n = %d, mu0 = %g, tau = %g, %d draws kept every %d iterations after %d: %.0f s\n",
            reps, M, n, mu0, tau, L, thin, burn, secs))
cat(sprintf("mean_link: (posterior mean - truth) / posterior sd averages %+.3f (se %.3f)\n", mean(z_mean_link),
            sd(z_mean_link) / sqrt(reps)))
for (j in colnames(ranks)) {
  bins <- table(cut(ranks[, j], breaks = seq(-0.5, L + 0.5, length.out = 11)))
  test <- suppressWarnings(chisq.test(as.numeric(bins)))
  cat(sprintf("%-9s rank histogram (10 bins): %s  chi-square p = %.3g\n", j, paste(as.numeric(bins), collapse = " "),
              test$p.value))
}
