# single_predict on the stored trees of each single-ensemble sampler gives the
# sampler's own test fits, draw by draw.

set.seed(404)
n <- 120
n_test <- 15
X <- matrix(runif(n * 2, -1, 1), n)
X_test <- matrix(runif(n_test * 2, -1, 1), n_test)
X_cat <- matrix(sample(0:5, n, replace = TRUE), n)
X_cat_test <- matrix(sample(0:5, n_test, replace = TRUE), n_test)
mode(X_cat) <- "integer"
mode(X_cat_test) <- "integer"
levels <- list(0:5)
signal <- X[, 1] + (X_cat[, 1] %in% c(1, 4)) - 0.5

predict_fit <- function(fit, M, family, link) {
  .Call(Quorvane:::`_Quorvane_single_predict`, fit$trees, t(X_test), t(X_cat_test), M, family, link, FALSE, 100L)
}

test_that("every sampler's trees reproduce its test fits through single_predict", {
  common <- list(X = X, X_test = X_test, X_cat = X_cat, X_cat_test = X_cat_test, cat_levels = levels, M = 8L,
                 nd = 12L, burn = 10L, thin = 2L, save_trees = TRUE)
  cases <- list(
    list(fit = qv_single_fit, y = signal + rnorm(n, sd = 0.3), family = "gaussian", link = "identity"),
    list(fit = qv_single_probit_fit, y = as.integer(signal + rnorm(n) > 0), family = "binomial", link = "probit"),
    list(fit = qv_single_logit_fit, y = rbinom(n, 1, plogis(2 * signal)), family = "binomial", link = "logit"),
    list(fit = qv_single_poisson_fit, y = rpois(n, exp(signal)), family = "poisson", link = "log"))
  for (cs in cases) {
    fit <- do.call(cs$fit, c(list(Y = cs$y), common))
    pred <- predict_fit(fit, 8L, cs$family, cs$link)
    expect_identical(dim(pred), dim(fit$fit_test))
    expect_lt(max(abs(pred - fit$fit_test)), 1e-12)
    # the trees did grow, on both kinds of predictor
    expect_gt(sum(fit$var_count[, 1:2]), 0)
    expect_gt(sum(fit$var_count[, 3]), 0)
  }
})

# Cutpoints given as -Inf and Inf are written into the trees as -inf and inf
# (every value goes the same way at such a rule); their texts read back, and
# predict the fit's own test fits.
test_that("trees with infinite cutpoints, as a fit writes them, reproduce its test fits", {
  set.seed(405)
  fit <- qv_single_fit(signal + rnorm(n, sd = 0.3), X = X, X_test = X_test, X_cat = X_cat, X_cat_test = X_cat_test,
                       cat_levels = levels, cutpoints = list(c(-Inf, -0.5, 0, 0.5, Inf), c(-Inf, 0, Inf)), M = 8L,
                       nd = 40L, burn = 10L, save_trees = TRUE)
  texts <- unlist(fit$trees)
  expect_true(any(grepl(" inf 0\n| -inf 0\n| inf 1\n| -inf 1\n", texts)))
  pred <- predict_fit(fit, 8L, "gaussian", "identity")
  expect_lt(max(abs(pred - fit$fit_test)), 1e-12)
})
