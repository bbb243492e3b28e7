# Under nest_v the split variable is drawn among the predictors that the
# nesting allows at a node. An ensemble must still never split on a predictor
# that its selection flags (its column of incl_mat, or incl_sigma for the
# log-variance ensemble) leave out, with or without a nesting list.

# One continuous predictor and two categorical ones; categorical predictor 1
# (overall predictor 2, 0-based 1) drives both the mean and the noise level,
# so an ensemble allowed to split on it would do so often.
nest_v_data <- function() {
  set.seed(31)
  n <- 150
  a <- sample(0:5, n, replace = TRUE)
  b <- sample(0:2, n, replace = TRUE)
  x <- runif(n, -1, 1)
  list(
    n = n, X = matrix(x, n, 1), X_cat = cbind(a, b), levels = list(0:5, 0:2),
    y = 2 * (a %in% c(1, 4)) + 0.3 * x + rnorm(n, sd = ifelse(a < 3, 0.2, 2))
  )
}

test_that("nest_v never splits on a predictor an ensemble's flags leave out", {
  d <- nest_v_data()
  one <- matrix(1, d$n, 1)
  keep_cont_b <- c(1L, 0L, 1L)  # flags: the continuous and categorical predictor 2, not categorical predictor 1
  common <- list(X = d$X, X_cat = d$X_cat, cat_levels = d$levels, nest_v = TRUE, nest_v_option = 0L, nd = 150L,
                 burn = 150L)
  for (nest in list(NULL, list())) {
    label <- if (is.null(nest)) "nest_list NULL" else "nest_list empty"
    # coefficient ensemble of a varying-coefficient fit
    set.seed(5)
    fit <- do.call(qv_multi_fit, c(list(d$y, one, incl_mat = matrix(keep_cont_b, 3, 1), nest = nest), common))
    expect_true(all(fit$var_count[, 2, 1] == 0), info = paste("multi_fit,", label))
    expect_gt(sum(fit$var_count[, 3, 1]), 0)
    # log-variance ensemble of the heteroskedastic fits, incl_mat selecting
    # every predictor (one column; then a second column that selects them too)
    for (k in 1:2) {
      set.seed(5)
      fit <- do.call(qv_single_fit_heteroskedastic,
                     c(list(d$y, incl_mat = matrix(1L, 3, k), incl_sigma = matrix(keep_cont_b, 3, 1), M = c(5L, 5L),
                            nest = nest), common))
      expect_true(all(fit$var_count[, 2, 2] == 0), info = paste("single_fit_heteroskedastic,", k, "columns,", label))
      expect_gt(sum(fit$var_count[, 2, 1]), 0)
      set.seed(5)
      fit <- do.call(qv_multi_fit_heteroskedastic,
                     c(list(d$y, one, incl_mat = matrix(1L, 3, k), incl_sigma = matrix(keep_cont_b, 3, 1),
                            M = c(5L, 5L), nest = nest), common))
      expect_true(all(fit$var_count[, 2, 2] == 0), info = paste("multi_fit_heteroskedastic,", k, "columns,", label))
      expect_gt(sum(fit$var_count[, 2, 1]), 0)
    }
    # the mean ensemble of the heteroskedastic fit follows incl_mat
    set.seed(5)
    fit <- do.call(qv_single_fit_heteroskedastic,
                   c(list(d$y, incl_mat = matrix(keep_cont_b, 3, 1), incl_sigma = matrix(1L, 3, 1), M = c(5L, 5L),
                          nest = nest), common))
    expect_true(all(fit$var_count[, 2, 1] == 0), info = paste("heteroskedastic mean ensemble,", label))
  }
})

# Without a nesting list every categorical predictor that an ensemble
# selects is a nesting of its own, exactly as with an empty list: the same
# draws from the same seed, in the single-ensemble and the varying-coefficient
# samplers and in the prior tree summaries.
test_that("nest_v reads a NULL nesting list as an empty one", {
  d <- nest_v_data()
  one <- matrix(1, d$n, 1)
  flags <- matrix(c(1L, 0L, 1L), 3, 1)
  fits <- list(
    single_fit = function(nest) qv_single_fit(d$y, X = d$X, X_cat = d$X_cat, cat_levels = d$levels, incl_mat = flags,
                                              nest = nest, nest_v = TRUE, nd = 20L, burn = 20L),
    single_logit_fit = function(nest) qv_single_logit_fit(as.integer(d$y > 1), X = d$X, X_cat = d$X_cat,
                                                          cat_levels = d$levels, incl_mat = flags, nest = nest,
                                                          nest_v = TRUE, nd = 20L, burn = 20L),
    multi_probit_fit = function(nest) qv_multi_probit_fit(as.integer(d$y > 1), one, X = d$X, X_cat = d$X_cat,
                                                          cat_levels = d$levels, incl_mat = flags, nest = nest,
                                                          nest_v = TRUE, nd = 20L, burn = 20L),
    drawTree = function(nest) .Call(Quorvane:::`_Quorvane_drawTree`, t(d$X), t(d$X_cat), flags, NULL, d$levels, NULL,
                                    nest, 2L, TRUE, 0L, FALSE, 0.95, 0.5, 50L, FALSE, 1L)
  )
  for (routine in names(fits)) {
    set.seed(8)
    without <- fits[[routine]](NULL)
    set.seed(8)
    empty <- fits[[routine]](list())
    expect_identical(without, empty, info = routine)
    counts <- if (routine == "drawTree") without$varcounts else without$var_count
    expect_true(all(if (length(dim(counts)) == 3) counts[, 2, ] == 0 else counts[, 2] == 0), info = routine)
  }
})
