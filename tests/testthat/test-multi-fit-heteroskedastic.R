# The heteroskedastic varying-coefficient sampler.

set.seed(505)
n <- 90
X <- matrix(runif(n * 3), n)
Z <- cbind(1, rnorm(n))
X_test <- matrix(runif(7 * 3), 7)
Z_test <- cbind(1, rnorm(7))
Y <- vc_b0(X) + Z[, 2] * vc_b1(X) + rnorm(n, sd = ifelse(X[, 1] < 0.5, 0.5, 2))


test_that("result keys come in their order with their shapes, R + 1 ensembles in the chain results", {
  M <- c(3L, 4L, 2L)
  total <- 3 + (5 - 1) * 2 + 1
  fit <- qv_multi_fit_heteroskedastic(Y, Z, X, Z_test, X_test, M = M, nd = 5L, burn = 3L, thin = 2L,
                                      save_trees = TRUE)
  keys <- c("fit_train_mean", "beta_train_mean", "sigma_train_mean", "fit_train", "beta_train", "sigma_train",
            "fit_test_mean", "beta_test_mean", "sigma_test_mean", "fit_test", "beta_test", "sigma_test",
            "total_accept", "var_count", "trees")
  expect_identical(names(fit), keys)
  shapes <- list(fit_train_mean = c(n, 1), beta_train_mean = c(n, 2), sigma_train_mean = c(n, 1),
                 fit_train = c(5, n), beta_train = c(5, n, 2), sigma_train = c(total, n), fit_test_mean = c(7, 1),
                 beta_test_mean = c(7, 2), sigma_test_mean = c(7, 1), fit_test = c(5, 7), beta_test = c(5, 7, 2),
                 sigma_test = c(5, 7), total_accept = c(total, 3), var_count = c(5, 3, 3))
  for (k in names(shapes)) {
    expect_identical(dim(fit[[k]]), as.integer(shapes[[k]]), info = k)
    expect_true(is.double(fit[[k]]), info = k)
  }
  for (d in 1:5) expect_identical(lengths(fit$trees[[d]]), M)
  expect_true(all(fit$total_accept >= 0) && all(t(fit$total_accept) <= M))
  weighted <- function(beta, Z) beta[, , 1] %*% diag(Z[, 1]) + beta[, , 2] %*% diag(Z[, 2])
  expect_equal(fit$fit_train, weighted(fit$beta_train, Z), tolerance = 1e-10)
  expect_equal(fit$fit_test, weighted(fit$beta_test, Z_test), tolerance = 1e-10)
  # sigma_train has a row per iteration; the kept rows average to the mean
  kept <- 3 + (0:4) * 2 + 1
  expect_equal(fit$sigma_train_mean[, 1], colMeans(fit$sigma_train[kept, ]), tolerance = 1e-12)
  expect_equal(fit$sigma_test_mean[, 1], colMeans(fit$sigma_test), tolerance = 1e-12)
  fit <- qv_multi_fit_heteroskedastic(Y, Z, X, nd = 3L, burn = 2L, save_samples = FALSE)
  expect_identical(names(fit), c("fit_train_mean", "beta_train_mean", "sigma_train_mean", "total_accept",
                                 "var_count"))
})

test_that("without log-variance trees the fit is multi_fit's with sigma = 1", {
  # one iteration: multi_fit draws sigma only after its trees, from sigma_init = 1
  set.seed(8)
  a <- qv_multi_fit_heteroskedastic(Y, Z, X, Z_test, X_test, M = c(6L, 5L, 0L), nd = 1L, burn = 0L,
                                    save_trees = TRUE)
  set.seed(8)
  b <- qv_multi_fit(Y, Z, X, Z_test, X_test, M = c(6L, 5L), nd = 1L, burn = 0L, sigma_init = 1, save_trees = TRUE)
  for (k in c("fit_train", "beta_train", "fit_test", "beta_test", "fit_test_mean", "beta_train_mean"))
    expect_identical(a[[k]], b[[k]], info = k)
  expect_identical(a$trees[[1]][1:2], b$trees[[1]])
  expect_identical(a$var_count[, , 1:2, drop = FALSE], b$var_count)
  expect_identical(a$total_accept[, 1:2, drop = FALSE], b$total_accept)
  # over a longer run every sigma stays 1 and the log-variance ensemble is empty
  fit <- qv_multi_fit_heteroskedastic(Y, Z, X, Z_test, X_test, M = c(6L, 5L, 0L), nd = 6L, burn = 4L,
                                      save_trees = TRUE)
  expect_true(all(fit$sigma_train == 1) && all(fit$sigma_test == 1) && all(fit$sigma_test_mean == 1))
  expect_true(all(fit$total_accept[, 3] == 0) && all(fit$var_count[, , 3] == 0))
  for (d in 1:6) expect_identical(fit$trees[[d]][[3]], character(0))
})

test_that("the same seed gives the same fit; a kept draw's tree texts reproduce the test results", {
  args <- list(Y, Z, X, Z_test, X_test, M = c(5L, 4L, 3L), nd = 6L, burn = 10L, thin = 2L, sparse = TRUE,
               save_trees = TRUE)
  set.seed(31); a <- do.call(qv_multi_fit_heteroskedastic, args)
  set.seed(31); b <- do.call(qv_multi_fit_heteroskedastic, args)
  set.seed(32); c0 <- do.call(qv_multi_fit_heteroskedastic, args)
  expect_identical(a, b)
  expect_false(identical(a$sigma_train, c0$sigma_train))
  predict_texts <- function(e, M) {
    draws <- lapply(a$trees, function(tr) tr[[e]])
    .Call(Quorvane:::`_Quorvane_single_predict`, draws, t(X_test), matrix(integer(0), 0, 0), M, "gaussian",
          "identity", FALSE, 100L)
  }
  for (r in 1:2) expect_lt(max(abs(predict_texts(r, c(5L, 4L)[r]) - a$beta_test[, , r])), 1e-12)
  expect_lt(max(abs(sqrt(exp(predict_texts(3, 3L))) - a$sigma_test)), 1e-12)
  expect_gt(sum(a$var_count[, , 3]), 0)
})

test_that("incl_sigma selects the log-variance ensemble's predictors and is checked as ensemble R", {
  fit <- qv_multi_fit_heteroskedastic(Y, Z, X, incl_mat = cbind(c(1L, 1L, 0L), c(0L, 1L, 1L)),
                                      incl_sigma = matrix(c(1L, 0L, 0L), 3, 1), M = c(5L, 5L, 5L), nd = 20L,
                                      burn = 10L, sparse = TRUE)
  expect_identical(sum(fit$var_count[, 3, 1]), 0)
  expect_identical(sum(fit$var_count[, 1, 2]), 0)
  expect_identical(sum(fit$var_count[, 2:3, 3]), 0)
  expect_gt(sum(fit$var_count[, 1, 3]), 0)
  f <- failure(qv_multi_fit_heteroskedastic(Y, Z, X, incl_sigma = matrix(0L, 3, 1)))
  expect_identical(f$out, "Ensemble r = 2 no covariates detected!")
  expect_identical(f$msg, "At least one covariate needed for each ensemble!")
})

test_that("a Laplace failure of the log-variance ensemble is reported once after the loop", {
  line <- "WARNING! At least one Laplace approximation did not converge. Consider increasing 'max_iter'."
  expect_identical(capture.output(invisible(qv_multi_fit_heteroskedastic(Y, Z, X, nd = 3L, max_iter = 0L))), line)
  expect_identical(capture.output(invisible(qv_multi_fit_heteroskedastic(Y, Z, X, nd = 3L, max_iter = 0L,
                                                                         M = c(3L, 3L, 0L)))), character(0))
})

test_that("with nesting options on, the log-variance ensemble uses column R of incl_mat or else column 1", {
  hi <- sample(0:3, n, replace = TRUE)
  X_cat <- cbind(hi, hi %/% 2L)
  mode(X_cat) <- "integer"
  Yk <- Y + (hi %in% c(1, 2)) + rnorm(n, sd = ifelse(hi < 2, 0.1, 1))
  nest <- list(list(c(1L, 2L), c(0L, 0L, 1L, 1L)))
  for (incl in list(matrix(1L, 3, 2), matrix(1L, 3, 3))) {
    fit <- qv_multi_fit_heteroskedastic(Yk, Z, X[, 1, drop = FALSE], X_cat = X_cat, cat_levels = list(0:3, 0:1),
                                        nest = nest, nest_v = TRUE, nest_c = TRUE, incl_mat = incl,
                                        incl_sigma = matrix(1L, 3, 1), M = c(4L, 4L, 6L), nd = 20L, burn = 20L)
    expect_gt(sum(fit$var_count[, , 3]), 0)
    expect_true(all(is.finite(fit$sigma_train_mean)))
  }
})

test_that("a step sd of 0.5 / 2 is recovered with a varying coefficient in the mean", {
  set.seed(6)
  n <- 2000
  X <- matrix(runif(n * 3), n)
  Z <- cbind(1, rnorm(n))
  sd_true <- ifelse(X[, 1] < 0.5, 0.5, 2)
  Y <- (vc_b0(X) + Z[, 2] * vc_b1(X)) / 2 + rnorm(n, sd = sd_true)
  fit <- qv_multi_fit_heteroskedastic(Y, Z, X, M = c(50L, 50L, 20L), tau = c(rep(diff(range(Y)) / (4 * sqrt(50)), 2),
                                                                             1 / sqrt(20)),
                                      nd = 150L, burn = 150L, save_samples = FALSE)
  low <- sd_true == 0.5
  for (half in list(low, !low)) {
    ratio <- mean(fit$sigma_train_mean[half]) / mean(sd_true[half])
    expect_gt(ratio, 0.85)
    expect_lt(ratio, 1.15)
  }
})
