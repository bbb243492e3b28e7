# Leaf approximations of the logit and Poisson fits follow the current fit of
# the other trees, and Newton searches reach the mode for large counts.

# Posterior mean and sd of a common link-scale fit f with prior
# N(M mu0, M tau^2) and the given log-likelihood, by integration on a grid.
exact_link_posterior <- function(y, loglik, M, mu0, tau) {
  grid <- seq(-10, 12, length.out = 40001)
  lp <- dnorm(grid, M * mu0, sqrt(M) * tau, log = TRUE) + vapply(grid, loglik, 0, y = y)
  w <- exp(lp - max(lp))
  w <- w / sum(w)
  m <- sum(w * grid)
  c(mean = m, sd = sqrt(sum(w * (grid - m)^2)))
}

test_that("with single-leaf trees the ensemble's fit matches the exact posterior", {
  # alpha = 0: no tree ever splits, so the fit is one common value f, the sum
  # of the M leaves, whose posterior is known up to a one-dimensional integral
  set.seed(404)
  n <- 50
  X <- matrix(runif(n * 2, -1, 1), n)
  # the varying-coefficient forms with one ensemble and modifiers of 1
  one <- matrix(1, n, 1)
  y01 <- rbinom(n, 1, 0.8)
  counts <- rpois(n, 3.3)
  logit_ll <- function(f, y) sum(dbinom(y, 1, plogis(f), log = TRUE))
  poisson_ll <- function(f, y) sum(dpois(y, exp(f), log = TRUE))
  cases <- list(
    logit = list(fit = qv_single_logit_fit, y = y01, link = qlogis, loglik = logit_ll),
    poisson = list(fit = qv_single_poisson_fit, y = counts, link = log, loglik = poisson_ll),
    multi_logit = list(fit = function(y, X, ...) qv_multi_logit_fit(y, one, X, ...), y = y01, link = qlogis,
                       loglik = logit_ll),
    multi_poisson = list(fit = function(y, X, ...) qv_multi_poisson_fit(y, one, X, ...), y = counts, link = log,
                         loglik = poisson_ll))
  for (fam in names(cases)) {
    cs <- cases[[fam]]
    for (M in c(1L, 10L)) {
      tau <- 1 / sqrt(M)
      exact <- exact_link_posterior(cs$y, cs$loglik, M, 0, tau)
      set.seed(M)
      fit <- cs$fit(cs$y, X, M = M, alpha = 0, mu0 = 0, tau = tau, nd = 4000L, burn = 300L)
      f <- cs$link(fit$fit_train[, 1])
      label <- paste(fam, "M =", M)
      expect_lt(abs(mean(f) - exact[["mean"]]) / exact[["sd"]], 0.15, label = label)
      expect_lt(abs(sd(f) / exact[["sd"]] - 1), 0.10, label = label)
    }
  }
})

test_that("Poisson counts in the hundreds and thousands give finite rates with the default max_iter", {
  # the first full Newton step from 0 lands near the count on the log scale
  # (and beyond 709 exp overflows); the search must still reach the mode,
  # in the single form and in the varying-coefficient form (no 500-step line)
  for (level in c(300, 3000)) {
    set.seed(level)
    n <- 200
    X <- matrix(runif(n * 2, -1, 1), n)
    z <- runif(n, 0.5, 1.5)
    rate <- level * ifelse(X[, 1] > 0, 1.5, 1)
    Y <- rpois(n, rate)
    fits <- list(single = function() qv_single_poisson_fit(Y, X, M = 10L, nd = 100L, burn = 100L, save_samples = FALSE),
                 multi = function() qv_multi_poisson_fit(Y, cbind(1, z), X, M = c(10L, 10L), nd = 100L, burn = 100L,
                                                         save_samples = FALSE))
    for (form in names(fits)) {
      out <- capture.output(fit <- fits[[form]]())
      label <- paste(form, "level", level)
      expect_identical(out, character(0), label = label)
      expect_true(all(is.finite(fit$fit_train_mean)), label = label)
      expect_lt(mean(abs(fit$fit_train_mean[, 1] - rate) / rate), 0.1, label = label)
    }
  }
})

test_that("rates and probabilities are recovered with few trees and an unbalanced outcome", {
  set.seed(41)
  n <- 2000
  X <- matrix(runif(n * 4, -1, 1), n)
  # base rate about 0.1
  p_rare <- plogis(-2.9 + 1.2 * (X[, 1] > 0.3) + 0.8 * sin(pi * X[, 2]))
  Y <- rbinom(n, 1, p_rare)
  expect_lt(abs(mean(Y) - 0.1), 0.03)
  fit <- qv_single_logit_fit(Y, X, M = 50L, nd = 200L, burn = 200L, save_samples = FALSE)
  expect_lt(mean(abs(fit$fit_train_mean[, 1] - p_rare)), 0.08)
  # M = 10 trees
  p_true <- plogis(1.5 * sin(pi * X[, 1]) + X[, 2] - 0.8 * (X[, 3] > 0.2))
  Y <- rbinom(n, 1, p_true)
  fit <- qv_single_logit_fit(Y, X, M = 10L, tau = 1.5 / sqrt(10), nd = 200L, burn = 200L, save_samples = FALSE)
  expect_lt(mean(abs(fit$fit_train_mean[, 1] - p_true)), 0.08)
  rate <- exp(0.5 + 1.0 * (X[, 1] > 0) - 0.7 * (X[, 2] < -0.3))
  Y <- rpois(n, rate)
  fit <- qv_single_poisson_fit(Y, X, M = 10L, tau = 1 / sqrt(10), nd = 200L, burn = 200L, save_samples = FALSE)
  expect_lt(mean(abs(fit$fit_train_mean[, 1] - rate) / rate), 0.15)
})

test_that("with leaf values pinned near 0 the logit and Poisson trees follow their prior", {
  # tau = 1e-3: every leaf value is about 0 whatever the tree, so the data
  # cannot tell trees apart and the moves must leave the tree prior invariant
  alpha <- 0.95; beta <- 2
  ps <- alpha / (1 + 0:20)^beta
  nodes <- 1; splits <- 0
  for (d in 0:20) { splits <- splits + nodes * ps[d + 1]; nodes <- 2 * nodes * ps[d + 1] }
  set.seed(5)
  n <- 50
  X <- matrix(runif(n * 2, -1, 1), n)
  outcomes <- list(logit = rbinom(n, 1, 0.5), poisson = rpois(n, 2))
  fits <- list(logit = qv_single_logit_fit, poisson = qv_single_poisson_fit)
  for (fam in names(fits)) {
    set.seed(6)
    fit <- fits[[fam]](outcomes[[fam]], X, M = 200L, alpha = alpha, beta = beta, tau = 1e-3, nd = 600L,
                       burn = 100L, save_samples = FALSE)
    expect_lt(abs(mean(rowSums(fit$var_count)) / 200 - splits), 0.04, label = fam)
  }
})
