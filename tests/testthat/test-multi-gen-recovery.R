# Recovery of varying coefficients on the link scale: f = b0(x) + z b1(x).

test_that("logit probabilities and Poisson rates are recovered with a varying coefficient", {
  set.seed(4000)
  n <- 4000
  X <- matrix(runif(n * 3), n)
  Z <- cbind(1, rnorm(n))
  b0 <- (vc_b0(X) - 1) / 2
  b1 <- (vc_b1(X) - 2) / 2
  f <- b0 + Z[, 2] * b1
  rmse <- function(a, b) sqrt(mean((a - b)^2))
  p <- plogis(f)
  fit <- qv_multi_logit_fit(rbinom(n, 1, p), Z, X, M = c(50L, 50L), tau = rep(1 / sqrt(50), 2), nd = 200L,
                            burn = 200L, save_samples = FALSE)
  mae <- mean(abs(fit$fit_train_mean[, 1] - p))
  expect_lt(mae, 0.08)
  message(sprintf("logit: probability MAE %.3f, coefficient RMSE b0 %.3f, b1 %.3f", mae,
                  rmse(fit$beta_train_mean[, 1], b0), rmse(fit$beta_train_mean[, 2], b1)))
  rate <- exp(f)
  fit <- qv_multi_poisson_fit(rpois(n, rate), Z, X, M = c(50L, 50L), tau = rep(1 / sqrt(50), 2), nd = 200L,
                              burn = 200L, save_samples = FALSE)
  mre <- mean(abs(fit$fit_train_mean[, 1] - rate) / rate)
  expect_lt(mre, 0.15)
  message(sprintf("Poisson: rate mean relative error %.3f, coefficient RMSE b0 %.3f, b1 %.3f", mre,
                  rmse(fit$beta_train_mean[, 1], b0), rmse(fit$beta_train_mean[, 2], b1)))
})
