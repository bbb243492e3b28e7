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

# A fit's whole result list, or its trees handed to the other predict routine,
# stop with what to pass: the "trees" element, to the routine of its layout.
test_that("a fit's result list or its trees given to the other routine say what to pass", {
  single <- qv_single_fit(b0 + rnorm(n, sd = 0.3), X = X, X_cat = X_cat, cat_levels = levels, M = 4L, nd = 3L,
                          burn = 2L, save_trees = TRUE)
  multi <- qv_multi_fit(eta + rnorm(n, sd = 0.3), Z = Z, X = X, X_cat = X_cat, cat_levels = levels, M = c(4L, 3L),
                        nd = 3L, burn = 2L, save_trees = TRUE)
  no_trees <- qv_single_fit(b0, X = X, X_cat = X_cat, cat_levels = levels, M = 4L, nd = 2L, burn = 1L)
  sp <- function(draws) .Call(Quorvane:::`_Quorvane_single_predict`, draws, t(X_test), t(X_cat_test), 4L, "gaussian",
                              "identity", FALSE, 1L)
  mp <- function(draws) qv_multi_predict(draws, t(Z_test), t(X_test), t(X_cat_test), c(4L, 3L))
  to_multi <- paste0("draw 1 is a list (one element per ensemble), as a varying-coefficient or heteroskedastic fit ",
                     "stores its draws: pass that fit's fit$trees to multi_predict")
  to_single <- paste0("draw 1 is a character vector of tree texts, as a single-ensemble fit stores its draws: pass ",
                      "that fit's fit$trees to single_predict")
  cases <- list(
    list(quote(sp(single)), "tree_draws is the result list of a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)"),
    list(quote(sp(multi)), "tree_draws is the result list of a varying-coefficient or heteroskedastic fit, not its trees: pass fit$trees to multi_predict"),
    list(quote(sp(no_trees)), "tree_draws is the result list of a fit that kept no trees (it has no element \"trees\"): fit with save_trees = TRUE and pass fit$trees"),
    list(quote(mp(single)), "tree_draws is the result list of a single-ensemble fit, not its trees: pass fit$trees to single_predict"),
    list(quote(mp(multi)), "tree_draws is the result list of a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)"),
    list(quote(sp(multi$trees)),
         paste0("tree_draws: draw 1 must be a character vector of tree texts, got a list of length 2; ", to_multi)),
    list(quote(mp(single$trees)), "Unexpected number of tree strings!",
         c("iter = 0 # tree strings = 1", paste0("tree_draws: draw 1, ensemble 1 holds 1 tree text but M[1] is 4; ", to_single))))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(eval(cs[[1]]), error = identity))
    expect_identical(conditionMessage(err), cs[[2]], info = deparse(cs[[1]]))
    expect_identical(out, if (length(cs) > 2) cs[[3]] else character(0), info = deparse(cs[[1]]))
  }
  # passed as the messages say, the trees are read
  expect_identical(dim(sp(single$trees)), c(3L, as.integer(n_test)))
  expect_identical(dim(mp(multi$trees)$raw_beta), c(3L, as.integer(n_test), 2L))
})
