# Posterior behaviour of multi_fit and multi_probit_fit (fixed seeds).

test_that("alpha = 0 gives common coefficients with their conjugate normal posterior", {
  set.seed(2026)
  n <- 50; s <- 1.3; M <- c(5L, 4L); mu0 <- c(0.3, -0.2); tau <- c(0.2, 0.25)
  Z <- cbind(1 + runif(n), rnorm(n, 1))
  Y <- drop(Z %*% c(2, -1)) + rnorm(n, sd = s)
  fit <- qv_multi_fit(Y, Z, matrix(runif(n), n), Z[1:3, ], matrix(runif(3), 3), M = M, alpha = c(0, 0), mu0 = mu0,
                      tau = tau, sigma_init = s, nu = 1e8, lambda = s^2, nd = 4000L, burn = 200L, save_trees = TRUE)
  # every tree stays a single leaf: one value per coefficient and draw
  expect_true(all(fit$total_accept == 0) && all(fit$var_count == 0))
  expect_true(all(grepl("^1 m [^\n]* \n$", unlist(fit$trees))))
  for (r in 1:2) {
    expect_true(all(apply(fit$beta_train[, , r], 1, function(b) all(abs(b - b[1]) < 1e-10))))
    expect_equal(fit$beta_test[, , r], fit$beta_train[, 1:3, r], tolerance = 1e-12)
  }
  # coefficient r, a sum of M[r] leaves, has prior N(M mu0, M tau^2)
  prior_prec <- diag(1 / (M * tau^2))
  prec <- prior_prec + crossprod(Z) / s^2
  post_cov <- solve(prec)
  post_mean <- drop(post_cov %*% (prior_prec %*% (M * mu0) + crossprod(Z, Y) / s^2))
  draws <- fit$beta_train[, 1, ]
  for (r in 1:2) {
    expect_lt(abs(mean(draws[, r]) - post_mean[r]), 4 * batch_se(draws[, r]))
    expect_lt(abs(sd(draws[, r]) / sqrt(post_cov[r, r]) - 1), 0.10)
  }
  expect_lt(abs(cor(draws)[1, 2] - cov2cor(post_cov)[1, 2]), 0.06)
  # the prior matters here: the posterior mean is not least squares
  ls <- drop(solve(crossprod(Z), crossprod(Z, Y)))
  expect_gt(max(abs(ls - post_mean) / apply(draws, 2, batch_se)), 8)
})

test_that("alpha = 0 probit: the latent draws give the coefficient its exact posterior", {
  # the posterior of b under y_i ~ Bernoulli(Phi(z_i b)), b ~ N(M mu0, M tau^2),
  # by quadrature; latent values on the wrong side of 0 would move it
  set.seed(99)
  n <- 40; M <- 4L; mu0 <- 0.1; tau <- 0.4
  z <- runif(n, 0.5, 2)
  Yb <- as.integer(runif(n) < pnorm(0.7 * z))
  fit <- qv_multi_probit_fit(Yb, matrix(z), matrix(runif(n), n), M = M, alpha = 0, mu0 = mu0, tau = tau,
                             nd = 4000L, burn = 200L)
  draws <- fit$beta_train[, 1, 1]
  b <- seq(-3, 4, length.out = 20001)
  loglik <- vapply(b, function(v) sum(pnorm(z * v, log.p = TRUE)[Yb == 1]) +
                                  sum(pnorm(z * v, lower.tail = FALSE, log.p = TRUE)[Yb == 0]), 0)
  lp <- dnorm(b, M * mu0, sqrt(M) * tau, log = TRUE) + loglik
  w <- exp(lp - max(lp)); w <- w / sum(w)
  post_mean <- sum(w * b)
  post_sd <- sqrt(sum(w * (b - post_mean)^2))
  expect_lt(abs(mean(draws) - post_mean), 4 * batch_se(draws))
  expect_lt(abs(sd(draws) / post_sd - 1), 0.10)
  expect_equal(fit$fit_train_mean[, 1], colMeans(pnorm(outer(draws, z))), tolerance = 1e-10)
})

test_that("varying coefficients are recovered", {
  set.seed(2025)
  n <- 2000; nt <- 500; p <- 5; M <- 50L
  X <- matrix(runif(n * p), n); Xt <- matrix(runif(nt * p), nt)
  z <- rnorm(n); zt <- rnorm(nt)
  Y <- vc_b0(X) + z * vc_b1(X) + rnorm(n, sd = 0.5)
  fit <- qv_multi_fit(Y, cbind(1, z), X, cbind(1, zt), Xt, M = c(M, M), tau = rep(1.5 / sqrt(M), 2), nd = 300L,
                      burn = 200L)
  truth <- cbind(vc_b0(Xt), vc_b1(Xt))
  rmse <- sqrt(colMeans((fit$beta_test_mean - truth)^2))
  expect_lt(rmse[1], 0.25)
  expect_lt(rmse[2], 0.25)
  lo <- apply(fit$beta_test[, , 2], 2, quantile, 0.025)
  hi <- apply(fit$beta_test[, , 2], 2, quantile, 0.975)
  expect_gte(mean(lo <= truth[, 2] & truth[, 2] <= hi), 0.85)
  expect_lt(abs(mean(fit$sigma[201:500]) - 0.5), 0.05)
})

test_that("probit varying coefficients give the outcome probabilities", {
  set.seed(4000)
  n <- 4000; nt <- 500; p <- 5; M <- 50L
  X <- matrix(runif(n * p), n); Xt <- matrix(runif(nt * p), nt)
  z <- rnorm(n); zt <- rnorm(nt)
  Yb <- as.integer(runif(n) < pnorm(vc_b0(X) + z * vc_b1(X)))
  fit <- qv_multi_probit_fit(Yb, cbind(1, z), X, cbind(1, zt), Xt, M = c(M, M), tau = rep(1.5 / sqrt(M), 2),
                             nd = 300L, burn = 200L, save_samples = FALSE)
  expect_lt(mean(abs(fit$fit_test_mean[, 1] - pnorm(vc_b0(Xt) + zt * vc_b1(Xt)))), 0.08)
  expect_lt(mean(abs(fit$fit_train_mean[, 1] - pnorm(vc_b0(X) + z * vc_b1(X)))), 0.08)
})
