# Calls of the single-ensemble Gaussian and probit samplers with every
# argument defaulted. X and X_test hold one row per observation (continuous
# predictors); they are transposed here as the routines expect.
no_cont <- function() matrix(numeric(0), 0, 0)
no_cat <- function() matrix(integer(0), 0, 0)

qv_single_fit <- function(Y, X = no_cont(), X_test = no_cont(), X_cat = no_cat(), X_cat_test = no_cat(),
                          incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), 1), cutpoints = NULL,
                          cat_levels = NULL, edges = NULL, nest = NULL, cut_type = 2L, sparse = FALSE,
                          a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE, M = 10L,
                          alpha = 0.95, beta = 2, mu0 = 0, tau = 0.5 / sqrt(10), sigma_init = 1, nu = 3,
                          lambda = 0.1, nd = 10L, burn = 5L, thin = 1L, save_samples = TRUE,
                          save_trees = FALSE, verbose = FALSE, print_every = 100L) {
  .Call(Quorvane:::`_Quorvane_single_fit`, as.numeric(Y), incl_mat, t(X), t(X_cat), t(X_test), t(X_cat_test),
        cutpoints, cat_levels, edges, nest, cut_type, sparse, a_u, b_u, nest_v, nest_v_option, nest_c, M,
        alpha, beta, mu0, tau, sigma_init, nu, lambda, nd, burn, thin, save_samples, save_trees, verbose,
        print_every)
}

qv_single_probit_fit <- function(Y, X = no_cont(), X_test = no_cont(), X_cat = no_cat(), X_cat_test = no_cat(),
                                 incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), 1), cutpoints = NULL,
                                 cat_levels = NULL, edges = NULL, nest = NULL, cut_type = 2L, sparse = FALSE,
                                 a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE,
                                 M = 10L, alpha = 0.95, beta = 2, mu0 = 0, tau = 3 / (2 * sqrt(10)),
                                 nd = 10L, burn = 5L, thin = 1L, save_samples = TRUE, save_trees = FALSE,
                                 verbose = FALSE, print_every = 100L) {
  .Call(Quorvane:::`_Quorvane_single_probit_fit`, Y, incl_mat, t(X), t(X_cat), t(X_test), t(X_cat_test),
        cutpoints, cat_levels, edges, nest, cut_type, sparse, a_u, b_u, nest_v, nest_v_option, nest_c, M,
        alpha, beta, mu0, tau, nd, burn, thin, save_samples, save_trees, verbose, print_every)
}

# Friedman's function on predictors scaled to [-1, 1].
friedman <- function(X) {
  U <- (X + 1) / 2
  10 * sin(pi * U[, 1] * U[, 2]) + 20 * (U[, 3] - 0.5)^2 + 10 * U[, 4] + 5 * U[, 5]
}
