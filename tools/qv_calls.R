# Thin R-side helpers for the example and the benchmarks: they build the
# transposed matrices and structure lists that the .Call routines take.

qv_cutpoints <- function(X_cont, n_cut = 100) {
  lapply(seq_len(ncol(X_cont)), function(j) {
    r <- range(X_cont[, j])
    seq(r[1], r[2], length.out = n_cut + 2)[-c(1, n_cut + 2)]
  })
}

# Gaussian single-ensemble fit on the BART scale: y mapped to [-0.5, 0.5],
# leaf sd 0.5 / (2 sqrt(M)), sigma^2 prior with nu = 3 and the 0.9 quantile
# at the sample variance. Returns the raw result list plus the scaling.
qv_single_fit <- function(y, X_cont, X_cat = NULL, X_cont_test = NULL, X_cat_test = NULL,
                          cat_levels = NULL, M = 200, nd = 1000, burn = 1000, thin = 1,
                          save_samples = TRUE, save_trees = TRUE, verbose = FALSE, print_every = 100,
                          cutpoints = qv_cutpoints(X_cont)) {
  y_min <- min(y); y_max <- max(y)
  y_s <- (y - y_min) / (y_max - y_min) - 0.5
  nu <- 3
  s2 <- var(y_s)
  lambda <- s2 * qchisq(0.1, nu) / nu
  p <- ncol(X_cont) + if (is.null(X_cat)) 0 else ncol(X_cat)
  empty_int <- matrix(integer(0), 0, 0)
  empty_num <- matrix(numeric(0), 0, 0)
  tXc <- t(X_cont)
  tXk <- if (is.null(X_cat)) empty_int else t(X_cat)
  tXc_test <- if (is.null(X_cont_test)) empty_num else t(X_cont_test)
  tXk_test <- if (is.null(X_cat_test)) empty_int else t(X_cat_test)
  storage.mode(tXk) <- "integer"; storage.mode(tXk_test) <- "integer"
  fit <- .Call("_Quorvane_single_fit", y_s, matrix(1L, p, 1), tXc, tXk, tXc_test, tXk_test,
               cutpoints, cat_levels, NULL, NULL, 2L, FALSE, 0.5, 1.0, FALSE, 3L, FALSE,
               as.integer(M), 0.95, 2.0, 0.0, 0.5 / (2 * sqrt(M)), sqrt(s2), nu, lambda,
               as.integer(nd), as.integer(burn), as.integer(thin), save_samples, save_trees,
               verbose, as.integer(print_every), PACKAGE = "Quorvane")
  fit$y_center <- y_min + 0.5 * (y_max - y_min)
  fit$y_scale <- y_max - y_min
  fit
}

# Posterior draws of the Gaussian ensemble on new data, on the original scale.
qv_predict_gaussian <- function(fit, X_cont, X_cat = NULL, M = 200) {
  tXk <- if (is.null(X_cat)) matrix(integer(0), 0, 0) else t(X_cat)
  storage.mode(tXk) <- "integer"
  draws <- .Call("_Quorvane_single_predict", fit$trees, t(X_cont), tXk, as.integer(M),
                 "gaussian", "identity", FALSE, 100L, PACKAGE = "Quorvane")
  fit$y_center + fit$y_scale * draws
}

# Heteroskedastic single-ensemble fit: y centred and divided by a noise scale
# (by default the posterior mean of sigma from a short Gaussian pilot fit), so
# that the log-variance trees start near 0; mean leaves sd range / (4 sqrt(M[1])),
# log-variance leaves sd 1 / sqrt(M[2]). Returns the raw result list plus the
# scaling: f = y_center + y_scale * fit, sd = y_scale * sigma.
qv_single_fit_heteroskedastic <- function(y, X_cont, X_cont_test = NULL, M = c(200, 50), nd = 1000,
                                          burn = 1000, thin = 1, save_samples = TRUE, save_trees = FALSE,
                                          verbose = FALSE, print_every = 100, max_iter = 100,
                                          cutpoints = qv_cutpoints(X_cont), y_scale = NULL) {
  if (is.null(y_scale)) {
    pilot <- qv_single_fit(y, X_cont, M = 50, nd = 100, burn = 100, save_samples = FALSE, save_trees = FALSE,
                           cutpoints = cutpoints)
    y_scale <- pilot$y_scale * mean(pilot$sigma[-(1:100)])
  }
  y_center <- mean(y)
  y_s <- (y - y_center) / y_scale
  p <- ncol(X_cont)
  tXc_test <- if (is.null(X_cont_test)) matrix(numeric(0), 0, 0) else t(X_cont_test)
  M <- as.integer(M)
  fit <- .Call("_Quorvane_single_fit_heteroskedastic", y_s, matrix(1L, p, 1), matrix(1L, p, 1), t(X_cont),
               matrix(integer(0), 0, 0), tXc_test, matrix(integer(0), 0, 0), cutpoints, NULL, NULL, NULL, 2L,
               FALSE, 0.5, 1.0, FALSE, 3L, FALSE, M, c(0.95, 0.95), c(2, 2), c(0, 0),
               c(diff(range(y_s)) / (4 * sqrt(max(M[1], 1))), 1 / sqrt(max(M[2], 1))), as.integer(nd), as.integer(burn),
               as.integer(thin), as.integer(max_iter), save_samples, save_trees, verbose, as.integer(print_every),
               PACKAGE = "Quorvane")
  fit$y_center <- y_center
  fit$y_scale <- y_scale
  fit
}

# Gaussian varying-coefficient fit, y = sum over r of Z[, r] beta_r(x) + e,
# with y standardised: y_s = (y - y_center) / y_scale. Leaf sd 1 / sqrt(M)
# (a prior sd of 1 for every standardised coefficient), sigma^2 prior with
# nu = 3 and the 0.9 quantile at 1. On the raw scale a coefficient of a
# modifier is y_scale * beta_r, and an intercept (a column of ones) is
# y_center + y_scale * beta_r. Returns the raw result list plus the scaling.
qv_multi_fit <- function(y, Z, X_cont, Z_test = NULL, X_cont_test = NULL, M = rep(50L, ncol(Z)), nd = 1000,
                         burn = 1000, thin = 1, save_samples = TRUE, save_trees = FALSE, verbose = FALSE,
                         print_every = 100, cutpoints = qv_cutpoints(X_cont)) {
  y_center <- mean(y); y_scale <- sd(y)
  y_s <- (y - y_center) / y_scale
  R <- ncol(Z); p <- ncol(X_cont)
  nu <- 3
  lambda <- qchisq(0.1, nu) / nu
  empty_int <- matrix(integer(0), 0, 0)
  empty_num <- matrix(numeric(0), 0, 0)
  tZ_test <- if (is.null(Z_test)) empty_num else t(Z_test)
  tXc_test <- if (is.null(X_cont_test)) empty_num else t(X_cont_test)
  M <- as.integer(M)
  fit <- .Call("_Quorvane_multi_fit", y_s, matrix(1L, p, R), t(Z), t(X_cont), empty_int, tZ_test, tXc_test,
               empty_int, cutpoints, NULL, NULL, NULL, 2L, FALSE, 0.5, 1.0, FALSE, 3L, FALSE, M, rep(0.95, R),
               rep(2.0, R), rep(0.0, R), 1 / sqrt(M), 1.0, nu, lambda, as.integer(nd), as.integer(burn),
               as.integer(thin), save_samples, save_trees, verbose, as.integer(print_every), PACKAGE = "Quorvane")
  fit$y_center <- y_center
  fit$y_scale <- y_scale
  fit
}

# Coefficient draws (nd x n x R) and fitted values (nd x n) of a
# varying-coefficient Gaussian fit on new data, from its stored trees
# (qv_multi_fit with save_trees = TRUE), on the raw scales: rescale_beta maps
# the standardised coefficients back (Z[, 1] a column of ones, the other
# modifiers unscaled).
qv_predict_multi <- function(fit, Z, X_cont, M) {
  pred <- .Call("_Quorvane_multi_predict", fit$trees, t(Z), t(X_cont), matrix(integer(0), 0, 0), as.integer(M),
                "gaussian", "identity", FALSE, FALSE, 100L, PACKAGE = "Quorvane")
  R <- ncol(Z)
  beta <- .Call("_Quorvane_rescale_beta", pred$raw_beta, fit$y_center, fit$y_scale, rep(0, R), rep(1, R),
                seq_len(R) - 1L, PACKAGE = "Quorvane")
  list(beta = beta, fit = fit$y_center + fit$y_scale * pred$fit)
}

# Map-like level graphs: the symmetric k-nearest-neighbour graph of K random
# points in the unit square (an edge wherever either end is among the other's
# k nearest), and the rows x cols grid. Edge matrices with 0-based level codes
# and unit weights, one row per edge.
qv_knn_graph <- function(K, k = 4, seed = 1) {
  set.seed(seed)
  P <- matrix(runif(2 * K), K, 2)
  # candidates from the 5 x 5 block of cells around each point's cell, cells
  # sized for about two points each
  g <- max(1L, floor(sqrt(K / 2)))
  cell <- pmin(floor(P * g), g - 1)
  key <- cell[, 1] * g + cell[, 2]
  members <- split(seq_len(K), factor(key, levels = 0:(g * g - 1)))
  nn <- matrix(0L, K, k)
  for (i in seq_len(K)) {
    r <- 2L
    repeat {
      cx <- cell[i, 1] + (-r):r; cy <- cell[i, 2] + (-r):r
      cx <- cx[cx >= 0 & cx < g]; cy <- cy[cy >= 0 & cy < g]
      cand <- unlist(members[as.vector(outer(cx, cy, function(a, b) a * g + b)) + 1L], use.names = FALSE)
      cand <- cand[cand != i]
      if (length(cand) >= k) {
        d <- (P[cand, 1] - P[i, 1])^2 + (P[cand, 2] - P[i, 2])^2
        o <- order(d)[seq_len(k)]
        # the k-th candidate must be nearer than any point outside the block
        if (sqrt(d[o[k]]) <= (r - 1) / g || length(cand) == K - 1) break
      }
      r <- r + 1L
    }
    nn[i, ] <- cand[o]
  }
  e <- cbind(rep(seq_len(K), each = k), as.vector(t(nn)))
  e <- cbind(pmin(e[, 1], e[, 2]), pmax(e[, 1], e[, 2]))
  e <- unique(e)
  e <- e[order(e[, 1], e[, 2]), , drop = FALSE]
  cbind(e - 1, 1)
}

qv_grid_graph <- function(rows, cols) {
  id <- function(r, c) r * cols + c
  right <- expand.grid(r = 0:(rows - 1), c = 0:(cols - 2))
  down <- expand.grid(r = 0:(rows - 2), c = 0:(cols - 1))
  e <- rbind(cbind(id(right$r, right$c), id(right$r, right$c + 1)), cbind(id(down$r, down$c), id(down$r + 1, down$c)))
  e <- e[order(e[, 1], e[, 2]), , drop = FALSE]
  cbind(e, 1)
}
