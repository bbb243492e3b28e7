# multi_predict on the stored trees of the varying-coefficient and
# heteroskedastic samplers gives the samplers' own test outputs, draw by draw.

set.seed(505)
n <- 150
n_test <- 17
X <- matrix(runif(n * 2, -1, 1), n)
X_test <- matrix(runif(n_test * 2, -1, 1), n_test)
X_cat <- matrix(sample(0:4, n, replace = TRUE), n)
X_cat_test <- matrix(sample(0:4, n_test, replace = TRUE), n_test)
mode(X_cat) <- "integer"
mode(X_cat_test) <- "integer"
levels <- list(0:4)
Z <- cbind(1, rnorm(n))
Z_test <- cbind(1, rnorm(n_test))
b0 <- X[, 1] + (X_cat[, 1] %in% c(1, 3))
b1 <- 1 - X[, 2]
eta <- b0 + Z[, 2] * b1

test_that("the varying-coefficient samplers' trees reproduce beta_test and fit_test", {
  common <- list(Z = Z, X = X, Z_test = Z_test, X_test = X_test, X_cat = X_cat, X_cat_test = X_cat_test,
                 cat_levels = levels, M = c(6L, 5L), nd = 9L, burn = 8L, thin = 2L, save_trees = TRUE)
  cases <- list(
    list(fit = qv_multi_fit, y = eta + rnorm(n, sd = 0.3), family = "gaussian", link = "identity"),
    list(fit = qv_multi_probit_fit, y = as.integer(eta + rnorm(n) > 0), family = "binomial", link = "probit"))
  for (cs in cases) {
    fit <- do.call(cs$fit, c(list(Y = cs$y), common))
    expect_vc_fit_reproduced(fit, t(Z_test), t(X_test), t(X_cat_test), c(6L, 5L), cs$family, cs$link)
    expect_gt(sum(fit$var_count), 0)
  }
})

test_that("a heteroskedastic single fit's trees reproduce its fit_test and sigma_test through multi_predict", {
  # R = 1 with a row of ones: the mean ensemble, then the log-variance one
  y <- b0 + rnorm(n, sd = ifelse(X[, 2] > 0, 1.5, 0.4))
  fit <- qv_single_fit_heteroskedastic(y, X = X, X_test = X_test, X_cat = X_cat, X_cat_test = X_cat_test,
                                       cat_levels = levels, M = c(6L, 4L), nd = 9L, burn = 8L, thin = 2L,
                                       save_trees = TRUE)
  pred <- qv_multi_predict(fit$trees, matrix(1, 1, n_test), t(X_test), t(X_cat_test), c(6L, 4L),
                           heteroskedastic = TRUE, print_every = 1000L)
  expect_lt(max(abs(pred$fit - fit$fit_test)), 1e-12)
  expect_lt(max(abs(pred$raw_beta[, , 1] - fit$fit_test)), 1e-12)
  expect_lt(max(abs(pred$sigma - fit$sigma_test)), 1e-12)
  expect_gt(sum(fit$var_count[, , 2]), 0)
})

test_that("the logit, Poisson and heteroskedastic varying-coefficient fits' trees reproduce their test outputs", {
  common <- list(Z = Z, X = X, Z_test = Z_test, X_test = X_test, X_cat = X_cat, X_cat_test = X_cat_test,
                 cat_levels = levels, nd = 9L, burn = 8L, thin = 2L, save_trees = TRUE)
  cases <- list(
    list(fit = qv_multi_logit_fit, y = rbinom(n, 1, plogis(eta)), M = c(6L, 5L), family = "binomial",
         link = "logit"),
    list(fit = qv_multi_poisson_fit, y = rpois(n, exp(eta / 2)), M = c(6L, 5L), family = "poisson", link = "log"),
    list(fit = qv_multi_fit_heteroskedastic, y = eta + rnorm(n, sd = ifelse(X[, 2] > 0, 1.5, 0.4)),
         M = c(6L, 5L, 4L), family = "gaussian", link = "identity"))
  for (cs in cases) {
    fit <- do.call(cs$fit, c(list(Y = cs$y, M = cs$M), common))
    expect_vc_fit_reproduced(fit, t(Z_test), t(X_test), t(X_cat_test), cs$M, cs$family, cs$link,
                             heteroskedastic = length(cs$M) == 3)
    expect_gt(sum(fit$var_count), 0)
  }
})
