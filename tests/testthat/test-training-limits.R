# Training data and priors that a fit cannot use are refused before any
# draw: outcome vectors of another length than the modifiers, continuous
# predictors outside the range that splits are drawn from when no cutpoints
# are given, and log-variance priors whose noise variance overflows. A noise
# sd that overflows during a fit stops it, naming where.

samplers <- c("single_fit", "single_probit_fit", "single_logit_fit", "single_poisson_fit",
              "single_fit_heteroskedastic", "multi_fit", "multi_probit_fit", "multi_logit_fit",
              "multi_poisson_fit", "multi_fit_heteroskedastic")

test_that("the varying-coefficient fits refuse an outcome of any other length than the columns of tZ_train", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  length_msg <- function(k) sprintf("Y_train has %d elements but tZ_train has 12 columns (one per training observation)", k)
  for (routine in grep("^multi_", samplers, value = TRUE)) {
    y <- base[[routine]]$Y_train
    for (cs in list(list(y = y[-1], k = 11), list(y = c(y, y[1]), k = 13), list(y = c(y, y), k = 24),
                    list(y = y[0], k = 0))) {
      r <- refusal(call_with(base, routine, list(Y_train = cs$y)))
      expect_identical(r$msg, length_msg(cs$k), info = routine)
      expect_true(r$untouched, info = routine)
      expect_identical(r$out, character(0), info = routine)
    }
  }
})

test_that("without cutpoints, training values outside [-1, 1] are refused naming the predictor and its range", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  wide <- rbind(d$tXc[1, ] * 2, d$tXc[2, ])           # predictor 1 in [-1.8, 1.643478]
  wide2 <- rbind(d$tXc[1, ], c(d$tXc[2, -12], Inf))   # predictor 2 up to Inf
  msg <- function(data, j, why, lo, hi)
    sprintf("%s: continuous predictor %d has no cutpoints (%s), so its splits are drawn from [-1, 1], but its values range from %s to %s; rescale it into [-1, 1] or pass cutpoints for it",
            data, j, why, lo, hi)
  no_list <- "cutpoints_list is NULL"
  cuts <- c(-0.5, 0, 0.5)
  cases <- list(
    list(x = wide, cuts = NULL, j = 1, why = no_list, lo = "-1.8", hi = "1.643478"),
    list(x = wide, cuts = list(NULL, cuts), j = 1, why = "element 1 of cutpoints_list is NULL", lo = "-1.8",
         hi = "1.643478"),
    list(x = wide2, cuts = NULL, j = 2, why = no_list, lo = "-0.8217391", hi = "Inf"),
    list(x = wide2, cuts = list(cuts, NULL), j = 2, why = "element 2 of cutpoints_list is NULL", lo = "-0.8217391",
         hi = "Inf"),
    list(x = -wide2, cuts = list(cuts, NULL), j = 2, why = "element 2 of cutpoints_list is NULL", lo = "-Inf",
         hi = "0.8217391"),
    # a predictor with cutpoints may take any values
    list(x = wide, cuts = list(cuts, NULL), j = NA),
    list(x = wide2, cuts = list(NULL, cuts), j = NA),
    # the bounds themselves are inside
    list(x = rbind(rep(c(-1, 1), 6), d$tXc[2, ]), cuts = NULL, j = NA))
  for (cs in cases) {
    for (routine in c(samplers, "drawTree")) {
      change <- if (routine == "drawTree") list(tX_cont = cs$x) else list(tX_cont_train = cs$x)
      change["cutpoints_list"] <- list(cs$cuts)
      if (routine == "drawTree") change$nd <- 1L else change[c("nd", "burn")] <- list(1L, 0L)
      r <- refusal(call_with(base, routine, change))
      info <- paste(routine, cs$why, cs$j)
      if (is.na(cs$j)) {
        expect_identical(r$msg, "no error", info = info)
      } else {
        data <- if (routine == "drawTree") "tX_cont" else "tX_cont_train"
        expect_identical(r$msg, msg(data, cs$j, cs$why, cs$lo, cs$hi), info = info)
        expect_true(r$untouched, info = info)
      }
    }
  }
})

test_that("without cutpoints, test values outside [-1, 1] are routed by comparison and predicted as fitted", {
  set.seed(21)
  n <- 60
  X <- matrix(runif(2 * n, -1, 1), n)
  X_test <- rbind(matrix(runif(8, -1, 1), 4), c(-5, 0.2), c(0.3, 7), c(-Inf, Inf))
  y <- X[, 1] - X[, 2]^2 + rnorm(n, sd = 0.1)
  fit <- qv_single_fit(y, X = X, X_test = X_test, M = 5L, nd = 6L, burn = 5L, save_trees = TRUE)
  expect_false(anyNA(fit$fit_test))
  pred <- .Call(Quorvane:::`_Quorvane_single_predict`, fit$trees, t(X_test), matrix(integer(0), 0, 0), 5L,
                "gaussian", "identity", FALSE, 100L)
  expect_lt(max(abs(pred - fit$fit_test)), 1e-12)
  # a list of NULL elements is the same as no list: the same draws
  set.seed(4)
  a <- qv_single_fit(y, X = X, X_test = X_test, M = 5L, nd = 6L, burn = 5L, save_trees = TRUE)
  set.seed(4)
  b <- qv_single_fit(y, X = X, X_test = X_test, M = 5L, nd = 6L, burn = 5L, save_trees = TRUE,
                     cutpoints = list(NULL, NULL))
  expect_identical(a, b)
})

test_that("a log-variance prior whose mean noise variance overflows is refused before any iteration", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  msg <- function(M, mu0, prod)
    sprintf("mu0: the log-variance ensemble's prior mean log-variance M * mu0 must lie in [-700, 700] (so that the noise variance exp(M * mu0) is a finite, non-zero number), got M = %d and mu0 = %s (M * mu0 = %s)",
            M, mu0, prod)
  cases <- list(
    list(M = c(2L, 2L), mu0 = c(0, 400), msg = msg(2, "400", "800")),
    list(M = c(4L, 200L), mu0 = c(0, 4), msg = msg(200, "4", "800")),
    list(M = c(4L, 3L), mu0 = c(0, -250), msg = msg(3, "-250", "-750")),
    list(M = c(4L, 7L), mu0 = c(0, 100.5), msg = msg(7, "100.5", "703.5")),
    # the mean ensemble's mu0 is not a log-variance
    list(M = c(200L, 2L), mu0 = c(4, 0), msg = "no error"),
    list(M = c(2L, 0L), mu0 = c(0, 400), msg = "no error"),
    list(M = c(2L, 100L), mu0 = c(0, 0.5), msg = "no error"))
  for (routine in c("single_fit_heteroskedastic", "multi_fit_heteroskedastic")) {
    for (cs in cases) {
      r <- refusal(call_with(base, routine, list(M = cs$M, mu0 = cs$mu0)))
      expect_identical(r$msg, cs$msg, info = routine)
      if (cs$msg != "no error") expect_true(r$untouched, info = routine)
    }
  }
  # the ensemble's own limits on mu0 come first
  r <- refusal(call_with(base, "single_fit_heteroskedastic", list(mu0 = c(0, 1e308))))
  expect_match(r$msg, "mu0 is too large for tau", fixed = TRUE)
})

test_that("a noise sd that overflows during a fit stops it, naming the iteration and the observation", {
  set.seed(1)
  n <- 50
  X <- matrix(runif(n * 2, -1, 1), n)
  y <- rnorm(n) * 1e150  # a log-variance near 690, and room for the trees to go past 709.78
  pattern <- paste0("^iteration [0-9]+, training observation [0-9]+: the noise sd sqrt\\(exp\\(eta\\)\\) is Inf ",
                    "\\(log-variance eta = [0-9.e+]+\\), not a finite positive number; the log-variance ensemble's ",
                    "leaves put it beyond the range of double; rescale the outcome or narrow the log-variance ",
                    "ensemble's prior \\(M \\* mu0, tau\\)$")
  r <- refusal(qv_single_fit_heteroskedastic(y, X, X_test = X, M = c(10L, 5L), tau = c(0.5e150 / sqrt(10), 1 / sqrt(5)),
                                             max_iter = 1000L))
  expect_match(r$msg, pattern)
  r <- refusal(qv_multi_fit_heteroskedastic(y, cbind(1, rnorm(n)), X, max_iter = 1000L))
  expect_match(r$msg, pattern)
  # the same fits on the outcome's own scale run
  set.seed(1)
  expect_true(all(is.finite(qv_single_fit_heteroskedastic(y / 1e150, X, X_test = X)$sigma_test_mean)))
})
