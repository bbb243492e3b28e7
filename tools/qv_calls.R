# R-side helpers for the examples and the benchmarks (run from the repository
# root). The calls of the routines with every argument defaulted are the test
# suite's own (tests/testthat/helper-*.R: qv_single_fit, qv_multi_fit,
# qv_single_fit_heteroskedastic, qv_multi_predict, ...); the functions here
# add the scaling of the outcome that a user would choose and call those.
for (helper in c("helper-single-fit.R", "helper-single-fit-heteroskedastic.R", "helper-multi-fit.R",
                 "helper-multi-predict.R")) {
  source(file.path("tests", "testthat", helper))
}
rm(helper)

qv_cutpoints <- function(X_cont, n_cut = 100) {
  lapply(seq_len(ncol(X_cont)), function(j) {
    r <- range(X_cont[, j])
    seq(r[1], r[2], length.out = n_cut + 2)[-c(1, n_cut + 2)]
  })
}

as_level_codes <- function(X_cat) {
  if (is.null(X_cat)) return(no_cat())
  storage.mode(X_cat) <- "integer"
  X_cat
}

# Gaussian single-ensemble fit on the BART scale: y mapped to [-0.5, 0.5],
# leaf sd 0.5 / (2 sqrt(M)), sigma^2 prior with nu = 3 and the 0.9 quantile
# at the sample variance. Returns the raw result list plus the scaling.
qv_scaled_single_fit <- function(y, X_cont, X_cat = NULL, X_cont_test = NULL, X_cat_test = NULL,
                                 cat_levels = NULL, M = 200, nd = 1000, burn = 1000, thin = 1,
                                 save_samples = TRUE, save_trees = TRUE, verbose = FALSE, print_every = 100,
                                 cutpoints = qv_cutpoints(X_cont)) {
  y_min <- min(y); y_max <- max(y)
  y_s <- (y - y_min) / (y_max - y_min) - 0.5
  nu <- 3
  s2 <- var(y_s)
  lambda <- s2 * qchisq(0.1, nu) / nu
  fit <- qv_single_fit(y_s, X = X_cont, X_test = if (is.null(X_cont_test)) no_cont() else X_cont_test,
                       X_cat = as_level_codes(X_cat), X_cat_test = as_level_codes(X_cat_test),
                       cutpoints = cutpoints, cat_levels = cat_levels, M = as.integer(M),
                       tau = 0.5 / (2 * sqrt(M)), sigma_init = sqrt(s2), nu = nu, lambda = lambda,
                       nd = as.integer(nd), burn = as.integer(burn), thin = as.integer(thin),
                       save_samples = save_samples, save_trees = save_trees, verbose = verbose,
                       print_every = as.integer(print_every))
  fit$y_center <- y_min + 0.5 * (y_max - y_min)
  fit$y_scale <- y_max - y_min
  fit
}

# Posterior draws of the Gaussian ensemble on new data, on the original scale.
qv_predict_gaussian <- function(fit, X_cont, X_cat = NULL, M = 200) {
  draws <- .Call("_Quorvane_single_predict", fit$trees, t(X_cont), t(as_level_codes(X_cat)), as.integer(M),
                 "gaussian", "identity", FALSE, 100L, PACKAGE = "Quorvane")
  fit$y_center + fit$y_scale * draws
}

# Heteroskedastic single-ensemble fit: y centred and divided by a noise scale
# (by default the posterior mean of sigma from a short Gaussian pilot fit), so
# that the log-variance trees start near 0; mean leaves sd range / (4 sqrt(M[1])),
# log-variance leaves sd 1 / sqrt(M[2]). Returns the raw result list plus the
# scaling: f = y_center + y_scale * fit, sd = y_scale * sigma.
qv_scaled_single_fit_heteroskedastic <- function(y, X_cont, X_cont_test = NULL, M = c(200, 50), nd = 1000,
                                                 burn = 1000, thin = 1, save_samples = TRUE, save_trees = FALSE,
                                                 verbose = FALSE, print_every = 100, max_iter = 100,
                                                 cutpoints = qv_cutpoints(X_cont), y_scale = NULL) {
  if (is.null(y_scale)) {
    pilot <- qv_scaled_single_fit(y, X_cont, M = 50, nd = 100, burn = 100, save_samples = FALSE,
                                  save_trees = FALSE, cutpoints = cutpoints)
    y_scale <- pilot$y_scale * mean(pilot$sigma[-(1:100)])
  }
  y_center <- mean(y)
  y_s <- (y - y_center) / y_scale
  M <- as.integer(M)
  fit <- qv_single_fit_heteroskedastic(
    y_s, X = X_cont, X_test = if (is.null(X_cont_test)) no_cont() else X_cont_test, cutpoints = cutpoints, M = M,
    tau = c(diff(range(y_s)) / (4 * sqrt(max(M[1], 1))), 1 / sqrt(max(M[2], 1))), nd = as.integer(nd),
    burn = as.integer(burn), thin = as.integer(thin), max_iter = as.integer(max_iter), save_samples = save_samples,
    save_trees = save_trees, verbose = verbose, print_every = as.integer(print_every))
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
qv_scaled_multi_fit <- function(y, Z, X_cont, Z_test = NULL, X_cont_test = NULL, M = rep(50L, ncol(Z)), nd = 1000,
                                burn = 1000, thin = 1, save_samples = TRUE, save_trees = FALSE, verbose = FALSE,
                                print_every = 100, cutpoints = qv_cutpoints(X_cont)) {
  y_center <- mean(y); y_scale <- sd(y)
  y_s <- (y - y_center) / y_scale
  nu <- 3
  M <- as.integer(M)
  fit <- qv_multi_fit(y_s, Z, X = X_cont, Z_test = if (is.null(Z_test)) no_cont() else Z_test,
                      X_test = if (is.null(X_cont_test)) no_cont() else X_cont_test, cutpoints = cutpoints, M = M,
                      tau = 1 / sqrt(M), sigma_init = 1.0, nu = nu, lambda = qchisq(0.1, nu) / nu,
                      nd = as.integer(nd), burn = as.integer(burn), thin = as.integer(thin),
                      save_samples = save_samples, save_trees = save_trees, verbose = verbose,
                      print_every = as.integer(print_every))
  fit$y_center <- y_center
  fit$y_scale <- y_scale
  fit
}

# Coefficient draws (nd x n x R) and fitted values (nd x n) of a
# varying-coefficient Gaussian fit on new data, from its stored trees
# (qv_scaled_multi_fit with save_trees = TRUE), on the raw scales:
# rescale_beta maps the standardised coefficients back (Z[, 1] a column of
# ones, the other modifiers unscaled).
qv_predict_multi <- function(fit, Z, X_cont, M) {
  pred <- qv_multi_predict(fit$trees, t(Z), t(X_cont), M = as.integer(M), print_every = 100L)
  R <- ncol(Z)
  beta <- .Call("_Quorvane_rescale_beta", pred$raw_beta, fit$y_center, fit$y_scale, rep(0, R), rep(1, R),
                seq_len(R) - 1L, PACKAGE = "Quorvane")
  list(beta = beta, fit = fit$y_center + fit$y_scale * pred$fit)
}

# Map-like level graphs: the symmetric k-nearest-neighbour graph of K random
# points in the unit square (an edge wherever either end is among the other's
# k nearest), and the rows x cols grid. Edge matrices with 0-based level codes
# and unit weights, one row per edge. Both are one connected piece: a knn graph
# can fall apart into several (a few points far from the rest find their k
# nearest among themselves), and then each smaller piece is joined by one edge
# to the nearest point of the rest until one piece is left. A graph of several
# pieces would look cheap: a split of such levels moves whole pieces and needs
# no cut of the graph.

# the points behind qv_knn_graph(K, k, seed): row i is level i - 1
qv_knn_points <- function(K, seed = 1) {
  set.seed(seed)
  matrix(runif(2 * K), K, 2)
}

qv_knn_graph <- function(K, k = 4, seed = 1) {
  P <- qv_knn_points(K, seed)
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
  e <- qv_join_pieces(e, P)
  qv_check_connected(cbind(e - 1, 1), K, "qv_knn_graph")
}

qv_grid_graph <- function(rows, cols) {
  id <- function(r, c) r * cols + c
  right <- expand.grid(r = 0:(rows - 1), c = 0:(cols - 2))
  down <- expand.grid(r = 0:(rows - 2), c = 0:(cols - 1))
  e <- rbind(cbind(id(right$r, right$c), id(right$r, right$c + 1)), cbind(id(down$r, down$c), id(down$r + 1, down$c)))
  e <- e[order(e[, 1], e[, 2]), , drop = FALSE]
  qv_check_connected(cbind(e, 1), rows * cols, "qv_grid_graph")
}

# The piece (1, 2, ...) of every level of a graph over K levels whose edge
# matrix has 0-based level codes in its first two columns.
qv_graph_pieces <- function(edges, K) {
  a <- edges[, 1] + 1; b <- edges[, 2] + 1
  adj <- split(c(b, a), factor(c(a, b), levels = seq_len(K)))
  piece <- integer(K)
  p <- 0L
  for (s in seq_len(K)) if (piece[s] == 0L) {
    p <- p + 1L
    piece[s] <- p
    front <- s
    while (length(front)) {
      nb <- unlist(adj[front], use.names = FALSE)
      nb <- unique(nb[piece[nb] == 0L])
      piece[nb] <- p
      front <- nb
    }
  }
  piece
}

qv_check_connected <- function(edges, K, generator) {
  sizes <- tabulate(qv_graph_pieces(edges, K))
  if (length(sizes) > 1) {
    stop(sprintf("%s: the graph over %d levels has %d pieces (of %s levels), expected one", generator, K,
                 length(sizes), paste(sort(sizes, decreasing = TRUE), collapse = ", ")), call. = FALSE)
  }
  edges
}

# Joins the pieces of a graph over the points P (1-based edge pairs in two
# columns): while there is more than one piece, an edge from the smallest
# piece to the nearest point (Euclidean) of the rest. Returns the edge pairs,
# each as (smaller, larger), unique and sorted.
qv_join_pieces <- function(e, P) {
  K <- nrow(P)
  repeat {
    e <- cbind(pmin(e[, 1], e[, 2]), pmax(e[, 1], e[, 2]))
    e <- unique(e)
    e <- e[order(e[, 1], e[, 2]), , drop = FALSE]
    piece <- qv_graph_pieces(e - 1, K)
    sizes <- tabulate(piece)
    if (length(sizes) <= 1) return(e)
    small <- which(piece == which.min(sizes))
    rest <- which(piece != which.min(sizes))
    best <- c(Inf, NA, NA)
    for (i in small) {
      d <- (P[rest, 1] - P[i, 1])^2 + (P[rest, 2] - P[i, 2])^2
      j <- which.min(d)
      if (d[j] < best[1]) best <- c(d[j], i, rest[j])
    }
    e <- rbind(e, best[2:3])
  }
}

# A line for a benchmark's log: what is measured, the date and time, the
# machine's load average (over 1, 5 and 15 minutes) and the version of each
# peer package found in peer_lib.
qv_bench_stamp <- function(what, peer_lib = NULL, peers = character(0)) {
  load <- strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3]
  version <- function(p) tryCatch(as.character(packageVersion(p, lib.loc = peer_lib)), error = function(e) "absent")
  cat(sprintf("%s, %s: load average %s%s\n", what, format(Sys.time(), "%Y-%m-%d %H:%M"), paste(load, collapse = " "),
              if (length(peers)) paste0("; ", paste(peers, vapply(peers, version, ""), collapse = ", ")) else ""))
}

# The machine's 1-minute load average, sampled by the benchmark drivers before
# every timed run; qv_load_summary() gives the samples' range and median.
qv_load_samples <- numeric(0)
qv_load_sample <- function() {
  qv_load_samples <<- c(qv_load_samples, as.numeric(strsplit(readLines("/proc/loadavg"), " ")[[1]][1]))
  invisible(NULL)
}
qv_load_summary <- function(since = 0L) {
  x <- qv_load_samples[seq_along(qv_load_samples) > since]
  if (!length(x)) return("load average not sampled")
  sprintf("load average %.1f-%.1f (median %.1f) over %d samples, one before each run", min(x), max(x), median(x),
          length(x))
}
