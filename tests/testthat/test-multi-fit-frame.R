# The varying-coefficient frame, seen through multi_fit and multi_probit_fit.

set.seed(202)
n <- 60
X <- matrix(runif(n * 3), n)
Z <- cbind(1, rnorm(n))
X_test <- matrix(runif(7 * 3), 7)
Z_test <- cbind(1, rnorm(7))
Y <- vc_b0(X) + Z[, 2] * vc_b1(X) + rnorm(n, sd = 0.3)
Yb <- as.integer(Y > median(Y))


test_that("result keys come in their order with their shapes", {
  M <- c(3L, 5L)
  total <- 3 + (6 - 1) * 2 + 1
  fit <- qv_multi_fit(Y, Z, X, Z_test, X_test, M = M, nd = 6L, burn = 3L, thin = 2L, save_trees = TRUE)
  keys <- c("fit_train_mean", "beta_train_mean", "fit_train", "beta_train", "fit_test_mean", "beta_test_mean",
            "fit_test", "beta_test", "sigma", "var_count", "total_accept", "trees")
  expect_identical(names(fit), keys)
  pfit <- qv_multi_probit_fit(Yb, Z, X, Z_test, X_test, M = M, nd = 6L, burn = 3L, thin = 2L, save_trees = TRUE)
  expect_identical(names(pfit), setdiff(keys, "sigma"))
  shapes <- list(fit_train_mean = c(n, 1), beta_train_mean = c(n, 2), fit_train = c(6, n), beta_train = c(6, n, 2),
                 fit_test_mean = c(7, 1), beta_test_mean = c(7, 2), fit_test = c(6, 7), beta_test = c(6, 7, 2),
                 sigma = c(total, 1), var_count = c(6, 3, 2), total_accept = c(total, 2))
  for (f in list(fit, pfit)) {
    for (k in intersect(names(shapes), names(f))) {
      expect_identical(dim(f[[k]]), as.integer(shapes[[k]]), info = k)
      expect_true(is.double(f[[k]]), info = k)
    }
    expect_length(f$trees, 6)
    for (d in 1:6) {
      expect_true(is.list(f$trees[[d]]) && is.null(names(f$trees[[d]])))
      expect_identical(lengths(f$trees[[d]]), M)
      expect_true(all(vapply(f$trees[[d]], is.character, TRUE)))
    }
    # each ensemble accepts at most one move per tree and iteration
    expect_true(all(f$total_accept >= 0) && all(t(f$total_accept) <= M))
    expect_equal(f$beta_train_mean, apply(f$beta_train, c(2, 3), mean), tolerance = 1e-12)
    expect_equal(f$beta_test_mean, apply(f$beta_test, c(2, 3), mean), tolerance = 1e-12)
    expect_equal(f$fit_test_mean[, 1], colMeans(f$fit_test), tolerance = 1e-12)
  }
  # the first sigma is the draw of iteration 0, not sigma_init
  expect_false(fit$sigma[1] == 1)
})

test_that("fits are the modifier-weighted sums of the coefficients, on the probability scale for probit", {
  fit <- qv_multi_fit(Y, Z, X, Z_test, X_test, nd = 4L)
  weighted <- function(beta, Z) beta[, , 1] %*% diag(Z[, 1]) + beta[, , 2] %*% diag(Z[, 2])
  expect_equal(fit$fit_train, weighted(fit$beta_train, Z), tolerance = 1e-10)
  expect_equal(fit$fit_test, weighted(fit$beta_test, Z_test), tolerance = 1e-10)

  # a strongly negative coefficient: the coefficients leave [0, 1], the fits do not
  Yn <- as.integer(Z[, 2] < 0)
  pfit <- qv_multi_probit_fit(Yn, Z, X, Z_test, X_test, nd = 20L, burn = 50L)
  for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test"))
    expect_true(all(pfit[[k]] >= 0 & pfit[[k]] <= 1), info = k)
  expect_lt(mean(pfit$beta_train_mean[, 2]), -0.5)
  expect_equal(pfit$fit_train, pnorm(weighted(pfit$beta_train, Z)), tolerance = 1e-10)
  expect_equal(pfit$fit_test, pnorm(weighted(pfit$beta_test, Z_test)), tolerance = 1e-10)
  expect_equal(pfit$fit_train_mean[, 1], colMeans(pnorm(weighted(pfit$beta_train, Z))), tolerance = 1e-10)
})

test_that("conditional keys are left out, and n_test comes from tZ_test alone", {
  cases <- list(
    list(args = list(save_samples = FALSE),
         keys = c("fit_train_mean", "beta_train_mean", "fit_test_mean", "beta_test_mean", "sigma", "var_count",
                  "total_accept")),
    # test predictors without test modifiers: no test set
    list(args = list(Z_test = no_cont()),
         keys = c("fit_train_mean", "beta_train_mean", "fit_train", "beta_train", "sigma", "var_count",
                  "total_accept"))
  )
  for (cs in cases) {
    fit <- do.call(qv_multi_fit, modifyList(list(Y = Y, Z = Z, X = X, Z_test = Z_test, X_test = X_test, M = c(2L, 2L),
                                                 nd = 4L), cs$args))
    expect_identical(names(fit), cs$keys)
    pfit <- do.call(qv_multi_probit_fit, modifyList(list(Y = Yb, Z = Z, X = X, Z_test = Z_test, X_test = X_test,
                                                         M = c(2L, 2L), nd = 4L), cs$args))
    expect_identical(names(pfit), setdiff(cs$keys, "sigma"))
  }
  # the means are over all nd draws whether or not the draws are kept
  set.seed(5); a <- qv_multi_fit(Y, Z, X, Z_test, X_test, nd = 5L)
  set.seed(5); b <- qv_multi_fit(Y, Z, X, Z_test, X_test, nd = 5L, save_samples = FALSE)
  for (k in c("fit_train_mean", "beta_train_mean", "fit_test_mean", "beta_test_mean")) expect_identical(a[[k]], b[[k]])
})

test_that("an ensemble without predictors is refused with its line, before the outcomes are read", {
  incl <- cbind(c(1L, 1L, 0L), c(0L, 0L, 0L))
  for (run in list(function() qv_multi_fit(Y, Z, X, incl_mat = incl),
                   function() qv_multi_probit_fit(replace(Yb, 1, 2L), Z, X, incl_mat = incl))) {
    f <- failure(run())
    expect_identical(f$out, "Ensemble r = 1 no covariates detected!")
    expect_identical(f$msg, "At least one covariate needed for each ensemble!")
  }
  # no predictors at all: the line names ensemble 0
  f <- failure(qv_multi_fit(Y, Z, incl_mat = matrix(1L, 0, 2)))
  expect_identical(f$out, "Ensemble r = 0 no covariates detected!")
  expect_identical(f$msg, "At least one covariate needed for each ensemble!")
})

test_that("an outcome other than 0 or 1 gets multi_probit_fit's own line and error", {
  f <- failure(qv_multi_probit_fit(c(1L, 0L, 2L), Z[1:3, ], X[1:3, ]))
  expect_identical(f$out, "Outcome for observation i = 3 is 2")
  expect_identical(f$msg, "For probit regression, all outcomes must be 1 or 0")
  f <- failure(qv_multi_probit_fit(c(1L, NA, 0L), Z[1:3, ], X[1:3, ]))
  expect_identical(f$out, "Outcome for observation i = 2 is -2147483648")
  expect_identical(f$msg, "For probit regression, all outcomes must be 1 or 0")
  # one outcome per column of tZ_train: a longer outcome vector is refused
  f <- failure(qv_multi_probit_fit(c(Yb, 5L), Z, X, nd = 2L))
  expect_identical(f$out, character(0))
  expect_identical(f$msg, paste("Y_train has", length(Yb) + 1, "elements but tZ_train has", nrow(Z),
                                "columns (one per training observation)"))
})

test_that("each ensemble splits only on its own predictors, 1/k each", {
  # sigma pinned at 1e4: the data say nothing and the rules follow theta
  set.seed(11)
  n0 <- 40
  X4 <- matrix(runif(n0 * 4), n0)
  Z2 <- cbind(1, rnorm(n0))
  incl <- cbind(c(1L, 1L, 1L, 1L), c(0L, 1L, 0L, 1L))
  fit <- qv_multi_fit(rnorm(n0), Z2, X4, incl_mat = incl, M = c(50L, 50L), sigma_init = 1e4, nu = 1e8, lambda = 1e8,
                      nd = 400L, burn = 20L, save_samples = FALSE)
  counts <- apply(fit$var_count, c(2, 3), sum)
  expect_true(all(counts[c(1, 3), 2] == 0))
  expect_true(all(counts[c(2, 4), 2] > 0))
  expect_true(all(counts[, 1] > 0))
  # the shares follow 1/4 and 1/2
  expect_lt(max(abs(counts[, 1] / sum(counts[, 1]) - 1 / 4)), 0.05)
  expect_lt(abs(counts[2, 2] / sum(counts[, 2]) - 1 / 2), 0.06)
  # sparse splitting keeps the unselected predictors out
  sfit <- qv_multi_fit(rnorm(n0), Z2, X4, incl_mat = incl, M = c(20L, 20L), sparse = TRUE, nd = 50L)
  expect_true(all(sfit$var_count[, c(1, 3), 2] == 0))
})

test_that("R = 1 with a row of ones is single_fit, draw for draw", {
  set.seed(44)
  Xc <- matrix(runif(n * 2), n)
  Xk <- matrix(sample(0:3, n, TRUE), n)
  Xt <- matrix(runif(9 * 2), 9)
  Xkt <- matrix(sample(0:3, 9, TRUE), 9)
  ones <- matrix(1, n, 1)
  args <- list(X = Xc, X_test = Xt, X_cat = Xk, X_cat_test = Xkt, cat_levels = list(0:3), incl_mat = matrix(1L, 3, 1),
               nd = 15L, burn = 10L, thin = 2L, save_trees = TRUE, tau = 0.3, mu0 = 0.1, alpha = 0.9, beta = 1.5)
  set.seed(45); s <- do.call(qv_single_fit, c(list(Y = Y, M = 8L), args))
  set.seed(45); m <- do.call(qv_multi_fit, c(list(Y = Y, Z = ones, Z_test = matrix(1, 9, 1), M = 8L), args))
  for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test", "sigma", "total_accept"))
    expect_identical(m[[k]], s[[k]], info = k)
  expect_identical(m$var_count[, , 1], s$var_count)
  expect_identical(lapply(m$trees, `[[`, 1), s$trees)
  expect_equal(m$beta_train[, , 1], m$fit_train, tolerance = 1e-12)
  expect_equal(m$beta_test_mean, m$fit_test_mean, tolerance = 1e-12)
  # the probit twins too
  set.seed(46); sp <- do.call(qv_single_probit_fit, c(list(Y = Yb, M = 8L), args))
  set.seed(46); mp <- do.call(qv_multi_probit_fit, c(list(Y = Yb, Z = ones, Z_test = matrix(1, 9, 1), M = 8L), args))
  for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test", "total_accept"))
    expect_identical(mp[[k]], sp[[k]], info = k)
  expect_identical(lapply(mp$trees, `[[`, 1), sp$trees)
})

test_that("an ensemble without trees contributes zero", {
  fit <- qv_multi_fit(Y, Z, X, Z_test, X_test, M = c(4L, 0L), nd = 3L, save_trees = TRUE)
  expect_true(all(fit$beta_train[, , 2] == 0) && all(fit$beta_test_mean[, 2] == 0))
  expect_true(all(fit$total_accept[, 2] == 0) && all(fit$var_count[, , 2] == 0))
  expect_identical(fit$trees[[1]][[2]], character(0))
})

test_that("the same seed gives the same fit", {
  set.seed(77); a <- qv_multi_fit(Y, Z, X, Z_test, X_test, save_trees = TRUE, sparse = TRUE)
  set.seed(77); b <- qv_multi_fit(Y, Z, X, Z_test, X_test, save_trees = TRUE, sparse = TRUE)
  expect_identical(a, b)
  set.seed(78); a <- qv_multi_probit_fit(Yb, Z, X, Z_test, X_test, save_trees = TRUE, sparse = TRUE)
  set.seed(78); b <- qv_multi_probit_fit(Yb, Z, X, Z_test, X_test, save_trees = TRUE, sparse = TRUE)
  expect_identical(a, b)
  expect_false(identical(a$beta_train, qv_multi_probit_fit(Yb, Z, X, Z_test, X_test)$beta_train))
})

test_that("burn 2, thin 3, nd 3 keeps iterations 2, 5 and 8 and prints the frame's lines", {
  args <- list(Y = Y, Z = Z, X = X, Z_test = Z_test, X_test = X_test, M = c(3L, 2L), burn = 2L, thin = 3L,
               save_trees = TRUE)
  set.seed(9); kept <- do.call(qv_multi_fit, c(args, nd = 3L))
  set.seed(9); every <- do.call(qv_multi_fit, modifyList(args, list(burn = 0L, thin = 1L, nd = 9L)))
  expect_identical(kept$sigma, every$sigma)
  expect_identical(kept$total_accept, every$total_accept)
  expect_identical(kept$var_count, every$var_count[c(3, 6, 9), , , drop = FALSE])
  expect_identical(kept$trees, every$trees[c(3, 6, 9)])
  expect_identical(kept$beta_test, every$beta_test[c(3, 6, 9), , , drop = FALSE])
  lines <- capture.output(invisible(qv_multi_probit_fit(Yb, Z, X, nd = 21L, burn = 5L, verbose = TRUE,
                                                        print_every = 10L)))
  expect_identical(lines, c("  MCMC Iteration: 1 of 26; Warmup", "  MCMC Iteration: 5 of 26; Sampling",
                            "  MCMC Iteration: 10 of 26; Sampling", "  MCMC Iteration: 20 of 26; Sampling",
                            "  MCMC Iteration: 26 of 26; Sampling"))
})

test_that("stored tree texts reproduce the kept coefficients and test fits", {
  M <- c(6L, 4L)
  fit <- qv_multi_fit(Y, Z, X, Z_test, X_test, M = M, nd = 5L, burn = 20L, thin = 3L, save_trees = TRUE)
  pfit <- qv_multi_probit_fit(Yb, Z, X, Z_test, X_test, M = M, nd = 5L, burn = 20L, thin = 3L, save_trees = TRUE)
  for (f in list(fit, pfit)) {
    eta <- 0
    for (r in 1:2) {
      beta_r <- .Call(Quorvane:::`_Quorvane_single_predict`, lapply(f$trees, `[[`, r), t(X_test), no_cat(), M[r],
                      "gaussian", "identity", FALSE, 100L)
      expect_equal(beta_r, f$beta_test[, , r], tolerance = 1e-12)
      eta <- eta + beta_r %*% diag(Z_test[, r])
      train_r <- .Call(Quorvane:::`_Quorvane_single_predict`, lapply(f$trees, `[[`, r), t(X), no_cat(), M[r],
                       "gaussian", "identity", FALSE, 100L)
      expect_equal(train_r, f$beta_train[, , r], tolerance = 1e-10)
    }
    expect_equal(if (identical(f, fit)) eta else pnorm(eta), f$fit_test, tolerance = 1e-12)
  }
})

test_that("the sparse update runs once per ensemble, after its trees and before sigma", {
  # without trees an iteration draws only the sparse updates and sigma, so
  # the sigma chain can be replayed from R's generator in that order
  set.seed(12)
  n0 <- 30
  X4 <- matrix(runif(n0 * 4), n0)
  y <- rnorm(n0)
  incl <- cbind(c(1L, 1L, 1L, 0L), c(0L, 1L, 0L, 0L))
  nu <- 3; lambda <- 0.2; a_u <- 0.7; b_u <- 1.3
  set.seed(13)
  fit <- qv_multi_fit(y, cbind(1, rnorm(n0)), X4, incl_mat = incl, M = c(0L, 0L), sparse = TRUE, a_u = a_u,
                      b_u = b_u, nu = nu, lambda = lambda, nd = 6L, burn = 2L)
  sparse_step <- function(u, k) {
    a <- u / (1 - u)
    g <- rgamma(k, a)
    L <- sum(log(g / sum(g)))
    x <- rgamma(1, a_u); w <- rgamma(1, b_u)
    u_new <- x / (x + w)
    a_new <- u_new / (1 - u_new)
    ratio <- (lgamma(k * a_new) - k * lgamma(a_new) + a_new * L) - (lgamma(k * a) - k * lgamma(a) + a * L)
    if (-rexp(1) <= ratio) u_new else u
  }
  set.seed(13)
  rnorm(n0)  # the modifiers drawn above
  u <- c(1 / 4, 1 / 2)
  sigma <- numeric(8)
  for (iter in 1:8) {
    u[1] <- sparse_step(u[1], 3L)
    u[2] <- sparse_step(u[2], 1L)
    sigma[iter] <- sqrt((nu * lambda + sum(y^2)) / rchisq(1, n0 + nu))
  }
  expect_equal(fit$sigma[, 1], sigma, tolerance = 1e-12)
})
