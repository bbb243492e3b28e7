# Posterior behaviour of single_fit and single_probit_fit (fixed seeds).

test_that("alpha = 0 gives one common mean with its conjugate normal posterior", {
  set.seed(2024)
  n <- 50; s <- 1.3; M <- 5L; mu0 <- 0.3; tau <- 0.2
  X <- matrix(runif(n, -1, 1), n)
  Y <- 2 + rnorm(n, sd = s)
  fit <- qv_single_fit(Y, X, X[1:3, , drop = FALSE], M = M, alpha = 0, mu0 = mu0, tau = tau, sigma_init = s,
                       nu = 1e8, lambda = s^2, nd = 4000L, burn = 200L, save_trees = TRUE)
  # every tree stays a single leaf: every observation gets the same fit
  expect_true(all(fit$total_accept == 0) && all(fit$var_count == 0))
  expect_true(all(grepl("^1 m [^\n]* \n$", unlist(fit$trees))))
  expect_true(all(apply(fit$fit_train, 1, function(r) all(abs(r - r[1]) < 1e-10))))
  expect_equal(fit$fit_test, fit$fit_train[, 1:3], tolerance = 1e-12)
  expect_true(all(abs(fit$sigma / s - 1) < 0.01))
  # the sum of M leaves has prior N(M mu0, M tau^2)
  prec <- 1 / (M * tau^2) + n / s^2
  post_mean <- (M * mu0 / (M * tau^2) + sum(Y) / s^2) / prec
  post_sd <- sqrt(1 / prec)
  draws <- fit$fit_train[, 1]
  expect_lt(abs(mean(draws) - post_mean), 4 * batch_se(draws))
  expect_lt(abs(sd(draws) / post_sd - 1), 0.10)
  # the prior matters here: the posterior mean is not the sample mean
  expect_gt(abs(mean(Y) - post_mean), 8 * batch_se(draws))
})

test_that("Friedman's function is recovered", {
  set.seed(1991)
  n <- 1000; p <- 10; M <- 200L
  X <- matrix(runif(n * p, -1, 1), n)
  X_test <- matrix(runif(500 * p, -1, 1), 500)
  f_test <- friedman(X_test)
  Y <- friedman(X) + rnorm(n)
  y_mean <- mean(Y); y_sd <- sd(Y)
  Ys <- (Y - y_mean) / y_sd
  sigma_hat <- summary(lm(Ys ~ X))$sigma
  nu <- 3
  lambda <- sigma_hat^2 * qchisq(0.1, nu) / nu
  tau <- diff(range(Ys)) / (4 * sqrt(M))
  fit <- qv_single_fit(Ys, X, X_test, M = M, tau = tau, sigma_init = sigma_hat, nu = nu, lambda = lambda,
                       nd = 400L, burn = 300L, save_samples = FALSE)
  rmse <- sqrt(mean((y_mean + y_sd * fit$fit_test_mean[, 1] - f_test)^2))
  sigma_mean <- mean(fit$sigma[301:700]) * y_sd
  expect_lt(rmse, 1.0)
  expect_gt(sigma_mean, 0.8)
  expect_lt(sigma_mean, 1.1)
  # the informative predictors carry the splits
  splits <- colMeans(fit$var_count)
  expect_gt(min(splits[1:5]), max(splits[6:10]))
})

test_that("a probit step function is recovered", {
  set.seed(7)
  n <- 2000
  X <- matrix(runif(n * 2, -1, 1), n)
  X_test <- matrix(runif(500 * 2, -1, 1), 500)
  step <- function(X) ifelse(X[, 1] > 0.2, 0.9, -0.6)
  Y <- as.integer(runif(n) < pnorm(step(X)))
  M <- 50L
  fit <- qv_single_probit_fit(Y, X, X_test, M = M, tau = 3 / (2 * sqrt(M)), nd = 300L, burn = 200L,
                              save_samples = FALSE)
  expect_lt(mean(abs(fit$fit_test_mean[, 1] - pnorm(step(X_test)))), 0.08)
  expect_lt(mean(abs(fit$fit_train_mean[, 1] - pnorm(step(X)))), 0.08)
})

test_that("stored tree texts reproduce the kept test fits", {
  set.seed(31)
  n <- 200
  X <- matrix(runif(n * 4, -1, 1), n)
  X_test <- matrix(runif(40 * 4, -1, 1), 40)
  Y <- friedman(cbind(X, X[, 1])) / 5 + rnorm(n, sd = 0.5)
  fit <- qv_single_fit(Y, X, X_test, M = 20L, nd = 5L, burn = 20L, thin = 3L, save_trees = TRUE)
  pred <- .Call(Quorvane:::`_Quorvane_single_predict`, fit$trees, t(X_test), no_cat(), 20L, "gaussian",
                "identity", FALSE, 100L)
  expect_equal(pred, fit$fit_test, tolerance = 1e-12)
  train_pred <- .Call(Quorvane:::`_Quorvane_single_predict`, fit$trees, t(X), no_cat(), 20L, "gaussian",
                      "identity", FALSE, 100L)
  expect_equal(train_pred, fit$fit_train, tolerance = 1e-10)

  Yb <- as.integer(Y > median(Y))
  pfit <- qv_single_probit_fit(Yb, X, X_test, M = 20L, nd = 5L, burn = 20L, thin = 3L, save_trees = TRUE)
  ppred <- .Call(Quorvane:::`_Quorvane_single_predict`, pfit$trees, t(X_test), no_cat(), 20L, "binomial",
                 "probit", FALSE, 100L)
  expect_equal(ppred, pfit$fit_test, tolerance = 1e-12)
})

test_that("with a flat likelihood the trees follow their prior", {
  # sigma pinned at 1e4: the data say nothing, so the grow and prune moves
  # must leave the tree prior invariant
  set.seed(3)
  n <- 50
  X <- matrix(runif(n * 2, -1, 1), n)
  fit <- qv_single_fit(rnorm(n), X, M = 200L, sigma_init = 1e4, nu = 1e8, lambda = 1e8, nd = 1000L,
                       burn = 100L, save_samples = FALSE, save_trees = TRUE)
  alpha <- 0.95; beta <- 2
  ps <- alpha / (1 + 0:20)^beta
  nodes <- 1; splits <- 0
  for (d in 0:20) { splits <- splits + nodes * ps[d + 1]; nodes <- 2 * nodes * ps[d + 1] }
  expect_lt(abs(mean(rowSums(fit$var_count)) / 200 - splits), 0.03)
  leaves <- unlist(lapply(fit$trees[seq(1, 1000, by = 10)], function(tt) lengths(regmatches(tt, gregexpr(" m ", tt)))))
  expect_lt(abs(mean(leaves == 1) - (1 - alpha)), 0.01)
  expect_lt(abs(mean(leaves == 2) - alpha * (1 - ps[2])^2), 0.015)
})
