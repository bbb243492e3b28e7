# The frame every sampler shares, seen through single_fit and single_probit_fit.

set.seed(101)
n <- 60
X <- matrix(runif(n * 3, -1, 1), n)
X_test <- matrix(runif(7 * 3, -1, 1), 7)
Y <- X[, 1] + rnorm(n, sd = 0.3)
Yb <- as.integer(X[, 1] > 0)

test_that("result keys come in their order with their shapes", {
  fit <- qv_single_fit(Y, X, X_test, M = 4L, nd = 6L, burn = 3L, thin = 2L, save_trees = TRUE)
  expect_identical(names(fit), c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test", "sigma",
                                 "total_accept", "var_count", "trees"))
  total <- 3 + (6 - 1) * 2 + 1
  expect_identical(dim(fit$fit_train_mean), c(60L, 1L))
  expect_identical(dim(fit$fit_train), c(6L, 60L))
  expect_identical(dim(fit$fit_test_mean), c(7L, 1L))
  expect_identical(dim(fit$fit_test), c(6L, 7L))
  expect_identical(dim(fit$sigma), c(as.integer(total), 1L))
  expect_identical(dim(fit$total_accept), c(as.integer(total), 1L))
  expect_identical(dim(fit$var_count), c(6L, 3L))
  expect_true(is.double(fit$var_count) && is.double(fit$total_accept))
  expect_length(fit$trees, 6)
  for (d in 1:6) expect_true(is.character(fit$trees[[d]]) && length(fit$trees[[d]]) == 4)
  expect_equal(fit$fit_train_mean[, 1], colMeans(fit$fit_train), tolerance = 1e-12)
  expect_equal(fit$fit_test_mean[, 1], colMeans(fit$fit_test), tolerance = 1e-12)

  pfit <- qv_single_probit_fit(Yb, X, X_test, M = 4L, nd = 6L, burn = 3L, thin = 2L, save_trees = TRUE)
  expect_identical(names(pfit), c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test",
                                  "total_accept", "var_count", "trees"))
  expect_identical(dim(pfit$total_accept), c(as.integer(total), 1L))
  for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test"))
    expect_true(all(pfit[[k]] >= 0 & pfit[[k]] <= 1))
})

test_that("conditional keys are left out", {
  cases <- list(
    list(args = list(save_samples = FALSE), keys = c("fit_train_mean", "fit_test_mean", "sigma", "total_accept", "var_count")),
    list(args = list(X_test = no_cont()), keys = c("fit_train_mean", "fit_train", "sigma", "total_accept", "var_count")),
    list(args = list(X_test = no_cont(), save_samples = FALSE), keys = c("fit_train_mean", "sigma", "total_accept", "var_count"))
  )
  for (cs in cases) {
    fit <- do.call(qv_single_fit, modifyList(list(Y = Y, X = X, X_test = X_test, M = 3L, nd = 4L), cs$args))
    expect_identical(names(fit), cs$keys)
    pfit <- do.call(qv_single_probit_fit, modifyList(list(Y = Yb, X = X, X_test = X_test, M = 3L, nd = 4L), cs$args))
    expect_identical(names(pfit), setdiff(cs$keys, "sigma"))
  }
  # the means are over all nd draws whether or not the draws are kept
  set.seed(5); a <- qv_single_fit(Y, X, X_test, M = 3L, nd = 5L)
  set.seed(5); b <- qv_single_fit(Y, X, X_test, M = 3L, nd = 5L, save_samples = FALSE)
  expect_identical(a$fit_train_mean, b$fit_train_mean)
  expect_identical(a$fit_test_mean, b$fit_test_mean)
})

test_that("progress lines follow the warm-up and sampling schedule", {
  lines <- function(...) capture.output(invisible(qv_single_fit(Y, X, M = 2L, verbose = TRUE, ...)))
  expect_identical(lines(nd = 21L, burn = 0L, print_every = 10L),
                   c("  MCMC Iteration: 0 of 21; Sampling", "  MCMC Iteration: 10 of 21; Sampling",
                     "  MCMC Iteration: 21 of 21; Sampling"))
  expect_identical(lines(nd = 21L, burn = 5L, print_every = 10L),
                   c("  MCMC Iteration: 1 of 26; Warmup", "  MCMC Iteration: 5 of 26; Sampling",
                     "  MCMC Iteration: 10 of 26; Sampling", "  MCMC Iteration: 20 of 26; Sampling",
                     "  MCMC Iteration: 26 of 26; Sampling"))
  expect_identical(lines(nd = 1L, burn = 0L, print_every = 10L), "  MCMC Iteration: 1 of 1; Sampling")
  expect_identical(lines(nd = 3L, burn = 25L, print_every = 10L),
                   c("  MCMC Iteration: 1 of 28; Warmup", "  MCMC Iteration: 10 of 28; Warmup",
                     "  MCMC Iteration: 20 of 28; Warmup", "  MCMC Iteration: 25 of 28; Sampling",
                     "  MCMC Iteration: 28 of 28; Sampling"))
  expect_identical(capture.output(invisible(qv_single_fit(Y, X, M = 2L, verbose = FALSE))), character(0))
  expect_identical(capture.output(invisible(qv_single_probit_fit(Yb, X, M = 2L, nd = 1L, burn = 0L, verbose = TRUE))),
                   "  MCMC Iteration: 1 of 1; Sampling")
})

test_that("burn 2, thin 3, nd 3 keeps iterations 2, 5 and 8", {
  args <- list(Y = Y, X = X, X_test = X_test, M = 3L, burn = 2L, thin = 3L, save_trees = TRUE)
  set.seed(9); kept <- do.call(qv_single_fit, c(args, nd = 3L))
  expect_identical(nrow(kept$sigma), 9L)
  expect_identical(nrow(kept$total_accept), 9L)
  expect_identical(nrow(kept$var_count), 3L)
  # a chain that keeps every iteration from 0 on, from the same seed, passes
  # through the same states: its draws 2, 5 and 8 are the kept ones
  set.seed(9); every <- do.call(qv_single_fit, modifyList(args, list(burn = 0L, thin = 1L, nd = 9L)))
  expect_identical(kept$sigma, every$sigma)
  expect_identical(kept$var_count, every$var_count[c(3, 6, 9), , drop = FALSE])
  expect_identical(kept$trees, every$trees[c(3, 6, 9)])
  expect_identical(kept$fit_train, every$fit_train[c(3, 6, 9), ])
  expect_identical(kept$fit_test, every$fit_test[c(3, 6, 9), ])
  expect_equal(kept$fit_train_mean[, 1], colMeans(every$fit_train[c(3, 6, 9), ]), tolerance = 1e-12)
})

test_that("M = 0 keeps the fit at zero", {
  set.seed(3)
  fit <- qv_single_fit(Y, X, X_test, M = 0L, nd = 4L, burn = 0L, nu = 3, lambda = 0.5, save_trees = TRUE)
  expect_true(all(fit$fit_train == 0) && all(fit$fit_test_mean == 0))
  expect_true(all(fit$total_accept == 0) && all(fit$var_count == 0))
  expect_identical(fit$trees[[1]], character(0))
  set.seed(3)
  chi <- rchisq(4, n + 3)
  expect_equal(fit$sigma[, 1], sqrt((3 * 0.5 + sum(Y^2)) / chi), tolerance = 1e-12)
  pfit <- qv_single_probit_fit(Yb, X, X_test, M = 0L, nd = 3L)
  expect_true(all(pfit$fit_train == 0.5) && all(pfit$fit_test == 0.5))
  # no predictors at all is fine without trees
  fit0 <- qv_single_fit(Y, M = 0L, nd = 2L)
  expect_identical(dim(fit0$var_count), c(2L, 0L))
})

test_that("the same seed gives the same fit", {
  set.seed(77); a <- qv_single_fit(Y, X, X_test, M = 5L, save_trees = TRUE, sparse = TRUE)
  set.seed(77); b <- qv_single_fit(Y, X, X_test, M = 5L, save_trees = TRUE, sparse = TRUE)
  expect_identical(a, b)
  set.seed(78); a <- qv_single_probit_fit(Yb, X, X_test, M = 5L, save_trees = TRUE, sparse = TRUE)
  set.seed(78); b <- qv_single_probit_fit(Yb, X, X_test, M = 5L, save_trees = TRUE, sparse = TRUE)
  expect_identical(a, b)
  set.seed(79); c1 <- qv_single_fit(Y, X, X_test, M = 5L)
  expect_false(identical(c1$sigma, qv_single_fit(Y, X, X_test, M = 5L)$sigma))
})
