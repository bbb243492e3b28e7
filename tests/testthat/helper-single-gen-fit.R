# Calls of the single-ensemble logit and Poisson samplers with every argument
# defaulted; X and X_test hold one row per observation.
qv_single_gen_fit <- function(routine, Y, X = matrix(numeric(0), 0, 0), X_test = matrix(numeric(0), 0, 0),
                              X_cat = matrix(integer(0), 0, 0), X_cat_test = matrix(integer(0), 0, 0),
                              incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), 1), cutpoints = NULL,
                              cat_levels = NULL, edges = NULL, nest = NULL, cut_type = 2L, sparse = FALSE,
                              a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE, M = 10L,
                              alpha = 0.95, beta = 2, mu0 = 0, tau = 1 / sqrt(10), nd = 10L, burn = 5L,
                              thin = 1L, max_iter = 100L, save_samples = TRUE, save_trees = FALSE,
                              verbose = FALSE, print_every = 100L) {
  .Call(routine, Y, incl_mat, t(X), t(X_cat), t(X_test), t(X_cat_test), cutpoints, cat_levels, edges, nest,
        cut_type, sparse, a_u, b_u, nest_v, nest_v_option, nest_c, M, alpha, beta, mu0, tau, nd, burn, thin,
        max_iter, save_samples, save_trees, verbose, print_every)
}
qv_single_logit_fit <- function(Y, ...) qv_single_gen_fit(Quorvane:::`_Quorvane_single_logit_fit`, Y, ...)
qv_single_poisson_fit <- function(Y, ...) qv_single_gen_fit(Quorvane:::`_Quorvane_single_poisson_fit`, Y, ...)
