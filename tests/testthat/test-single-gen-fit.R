# single_logit_fit and single_poisson_fit.

set.seed(202)
n <- 80
X <- matrix(runif(n * 3, -1, 1), n)
X_test <- matrix(runif(9 * 3, -1, 1), 9)
Yb <- rbinom(n, 1, plogis(2 * X[, 1]))
Yc <- rpois(n, exp(0.5 + X[, 1]))
laplace_line <- "WARNING! At least one Laplace approximation did not converge. Consider increasing 'max_iter'."
gen_fits <- list(logit = qv_single_logit_fit, poisson = qv_single_poisson_fit)
outcomes <- list(logit = Yb, poisson = Yc)

test_that("result keys come in their order with their shapes, and no sigma", {
  for (fam in names(gen_fits)) {
    fit <- gen_fits[[fam]](outcomes[[fam]], X, X_test, M = 4L, nd = 6L, burn = 3L, thin = 2L, save_trees = TRUE)
    expect_identical(names(fit), c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test", "total_accept",
                                   "var_count", "trees"))
    total <- 3L + 5L * 2L + 1L
    expect_identical(dim(fit$fit_train_mean), c(80L, 1L))
    expect_identical(dim(fit$fit_train), c(6L, 80L))
    expect_identical(dim(fit$fit_test_mean), c(9L, 1L))
    expect_identical(dim(fit$fit_test), c(6L, 9L))
    expect_identical(dim(fit$total_accept), c(total, 1L))
    expect_identical(dim(fit$var_count), c(6L, 3L))
    expect_true(is.double(fit$var_count) && is.double(fit$total_accept))
    expect_length(fit$trees, 6)
    for (d in 1:6) expect_true(is.character(fit$trees[[d]]) && length(fit$trees[[d]]) == 4)
    # means of the response-scale draws
    expect_equal(fit$fit_train_mean[, 1], colMeans(fit$fit_train), tolerance = 1e-12)
    expect_equal(fit$fit_test_mean[, 1], colMeans(fit$fit_test), tolerance = 1e-12)
  }
  keys <- list(
    list(args = list(save_samples = FALSE), keys = c("fit_train_mean", "fit_test_mean", "total_accept", "var_count")),
    list(args = list(X_test = matrix(numeric(0), 0, 0)), keys = c("fit_train_mean", "fit_train", "total_accept", "var_count")),
    list(args = list(X_test = matrix(numeric(0), 0, 0), save_samples = FALSE),
         keys = c("fit_train_mean", "total_accept", "var_count")))
  for (fam in names(gen_fits)) for (cs in keys) {
    fit <- do.call(gen_fits[[fam]], modifyList(list(Y = outcomes[[fam]], X = X, X_test = X_test, M = 3L, nd = 4L),
                                              cs$args))
    expect_identical(names(fit), cs$keys)
  }
})

test_that("fits are probabilities and non-negative rates", {
  fit <- qv_single_logit_fit(Yb, X, X_test, M = 20L, nd = 30L, burn = 20L)
  for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test")) expect_true(all(fit[[k]] >= 0 & fit[[k]] <= 1))
  fit <- qv_single_poisson_fit(Yc, X, X_test, M = 20L, nd = 30L, burn = 20L)
  for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test")) expect_true(all(fit[[k]] >= 0))
})

test_that("without trees every fit is 0.5 or 1 and no approximation is computed", {
  for (fam in names(gen_fits)) {
    out <- capture.output(fit <- gen_fits[[fam]](outcomes[[fam]], X, X_test, M = 0L, nd = 5L, max_iter = 0L))
    want <- if (fam == "logit") 0.5 else 1
    expect_true(all(fit$fit_train == want) && all(fit$fit_train_mean == want))
    expect_true(all(fit$fit_test == want) && all(fit$fit_test_mean == want))
    expect_true(all(fit$total_accept == 0) && all(fit$var_count == 0))
    expect_identical(out, character(0))
  }
})

test_that("the Laplace warning follows the loop only when a search did not settle", {
  for (fam in names(gen_fits)) {
    out <- capture.output(fit <- gen_fits[[fam]](outcomes[[fam]], X, M = 3L, nd = 2L, burn = 1L, max_iter = 0L,
                                                 verbose = TRUE))
    expect_identical(out, c("  MCMC Iteration: 1 of 3; Warmup", "  MCMC Iteration: 1 of 3; Sampling",
                            "  MCMC Iteration: 3 of 3; Sampling", laplace_line))
    out <- capture.output(fit <- gen_fits[[fam]](outcomes[[fam]], X, M = 5L, nd = 20L, burn = 10L))
    expect_identical(out, character(0))
  }
  # max_iter = 1: one Newton step, then the safeguarded search settles every
  # search, so no warning even though the plain loop used up its steps
  out <- capture.output(fit <- qv_single_logit_fit(Yb, X, M = 2L, nd = 3L, max_iter = 1L))
  expect_identical(out, character(0))
})

test_that("a fit is reproduced from R's seed", {
  for (fam in names(gen_fits)) {
    set.seed(9); a <- gen_fits[[fam]](outcomes[[fam]], X, X_test, M = 5L, nd = 8L, save_trees = TRUE)
    set.seed(9); b <- gen_fits[[fam]](outcomes[[fam]], X, X_test, M = 5L, nd = 8L, save_trees = TRUE)
    expect_identical(a, b)
  }
  # a double 0/1 outcome is taken as integer
  set.seed(9); a <- qv_single_logit_fit(Yb, X, M = 3L, nd = 4L)
  set.seed(9); b <- qv_single_logit_fit(as.numeric(Yb), X, M = 3L, nd = 4L)
  expect_identical(a, b)
})

test_that("logit probabilities are recovered on simulated data", {
  set.seed(31)
  n <- 2000
  X <- matrix(runif(n * 4, -1, 1), n)
  p_true <- plogis(1.5 * sin(pi * X[, 1]) + X[, 2] - 0.8 * (X[, 3] > 0.2))
  Y <- rbinom(n, 1, p_true)
  fit <- qv_single_logit_fit(Y, X, M = 50L, nd = 200L, burn = 200L, save_samples = FALSE)
  mae <- mean(abs(fit$fit_train_mean[, 1] - p_true))
  expect_lt(mae, 0.08)
  expect_true(all(fit$fit_train_mean >= 0 & fit$fit_train_mean <= 1))
})

test_that("Poisson rates of a log-rate step function are recovered", {
  set.seed(32)
  n <- 2000
  X <- matrix(runif(n * 4, -1, 1), n)
  rate <- exp(0.5 + 1.0 * (X[, 1] > 0) - 0.7 * (X[, 2] < -0.3))
  Y <- rpois(n, rate)
  fit <- qv_single_poisson_fit(Y, X, M = 50L, nd = 200L, burn = 200L, save_samples = FALSE)
  rel <- mean(abs(fit$fit_train_mean[, 1] - rate) / rate)
  expect_lt(rel, 0.15)
  expect_true(all(fit$fit_train_mean >= 0))
})

test_that("counts of 171 and more still let the Poisson trees move", {
  # log(y!) through the gamma function overflows from 171 on, which would make
  # every ratio over such a leaf NaN and freeze the trees
  set.seed(33)
  n <- 300
  X <- matrix(runif(n * 2, -1, 1), n)
  rate <- ifelse(X[, 1] > 0, 400, 150)
  Y <- rpois(n, rate)
  expect_true(any(Y >= 171))
  out <- capture.output(fit <- qv_single_poisson_fit(Y, X, M = 20L, nd = 100L, burn = 100L, save_samples = FALSE))
  expect_identical(out, character(0))
  expect_gt(sum(fit$total_accept), 0)
  expect_lt(mean(abs(fit$fit_train_mean[, 1] - rate) / rate), 0.1)
})

test_that("the frame's limits reach R as errors", {
  for (fam in names(gen_fits)) {
    f <- gen_fits[[fam]]
    y <- outcomes[[fam]]
    expect_error(f(y, X, nd = 0L), "nd must be at least 1", fixed = TRUE)
    expect_error(f(y, X, thin = 0L), "thin must be at least 1", fixed = TRUE)
    expect_error(f(y, X, print_every = 0L), "print_every must be at least 1", fixed = TRUE)
    expect_error(f(y, X, X_test = X_test[, 1:2]),
                 "tX_cont_test must have 3 rows, one per predictor of tX_cont_train (test observations are its columns), got 2 x 9",
                 fixed = TRUE)
    expect_error(f(y, X, tau = 0), "tau must be positive and finite", fixed = TRUE)
    expected <- c(logit = "0 or 1 for logit regression", poisson = "counts of 0 or more for Poisson regression")[[fam]]
    expect_error(f(replace(y, 4, NA), X), paste0("Y_train must hold ", expected, ": element 4 is NA"), fixed = TRUE)
  }
})

test_that("a tree that never splits draws its leaf from the Laplace approximation of the set-up", {
  # alpha = 0: every grow is rejected, so the single leaf keeps the
  # approximation computed from all observations at the start (prior mean 0 in
  # the search, tau = 0.5) and every draw comes from it
  tau <- 0.5
  links <- list(logit = qlogis, poisson = log)
  loglik <- list(logit = function(m, y) sum(dbinom(y, 1, plogis(m), log = TRUE)),
                 poisson = function(m, y) sum(dpois(y, exp(m), log = TRUE)))
  curv <- list(logit = function(m, y) length(y) * plogis(m) * (1 - plogis(m)),
               poisson = function(m, y) length(y) * exp(m))
  for (fam in names(gen_fits)) {
    y <- outcomes[[fam]]
    set.seed(77)
    fit <- gen_fits[[fam]](y, X, M = 1L, alpha = 0, tau = tau, nd = 4000L, burn = 0L)
    expect_true(all(fit$total_accept == 0))
    draws <- links[[fam]](fit$fit_train[, 1])
    mode <- optimize(function(m) loglik[[fam]](m, y) - m^2 / (2 * tau^2), c(-5, 5), maximum = TRUE,
                     tol = 1e-10)$maximum
    sd <- 1 / sqrt(1 / tau^2 + curv[[fam]](mode, y))
    expect_lt(abs(mean(draws) - mode), 4 * sd / sqrt(4000) + 1e-3)
    expect_lt(abs(sd(draws) / sd - 1), 0.05)
  }
})
