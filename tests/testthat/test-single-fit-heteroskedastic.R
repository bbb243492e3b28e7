# single_fit_heteroskedastic: the result frame, the selection flags, the
# log-variance ensemble switched off, reproducibility, and the tree texts
# read back by single_predict.

set.seed(202)
n <- 60
n_test <- 7
X <- matrix(runif(n * 3, -1, 1), n)
X_test <- matrix(runif(n_test * 3, -1, 1), n_test)
Y <- X[, 1] + rnorm(n, sd = ifelse(X[, 2] < 0, 0.2, 0.6))

# Split counts per predictor of one ensemble's tree texts (p_cont continuous
# predictors first): a rule line reads "nid r 0 cut v" or "nid r 1 v_cat ...".
rules_per_predictor <- function(texts, p, p_cont) {
  counts <- numeric(p)
  for (line in unlist(strsplit(texts, "\n"))) {
    f <- strsplit(trimws(line), " ")[[1]]
    if (length(f) >= 2 && f[2] == "r") {
      j <- if (f[3] == "0") as.integer(f[5]) else p_cont + as.integer(f[4])
      counts[j + 1] <- counts[j + 1] + 1
    }
  }
  counts
}

test_that("result keys come in their order with their shapes", {
  fit <- qv_single_fit_heteroskedastic(Y, X, X_test, M = c(4L, 3L), nd = 6L, burn = 3L, thin = 2L, save_trees = TRUE)
  expect_identical(names(fit), c("fit_train_mean", "sigma_train_mean", "sigma_train", "fit_train", "fit_test_mean",
                                 "sigma_test_mean", "fit_test", "sigma_test", "total_accept", "var_count", "trees"))
  total <- 3L + (6L - 1L) * 2L + 1L
  shapes <- list(fit_train_mean = c(n, 1L), sigma_train_mean = c(n, 1L), sigma_train = c(total, n),
                 fit_train = c(6L, n), fit_test_mean = c(n_test, 1L), sigma_test_mean = c(n_test, 1L),
                 fit_test = c(6L, n_test), sigma_test = c(6L, n_test), total_accept = c(total, 2L),
                 var_count = c(6L, 3L, 2L))
  for (k in names(shapes)) {
    expect_true(is.double(fit[[k]]), info = k)
    expect_identical(dim(fit[[k]]), as.integer(shapes[[k]]), info = k)
  }
  # "sigma_train" has a row for every iteration, warm-up included: the kept
  # draws are rows burn + 1, burn + 1 + thin, ... and their mean is the
  # posterior mean
  kept <- 3L + (0:5) * 2L + 1L
  expect_equal(fit$sigma_train_mean[, 1], colMeans(fit$sigma_train[kept, ]), tolerance = 1e-12)
  expect_equal(fit$fit_train_mean[, 1], colMeans(fit$fit_train), tolerance = 1e-12)
  expect_equal(fit$fit_test_mean[, 1], colMeans(fit$fit_test), tolerance = 1e-12)
  expect_equal(fit$sigma_test_mean[, 1], colMeans(fit$sigma_test), tolerance = 1e-12)
  expect_true(all(fit$sigma_train > 0) && all(fit$sigma_test > 0))
  # acceptances per ensemble
  expect_true(all(fit$total_accept[, 1] %in% 0:4) && all(fit$total_accept[, 2] %in% 0:3))
  # trees: per draw an unnamed list of the mean texts, then the log-variance
  # texts; the split counts of each slice are those of its ensemble's trees
  expect_length(fit$trees, 6)
  for (d in 1:6) {
    tr <- fit$trees[[d]]
    expect_true(is.list(tr) && is.null(names(tr)) && length(tr) == 2)
    expect_true(is.character(tr[[1]]) && length(tr[[1]]) == 4)
    expect_true(is.character(tr[[2]]) && length(tr[[2]]) == 3)
    for (e in 1:2) expect_equal(fit$var_count[d, , e], rules_per_predictor(tr[[e]], 3, 3))
  }
  expect_gt(sum(fit$var_count[, , 1]), 0)
})

test_that("conditional keys are left out", {
  cases <- list(
    list(args = list(save_samples = FALSE),
         keys = c("fit_train_mean", "sigma_train_mean", "fit_test_mean", "sigma_test_mean", "total_accept", "var_count")),
    list(args = list(X_test = no_cont()),
         keys = c("fit_train_mean", "sigma_train_mean", "sigma_train", "fit_train", "total_accept", "var_count")),
    list(args = list(X_test = no_cont(), save_samples = FALSE),
         keys = c("fit_train_mean", "sigma_train_mean", "total_accept", "var_count")),
    list(args = list(X_test = no_cont(), save_trees = TRUE),
         keys = c("fit_train_mean", "sigma_train_mean", "sigma_train", "fit_train", "total_accept", "var_count",
                  "trees"))
  )
  for (cs in cases) {
    fit <- do.call(qv_single_fit_heteroskedastic, modifyList(list(Y = Y, X = X, X_test = X_test, nd = 4L), cs$args))
    expect_identical(names(fit), cs$keys)
  }
  # the means are over all nd draws whether or not the draws are kept, and
  # leaving out the test data changes no draw
  set.seed(5); a <- qv_single_fit_heteroskedastic(Y, X, X_test, nd = 5L)
  set.seed(5); b <- qv_single_fit_heteroskedastic(Y, X, X_test, nd = 5L, save_samples = FALSE)
  set.seed(5); c0 <- qv_single_fit_heteroskedastic(Y, X, nd = 5L)
  for (k in c("fit_train_mean", "sigma_train_mean", "fit_test_mean", "sigma_test_mean"))
    expect_identical(a[[k]], b[[k]], info = k)
  expect_identical(a$fit_train, c0$fit_train)
  expect_identical(a$sigma_train, c0$sigma_train)
})

test_that("burn = 0 gives (nd - 1) * thin + 1 rows of sigma_train and total_accept", {
  fit <- qv_single_fit_heteroskedastic(Y, X, nd = 4L, burn = 0L, thin = 3L)
  expect_identical(dim(fit$sigma_train), c(10L, as.integer(n)))
  expect_identical(dim(fit$total_accept), c(10L, 2L))
  expect_equal(fit$sigma_train_mean[, 1], colMeans(fit$sigma_train[c(1, 4, 7, 10), ]), tolerance = 1e-12)
})

test_that("an ensemble without a selected predictor stops the fit with its console line", {
  cases <- list(
    list(args = list(incl_sigma = matrix(0L, 3, 1)), line = "Ensemble r = 1 no covariates detected!"),
    list(args = list(incl_mat = matrix(0L, 3, 1), incl_sigma = matrix(0L, 3, 1)),
         line = "Ensemble r = 0 no covariates detected!"),
    # the flags are the first p entries (column-major)
    list(args = list(incl_sigma = matrix(c(0L, 0L, 0L, 1L), 4, 1)), line = "Ensemble r = 1 no covariates detected!"),
    list(args = list(X = no_cont(), X_test = no_cont(), incl_mat = matrix(1L, 1, 1)),
         line = "Ensemble r = 0 no covariates detected!"),
    list(args = list(X = no_cont(), X_test = no_cont(), M = c(0L, 0L)), line = "Ensemble r = 0 no covariates detected!")
  )
  for (cs in cases) {
    out <- capture.output(expect_error(do.call(qv_single_fit_heteroskedastic, modifyList(list(Y = Y, X = X), cs$args)),
                                       "^At least one covariate needed for each ensemble!$"))
    expect_identical(out, cs$line)
  }
})

test_that("each ensemble splits only on its flagged predictors, with and without sparse splitting", {
  for (sparse in c(FALSE, TRUE)) {
    fit <- qv_single_fit_heteroskedastic(Y, X, M = c(6L, 6L), nd = 30L, burn = 20L, sparse = sparse,
                                         incl_mat = matrix(c(1L, 0L, 1L), 3, 1),
                                         incl_sigma = matrix(c(0L, 1L, 0L), 3, 1),
                                         tau = c(0.3, 0.5))
    expect_identical(sum(fit$var_count[, 2, 1]), 0, info = paste("sparse", sparse))
    expect_identical(sum(fit$var_count[, c(1, 3), 2]), 0, info = paste("sparse", sparse))
    expect_gt(sum(fit$var_count[, c(1, 3), 1]), 0)
    expect_gt(sum(fit$var_count[, 2, 2]), 0)
  }
})

test_that("M[2] = 0 leaves every sigma at 1 and the second acceptance column at 0", {
  fit <- qv_single_fit_heteroskedastic(Y, X, X_test, M = c(5L, 0L), nd = 8L, burn = 4L, save_trees = TRUE)
  expect_true(all(fit$sigma_train == 1) && all(fit$sigma_test == 1))
  expect_true(all(fit$sigma_train_mean == 1) && all(fit$sigma_test_mean == 1))
  expect_true(all(fit$total_accept[, 2] == 0))
  expect_gt(sum(fit$total_accept[, 1]), 0)
  expect_true(all(fit$var_count[, , 2] == 0))
  for (d in seq_along(fit$trees)) {
    expect_length(fit$trees[[d]][[1]], 5)
    expect_identical(fit$trees[[d]][[2]], character(0))
  }
})

test_that("the same seed gives the same fit; another seed another", {
  args <- list(Y = Y, X = X, X_test = X_test, M = c(4L, 3L), nd = 5L, sparse = TRUE, save_trees = TRUE)
  set.seed(77); a <- do.call(qv_single_fit_heteroskedastic, args)
  set.seed(77); b <- do.call(qv_single_fit_heteroskedastic, args)
  set.seed(78); c0 <- do.call(qv_single_fit_heteroskedastic, args)
  expect_identical(a, b)
  expect_false(identical(a$sigma_train, c0$sigma_train))
})

test_that("a kept draw's tree texts reproduce its test fits and test standard deviations", {
  X_cat <- matrix(sample(0:4, n, replace = TRUE), n)
  X_cat_test <- matrix(sample(0:4, n_test, replace = TRUE), n_test)
  mode(X_cat) <- mode(X_cat_test) <- "integer"
  Yc <- Y + (X_cat[, 1] %in% c(1, 3))
  fit <- qv_single_fit_heteroskedastic(Yc, X, X_test, X_cat = X_cat, X_cat_test = X_cat_test, cat_levels = list(0:4),
                                       M = c(6L, 4L), nd = 9L, burn = 10L, thin = 2L, save_trees = TRUE,
                                       tau = c(0.4, 0.6))
  predict_texts <- function(e, M) {
    draws <- lapply(fit$trees, function(tr) tr[[e]])
    .Call(Quorvane:::`_Quorvane_single_predict`, draws, t(X_test), t(X_cat_test), M, "gaussian", "identity", FALSE,
          100L)
  }
  f <- predict_texts(1, 6L)
  expect_identical(dim(f), dim(fit$fit_test))
  expect_lt(max(abs(f - fit$fit_test)), 1e-12)
  s <- sqrt(exp(predict_texts(2, 4L)))
  expect_lt(max(abs(s - fit$sigma_test)), 1e-12)
  # both ensembles grew, the log-variance one on both kinds of predictor too
  expect_gt(sum(fit$var_count[, , 1]), 0)
  expect_gt(sum(fit$var_count[, , 2]), 0)
  expect_gt(sd(fit$sigma_test[9, ]), 0)
})

test_that("progress lines follow the frame's schedule and a Laplace failure is reported once", {
  out <- capture.output(invisible(qv_single_fit_heteroskedastic(Y, X, nd = 21L, burn = 5L, print_every = 10L,
                                                                verbose = TRUE)))
  expect_identical(out, c("  MCMC Iteration: 1 of 26; Warmup", "  MCMC Iteration: 5 of 26; Sampling",
                          "  MCMC Iteration: 10 of 26; Sampling", "  MCMC Iteration: 20 of 26; Sampling",
                          "  MCMC Iteration: 26 of 26; Sampling"))
  # max_iter = 0: no Newton step is taken, so every search reaches its cap
  out <- capture.output(invisible(qv_single_fit_heteroskedastic(Y, X, nd = 3L, max_iter = 0L)))
  expect_identical(out, "WARNING! At least one Laplace approximation did not converge. Consider increasing 'max_iter'.")
  expect_identical(capture.output(invisible(qv_single_fit_heteroskedastic(Y, X, nd = 3L, M = c(3L, 0L),
                                                                          max_iter = 0L))), character(0))
})

test_that("with nesting options on, the log-variance ensemble uses incl_mat's second column or else its first", {
  # categorical predictor 2 (levels 0..3) nested in predictor 3 (levels 0..1)
  hi <- sample(0:3, n, replace = TRUE)
  X_cat <- cbind(hi, hi %/% 2L)
  mode(X_cat) <- "integer"
  Yk <- Y + (hi %in% c(1, 2)) + rnorm(n, sd = ifelse(hi < 2, 0.1, 1))
  nest <- list(list(c(1L, 2L), c(0L, 0L, 1L, 1L)))
  for (incl in list(matrix(1L, 3, 1), matrix(1L, 3, 2))) {
    fit <- qv_single_fit_heteroskedastic(Yk, X[, 1, drop = FALSE], X_cat = X_cat, cat_levels = list(0:3, 0:1),
                                         nest = nest, nest_v = TRUE, nest_c = TRUE, incl_mat = incl,
                                         incl_sigma = matrix(1L, 3, 1), M = c(6L, 6L), nd = 20L, burn = 20L,
                                         tau = c(0.4, 0.6))
    expect_gt(sum(fit$var_count[, , 1]), 0)
    expect_gt(sum(fit$var_count[, , 2]), 0)
    expect_true(all(is.finite(fit$sigma_train_mean)))
  }
})
