# Fixed-seed results of every routine, for checking that a change of the
# code leaves every draw where it was.
#
#   Rscript --vanilla tools/identity.R snapshot <library> <file.rds>
#       runs every case below with the package installed in <library> and
#       saves the results (values, or error messages) to <file.rds>;
#   Rscript --vanilla tools/identity.R compare <before.rds> <after.rds>
#       reports every case whose result is not identical() in the two files
#       and exits with status 1 if there is one.
#
# Typical use: snapshot the build of the last commit into one library and file,
# the working tree's build into another, and compare. The cases cover the ten
# samplers (each with and without cutpoint lists, sparse splitting, a level
# graph under each of the four cut types, and nesting), prediction from the
# fits' stored trees, rescaling, prior tree summaries and nesting detection.
# Leaf prior means of the Laplace-approximated ensembles are 0 throughout.

identity_data <- function() {
  set.seed(20261216)
  n <- 120
  n_test <- 30
  k0 <- 8L
  draw <- function(m) {
    x <- matrix(runif(3 * m), m, 3)
    c0 <- sample.int(k0, m, replace = TRUE) - 1L
    list(x = x, cat = cbind(c0, c0 %/% 2L), z = rnorm(m))
  }
  tr <- draw(n)
  te <- draw(n_test)
  f <- sin(pi * tr$x[, 1]) + (tr$cat[, 1] %in% c(1L, 2L, 5L)) - 0.5 * tr$x[, 2]
  # cycle over the eight levels of categorical predictor 0, two chords, uneven weights
  ring <- cbind(0:7, c(1:7, 0), c(1, 2, 1, 0.5, 1, 3, 1, 1))
  edges0 <- rbind(ring, c(0, 4, 0.7), c(2, 6, 1.5))
  list(
    n = n, n_test = n_test,
    tXc = t(tr$x), tXk = t(tr$cat), tXc_test = t(te$x), tXk_test = t(te$cat),
    tZ = rbind(1, tr$z), tZ_test = rbind(1, te$z),
    y = f + rnorm(n, sd = 0.5),
    y_het = f + rnorm(n, sd = exp(tr$x[, 3] - 0.5)),
    y01 = as.integer(runif(n) < plogis(f)),
    ycount = rpois(n, exp(0.5 * f)),
    y_multi = sin(pi * tr$x[, 1]) + tr$z * (1 + tr$x[, 2]) + rnorm(n, sd = 0.3),
    cuts = lapply(1:3, function(j) seq(0.05, 0.95, by = 0.05)),
    levels = list(0:7, 0:3),
    edges = list(edges0, NULL),
    nest = list(list(c(3L, 4L), rep(0:3, each = 2)))
  )
}

# Structure arguments of the samplers, in their order, for one variant.
structure_variant <- function(d, v) {
  s <- list(cutpoints_list = d$cuts, cat_levels_list = d$levels, edge_mat_list = NULL, nest_list = NULL,
            cut_type = 2L, sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE)
  switch(v,
    plain = s,
    nocuts = { s["cutpoints_list"] <- list(NULL); s },
    sparse = { s$sparse <- TRUE; s },
    graph1 = , graph2 = , graph3 = , graph4 = {
      s$edge_mat_list <- d$edges
      s$cut_type <- as.integer(substr(v, 6, 6))
      s
    },
    nest = { s$nest_list <- d$nest; s$nest_v <- TRUE; s$nest_c <- TRUE; s$nest_v_option <- 0L; s },
    stop("unknown variant ", v))
}

sampler_args <- function(d, routine, s) {
  design <- list(incl_mat = matrix(1L, 5, 1), tX_cont_train = d$tXc, tX_cat_train = d$tXk,
                 tX_cont_test = d$tXc_test, tX_cat_test = d$tXk_test)
  multi_design <- list(incl_mat = cbind(matrix(1L, 5, 1), c(1L, 1L, 0L, 1L, 1L)), tZ_train = d$tZ,
                       tX_cont_train = d$tXc, tX_cat_train = d$tXk, tZ_test = d$tZ_test,
                       tX_cont_test = d$tXc_test, tX_cat_test = d$tXk_test)
  chain <- list(nd = 12L, burn = 10L, thin = 2L)
  store <- list(save_samples = TRUE, save_trees = TRUE, verbose = FALSE, print_every = 100L)
  gen_prior <- list(M = 6L, alpha = 0.95, beta = 2, mu0 = 0, tau = 0.6)
  multi_prior <- list(M = c(6L, 4L), alpha = c(0.95, 0.9), beta = c(2, 1.5), mu0 = c(0.05, 0.1), tau = c(0.3, 0.25))
  multi_gen_prior <- list(M = c(6L, 4L), alpha = c(0.95, 0.9), beta = c(2, 1.5), mu0 = c(0, 0), tau = c(0.5, 0.3))
  switch(routine,
    single_fit = c(list(Y_train = d$y), design, s,
                   list(M = 8L, alpha = 0.95, beta = 2, mu0 = 0.02, tau = 0.3, sigma_init = 1, nu = 3, lambda = 0.1),
                   chain, store),
    single_probit_fit = c(list(Y_train = d$y01), design, s, gen_prior, chain, store),
    single_logit_fit = c(list(Y_train = d$y01), design, s, gen_prior, chain, list(max_iter = 50L), store),
    single_poisson_fit = c(list(Y_train = d$ycount), design, s, gen_prior, chain, list(max_iter = 50L), store),
    single_fit_heteroskedastic = c(list(Y_train = d$y_het, incl_mat = design$incl_mat, incl_sigma = design$incl_mat),
                                   design[-1], s,
                                   list(M = c(6L, 3L), alpha = c(0.95, 0.9), beta = c(2, 1.5), mu0 = c(0.01, 0),
                                        tau = c(0.3, 0.4)),
                                   chain, list(max_iter = 50L), store),
    multi_fit = c(list(Y_train = d$y_multi), multi_design, s, multi_prior,
                  list(sigma_init = 1, nu = 3, lambda = 0.1), chain, store),
    multi_probit_fit = c(list(Y_train = d$y01), multi_design, s, multi_prior, chain, store),
    multi_logit_fit = c(list(Y_train = d$y01), multi_design, s, multi_gen_prior, chain, list(max_iter = 50L), store),
    multi_poisson_fit = c(list(Y_train = d$ycount), multi_design, s, multi_gen_prior, chain, list(max_iter = 50L),
                          store),
    multi_fit_heteroskedastic = c(list(Y_train = d$y_het, incl_mat = multi_design$incl_mat,
                                       incl_sigma = matrix(c(1L, 1L, 1L, 1L, 0L), 5, 1)),
                                  multi_design[-1], s,
                                  list(M = c(6L, 4L, 3L), alpha = c(0.95, 0.9, 0.95), beta = c(2, 1.5, 2),
                                       mu0 = c(0, 0.1, 0), tau = c(0.3, 0.25, 0.4)),
                                  chain, list(max_iter = 50L), store),
    stop("unknown routine ", routine))
}

samplers <- c("single_fit", "single_probit_fit", "single_logit_fit", "single_poisson_fit",
              "single_fit_heteroskedastic", "multi_fit", "multi_probit_fit", "multi_logit_fit",
              "multi_poisson_fit", "multi_fit_heteroskedastic")
variants <- c("plain", "nocuts", "sparse", "graph1", "graph2", "graph3", "graph4", "nest")

call_routine <- function(routine, args, seed) {
  fn <- get(paste0("_Quorvane_", routine), envir = asNamespace("Quorvane"))
  set.seed(seed)
  tryCatch({
    invisible(capture.output(v <- do.call(.Call, c(list(fn), unname(args)))))
    v
  }, error = function(e) structure(conditionMessage(e), class = "identity_error"))
}

snapshot <- function(lib, file) {
  suppressPackageStartupMessages(library(Quorvane, lib.loc = lib))
  d <- identity_data()
  out <- list()
  seed <- 100
  for (routine in samplers) for (v in variants) {
    seed <- seed + 1
    out[[paste(routine, v)]] <- call_routine(routine, sampler_args(d, routine, structure_variant(d, v)), seed)
  }
  predict_single <- list(single_fit = c("gaussian", "identity"), single_probit_fit = c("binomial", "probit"),
                         single_logit_fit = c("binomial", "logit"), single_poisson_fit = c("poisson", "log"))
  for (routine in names(predict_single)) for (v in c("plain", "graph3", "nest")) {
    fit <- out[[paste(routine, v)]]
    if (inherits(fit, "identity_error")) next
    fam <- predict_single[[routine]]
    M <- sampler_args(d, routine, structure_variant(d, v))$M
    out[[paste("single_predict", routine, v)]] <-
      call_routine("single_predict", list(fit$trees, d$tXc_test, d$tXk_test, M, fam[1], fam[2], FALSE, 100L), 1)
  }
  predict_multi <- list(multi_fit = c("gaussian", "identity", "FALSE"), multi_logit_fit = c("binomial", "logit", "FALSE"),
                        multi_poisson_fit = c("poisson", "log", "FALSE"),
                        multi_fit_heteroskedastic = c("gaussian", "identity", "TRUE"))
  for (routine in names(predict_multi)) for (v in c("plain", "graph3", "nest")) {
    fit <- out[[paste(routine, v)]]
    if (inherits(fit, "identity_error")) next
    fam <- predict_multi[[routine]]
    M <- if (fam[3] == "TRUE") c(6L, 4L, 3L) else c(6L, 4L)
    out[[paste("multi_predict", routine, v)]] <-
      call_routine("multi_predict", list(fit$trees, d$tZ_test, d$tXc_test, d$tXk_test, M, fam[1], fam[2],
                                         as.logical(fam[3]), FALSE, 100L), 1)
  }
  mf <- out[["multi_fit plain"]]
  if (!inherits(mf, "identity_error")) {
    key_mean <- grep("beta", names(mf), value = TRUE)
    for (k in key_mean) {
      b <- mf[[k]]
      rescale <- if (length(dim(b)) == 3) "rescale_beta" else "rescale_beta_mean"
      out[[paste(rescale, k)]] <- call_routine(rescale, list(b, 0.5, 2, c(0, 0.3), c(1, 1.7), c(0L, 1L)), 1)
    }
  }
  for (v in variants) {
    s <- structure_variant(d, v)
    out[[paste("drawTree", v)]] <- call_routine("drawTree",
      list(d$tXc, d$tXk, matrix(1L, 5, 1), s$cutpoints_list, s$cat_levels_list, s$edge_mat_list, s$nest_list,
           s$cut_type, s$nest_v, s$nest_v_option, s$nest_c, 0.95, 1, 20L, FALSE, 100L), 9)
  }
  out[["detect_nesting"]] <- call_routine("detect_nesting", list(t(d$tXk) + 0, c(8L, 4L), 3L), 1)
  saveRDS(out, file)
  n_err <- sum(vapply(out, inherits, TRUE, "identity_error"))
  cat(sprintf("%d cases saved to %s (%d ended in an error)\n", length(out), file, n_err))
}

compare <- function(a_file, b_file) {
  a <- readRDS(a_file)
  b <- readRDS(b_file)
  keys <- union(names(a), names(b))
  differ <- keys[!vapply(keys, function(k) identical(a[[k]], b[[k]]), TRUE)]
  cat(sprintf("%d cases, %d identical, %d differ\n", length(keys), length(keys) - length(differ), length(differ)))
  for (k in differ) {
    what <- if (is.null(a[[k]]) || is.null(b[[k]])) "missing on one side" else
      if (is.list(a[[k]]) && is.list(b[[k]])) {
        el <- union(names(a[[k]]), names(b[[k]]))
        paste("elements", paste(el[!vapply(el, function(e) identical(a[[k]][[e]], b[[k]][[e]]), TRUE)], collapse = ", "))
      } else paste(format(a[[k]])[1], "->", format(b[[k]])[1])
    cat(sprintf("  %s: %s\n", k, what))
  }
  length(differ) == 0
}

args <- commandArgs(trailingOnly = TRUE)
if (length(args) == 3 && args[1] == "snapshot") {
  snapshot(normalizePath(args[2]), args[3])
} else if (length(args) == 3 && args[1] == "compare") {
  quit(status = if (compare(args[2], args[3])) 0 else 1)
} else {
  cat("usage: Rscript --vanilla tools/identity.R snapshot <library> <file.rds>\n",
      "       Rscript --vanilla tools/identity.R compare <before.rds> <after.rds>\n", sep = "")
  quit(status = 2)
}
