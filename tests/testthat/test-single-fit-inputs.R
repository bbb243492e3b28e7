# Arguments outside what the samplers can work with are refused before any
# iteration, with a clear message.

set.seed(11)
n <- 30
X <- matrix(runif(n * 3, -1, 1), n)
X_test <- matrix(runif(7 * 3, -1, 1), 7)
Xc <- matrix(sample(0:2, n * 2, replace = TRUE), n)
Xc_test <- matrix(sample(0:2, 7 * 2, replace = TRUE), 7)
levels2 <- list(0:2, 0:2)
Y <- rnorm(n)
Yb <- as.integer(Y > 0)

bad <- function(x, i, v) { x[i] <- v; x }

cases <- list(
  list(args = list(nd = 0L), msg = "nd must be at least 1"),
  list(args = list(thin = 0L), msg = "thin must be at least 1"),
  list(args = list(print_every = 0L), msg = "print_every must be at least 1"),
  list(args = list(burn = -1L), msg = "burn must not be negative"),
  list(args = list(M = -1L), msg = "M must not be negative"),
  list(args = list(nd = 2000000000L, thin = 2L), msg = "burn + (nd - 1) * thin + 1 iterations exceed the largest supported count"),
  list(args = list(X = no_cont(), X_test = no_cont()), msg = "a fit with trees needs at least one predictor (tX_cont_train or tX_cat_train)"),
  list(args = list(X = X[-1, ]),
       msg = "Y_train has 30 elements but tX_cont_train has 29 columns (one column per training observation; is tX_cont_train transposed?)"),
  list(args = list(X_test = X_test[, 1:2]),
       msg = "tX_cont_test must have 3 rows, one per predictor of tX_cont_train (test observations are its columns), got 2 x 7"),
  list(args = list(X_test = t(X_test)),
       msg = "tX_cont_test must have 3 rows, one per predictor of tX_cont_train (test observations are its columns), got 7 x 3"),
  list(args = list(X_cat = Xc, cat_levels = levels2, X_test = X_test),
       msg = "tX_cat_test must have 2 rows, one per predictor of tX_cat_train (test observations are its columns), got 0 x 0"),
  list(args = list(X_cat = Xc, cat_levels = levels2, X_test = X_test, X_cat_test = Xc_test[-1, ]),
       msg = "tX_cont_test has 7 columns but tX_cat_test has 6 (one column per test observation; is tX_cont_test or tX_cat_test transposed?)"),
  list(args = list(X_cat = Xc[-1, ], cat_levels = levels2),
       msg = "tX_cat_train has 29 columns but Y_train and tX_cont_train have 30 (one column per training observation; is it transposed?)"),
  list(args = list(X_cat = Xc, X_cat_test = Xc_test, X_test = X_test), msg = "cat_levels_list must give the levels of every categorical predictor"),
  list(args = list(X_cat = Xc, cat_levels = levels2, incl_mat = matrix(1L, 3, 1)),
       msg = "incl_mat must have at least 5 rows (one per predictor) and one column"),
  list(args = list(X_cat = Xc, cat_levels = levels2, incl_mat = matrix(1L, 5, 0)),
       msg = "incl_mat must have at least 5 rows (one per predictor) and one column"),
  list(args = list(X_cat = bad(Xc, 4, 3L), cat_levels = levels2),
       msg = "tX_cat_train: categorical predictor 1 of observation 4 has level code 3, which is not among the levels given for it"),
  list(args = list(X_cat = bad(Xc, 2 * n, NA_integer_), cat_levels = levels2),
       msg = "tX_cat_train must not hold NA: categorical predictor 2 of observation 30 is NA"),
  list(args = list(X_cat = Xc, cat_levels = levels2, X_cat_test = bad(Xc_test, 7, -1L), X_test = X_test),
       msg = "tX_cat_test: categorical predictor 1 of observation 7 has level code -1, which is not among the levels given for it"),
  list(args = list(X = bad(X, 2 * n + 5, NaN)), msg = "tX_cont_train must not hold NaN or NA: predictor 3 of observation 5 is NaN or NA"),
  list(args = list(X = bad(X, 1, NA)), msg = "tX_cont_train must not hold NaN or NA: predictor 1 of observation 1 is NaN or NA"),
  list(args = list(X_test = bad(X_test, 8, NaN)), msg = "tX_cont_test must not hold NaN or NA: predictor 2 of observation 1 is NaN or NA"),
  list(args = list(tau = 0), msg = "tau must be positive and finite")
)

test_that("both samplers refuse faulty arguments before any iteration", {
  for (cs in cases) {
    for (probit in c(FALSE, TRUE)) {
      args <- modifyList(list(Y = if (probit) Yb else Y, X = X, M = 3L, verbose = TRUE, print_every = 1L), cs$args)
      f <- if (probit) qv_single_probit_fit else qv_single_fit
      out <- capture.output(expect_error(do.call(f, args), cs$msg, fixed = TRUE))
      expect_identical(out, character(0), info = cs$msg)
    }
  }
})

test_that("the Gaussian sampler refuses non-finite outcomes and a non-positive starting sigma", {
  expect_error(qv_single_fit(bad(Y, 3, NaN), X), "Y_train must be finite: element 3 is NaN, NA or infinite", fixed = TRUE)
  expect_error(qv_single_fit(bad(Y, 30, -Inf), X), "Y_train must be finite: element 30 is NaN, NA or infinite", fixed = TRUE)
  expect_error(qv_single_fit(Y, X, sigma_init = 0), "sigma_init must be positive and finite", fixed = TRUE)
  expect_error(qv_single_fit(Y, X, nu = NaN), "nu and lambda must be finite and not negative", fixed = TRUE)
  expect_error(qv_single_fit(Y, X, lambda = -1), "nu and lambda must be finite and not negative", fixed = TRUE)
})

test_that("categorical predictors with their levels fit", {
  set.seed(12)
  Yc <- ifelse(Xc[, 1] == 2, 2, -1) + rnorm(n, sd = 0.2)
  fit <- qv_single_fit(Yc, X, X_test, X_cat = Xc, X_cat_test = Xc_test, cat_levels = levels2, M = 5L, nd = 50L,
                       burn = 50L, tau = 1)
  expect_identical(dim(fit$var_count), c(50L, 5L))
  expect_gt(sum(fit$var_count[, 4]), 0)
  truth <- ifelse(Xc_test[, 1] == 2, 2, -1)
  expect_lt(mean(abs(fit$fit_test_mean[, 1] - truth)), 0.5)
})

test_that("probit outcomes other than 0 and 1 are refused with the observation named", {
  set.seed(1)
  out <- capture.output(expect_error(qv_single_probit_fit(c(1L, 0L, 2L, 1L), X[1:4, ], M = 2L),
                                     "For probit regression, all outcomes must be 1 or 0.", fixed = TRUE))
  expect_identical(out, " Outcome for observation i = 3 is 2")
  # the first two latent values were drawn before the check stopped the call
  s1 <- .Random.seed
  set.seed(1)
  expect_false(identical(s1, .Random.seed))
  # an NA outcome is named as the integer that codes it, and nothing hangs
  out <- capture.output(expect_error(qv_single_probit_fit(c(1L, NA, 0L, 1L), X[1:4, ], M = 2L),
                                     "For probit regression, all outcomes must be 1 or 0.", fixed = TRUE))
  expect_identical(out, " Outcome for observation i = 2 is -2147483648")
  # a numeric 0/1 vector is taken as integer codes
  expect_silent(qv_single_probit_fit(as.numeric(Yb), X, M = 2L, nd = 2L))
})

test_that("an outcome vector of all 0 or all 1 gives finite fits", {
  for (v in 0:1) {
    fit <- qv_single_probit_fit(rep(v, n), X, X_test, M = 5L, nd = 20L, burn = 10L)
    for (k in c("fit_train_mean", "fit_train", "fit_test_mean", "fit_test")) expect_true(all(is.finite(fit[[k]])))
    if (v == 1) expect_gt(min(fit$fit_train_mean), 0.5) else expect_lt(max(fit$fit_train_mean), 0.5)
  }
})

test_that("with save_trees, level codes other than 0 to K - 1 are refused before any iteration", {
  # tree texts store a rule's level sets over the codes 0 .. K - 1: codes 5,
  # 10 and 20 of a three-level predictor, or 0, 2 and 3, would be written as
  # levels it does not have
  fix <- "(for the codes 1 to K of a factor f, pass as.integer(f) - 1L)"
  msg <- function(code)
    paste("cat_levels_list: level code", code, "of categorical predictor 1 cannot be written in a tree text;",
          "with save_trees the codes of a predictor with 3 levels must be 0 to 2", fix)
  fits <- list(function(...) qv_single_fit(Y, ...), function(...) qv_single_probit_fit(Yb, ...),
               function(...) qv_single_logit_fit(Yb, ...))
  links <- list(c("gaussian", "identity"), c("binomial", "probit"), c("binomial", "logit"))
  for (k in seq_along(fits)) {
    f <- fits[[k]]
    for (codes in list(c(5L, 10L, 20L), -c(5L, 10L, 20L), c(0L, 2L, 3L), 1:3)) {
      X_cat <- matrix(codes[Xc[, 1] + 1L], n)
      expected <- msg(if (codes[1] < 0) min(codes) else codes[codes > 2][1])
      out <- capture.output(expect_error(f(X_cat = X_cat, cat_levels = list(codes), M = 3L, save_trees = TRUE,
                                           verbose = TRUE, print_every = 1L), expected, fixed = TRUE))
      expect_identical(out, character(0))
      # without tree texts such codes serve as they are
      fit <- f(X_cat = X_cat, cat_levels = list(codes), M = 3L, nd = 2L, burn = 0L)
      expect_identical(dim(fit$fit_train), c(2L, as.integer(n)))
    }
    # codes 0 .. K - 1 pass, and their trees read back
    fit <- f(X_cat = Xc[, 1, drop = FALSE], cat_levels = list(0:2), M = 3L, nd = 2L, burn = 0L, save_trees = TRUE)
    pred <- .Call(Quorvane:::`_Quorvane_single_predict`, fit$trees, no_cont(), t(Xc[, 1, drop = FALSE]), 3L,
                  links[[k]][1], links[[k]][2], FALSE, 100L)
    expect_equal(pred, fit$fit_train, tolerance = 1e-10)
  }
})

test_that("with nest_c, data that break a declared nesting are refused before any iteration", {
  # A (6 levels) nested in B (2 levels): A-levels 0-2 in B-level 0, 3-5 in 1.
  # Such a split on B leaves only the A-levels inside the side's B-levels to a
  # later A-split, so an observation outside them could not be routed.
  set.seed(5)
  A <- sample(0:5, n, TRUE)
  B <- as.integer(A >= 3)
  A_test <- c(0:5, 2L)
  B_test <- as.integer(A_test >= 3)
  nest <- list(list(c(0L, 1L), c(0L, 0L, 0L, 1L, 1L, 1L)))
  run <- function(f, A, B, A_test, B_test, nest_c = TRUE)
    f(X_cat = cbind(A, B), X_cat_test = cbind(A_test, B_test), cat_levels = list(0:5, 0:1), nest = nest,
      nest_c = nest_c, incl_mat = matrix(1L, 2, 1), M = 5L, nd = 5L, burn = 5L)
  fits <- list(function(...) qv_single_fit(Y, ...), function(...) qv_single_probit_fit(Yb, ...),
               function(...) qv_single_poisson_fit(Yb, ...))
  flip <- function(x, i) { x[i] <- 1L - x[i]; x }
  for (f in fits) {
    expect_identical(dim(run(f, A, B, A_test, B_test)$fit_test), c(5L, 7L))
    expect_error(run(f, A, flip(B, 4), A_test, B_test),
                 paste0("tX_cat_train: observation 4 has level ", A[4], " of categorical predictor 1 and level ",
                        1L - B[4], " of categorical predictor 2, which element 1 of nest_list does not nest together ",
                        "(nest_c needs data that follow every nesting)"), fixed = TRUE)
    expect_error(run(f, A, B, A_test, flip(B_test, 7)),
                 paste("tX_cat_test: observation 7 has level 2 of categorical predictor 1 and level 1 of categorical",
                       "predictor 2, which element 1 of nest_list does not nest together"), fixed = TRUE)
    # without nest_c the levels at a node follow the splits alone
    expect_identical(dim(run(f, A, flip(B, 4), A_test, B_test, nest_c = FALSE)$fit_train), c(5L, as.integer(n)))
  }
})
