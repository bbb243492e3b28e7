# single_fit_heteroskedastic recovers a noise standard deviation that jumps
# with a predictor, fits the mean at least as well as single_fit on the same
# data, and finds a constant standard deviation where there is one.
#
# The mean is Friedman's function at a quarter of its amplitude: with 50
# mean trees and a few hundred iterations, the misfit of the full-amplitude
# function (held-out RMSE about 0.6) would be read as noise in the half
# where the noise sd is 0.5.

recovery_data <- function(seed, sd_fun, n = 2000, n_test = 1000, p = 5) {
  set.seed(seed)
  X <- matrix(runif(n * p, -1, 1), n)
  X_test <- matrix(runif(n_test * p, -1, 1), n_test)
  Y <- friedman(X) / 4 + sd_fun(X) * rnorm(n)
  list(X = X, X_test = X_test, Y = Y - mean(Y), f_test = friedman(X_test) / 4 - mean(Y), sd_test = sd_fun(X_test))
}

# Mean trees get the usual range-based leaf scale (k = 2), the 20 log-variance
# trees a total prior sd of 1 on the log-variance.
recovery_fit <- function(d, seed) {
  tau0 <- diff(range(d$Y)) / (4 * sqrt(50))
  set.seed(seed)
  qv_single_fit_heteroskedastic(d$Y, d$X, d$X_test, M = c(50L, 20L), tau = c(tau0, 1 / sqrt(20)), nd = 150L,
                                burn = 150L, save_samples = FALSE)
}

test_that("the fitted sd follows a jump from 0.5 to 2 and the mean fit is no worse than single_fit's", {
  d <- recovery_data(1, step_sd)
  fit <- recovery_fit(d, 2)
  low <- d$sd_test == 0.5
  for (half in list(low, !low)) {
    ratio <- mean(fit$sigma_test_mean[half]) / mean(d$sd_test[half])
    expect_gt(ratio, 0.85)
    expect_lt(ratio, 1.15)
  }
  set.seed(2)
  g <- qv_single_fit(d$Y, d$X, d$X_test, M = 50L, tau = diff(range(d$Y)) / (4 * sqrt(50)), lambda = 0.1 * var(d$Y),
                     nd = 150L, burn = 150L, save_samples = FALSE)
  rmse <- function(f) sqrt(mean((f - d$f_test)^2))
  expect_lte(rmse(fit$fit_test_mean), 1.05 * rmse(g$fit_test_mean))
})

test_that("a constant noise sd of 1 is found as such", {
  d <- recovery_data(3, function(X) rep(1, nrow(X)))
  fit <- recovery_fit(d, 4)
  expect_gt(mean(fit$sigma_test_mean), 0.85)
  expect_lt(mean(fit$sigma_test_mean), 1.15)
  expect_gt(mean(fit$sigma_train_mean), 0.85)
  expect_lt(mean(fit$sigma_train_mean), 1.15)
})
