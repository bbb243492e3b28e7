# Calls of the varying-coefficient Gaussian and probit samplers with every
# argument defaulted. X and X_test hold one row per observation (continuous
# predictors), Z and Z_test one row per observation and one column per
# ensemble; they are transposed here as the routines expect.
qv_multi_fit <- function(Y, Z, X = no_cont(), Z_test = no_cont(), X_test = no_cont(), X_cat = no_cat(),
                         X_cat_test = no_cat(), incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), ncol(Z)),
                         cutpoints = NULL, cat_levels = NULL, edges = NULL, nest = NULL, cut_type = 2L,
                         sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE,
                         M = rep(10L, ncol(Z)), alpha = rep(0.95, ncol(Z)), beta = rep(2, ncol(Z)),
                         mu0 = rep(0, ncol(Z)), tau = rep(0.5 / sqrt(10), ncol(Z)), sigma_init = 1, nu = 3,
                         lambda = 0.1, nd = 10L, burn = 5L, thin = 1L, save_samples = TRUE, save_trees = FALSE,
                         verbose = FALSE, print_every = 100L) {
  .Call(Quorvane:::`_Quorvane_multi_fit`, as.numeric(Y), incl_mat, t(Z), t(X), t(X_cat), t(Z_test), t(X_test),
        t(X_cat_test), cutpoints, cat_levels, edges, nest, cut_type, sparse, a_u, b_u, nest_v, nest_v_option,
        nest_c, M, alpha, beta, mu0, tau, sigma_init, nu, lambda, nd, burn, thin, save_samples, save_trees,
        verbose, print_every)
}

qv_multi_probit_fit <- function(Y, Z, X = no_cont(), Z_test = no_cont(), X_test = no_cont(), X_cat = no_cat(),
                                X_cat_test = no_cat(), incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), ncol(Z)),
                                cutpoints = NULL, cat_levels = NULL, edges = NULL, nest = NULL, cut_type = 2L,
                                sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L,
                                nest_c = FALSE, M = rep(10L, ncol(Z)), alpha = rep(0.95, ncol(Z)),
                                beta = rep(2, ncol(Z)), mu0 = rep(0, ncol(Z)),
                                tau = rep(3 / (2 * sqrt(10)), ncol(Z)), nd = 10L, burn = 5L, thin = 1L,
                                save_samples = TRUE, save_trees = FALSE, verbose = FALSE, print_every = 100L) {
  .Call(Quorvane:::`_Quorvane_multi_probit_fit`, Y, incl_mat, t(Z), t(X), t(X_cat), t(Z_test), t(X_test),
        t(X_cat_test), cutpoints, cat_levels, edges, nest, cut_type, sparse, a_u, b_u, nest_v, nest_v_option,
        nest_c, M, alpha, beta, mu0, tau, nd, burn, thin, save_samples, save_trees, verbose, print_every)
}

# The varying coefficients of the recovery tests: b0(x) = 2 sin(pi x1),
# b1(x) = 1 + 2 (x2 > 0.5), predictors uniform on (0, 1).
vc_b0 <- function(X) 2 * sin(pi * X[, 1])
vc_b1 <- function(X) 1 + 2 * (X[, 2] > 0.5)

# Calls of the varying-coefficient logit and Poisson samplers with every
# argument defaulted (routine: the registered routine).
qv_multi_gen_fit <- function(routine, Y, Z, X = no_cont(), Z_test = no_cont(), X_test = no_cont(), X_cat = no_cat(),
                             X_cat_test = no_cat(), incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), ncol(Z)),
                             cutpoints = NULL, cat_levels = NULL, edges = NULL, nest = NULL, cut_type = 2L,
                             sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE,
                             M = rep(10L, ncol(Z)), alpha = rep(0.95, ncol(Z)), beta = rep(2, ncol(Z)),
                             mu0 = rep(0, ncol(Z)), tau = rep(1 / sqrt(10), ncol(Z)), nd = 10L, burn = 5L, thin = 1L,
                             max_iter = 100L, save_samples = TRUE, save_trees = FALSE, verbose = FALSE,
                             print_every = 100L) {
  .Call(routine, Y, incl_mat, t(Z), t(X), t(X_cat), t(Z_test), t(X_test), t(X_cat_test), cutpoints, cat_levels,
        edges, nest, cut_type, sparse, a_u, b_u, nest_v, nest_v_option, nest_c, M, alpha, beta, mu0, tau, nd, burn,
        thin, max_iter, save_samples, save_trees, verbose, print_every)
}
qv_multi_logit_fit <- function(Y, Z, ...) qv_multi_gen_fit(Quorvane:::`_Quorvane_multi_logit_fit`, Y, Z, ...)
qv_multi_poisson_fit <- function(Y, Z, ...) qv_multi_gen_fit(Quorvane:::`_Quorvane_multi_poisson_fit`, Y, Z, ...)

# Calls of the heteroskedastic varying-coefficient sampler with every argument
# defaulted; element ncol(Z) + 1 of M, alpha, beta, mu0 and tau is the
# log-variance ensemble's.
qv_multi_fit_heteroskedastic <- function(Y, Z, X = no_cont(), Z_test = no_cont(), X_test = no_cont(),
                                         X_cat = no_cat(), X_cat_test = no_cat(),
                                         incl_mat = matrix(1L, max(1, ncol(X) + ncol(X_cat)), ncol(Z)),
                                         incl_sigma = matrix(1L, max(1, ncol(X) + ncol(X_cat)), 1),
                                         cutpoints = NULL, cat_levels = NULL, edges = NULL, nest = NULL,
                                         cut_type = 2L, sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE,
                                         nest_v_option = 3L, nest_c = FALSE, M = c(rep(10L, ncol(Z)), 5L),
                                         alpha = rep(0.95, ncol(Z) + 1), beta = rep(2, ncol(Z) + 1),
                                         mu0 = rep(0, ncol(Z) + 1),
                                         tau = c(rep(0.5 / sqrt(10), ncol(Z)), 1 / sqrt(max(M[ncol(Z) + 1], 1))),
                                         nd = 10L, burn = 5L, thin = 1L, max_iter = 100L, save_samples = TRUE,
                                         save_trees = FALSE, verbose = FALSE, print_every = 100L) {
  .Call(Quorvane:::`_Quorvane_multi_fit_heteroskedastic`, as.numeric(Y), incl_mat, incl_sigma, t(Z), t(X),
        t(X_cat), t(Z_test), t(X_test), t(X_cat_test), cutpoints, cat_levels, edges, nest, cut_type, sparse, a_u,
        b_u, nest_v, nest_v_option, nest_c, M, alpha, beta, mu0, tau, nd, burn, thin, max_iter, save_samples,
        save_trees, verbose, print_every)
}

# Console output and error message of a call that is expected to fail.
failure <- function(expr) {
  msg <- NULL
  out <- capture.output(tryCatch(expr, error = function(e) msg <<- conditionMessage(e)))
  list(out = out, msg = msg)
}
