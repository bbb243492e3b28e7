# One valid argument list per routine, shared by the tests of hostile and
# wrongly typed arguments: call_with(base, routine, change) calls a routine
# with its baseline arguments, some of them replaced.

bad_inputs_data <- function() {
  n <- 12
  hi <- rep(0:3, length.out = n)
  list(
    tXc = matrix(seq(-0.9, 0.9, length.out = 2 * n), 2, n),
    tXk = rbind(as.integer(hi), as.integer(hi %/% 2L)),
    tXc_test = matrix(seq(-0.5, 0.5, length.out = 10), 2, 5),
    tXk_test = rbind(0:4 %% 4L, (0:4 %% 4L) %/% 2L),
    levels = list(0:3, 0:1),
    nest = list(list(c(2L, 3L), c(0L, 0L, 1L, 1L))),
    y = seq(-1, 1, length.out = n),
    y01 = rep(c(0L, 1L), length.out = n),
    tZ = matrix(seq(0.5, 1.5, length.out = n), 1, n),
    tZ_test = matrix(seq(-1, 1, length.out = 5), 1, 5)
  )
}

bad_inputs_baselines <- function(d) {
  fit_args <- function(y, prior, extra) {
    c(list(Y_train = y, incl_mat = matrix(1L, 4, 1), tX_cont_train = d$tXc, tX_cat_train = d$tXk,
           tX_cont_test = d$tXc_test, tX_cat_test = d$tXk_test, cutpoints_list = NULL, cat_levels_list = d$levels,
           edge_mat_list = NULL, nest_list = d$nest, cut_type = 2L, sparse = TRUE, a_u = 0.5, b_u = 1, nest_v = TRUE,
           nest_v_option = 3L, nest_c = TRUE, M = 2L, alpha = 0.95, beta = 2, mu0 = 0, tau = 0.5),
      prior, list(nd = 2L, burn = 1L, thin = 1L), extra,
      list(save_samples = TRUE, save_trees = TRUE, verbose = FALSE, print_every = 1L))
  }
  texts <- c("1 r 0 0.25 1\n2 m -1 \n3 r 1 0 4 c0 30 \n6 m 0.5 \n7 m 2 \n", "1 m 0.25 \n")
  list(
    detect_nesting = list(X_cat = t(d$tXk) + 0, K = c(4L, 2L), index_offset = 2L),
    single_predict = list(tree_draws = list(texts), tX_cont = d$tXc, tX_cat = d$tXk, M = 2L, family = "gaussian",
                          link = "identity", verbose = FALSE, print_every = 1L),
    drawTree = list(tX_cont = d$tXc, tX_cat = d$tXk, incl_mat = matrix(1L, 4, 1), cutpoints_list = NULL,
                    cat_levels_list = d$levels, edge_mat_list = NULL, nest_list = d$nest, cut_type = 2L, nest_v = TRUE,
                    nest_v_option = 3L, nest_c = TRUE, alpha = 0.95, beta = 2, nd = 3L, verbose = FALSE,
                    print_every = 1L),
    single_fit = fit_args(d$y, list(sigma_init = 1, nu = 3, lambda = 0.1), list()),
    single_logit_fit = fit_args(d$y01, list(), list(max_iter = 20L)),
    single_poisson_fit = fit_args(d$y01, list(), list(max_iter = 20L)),
    single_probit_fit = fit_args(d$y01, list(), list()),
    multi_fit = multi_args(fit_args(d$y, list(sigma_init = 1, nu = 3, lambda = 0.1), list()), d),
    multi_probit_fit = multi_args(fit_args(d$y01, list(), list()), d),
    multi_logit_fit = multi_args(fit_args(d$y01, list(), list(max_iter = 20L)), d),
    multi_poisson_fit = multi_args(fit_args(d$y01, list(), list(max_iter = 20L)), d),
    multi_fit_heteroskedastic = heteroskedastic_args(multi_args(fit_args(d$y, list(), list(max_iter = 20L)), d)),
    single_fit_heteroskedastic = heteroskedastic_args(fit_args(d$y, list(), list(max_iter = 20L)))
  )
}

# The heteroskedastic fit takes a second selection matrix after incl_mat and
# two-element tree counts and priors (mean ensemble, log-variance ensemble).
heteroskedastic_args <- function(args) {
  k <- which(names(args) == "incl_mat")
  args <- c(args[1:k], list(incl_sigma = matrix(1L, 4, 1)), args[-(1:k)])
  for (nm in c("M", "alpha", "beta", "mu0", "tau")) args[[nm]] <- rep(args[[nm]], 2)
  args
}

# A shared case as the heteroskedastic fit takes it: a hostile scalar prior
# value goes into the log-variance ensemble's slot.
heteroskedastic_change <- function(change, base) {
  for (nm in intersect(names(change), c("M", "alpha", "beta", "mu0", "tau")))
    if (length(change[[nm]]) == 1) change[[nm]] <- c(base[[nm]][1], change[[nm]])
  change
}

# A single-ensemble argument list turned into the varying-coefficient one
# with one ensemble: the modifier matrices go before the predictor matrices.
multi_args <- function(a, d) {
  c(a[c("Y_train", "incl_mat")], list(tZ_train = d$tZ), a[c("tX_cont_train", "tX_cat_train")],
    list(tZ_test = d$tZ_test), a[-(1:4)])
}

call_with <- function(base, routine, change) {
  args <- base[[routine]]
  for (nm in names(change)) {
    stopifnot(nm %in% names(args))
    if (is.null(change[[nm]])) args[nm] <- list(NULL) else args[[nm]] <- change[[nm]]
  }
  fn <- get(paste0("_Quorvane_", routine), envir = asNamespace("Quorvane"))
  do.call(.Call, c(list(fn), unname(args)))
}


# Runs expr (a call) and gives its error message ("no error" when it
# returns), the console lines it printed, the warnings it gave and whether
# R's random numbers were left untouched (a refusal comes before any draw).
refusal <- function(expr) {
  set.seed(17)
  before <- .Random.seed
  warnings <- character(0)
  out <- capture.output(msg <- withCallingHandlers(tryCatch({
    force(expr)
    "no error"
  }, error = conditionMessage), warning = function(w) {
    warnings <<- c(warnings, conditionMessage(w))
    invokeRestart("muffleWarning")
  }))
  list(msg = msg, out = out, warnings = warnings, untouched = identical(.Random.seed, before))
}
