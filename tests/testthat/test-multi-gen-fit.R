# The varying-coefficient logit and Poisson samplers.

set.seed(303)
n <- 80
X <- matrix(runif(n * 3), n)
Z <- cbind(1, rnorm(n))
X_test <- matrix(runif(6 * 3), 6)
Z_test <- cbind(1, rnorm(6))
link_fit <- (vc_b0(X) + Z[, 2] * (vc_b1(X) - 2)) / 2
families <- list(
  logit = list(fit = qv_multi_logit_fit, single = qv_single_logit_fit, y = rbinom(n, 1, plogis(link_fit)),
               inv = plogis),
  poisson = list(fit = qv_multi_poisson_fit, single = qv_single_poisson_fit, y = rpois(n, exp(link_fit)), inv = exp))
weighted <- function(beta, Z) beta[, , 1] %*% diag(Z[, 1]) + beta[, , 2] %*% diag(Z[, 2])

test_that("result keys come in their order with their shapes; fits on the response scale, betas on the link scale", {
  M <- c(3L, 4L)
  total <- 3 + (5 - 1) * 2 + 1
  keys <- c("fit_train_mean", "beta_train_mean", "fit_train", "beta_train", "fit_test_mean", "beta_test_mean",
            "fit_test", "beta_test", "var_count", "total_accept", "trees")
  shapes <- list(fit_train_mean = c(n, 1), beta_train_mean = c(n, 2), fit_train = c(5, n), beta_train = c(5, n, 2),
                 fit_test_mean = c(6, 1), beta_test_mean = c(6, 2), fit_test = c(5, 6), beta_test = c(5, 6, 2),
                 var_count = c(5, 3, 2), total_accept = c(total, 2))
  for (fam in names(families)) {
    cs <- families[[fam]]
    fit <- cs$fit(cs$y, Z, X, Z_test, X_test, M = M, nd = 5L, burn = 3L, thin = 2L, save_trees = TRUE)
    expect_identical(names(fit), keys, info = fam)
    for (k in names(shapes)) {
      expect_identical(dim(fit[[k]]), as.integer(shapes[[k]]), info = paste(fam, k))
      expect_true(is.double(fit[[k]]), info = k)
    }
    expect_length(fit$trees, 5)
    for (d in 1:5) expect_identical(lengths(fit$trees[[d]]), M)
    expect_true(all(fit$total_accept >= 0) && all(t(fit$total_accept) <= M))
    # per draw the fit is the inverse link of the modifier-weighted coefficients;
    # the means are means of response-scale draws
    expect_equal(fit$fit_train, cs$inv(weighted(fit$beta_train, Z)), tolerance = 1e-10, info = fam)
    expect_equal(fit$fit_test, cs$inv(weighted(fit$beta_test, Z_test)), tolerance = 1e-10, info = fam)
    expect_equal(fit$fit_train_mean[, 1], colMeans(fit$fit_train), tolerance = 1e-12)
    expect_equal(fit$fit_test_mean[, 1], colMeans(fit$fit_test), tolerance = 1e-12)
    expect_equal(fit$beta_train_mean, apply(fit$beta_train, c(2, 3), mean), tolerance = 1e-12)
    expect_equal(fit$beta_test_mean, apply(fit$beta_test, c(2, 3), mean), tolerance = 1e-12)
    if (fam == "logit") expect_true(all(fit$fit_train >= 0 & fit$fit_train <= 1))
    if (fam == "poisson") expect_true(all(fit$fit_train > 0))
    # conditional keys
    fit <- cs$fit(cs$y, Z, X, M = M, nd = 3L, save_samples = FALSE)
    expect_identical(names(fit), c("fit_train_mean", "beta_train_mean", "var_count", "total_accept"))
  }
})

test_that("an observation whose modifiers are all 0 keeps the fit of eta = 0 while its coefficients move", {
  Z0 <- Z
  Z0[1, ] <- 0
  for (fam in names(families)) {
    cs <- families[[fam]]
    fit <- cs$fit(cs$y, Z0, X, nd = 20L, burn = 10L)
    expect_true(all(fit$fit_train[, 1] == cs$inv(0)), info = fam)
    expect_gt(sd(fit$beta_train[, 1, 1]), 0)
  }
})

test_that("with one ensemble and modifiers of 1 the fit is the single-ensemble fit, draw for draw", {
  # sparse off: the two samplers make the same computation with the same draws
  one <- matrix(1, n, 1)
  for (fam in names(families)) {
    cs <- families[[fam]]
    set.seed(9)
    a <- cs$fit(cs$y, one, X, matrix(1, 6, 1), X_test, M = 8L, nd = 15L, burn = 10L, save_trees = TRUE)
    set.seed(9)
    b <- cs$single(cs$y, X, X_test, M = 8L, nd = 15L, burn = 10L, save_trees = TRUE)
    for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test"))
      expect_identical(a[[k]], b[[k]], info = paste(fam, k))
    expect_identical(c(a$total_accept), c(b$total_accept))
    expect_identical(c(a$var_count), c(b$var_count))
    expect_identical(lapply(a$trees, `[[`, 1), b$trees)
    expect_equal(a$fit_train, cs$inv(a$beta_train[, , 1]), tolerance = 1e-12)
  }
})

test_that("max_iter is stored but changes nothing; the same seed gives the same fit", {
  for (fam in names(families)) {
    cs <- families[[fam]]
    args <- list(cs$y, Z, X, Z_test, X_test, M = c(4L, 3L), nd = 6L, sparse = TRUE, save_trees = TRUE)
    set.seed(21); a <- do.call(cs$fit, c(args, max_iter = 0L))
    set.seed(21); b <- do.call(cs$fit, c(args, max_iter = 1000L))
    set.seed(21); b2 <- do.call(cs$fit, c(args, max_iter = 1000L))
    set.seed(22); c0 <- do.call(cs$fit, c(args, max_iter = 1000L))
    expect_identical(a, b, info = fam)
    expect_identical(b, b2, info = fam)
    expect_false(identical(b$fit_train, c0$fit_train))
  }
})

test_that("no warning line follows the loop; a search that cannot settle prints the 500-step line once", {
  for (fam in names(families)) {
    cs <- families[[fam]]
    # max_iter 0 would make every single-form search fail: the multi form ignores it
    expect_identical(capture.output(invisible(cs$fit(cs$y, Z, X, nd = 5L, max_iter = 0L))), character(0))
  }
  # Modifiers of 1e160: the curvature z^2 * h of every observation overflows,
  # so no search over a leaf with observations can settle. With alpha = 0
  # every grow is rejected and the tree stays one leaf; the cutpoints put
  # observations on both sides of every split. Searches: one at set-up, then
  # per iteration the leaf's refresh and the two would-be children.
  x <- matrix(rep(c(0.2, 0.8), length.out = 20), 20)
  line <- "[compute_m]: WARNING! Laplace approximation did not converge after 500 iterations!"
  for (fam in names(families)) {
    cs <- families[[fam]]
    y <- rep(c(0L, 1L, 1L, 0L), 5)
    out <- capture.output(fit <- cs$fit(y, matrix(1e160, 20, 1), x, cutpoints = list(c(0.4, 0.6)), M = 1L,
                                         alpha = 0, nd = 3L, burn = 0L))
    expect_identical(out, rep(line, 1 + 3 * 3), info = fam)
    expect_true(all(is.finite(fit$fit_train)))
  }
})

test_that("a kept draw's tree texts reproduce its test coefficients and fits", {
  X_cat <- matrix(sample(0:3, n, replace = TRUE), n)
  X_cat_test <- matrix(sample(0:3, 6, replace = TRUE), 6)
  mode(X_cat) <- mode(X_cat_test) <- "integer"
  for (fam in names(families)) {
    cs <- families[[fam]]
    y <- if (fam == "logit") as.integer(cs$y | X_cat[, 1] == 2) else cs$y + 2L * (X_cat[, 1] == 2)
    fit <- cs$fit(y, Z, X, Z_test, X_test, X_cat = X_cat, X_cat_test = X_cat_test, cat_levels = list(0:3),
                  M = c(5L, 4L), nd = 6L, burn = 20L, thin = 2L, save_trees = TRUE, tau = c(0.6, 0.6))
    beta <- sapply(1:2, function(r) {
      draws <- lapply(fit$trees, function(tr) tr[[r]])
      .Call(Quorvane:::`_Quorvane_single_predict`, draws, t(X_test), t(X_cat_test), c(5L, 4L)[r], "gaussian",
            "identity", FALSE, 100L)
    }, simplify = "array")
    expect_lt(max(abs(beta - fit$beta_test)), 1e-12)
    expect_lt(max(abs(cs$inv(weighted(beta, Z_test)) - fit$fit_test)), 1e-12)
    expect_gt(sum(fit$var_count), 0)
  }
})
