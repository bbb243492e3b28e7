# Calls of the heteroskedastic single-ensemble sampler with every argument
# defaulted. X and X_test hold one row per observation; they are transposed
# here as the routine expects. Element 1 of M, alpha, beta, mu0 and tau is the
# mean ensemble's, element 2 the log-variance ensemble's.
qv_single_fit_heteroskedastic <- function(Y, X = no_cont(), X_test = no_cont(), X_cat = no_cat(),
                                          X_cat_test = no_cat(),
                                          incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), 1),
                                          incl_sigma = matrix(1L, max(1, ncol(X) + ncol(X_cat)), 1),
                                          cutpoints = NULL, cat_levels = NULL, edges = NULL, nest = NULL,
                                          cut_type = 2L, sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE,
                                          nest_v_option = 3L, nest_c = FALSE, M = c(10L, 5L),
                                          alpha = c(0.95, 0.95), beta = c(2, 2), mu0 = c(0, 0),
                                          tau = c(0.5 / sqrt(M[1]), 1 / sqrt(max(M[2], 1))), nd = 10L, burn = 5L,
                                          thin = 1L, max_iter = 100L, save_samples = TRUE, save_trees = FALSE,
                                          verbose = FALSE, print_every = 100L) {
  .Call(Quorvane:::`_Quorvane_single_fit_heteroskedastic`, as.numeric(Y), incl_mat, incl_sigma, t(X), t(X_cat),
        t(X_test), t(X_cat_test), cutpoints, cat_levels, edges, nest, cut_type, sparse, a_u, b_u, nest_v,
        nest_v_option, nest_c, M, alpha, beta, mu0, tau, nd, burn, thin, max_iter, save_samples, save_trees,
        verbose, print_every)
}

# Friedman-like data whose noise sd is 0.5 where x1 < 0 (x1 < 0.5 on the unit
# scale) and 2 elsewhere; predictors on [-1, 1].
step_sd <- function(X) ifelse((X[, 1] + 1) / 2 < 0.5, 0.5, 2)
