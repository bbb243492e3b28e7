# Calls every registered routine many times with a valid baseline argument
# list in which one or two arguments are replaced by hostile values, and
# reports every call that does not end in a value or a clean R error: a crash
# or sanitizer report (the child R process dies), a hang (the child is killed
# after a time limit) or an exception of unknown type.
#
# Usage (from the package root, after bash tools/sanitize.sh has built the
# sanitized library in build/sanitize/lib):
#   Rscript --vanilla tools/fuzz_inputs.R [library] [output directory]
# The library defaults to build/sanitize/lib; output goes to out/fuzz.
# QV_FUZZ_ROUTINES=multi_fit,multi_probit_fit (names without the _Quorvane_
# prefix, comma-separated) restricts the run to those routines; QV_FUZZ_LIMIT
# sets the seconds after which a case counts as a hang (120).
# Every call runs in a child R process (the sanitizer runtime preloaded), so a
# crash is observed rather than suffered. Cases are fixed: the same seed and
# the same list every run; the samplers get tiny nd and burn.
#
# Internal: Rscript tools/fuzz_inputs.R --child <library> <first case> <log>

# ---------------------------------------------------------------------------
# Baselines

make_data <- function() {
  set.seed(11)
  n <- 12
  hi <- rep(0:3, length.out = n)  # categorical 0, levels 0..3
  lo <- hi %/% 2L                 # categorical 1, levels 0..1, nested in categorical 0
  list(
    n = n,
    tXc = matrix(runif(2 * n, -1, 1), 2, n),
    tXk = rbind(as.integer(hi), as.integer(lo)),
    tXc_test = matrix(runif(2 * 5, -1, 1), 2, 5),
    tXk_test = rbind(0:4 %% 4L, (0:4 %% 4L) %/% 2L),
    incl = matrix(1L, 4, 1),
    cuts = list(seq(-0.9, 0.9, by = 0.2), c(-0.5, 0, 0.5)),
    levels = list(0:3, 0:1),
    edges = list(cbind(c(0, 1, 2), c(1, 2, 3)), NULL),
    nest = list(list(c(2L, 3L), c(0L, 0L, 1L, 1L))),
    y = rnorm(n),
    y01 = rep(c(0L, 1L), length.out = n),
    ycount = rpois(n, 2),
    tZ = rbind(1, rnorm(n)),
    tZ_test = rbind(1, rnorm(5))
  )
}

# Argument lists in the routines' order, with the names of the wrapped functions.
baselines <- function(d) {
  structure_block <- list(cutpoints_list = d$cuts, cat_levels_list = d$levels, edge_mat_list = d$edges,
                          nest_list = d$nest, cut_type = 2L, sparse = TRUE, a_u = 0.5, b_u = 1, nest_v = TRUE,
                          nest_v_option = 3L, nest_c = TRUE)
  design <- list(incl_mat = d$incl, tX_cont_train = d$tXc, tX_cat_train = d$tXk, tX_cont_test = d$tXc_test,
                 tX_cat_test = d$tXk_test)
  chain <- list(nd = 2L, burn = 2L, thin = 2L)
  store <- list(save_samples = TRUE, save_trees = TRUE, verbose = FALSE, print_every = 1L)
  gen_prior <- list(M = 3L, alpha = 0.95, beta = 2, mu0 = 0, tau = 0.5)
  # two ensembles: an intercept and a modifier, the second without predictor 2
  multi_design <- list(incl_mat = cbind(d$incl, c(1L, 0L, 1L, 1L)), tZ_train = d$tZ, tX_cont_train = d$tXc,
                       tX_cat_train = d$tXk, tZ_test = d$tZ_test, tX_cont_test = d$tXc_test, tX_cat_test = d$tXk_test)
  multi_prior <- list(M = c(3L, 2L), alpha = c(0.95, 0.9), beta = c(2, 1.5), mu0 = c(0, 0.1), tau = c(0.5, 0.3))
  tree_texts <- c("1 r 0 0.25 1\n2 m -1 \n3 r 1 0 4 c0 30 \n6 m 0.5 \n7 m 2 \n", "1 m 0.25 \n")
  list(
    detect_nesting = list(X_cat = t(d$tXk) + 0, K = c(4L, 2L), index_offset = 2L),
    single_predict = list(tree_draws = list(tree_texts, rev(tree_texts)), tX_cont = d$tXc, tX_cat = d$tXk, M = 2L,
                          family = "gaussian", link = "identity", verbose = FALSE, print_every = 1L),
    multi_predict = list(tree_draws = list(list(tree_texts, "1 m 0.5 \n", "1 m -0.25 \n"),
                                           list(rev(tree_texts), "1 r 0 0 0\n2 m 1 \n3 m 2 \n", "1 m 0 \n")),
                         tZ = rbind(rep(1, d$n), seq(-1, 1, length.out = d$n)), tX_cont = d$tXc, tX_cat = d$tXk,
                         M = c(2L, 1L, 1L), family = "gaussian", link = "identity", heteroskedastic = TRUE,
                         verbose = FALSE, print_every = 1L),
    rescale_beta_mean = list(beta_input = matrix(seq(-2, 2, length.out = 20), 5, 4), y_mean = 1, y_sd = 2,
                             z_mean = c(0, 0.5, 1, -1), z_sd = c(1, 2, 0.5, 3), z_col_id = c(0L, 1L, 1L, 2L)),
    rescale_beta = list(beta_input = array(seq(-2, 2, length.out = 60), c(3, 5, 4)), y_mean = 1, y_sd = 2,
                        z_mean = c(0, 0.5, 1, -1), z_sd = c(1, 2, 0.5, 3), z_col_id = c(0L, 1L, 1L, 2L)),
    drawTree = list(tX_cont = d$tXc, tX_cat = d$tXk, incl_mat = d$incl, cutpoints_list = d$cuts,
                    cat_levels_list = d$levels, edge_mat_list = d$edges, nest_list = d$nest, cut_type = 2L,
                    nest_v = TRUE, nest_v_option = 3L, nest_c = TRUE, alpha = 0.95, beta = 2, nd = 3L,
                    verbose = FALSE, print_every = 1L),
    single_fit = c(list(Y_train = d$y), design, structure_block,
                   list(M = 3L, alpha = 0.95, beta = 2, mu0 = 0, tau = 0.5, sigma_init = 1, nu = 3, lambda = 0.1),
                   chain, store),
    single_logit_fit = c(list(Y_train = d$y01), design, structure_block, gen_prior, chain, list(max_iter = 20L), store),
    single_poisson_fit = c(list(Y_train = d$ycount), design, structure_block, gen_prior, chain, list(max_iter = 20L),
                           store),
    single_probit_fit = c(list(Y_train = d$y01), design, structure_block, gen_prior, chain, store),
    multi_fit = c(list(Y_train = d$y), multi_design, structure_block, multi_prior,
                  list(sigma_init = 1, nu = 3, lambda = 0.1), chain, store),
    multi_probit_fit = c(list(Y_train = d$y01), multi_design, structure_block, multi_prior, chain, store),
    multi_logit_fit = c(list(Y_train = d$y01), multi_design, structure_block, multi_prior, chain,
                        list(max_iter = 20L), store),
    multi_poisson_fit = c(list(Y_train = d$ycount), multi_design, structure_block, multi_prior, chain,
                          list(max_iter = 20L), store),
    multi_fit_heteroskedastic = c(list(Y_train = d$y, incl_mat = multi_design$incl_mat, incl_sigma = d$incl),
                                  multi_design[-1], structure_block,
                                  list(M = c(3L, 2L, 2L), alpha = c(0.95, 0.9, 0.95), beta = c(2, 1.5, 2),
                                       mu0 = c(0, 0.1, 0), tau = c(0.5, 0.3, 0.4)),
                                  chain, list(max_iter = 20L), store),
    single_fit_heteroskedastic = c(list(Y_train = d$y, incl_mat = d$incl, incl_sigma = d$incl), design[-1],
                                   structure_block, list(M = c(3L, 2L), alpha = c(0.95, 0.9), beta = c(2, 1.5),
                                                         mu0 = c(0, 0.1), tau = c(0.5, 0.4)),
                                   chain, list(max_iter = 20L), store)
  )
}

# ---------------------------------------------------------------------------
# Hostile values

generic_values <- function() {
  list(
    "NULL" = NULL, "logical(0)" = logical(0), "integer(0)" = integer(0), "numeric(0)" = numeric(0),
    "character(0)" = character(0), "'a'" = "a", "list()" = list(), "NA" = NA, "NA_integer_" = NA_integer_,
    "NaN" = NaN, "Inf" = Inf, "-Inf" = -Inf, "-1L" = -1L, "0L" = 0L, "int max" = .Machine$integer.max,
    "-int max" = -.Machine$integer.max, "1e300" = 1e300, "-1e300" = -1e300, "c(1, 2)" = c(1, 2), "TRUE" = TRUE,
    "list(1)" = list(1), "0x0 matrix" = matrix(numeric(0), 0, 0), "1x1 matrix" = matrix(1, 1, 1),
    "1:5 (no dim)" = 1:5, "2x3 matrix" = matrix(1:6, 2, 3), "3x2 matrix" = matrix(1:6, 3, 2), "1i" = 1i,
    "1e-200" = 1e-200, "function" = function() 1, "environment" = new.env(), "array 2x2x2" = array(1, c(2, 2, 2)),
    "factor" = factor(c("a", "b")), "raw" = as.raw(1:3), "1e10" = 1e10, "-0.5" = -0.5, "2.7" = 2.7,
    # numbers that a conversion to int would cut down or wrap, and complex
    # numbers with and without an imaginary part
    "0.5" = 0.5, "1.5" = 1.5, "2 (double)" = 2, "-1 (double)" = -1, "0.9999999999" = 0.9999999999,
    "1 + 1e-15" = 1 + 1e-15, "2^31" = 2^31, "-2^31" = -2^31, "-2^31 + 1" = -2^31 + 1, "2^31 - 0.5" = 2^31 - 0.5,
    "5e-324" = 5e-324, "2+0i" = 2 + 0i, "0+0i" = 0i, "0.5+0i" = 0.5 + 0i, "2+0.5i" = 2 + 0.5i, "1-1i" = 1 - 1i,
    "NA complex" = NA_complex_, "complex(2)" = c(1 + 0i, 2 + 0i)
  )
}

poke <- function(m, k, v) { m[k] <- v; m }

matrix_values <- function(m) {
  v <- list(
    "no dim" = as.vector(m), "extra row" = rbind(m, m[1, ]), "missing row" = m[-1, , drop = FALSE],
    "extra column" = cbind(m, m[, 1]), "missing column" = m[, -1, drop = FALSE], "transposed" = t(m),
    "one row" = m[1, , drop = FALSE], "one column" = m[, 1, drop = FALSE], "0 columns" = m[, 0, drop = FALSE],
    "0 rows" = m[0, , drop = FALSE], "NA entry" = poke(m, 3, NA), "character" = poke(m, 1, "x"),
    "3-d array" = array(m, c(dim(m), 1))
  )
  if (is.double(m)) {
    v <- c(v, list("NaN entry" = poke(m, 2, NaN), "Inf entry" = poke(m, 2, Inf), "-Inf entry" = poke(m, 1, -Inf),
                   "huge entry" = poke(m, 1, 1e308), "complex, no imaginary part" = m + 0i,
                   "complex entry" = poke(m + 0i, 2, 0.5 + 1i), "complex NA entry" = poke(m + 0i, 3, NA_complex_)))
  } else {
    v <- c(v, list("code -1" = poke(m, 1, -1L), "code 99" = poke(m, 2, 99L), "code int max" = poke(m, 1, .Machine$integer.max),
                   "code -int max" = poke(m, 2, -.Machine$integer.max), "double codes" = m + 0.5,
                   # codes as doubles: whole ones are read, others refused before a conversion cuts them
                   "whole double codes" = m + 0, "one code 1.25" = poke(m + 0, 3, 1.25), "code -0.5" = poke(m + 0, 1, -0.5),
                   "code 0.999" = poke(m + 0, 2, 0.999), "code 2^31" = poke(m + 0, 1, 2^31),
                   "code -2^31" = poke(m + 0, 2, -2^31), "code 1e300" = poke(m + 0, 1, 1e300),
                   "code NaN" = poke(m + 0, 2, NaN), "code Inf" = poke(m + 0, 3, Inf),
                   "complex codes" = m + 0i, "complex code 1+1i" = poke(m + 0i, 2, 1 + 1i),
                   "complex code 0.5+0i" = poke(m + 0i, 1, 0.5 + 0i), "logical codes" = m > 0))
  }
  v
}

list_values <- function(name, d) {
  bad_el <- function(l, j, v) { l[j] <- list(v); l }
  switch(name,
    cutpoints_list = list(
      "short" = d$cuts[1], "long" = c(d$cuts, d$cuts[1]), "NULL element" = list(NULL, c(0, 1)),
      "length-1 element" = bad_el(d$cuts, 1, 0.5), "empty element" = bad_el(d$cuts, 2, numeric(0)),
      "NA cutpoint" = bad_el(d$cuts, 1, c(0, NA)), "NaN cutpoint" = bad_el(d$cuts, 2, c(NaN, 1)),
      "Inf cutpoints" = bad_el(d$cuts, 1, c(-Inf, Inf)), "character element" = bad_el(d$cuts, 1, c("a", "b")),
      "list element" = bad_el(d$cuts, 1, list(1, 2)), "not a list" = c(0.1, 0.2), "all equal" = list(c(1, 1), c(0, 0)),
      "function element" = bad_el(d$cuts, 1, function() 1),
      "complex cutpoints" = bad_el(d$cuts, 1, c(-0.5, 0, 0.5) + 0i),
      "complex cutpoint with imaginary part" = bad_el(d$cuts, 2, c(-0.5, 0 + 1i, 0.5)),
      "huge cutpoints" = bad_el(d$cuts, 1, c(-1e308, 1e308)), "tiny cutpoints" = bad_el(d$cuts, 1, c(-5e-324, 0, 5e-324))),
    cat_levels_list = list(
      "short" = d$levels[1], "long" = c(d$levels, d$levels[1]), "NULL element" = list(NULL, 0:1),
      "empty element" = list(integer(0), 0:1), "missing level" = list(0:2, 0:1), "extra levels" = list(0:9, 0:1),
      "negative levels" = list(c(-3L, 0:3), 0:1), "NA level" = list(c(0:3, NA), 0:1), "huge level" = list(c(0:3, .Machine$integer.max), 0:1),
      "character element" = list(c("a", "b"), 0:1), "list element" = list(list(0, 1), 0:1), "not a list" = 0:3,
      "double levels" = list(c(0, 1.5, 2, 3), c(0, 1)), "shifted levels" = list(1:4, 1:2),
      "function element" = list(function() 1, 0:1), "huge level set" = list(0:100000, 0:1),
      "whole double levels" = list(c(0, 1, 2, 3), c(0, 1)), "level -0.5" = list(c(-0.5, 0:3), 0:1),
      "level 3e9 (double)" = list(c(0:3, 3e9), 0:1), "level -2^31 (double)" = list(c(-2^31, 0:3), 0:1),
      "level NaN (double)" = list(c(0:3, NaN), 0:1), "complex levels" = list(0:3 + 0i, 0:1),
      "complex level 3+1i" = list(c(0, 1, 2, 3 + 1i), 0:1), "logical levels" = list(0:3, c(FALSE, TRUE)),
      # codes that R's conversion to int would turn into NA, a code never given
      "level Inf (double)" = list(c(0:3, Inf), 0:1), "level -Inf (double)" = list(c(-Inf, 0:3), 0:1),
      "level 2^31 (double)" = list(c(0:3, 2^31), 0:1), "level 1e300 (double)" = list(c(0:3, 1e300), 0:1),
      "level NA (double)" = list(c(0, 1, 2, 3, NA), 0:1), "level NA_integer_ on second" = list(0:3, c(0L, NA, 1L)),
      "level NA (logical) on second" = list(0:3, c(FALSE, TRUE, NA)), "level NA complex" = list(c(0:3, NA_complex_), 0:1),
      "level NaN before 0.5" = list(c(0, NaN, 0.5, 1:3), 0:1)),
    edge_mat_list = c(list(
      "short" = d$edges[1], "long" = c(d$edges, list(NULL)), "1 column" = list(matrix(0, 2, 1), NULL),
      "4 columns" = list(matrix(0, 2, 4), NULL), "no dim" = list(c(0, 1, 1, 2), NULL),
      "NA end" = list(cbind(c(0, NA), c(1, 2)), NULL), "NaN end" = list(cbind(c(0, 1), c(NaN, 2)), NULL),
      "huge end" = list(cbind(c(0, 1e12), c(1, 2)), NULL), "negative end" = list(cbind(c(-5, 1), c(1, 2)), NULL),
      "absent levels" = list(cbind(c(7, 8), c(9, 10)), NULL), "self loops" = list(cbind(0:3, 0:3), NULL),
      "NaN weights" = list(cbind(c(0, 1), c(1, 2), c(NaN, 1)), NULL), "negative weights" = list(cbind(c(0, 1), c(1, 2), c(-1, 0)), NULL),
      "Inf weights" = list(cbind(c(0, 1, 2), c(1, 2, 3), c(Inf, 1, 1)), NULL),
      "zero weights" = list(cbind(c(0, 1, 2), c(1, 2, 3), c(0, 0, 0)), NULL),
      "NA weight" = list(cbind(c(0, 1), c(1, 2), c(1, NA)), NULL), "-Inf weight on second" = list(NULL, cbind(0, 1, -Inf)),
      "denormal weight" = list(cbind(c(0, 1), c(1, 2), c(4.9e-324, 1)), NULL),
      "0 rows" = list(matrix(0, 0, 2), NULL), "character matrix" = list(matrix("a", 2, 2), NULL),
      "complete graph" = list(as.matrix(expand.grid(0:3, 0:3)) + 0, matrix(c(0, 1), 1, 2)),
      "edges on second" = list(NULL, cbind(0, 1)), "not a list" = c(1, 2), "data frame" = list(data.frame(a = 0:1, b = 1:2), NULL),
      "fractional end" = list(cbind(c(0, 1.5), c(1, 2)), NULL), "end -0.5" = list(cbind(c(-0.5, 1), c(1, 2)), NULL),
      "end 2^31" = list(cbind(c(0, 2^31), c(1, 2)), NULL), "integer ends" = list(cbind(0:2, 1:3), NULL),
      "complex ends" = list(cbind(c(0, 1, 2), c(1, 2, 3)) + 0i, NULL),
      "complex end 1+1i" = list(cbind(c(0, 1 + 1i, 2), c(1, 2, 3)), NULL),
      "complex weight 1+1i" = list(cbind(c(0, 1, 2), c(1, 2, 3), c(1, 1 + 1i, 1)), NULL)),
      wide_weight_graphs()),
    nest_list = list(
      "empty" = list(), "element not a list" = list(c(2L, 3L)), "element NULL" = list(NULL),
      "element too short" = list(list(c(2L, 3L))), "element empty" = list(list()),
      "pair too short" = list(list(2L, c(0L, 0L, 1L, 1L))), "pair empty" = list(list(integer(0), c(0L, 0L, 1L, 1L))),
      "pair NA" = list(list(c(NA, 3L), c(0L, 0L, 1L, 1L))), "pair continuous" = list(list(c(0L, 3L), c(0L, 0L, 1L, 1L))),
      "pair beyond p" = list(list(c(2L, 9L), c(0L, 0L, 1L, 1L))), "pair negative" = list(list(c(-1L, 3L), c(0L, 0L, 1L, 1L))),
      "pair int max" = list(list(c(.Machine$integer.max, 3L), c(0L, 0L, 1L, 1L))),
      "self nesting" = list(list(c(2L, 2L), 0:3)), "reversed" = list(list(c(3L, 2L), c(0L, 2L))),
      "cycle" = list(d$nest[[1]], list(c(3L, 2L), c(0L, 2L))), "repeated" = list(d$nest[[1]], d$nest[[1]]),
      "mapping short" = list(list(c(2L, 3L), c(0L, 0L, 1L))), "mapping long" = list(list(c(2L, 3L), c(0L, 0L, 1L, 1L, 1L))),
      "mapping too high" = list(list(c(2L, 3L), c(0L, 0L, 1L, 2L))), "mapping negative" = list(list(c(2L, 3L), c(-1L, 0L, 1L, 1L))),
      "mapping NA" = list(list(c(2L, 3L), c(NA, 0L, 1L, 1L))), "mapping int min" = list(list(c(2L, 3L), c(-.Machine$integer.max, 0L, 1L, 1L))),
      "mapping character" = list(list(c(2L, 3L), c("a", "b", "c", "d"))), "pair character" = list(list(c("a", "b"), 0:3)),
      "pair double" = list(list(c(2.9, 3.2), c(0, 0, 1, 1))), "mapping list" = list(list(c(2L, 3L), list(0, 0, 1, 1))),
      "not a list" = c(2L, 3L), "mapping all one" = list(list(c(2L, 3L), c(1L, 1L, 1L, 1L))),
      "NULL mapping" = list(list(c(2L, 3L), NULL)), "function element" = list(function() 1),
      "pair whole doubles" = list(list(c(2, 3), c(0, 0, 1, 1))), "mapping 0.5" = list(list(c(2L, 3L), c(0, 0.5, 1, 1))),
      "mapping -0.5" = list(list(c(2L, 3L), c(-0.5, 0, 1, 1))), "mapping 3e9" = list(list(c(2L, 3L), c(0, 0, 1, 3e9))),
      "pair 3e9" = list(list(c(3e9, 3), c(0L, 0L, 1L, 1L))), "pair -2^31" = list(list(c(-2^31, 3), c(0L, 0L, 1L, 1L))),
      "pair complex" = list(list(c(2, 3) + 0i, c(0L, 0L, 1L, 1L))), "pair 2+1i" = list(list(c(2 + 1i, 3), c(0L, 0L, 1L, 1L))),
      "mapping complex 1+1i" = list(list(c(2L, 3L), c(0, 0, 1, 1 + 1i)))),
    list()
  )
}

# Level graphs of categorical predictor 0 (levels 0..3) whose edge weights
# span the range of double: walks over them must end, by a split or an error.
wide_weight_graphs <- function() {
  path <- cbind(c(0, 1, 2), c(1, 2, 3))
  cycle <- cbind(0:3, c(1:3, 0)) + 0
  complete <- as.matrix(expand.grid(0:3, 0:3)) + 0
  big <- .Machine$double.xmax
  g <- function(ends, w, second = NULL) list(cbind(ends, w), second)
  list(
    "weights 1e-300, 1, 1e300" = g(path, c(1e-300, 1, 1e300)), "weights 1e300, 1, 1e-300" = g(path, c(1e300, 1, 1e-300)),
    "weights 1e-300 everywhere" = g(path, 1e-300), "weights 1e300 everywhere" = g(path, 1e300),
    "weights the largest double" = g(path, big), "weights 5e-324 everywhere" = g(path, 5e-324),
    "weights 5e-324, 1, 1e-300" = g(path, c(5e-324, 1, 1e-300)), "weights 5e-324, largest, 1" = g(path, c(5e-324, big, 1)),
    "weights 1, 1e-15, 1" = g(path, c(1, 1e-15, 1)), "weights 1, 1e-9, 1" = g(path, c(1, 1e-9, 1)),
    "weights 1, 1e6, 1e12" = g(path, c(1, 1e6, 1e12)), "weights 1e-6, 1, 1e6" = g(path, c(1e-6, 1, 1e6)),
    "cycle, one weight 1e-300" = g(cycle, c(1, 1, 1, 1e-300)), "cycle, one weight 1e300" = g(cycle, c(1, 1e300, 1, 1)),
    "cycle, weights 1e-300 and 1e300" = g(cycle, c(1e-300, 1e300, 1e-300, 1e300)),
    "complete graph, weights 1e-300 to 1e300" = g(complete, 10^seq(-300, 300, length.out = 16)),
    "complete graph, weights 5e-324 and 1" = g(complete, rep(c(5e-324, 1), 8)),
    "both predictors, 5e-324 on the second" = g(path, c(1e-300, 1, 1e300), cbind(0, 1, 5e-324))
  )
}

# Texts of stored trees for single_predict; M = 2 in the baseline.
tree_draw_values <- function() {
  leaf <- "1 m 0.25 \n"
  one <- function(txt) list(c(txt, leaf))
  list(
    "garbage" = one("garbage"), "empty text" = one(""), "NA text" = list(c(NA_character_, leaf)),
    "blank lines" = one("\n\n \n"), "no leaf value" = one("1 r 0 0.5 0\n2 m 1 \n"),
    "bad hex" = one("1 r 1 0 4 zz 3 \n2 m 1 \n3 m 2 \n"), "upper hex" = one("1 r 1 0 4 C0 30 \n2 m 1 \n3 m 2 \n"),
    "wrong hex length" = one("1 r 1 0 4 c 3 \n2 m 1 \n3 m 2 \n"),
    "huge K" = one("1 r 1 0 2147483647 c0 30 \n2 m 1 \n3 m 2 \n"),
    "K overflows" = one("1 r 1 0 99999999999 c0 30 \n2 m 1 \n3 m 2 \n"),
    "K negative" = one("1 r 1 0 -4 c0 30 \n2 m 1 \n3 m 2 \n"),
    "K large, long hex" = one(paste0("1 r 1 0 4000 ", strrep("f", 1001), " ", strrep("0", 1001), " \n2 m 1 \n3 m 2 \n")),
    "levels beyond K" = one("1 r 1 0 5 ff 00 \n2 m 1 \n3 m 2 \n"),
    "level in both sets" = one("1 r 1 0 4 f0 f0 \n2 m 1 \n3 m 2 \n"),
    "level in neither set" = one("1 r 1 0 4 00 00 \n2 m 1 \n3 m 2 \n"),
    "huge node id" = one("2147483647 m 1 \n1 m 2 \n"),
    "rule at huge node id" = one("1073741823 r 0 0.5 0\n1 m 2 \n"),
    "rule at deepest node" = one(paste0(paste0(2^(0:29), " r 0 0.5 0\n", collapse = ""),
                                       paste0(2^(1:30), " m 1 \n", collapse = ""),
                                       paste0(2^(1:30) + 1, " m 1 \n", collapse = ""))),
    "rule at overflowing node" = one(paste0(paste0(2^(0:30), " r 0 0.5 0\n", collapse = ""),
                                            paste0(c(2^(1:30), 2^(1:30) + 1), " m 1 \n", collapse = ""))),
    "node id overflow" = one("99999999999 m 1 \n1 m 2 \n"),
    "negative node id" = one("-1 r 0 0.5 0\n1 m 2 \n"), "node 0" = one("0 r 0 0.5 0\n0 m 1 \n1 m 2 \n"),
    "orphan rule" = one("1 m 1 \n5 r 0 0.5 0\n10 m 1 \n11 m 1 \n"),
    "continuous predictor 99" = one("1 r 0 0.5 99\n2 m 1 \n3 m 2 \n"),
    "continuous predictor -1" = one("1 r 0 0.5 -1\n2 m 1 \n3 m 2 \n"),
    "continuous predictor int max" = one("1 r 0 0.5 2147483647\n2 m 1 \n3 m 2 \n"),
    "categorical predictor 99" = one("1 r 1 99 4 c0 30 \n2 m 1 \n3 m 2 \n"),
    "categorical predictor -1" = one("1 r 1 -1 4 c0 30 \n2 m 1 \n3 m 2 \n"),
    "NaN cutpoint" = one("1 r 0 nan 0\n2 m 1 \n3 m 2 \n"), "Inf leaf" = one("1 m inf \n"),
    "cutpoint NaN (capitalised)" = one("1 r 0 NaN 0\n2 m 1 \n3 m 2 \n"),
    "cutpoint inf" = one("1 r 0 inf 0\n2 m 1 \n3 m 2 \n"), "cutpoint -inf" = one("1 r 0 -inf 0\n2 m 1 \n3 m 2 \n"),
    "cutpoint 1e400" = one("1 r 0 1e400 0\n2 m 1 \n3 m 2 \n"), "cutpoint -Infinity" = one("1 r 0 -Infinity 0\n2 m 1 \n3 m 2 \n"),
    "cutpoint nan below the root" = one("1 r 0 0.5 0\n2 m 1 \n3 r 0 nan 1\n6 m 1 \n7 m 2 \n"),
    "cutpoint nan in a later line of the node" = one("1 r 0 0.5 0\n1 r 0 nan 0\n2 m 1 \n3 m 2 \n"),
    "NaN leaf" = one("1 r 0 0.5 0\n2 m nan \n3 m 2 \n"), "leaf beyond double" = one("1 m 1e400 \n"),
    "-inf leaf after a blank line" = one("1 r 0 0.5 0\n\n2 m 1 \n3 m -inf \n"),
    "NaN value of an internal node" = one("1 r 0 0.5 0\n1 m nan \n2 m 1 \n3 m 2 \n"),
    "missing fields" = one("1 r 0\n2 m\n3 m 2 \n"), "truncated rule" = one("1 r 1 0 4\n2 m 1 \n3 m 2 \n"),
    "type letter only" = one("1\n"), "unknown type" = one("1 q 3 \n1 m 1 \n"),
    "three trees" = list(c(leaf, leaf, leaf)), "one tree" = list(leaf), "no draws" = list(),
    "draw NULL" = list(NULL), "draw numeric" = list(c(1, 2)), "draw list" = list(list(leaf, leaf)),
    "draw nested list" = list(list(list(leaf), leaf)), "draw function" = list(function() 1),
    "categorical predictor int min" = one("1 r 1 -2147483648 4 c0 30 \n2 m 1 \n3 m 2 \n"),
    "continuous predictor int min" = one("1 r 0 0.5 -2147483648\n2 m 1 \n3 m 2 \n"),
    "categorical predictor int max" = one("1 r 1 2147483647 4 c0 30 \n2 m 1 \n3 m 2 \n"),
    "K 0, empty level strings" = one("1 r 1 0 0 0 0 \n2 m 1 \n3 m 2 \n"),
    "K 0, level strings marking levels" = one("1 r 1 0 0 8 4 \n2 m 1 \n3 m 2 \n"),
    "K 1" = one("1 r 1 0 1 8 0 \n2 m 1 \n3 m 2 \n"), "K 2, both levels left" = one("1 r 1 0 2 c 0 \n2 m 1 \n3 m 2 \n"),
    "K 0 under a continuous rule" = one("1 r 0 0 0\n2 r 1 0 0 0 0 \n3 m 1 \n4 m 1 \n5 m 2 \n"),
    "leaf 1e308 in two trees" = list(c("1 m 1e308 \n", "1 m 1e308 \n")),
    "leaves 1e308 and -1e308" = list(c("1 m 1e308 \n", "1 m -1e308 \n")),
    "leaf 2147483647" = one("1 m 2147483647 \n"), "leaf 5e-324" = one("1 m 5e-324 \n"),
    "leaf 1e-400 (underflows)" = one("1 m 1e-400 \n"), "leaf hexadecimal" = one("1 m 0x1p3 \n"),
    "not a list" = c(leaf, leaf), "huge text" = one(paste0("1 m ", strrep("9", 5000), " \n")),
    "many lines" = one(paste0(paste0(1:5000, " m 1 \n"), collapse = ""))
  )
}

# Cases that replace two arguments together.
pair_cases <- function(d) {
  no_num <- matrix(numeric(0), 0, 0)
  no_int <- matrix(integer(0), 0, 0)
  fits <- list(
    "no categorical predictors, nest_v" = list(tX_cat_train = no_int, tX_cat_test = no_int),
    "no continuous predictors" = list(tX_cont_train = no_num, tX_cont_test = no_num),
    "no predictors" = list(tX_cont_train = no_num, tX_cat_train = no_int),
    "no predictors, M = 0" = list(tX_cont_train = no_num, tX_cat_train = no_int, M = 0L),
    "no test data" = list(tX_cont_test = no_num, tX_cat_test = no_int),
    "only categorical test data" = list(tX_cont_test = no_num),
    "test matrices of different n" = list(tX_cont_test = d$tXc_test[, 1:3], tX_cat_test = d$tXk_test),
    "test data with one row" = list(tX_cont_test = d$tXc_test[1, , drop = FALSE], tX_cat_test = d$tXk_test[1, , drop = FALSE]),
    "incl_mat without columns, nest_v" = list(incl_mat = matrix(1L, 4, 0)),
    "incl_mat 0 x 0" = list(incl_mat = matrix(integer(0), 0, 0)),
    "incl_mat of zeros" = list(incl_mat = matrix(0L, 4, 1)),
    "incl_mat NA" = list(incl_mat = matrix(NA_integer_, 4, 1)),
    "nest_v_option 5" = list(nest_v_option = 5L), "nest_v_option -1" = list(nest_v_option = -1L),
    "nest_v_option 5, empty nest_list" = list(nest_v_option = 5L, nest_list = list()),
    "nest_v_option 5, no nesting" = list(nest_v_option = 5L, nest_list = NULL),
    "cut_type 1, complete graph" = list(cut_type = 1L, edge_mat_list = list(as.matrix(expand.grid(0:3, 0:3)) + 0, NULL)),
    "cut_type 3, edges" = list(cut_type = 3L), "cut_type 4, edges" = list(cut_type = 4L),
    "cut_type 1, NaN weights" = list(cut_type = 1L, edge_mat_list = list(cbind(c(0, 1, 2), c(1, 2, 3), c(NaN, 1, 1)), NULL)),
    "cut_type 4, negative weights" = list(cut_type = 4L, edge_mat_list = list(cbind(c(0, 1, 2), c(1, 2, 3), c(-1, -1, 2)), NULL)),
    "cut_type 3, Inf weights" = list(cut_type = 3L, edge_mat_list = list(cbind(c(0, 1, 2), c(1, 2, 3), c(Inf, 1, 1)), NULL)),
    "no cat levels" = list(cat_levels_list = NULL),
    "no cat levels, no categorical" = list(cat_levels_list = NULL, tX_cat_train = no_int, tX_cat_test = no_int),
    "levels shifted with data" = list(cat_levels_list = list(1:4, 1:2), tX_cat_train = d$tXk + 1L),
    "levels 1:K with all data" = list(cat_levels_list = list(1:4, 1:2), tX_cat_train = d$tXk + 1L, tX_cat_test = d$tXk_test + 1L),
    "levels 1:K with all data, no tree texts" = list(cat_levels_list = list(1:4, 1:2), tX_cat_train = d$tXk + 1L,
                                                     tX_cat_test = d$tXk_test + 1L, save_trees = FALSE),
    "levels 1:K with all data, no tree texts, no nesting" = list(cat_levels_list = list(1:4, 1:2), tX_cat_train = d$tXk + 1L,
                                                                 tX_cat_test = d$tXk_test + 1L, save_trees = FALSE,
                                                                 nest_list = NULL, nest_v = FALSE, nest_c = FALSE),
    "levels 0 to K - 1 unordered" = list(cat_levels_list = list(c(3L, 0L, 2L, 1L), 1:0)),
    "level NaN, no tree texts" = list(cat_levels_list = list(c(0:3, NaN), 0:1), save_trees = FALSE),
    "level Inf, no tree texts, no nesting" = list(cat_levels_list = list(c(0:3, Inf), 0:1), save_trees = FALSE,
                                                  nest_list = NULL, nest_v = FALSE, nest_c = FALSE),
    "level NA, no tree texts, no nesting" = list(cat_levels_list = list(c(0:3, NA), 0:1), save_trees = FALSE,
                                                 nest_list = NULL, nest_v = FALSE, nest_c = FALSE),
    "nd 0, burn 0" = list(nd = 0L, burn = 0L), "thin 0, nd 1" = list(thin = 0L, nd = 1L),
    "huge burn and thin" = list(burn = 1500000000L, thin = 1000000000L),
    "huge thin" = list(thin = .Machine$integer.max, nd = 2L), "nd 1, burn 0" = list(nd = 1L, burn = 0L),
    "print_every 0, verbose" = list(print_every = 0L, verbose = TRUE),
    "print_every huge, verbose" = list(print_every = .Machine$integer.max, verbose = TRUE),
    "alpha 1, beta 0" = list(alpha = 1, beta = 0), "alpha NaN, beta NaN" = list(alpha = NaN, beta = NaN),
    "alpha 1, beta 1e-300" = list(alpha = 1, beta = 1e-300), "alpha 1, beta 1e-15" = list(alpha = 1, beta = 1e-15),
    "alpha Inf" = list(alpha = Inf), "beta -Inf" = list(beta = -Inf), "tau 0" = list(tau = 0), "tau -1" = list(tau = -1),
    "tau NaN" = list(tau = NaN), "tau Inf" = list(tau = Inf), "mu0 Inf" = list(mu0 = Inf), "mu0 NaN" = list(mu0 = NaN),
    "sparse, a_u 0" = list(a_u = 0), "sparse, b_u NaN" = list(b_u = NaN), "sparse, a_u -1" = list(a_u = -1),
    "sparse, a_u Inf" = list(a_u = Inf), "sparse, b_u 0" = list(b_u = 0),
    "sparse, no nesting" = list(nest_v = FALSE, nest_c = FALSE, nest_list = NULL),
    "nest_c only" = list(nest_v = FALSE, nest_list = NULL), "M 0" = list(M = 0L), "M 1e5" = list(M = 100000L),
    "huge tree count" = list(M = .Machine$integer.max),
    "one observation" = list(tX_cont_train = d$tXc[, 1, drop = FALSE], tX_cat_train = d$tXk[, 1, drop = FALSE]),
    "no observations" = list(tX_cont_train = d$tXc[, 0, drop = FALSE], tX_cat_train = d$tXk[, 0, drop = FALSE])
  )
  list(fits = c(fits, cut_type_cases()))
}

# cut_type outside 1 to 4, with a level graph (the baselines' graph on
# categorical predictor 0, or one on predictor 1) and without one.
cut_type_cases <- function() {
  list(
    "cut_type 0" = list(cut_type = 0L), "cut_type 5" = list(cut_type = 5L), "cut_type -1" = list(cut_type = -1L),
    "cut_type NA" = list(cut_type = NA_integer_),
    "cut_type 5, graph on the second predictor" = list(cut_type = 5L, edge_mat_list = list(NULL, cbind(0, 1))),
    "cut_type int max, graph on the second predictor" = list(cut_type = .Machine$integer.max,
                                                             edge_mat_list = list(matrix(0, 0, 2), cbind(0, 1, 0.5))),
    "cut_type 0, no level graph" = list(cut_type = 0L, edge_mat_list = NULL),
    "cut_type 5, no level graph" = list(cut_type = 5L, edge_mat_list = NULL),
    "cut_type NA, no level graph" = list(cut_type = NA_integer_, edge_mat_list = NULL),
    "cut_type 5, graphs without edges" = list(cut_type = 5L, edge_mat_list = list(matrix(0, 0, 2), matrix(0, 0, 3))))
}

# Outcomes inside and outside what the 0/1 and count likelihoods take (the
# Gaussian varying-coefficient fits meet them too, as numbers).
outcome_value_cases <- function(base) {
  y <- base$Y_train
  list(
    "Y_train 2" = list(Y_train = poke(y, 1, 2L)), "Y_train -5" = list(Y_train = poke(y, 1, -5L)),
    "Y_train huge count" = list(Y_train = poke(y, 1, .Machine$integer.max)), "Y_train all 0" = list(Y_train = 0L * y),
    "Y_train -1" = list(Y_train = poke(y, 2, -1L)), "Y_train -3" = list(Y_train = poke(y, 4, -3L)),
    "Y_train NA" = list(Y_train = poke(y, 3, NA_integer_)), "Y_train NA (double)" = list(Y_train = poke(y + 0, 5, NA)),
    "Y_train coded -1/1" = list(Y_train = 2L * (y > 0) - 1L), "Y_train factor codes 1/2" = list(Y_train = (y > 0) + 1L))
}

# ---------------------------------------------------------------------------
# Case list

fit_names <- c("single_fit", "single_logit_fit", "single_poisson_fit", "single_probit_fit", "multi_fit",
               "multi_probit_fit", "single_fit_heteroskedastic", "multi_logit_fit", "multi_poisson_fit",
               "multi_fit_heteroskedastic")
multi_names <- c("multi_fit", "multi_probit_fit", "multi_logit_fit", "multi_poisson_fit", "multi_fit_heteroskedastic")

# Cases of the varying-coefficient samplers (two ensembles in the baseline).
multi_pair_cases <- function(d) {
  no_num <- matrix(numeric(0), 0, 0)
  list(
    "no test modifiers, test predictors" = list(tZ_test = no_num),
    "test modifiers, no test predictors" = list(tX_cont_test = no_num, tX_cat_test = matrix(integer(0), 0, 0)),
    "one ensemble, two-ensemble vectors" = list(tZ_train = d$tZ[1, , drop = FALSE], tZ_test = d$tZ_test[1, , drop = FALSE]),
    "three ensembles, two-ensemble vectors" = list(tZ_train = rbind(d$tZ, 2), tZ_test = rbind(d$tZ_test, 2)),
    "modifiers of zero" = list(tZ_train = 0 * d$tZ, tZ_test = 0 * d$tZ_test),
    "huge modifiers" = list(tZ_train = 1e300 * d$tZ),
    "tiny modifiers" = list(tZ_train = 1e-300 * d$tZ),
    "no ensembles" = list(tZ_train = d$tZ[0, , drop = FALSE], tZ_test = d$tZ_test[0, , drop = FALSE]),
    "no observations" = list(tZ_train = d$tZ[, 0, drop = FALSE], tX_cont_train = d$tXc[, 0, drop = FALSE],
                             tX_cat_train = d$tXk[, 0, drop = FALSE]),
    "one observation" = list(tZ_train = d$tZ[, 1, drop = FALSE], tX_cont_train = d$tXc[, 1, drop = FALSE],
                             tX_cat_train = d$tXk[, 1, drop = FALSE]),
    "Y_train longer" = list(tZ_train = d$tZ[, 1:6], tX_cont_train = d$tXc[, 1:6], tX_cat_train = d$tXk[, 1:6]),
    "incl_mat one column" = list(incl_mat = d$incl),
    "incl_mat second column zero" = list(incl_mat = cbind(d$incl, 0L)),
    "incl_mat first column NA" = list(incl_mat = cbind(NA_integer_, d$incl)),
    "incl_mat three columns" = list(incl_mat = cbind(d$incl, d$incl, d$incl)),
    "M c(0, 0)" = list(M = c(0L, 0L)), "M c(0, 5)" = list(M = c(0L, 5L)),
    "M second int max" = list(M = c(1L, .Machine$integer.max)), "M NA" = list(M = c(NA_integer_, 2L)),
    "tau second 0" = list(tau = c(0.5, 0)), "alpha second NaN" = list(alpha = c(0.9, NaN)),
    "no predictors, M 0" = list(tX_cont_train = no_num, tX_cat_train = matrix(integer(0), 0, 0), M = c(0L, 0L))
  )
}

# The wide-weight graphs under every cut type, with only categorical
# predictor 0 to split on and no nesting, so that rules cut its graph (the
# baselines split it now and then).
graph_walk_cases <- function(base) {
  graphs <- wide_weight_graphs()
  only <- function(m) { m[] <- 0L; m[3, ] <- 1L; m }
  settings <- list(incl_mat = only(base$incl_mat), nest_v = FALSE)
  if (!is.null(base$incl_sigma)) settings$incl_sigma <- only(base$incl_sigma)
  if (!is.null(base$nd) && is.null(base$Y_train)) settings <- c(settings, list(beta = 0.5, nd = 20L))  # drawTree
  out <- list()
  for (ct in 1:4) {
    for (gn in names(graphs))
      out[[paste0("walks, cut_type ", ct, ", ", gn)]] <- c(settings, list(cut_type = ct, edge_mat_list = graphs[[gn]]))
  }
  out
}

# Continuous training data outside [-1, 1] where a predictor has no cutpoints
# (its splits are drawn from [-1, 1]); the same with the names of drawTree.
default_cut_cases <- function(d) {
  cases <- list(
    "NULL cutpoints, a value 1.5" = list(cutpoints_list = NULL, x = poke(d$tXc, 1, 1.5)),
    "NULL cutpoints, values exactly -1 and 1" = list(cutpoints_list = NULL, x = poke(poke(d$tXc, 1, 1), 2, -1)),
    "NULL cutpoints, a value 1 + 2^-52" = list(cutpoints_list = NULL, x = poke(d$tXc, 3, 1 + 2^-52)),
    "NULL cutpoints, a value -1 - 2^-52" = list(cutpoints_list = NULL, x = poke(d$tXc, 4, -1 - 2^-52)),
    "NULL cutpoints, Inf" = list(cutpoints_list = NULL, x = poke(d$tXc, 1, Inf)),
    "NULL cutpoints, -Inf" = list(cutpoints_list = NULL, x = poke(d$tXc, 2, -Inf)),
    "NULL cutpoints, Inf and -Inf" = list(cutpoints_list = NULL, x = poke(poke(d$tXc, 2, -Inf), 3, Inf)),
    "NULL cutpoints, 1e308" = list(cutpoints_list = NULL, x = poke(d$tXc, 1, 1e308)),
    "NULL cutpoints, NaN" = list(cutpoints_list = NULL, x = poke(d$tXc, 1, NaN)),
    "NULL cutpoints, all values 1e300" = list(cutpoints_list = NULL, x = 1e300 + 0 * d$tXc),
    "NULL cutpoints, all values 5e-324" = list(cutpoints_list = NULL, x = 5e-324 + 0 * d$tXc),
    "NULL cutpoints, raw scale (0 to 300)" = list(cutpoints_list = NULL, x = 150 * (d$tXc + 1)),
    "NULL element 2, predictor 2 outside" = list(cutpoints_list = list(d$cuts[[1]], NULL), x = poke(d$tXc, 2, 3)),
    "NULL element 2, predictor 1 outside" = list(cutpoints_list = list(d$cuts[[1]], NULL), x = poke(d$tXc, 1, 3)),
    "NULL element 1, predictor 1 at -Inf" = list(cutpoints_list = list(NULL, d$cuts[[2]]), x = poke(d$tXc, 1, -Inf)),
    "NULL cutpoints, test data outside" = list(cutpoints_list = NULL, tX_cont_test = 5 * d$tXc_test),
    "NULL cutpoints, test data Inf" = list(cutpoints_list = NULL, tX_cont_test = poke(d$tXc_test, 1, Inf)),
    "NULL cutpoints, no observations" = list(cutpoints_list = NULL, x = d$tXc[, 0, drop = FALSE], tX_cat_train = d$tXk[, 0, drop = FALSE]),
    "NULL cutpoints, one row of data for two predictors" = list(cutpoints_list = NULL, x = 2 * d$tXc[1, , drop = FALSE])
  )
  out <- list()
  for (cn in names(cases)) {
    cs <- cases[[cn]]
    fit <- cs
    names(fit)[names(fit) == "x"] <- "tX_cont_train"
    out[[cn]] <- fit
    if (!any(c("tX_cont_test", "tX_cat_train") %in% names(cs))) {
      draw <- cs
      names(draw)[names(draw) == "x"] <- "tX_cont"
      out[[paste0(cn, " (drawTree)")]] <- draw
    }
  }
  out
}

# The outcome's length against the number of columns of tZ_train.
outcome_length_cases <- function(d) {
  list("Y_train one longer" = list(Y_train = c(d$y, 0.5)), "Y_train one shorter" = list(Y_train = d$y[-1]),
       "Y_train of length 1" = list(Y_train = d$y[1]), "Y_train empty" = list(Y_train = numeric(0)),
       "Y_train twice as long" = list(Y_train = c(d$y, d$y)),
       "Y_train one longer, integer" = list(Y_train = c(d$y01, 1L)),
       "Y_train one shorter, integer" = list(Y_train = d$y01[-1]))
}

# The log-variance ensemble's prior mean M * mu0 at and around its bound of
# 700 in absolute value, and priors whose trees carry the noise variance
# beyond the range of double during a fit. The log-variance ensemble comes
# last in M, mu0 and tau.
log_variance_bound_cases <- function(base) {
  L <- length(base$M)
  at <- function(v, x) { v[L] <- x; v }
  mL <- base$M[L]
  list(
    "log-variance mu0 at the bound" = list(mu0 = at(base$mu0, 700 / mL)),
    "log-variance mu0 just above the bound" = list(mu0 = at(base$mu0, 700 / mL * (1 + 1e-12))),
    "log-variance mu0 at minus the bound" = list(mu0 = at(base$mu0, -700 / mL)),
    "log-variance mu0 just below minus the bound" = list(mu0 = at(base$mu0, -700 / mL * (1 + 1e-12))),
    "log-variance mu0 1e308" = list(mu0 = at(base$mu0, 1e308)), "log-variance mu0 -1e308" = list(mu0 = at(base$mu0, -1e308)),
    "log-variance mu0 5e-324" = list(mu0 = at(base$mu0, 5e-324)), "log-variance mu0 -Inf" = list(mu0 = at(base$mu0, -Inf)),
    "log-variance M 700, mu0 1" = list(M = at(base$M, 700L), mu0 = at(base$mu0, 1)),
    "log-variance M 701, mu0 1" = list(M = at(base$M, 701L), mu0 = at(base$mu0, 1)),
    "log-variance M 7001, mu0 0.1" = list(M = at(base$M, 7001L), mu0 = at(base$mu0, 0.1)),
    "log-variance M 200, mu0 4" = list(M = at(base$M, 200L), mu0 = at(base$mu0, 4)),
    "log-variance M 0, mu0 1e308" = list(M = at(base$M, 0L), mu0 = at(base$mu0, 1e308)),
    "log-variance near the bound, wide leaves" = list(mu0 = at(base$mu0, 690 / mL), tau = at(base$tau, 50)),
    "log-variance near minus the bound, wide leaves" = list(mu0 = at(base$mu0, -690 / mL), tau = at(base$tau, 50)),
    "log-variance at the bound, outcome 1e300" = list(mu0 = at(base$mu0, 700 / mL), Y_train = 1e300 * base$Y_train),
    "log-variance at minus the bound, outcome 1e-300" = list(mu0 = at(base$mu0, -700 / mL), Y_train = 1e-300 * base$Y_train),
    "log-variance tau 1e300" = list(tau = at(base$tau, 1e300))
  )
}

# Level codes of the new data against the stored rules: the baselines'
# categorical rule is on predictor 1 (levels 0 to 3); no rule is on predictor 2.
prediction_code_cases <- function(d) {
  row <- function(r, v) { m <- d$tXk; m[r, ] <- v; m }
  list(
    "predictor 1 NA everywhere" = list(tX_cat = row(1, NA_integer_)),
    "predictor 2 (no rule) NA at one observation" = list(tX_cat = poke(d$tXk, 4, NA_integer_)),
    "predictor 1 code 4 everywhere" = list(tX_cat = row(1, 4L)),
    "predictor 1 code -1 everywhere" = list(tX_cat = row(1, -1L)),
    "predictor 1 code int max everywhere" = list(tX_cat = row(1, .Machine$integer.max)),
    "predictor 1 code -int max everywhere" = list(tX_cat = row(1, -.Machine$integer.max)),
    "predictor 2 (no rule) code 99 everywhere" = list(tX_cat = row(2, 99L)),
    "predictor 1 codes as whole doubles" = list(tX_cat = d$tXk + 0),
    "predictor 1 code 2.5" = list(tX_cat = poke(d$tXk + 0, 1, 2.5)),
    "predictor 1 code 4 (double)" = list(tX_cat = row(1, 4)),
    "predictor 1 code NaN (double)" = list(tX_cat = row(1, NaN)),
    "codes as complex" = list(tX_cat = d$tXk + 0i), "code 1+1i" = list(tX_cat = poke(d$tXk + 0i, 1, 1 + 1i)),
    "one categorical row" = list(tX_cat = d$tXk[1, , drop = FALSE]),
    "one observation, code 4" = list(tX_cont = d$tXc[, 1, drop = FALSE], tX_cat = matrix(c(4L, 0L), 2, 1),
                                     tZ = rbind(1, 0.5)),
    "rule at K 2 on codes up to 3" = list(tree_draws = list(c("1 r 1 0 2 8 4 \n2 m 1 \n3 m 2 \n", "1 m 0 \n")))
  )
}

# Leaves of the log-variance ensemble (the last of each draw) whose noise sd
# sqrt(exp(eta)) is not a finite positive number, and some that are.
log_variance_leaf_cases <- function(base) {
  logvar <- function(txt, M = base$M) {
    list(tree_draws = lapply(base$tree_draws, function(dr) { dr[[length(dr)]] <- txt; dr }), M = M)
  }
  two <- function(M) { M[length(M)] <- 2L; M }
  list(
    "log-variance leaf 1e308" = logvar("1 m 1e308 \n"), "log-variance leaf -1e308" = logvar("1 m -1e308 \n"),
    "log-variance leaf 2147483647" = logvar("1 m 2147483647 \n"),
    "log-variance leaf -2147483648" = logvar("1 m -2147483648 \n"),
    "log-variance leaf 709" = logvar("1 m 709 \n"), "log-variance leaf 709.8" = logvar("1 m 709.8 \n"),
    "log-variance leaf -708" = logvar("1 m -708 \n"), "log-variance leaf -745.2" = logvar("1 m -745.2 \n"),
    "log-variance leaves 400 in two trees" = logvar(c("1 m 400 \n", "1 m 400 \n"), two(base$M)),
    "log-variance leaves 1e308 and -1e308" = logvar(c("1 m 1e308 \n", "1 m -1e308 \n"), two(base$M)),
    "log-variance leaves 1e308 in two trees" = logvar(c("1 m 1e308 \n", "1 m 1e308 \n"), two(base$M)),
    "log-variance rule, leaf 1e308 on one side" = logvar("1 r 0 0 0\n2 m 0 \n3 m 1e308 \n"),
    "log-variance rule at K 2 on codes up to 3" = logvar("1 r 1 0 2 8 4 \n2 m 0 \n3 m 1 \n"),
    "log-variance leaf 1e308, not heteroskedastic" = c(logvar("1 m 1e308 \n"), list(heteroskedastic = FALSE)),
    "log-variance leaf 1e308, logit" = c(logvar("1 m 1e308 \n"), list(family = "binomial", link = "logit"))
  )
}

# Data matrices given untransposed (one row per observation), alone or with
# others; for the fits the outcome keeps its length.
transposition_cases <- function(base) {
  tr <- function(...) {
    nm <- c(...)
    if (!all(nm %in% names(base))) return(NULL)
    setNames(lapply(nm, function(a) t(base[[a]])), nm)
  }
  no_num <- matrix(numeric(0), 0, 0)
  no_int <- matrix(integer(0), 0, 0)
  cases <- list(
    "untransposed tX_cont" = tr("tX_cont"), "untransposed tX_cat" = tr("tX_cat"), "untransposed tZ" = tr("tZ"),
    "untransposed tX_cont and tX_cat" = tr("tX_cont", "tX_cat"), "untransposed tX_cont, tX_cat and tZ" = tr("tX_cont", "tX_cat", "tZ"),
    "untransposed tX_cont, no categorical data" = if (!is.null(tr("tX_cont"))) c(tr("tX_cont"), list(tX_cat = no_int)),
    "untransposed tX_cat, no continuous data" = if (!is.null(tr("tX_cat"))) c(tr("tX_cat"), list(tX_cont = no_num)),
    "untransposed tZ of one row" = if (!is.null(base$tZ)) list(tZ = t(base$tZ[1, , drop = FALSE])),
    "untransposed tX_cont_train" = tr("tX_cont_train"), "untransposed tX_cat_train" = tr("tX_cat_train"),
    "untransposed tZ_train" = tr("tZ_train"), "untransposed tZ_train and tZ_test" = tr("tZ_train", "tZ_test"),
    "untransposed tX_cont_test" = tr("tX_cont_test"), "untransposed tX_cat_test" = tr("tX_cat_test"),
    "untransposed tZ_test" = tr("tZ_test"),
    "untransposed training matrices" = tr("tX_cont_train", "tX_cat_train", if (!is.null(base$tZ_train)) "tZ_train"),
    "untransposed tX_cont_train, no categorical data" =
      if (!is.null(tr("tX_cont_train"))) c(tr("tX_cont_train"), list(tX_cat_train = no_int, tX_cat_test = no_int, nest_v = FALSE)))
  Filter(Negate(is.null), cases)
}

# A fit's whole result list in place of its "trees" element, and the trees
# of a single-ensemble fit and of a varying-coefficient fit given to either
# predict routine.
fit_result_cases <- function(b_all) {
  single <- b_all$single_predict$tree_draws
  multi <- b_all$multi_predict$tree_draws
  result <- function(trees) {
    out <- list(fit_train_mean = matrix(0, 12, 1), sigma = matrix(1, 5, 1), total_accept = matrix(0, 5, 1),
                var_count = matrix(0, 2, 4))
    if (!is.null(trees)) out$trees <- trees
    out
  }
  list(
    "tree_draws: a single fit's result list" = list(tree_draws = result(single)),
    "tree_draws: a varying-coefficient fit's result list" = list(tree_draws = result(multi)),
    "tree_draws: a fit's result list without trees" = list(tree_draws = result(NULL)),
    "tree_draws: a result list with empty trees" = list(tree_draws = result(list())),
    "tree_draws: a result list of one key" = list(tree_draws = list(total_accept = 1)),
    "tree_draws: a single fit's trees" = list(tree_draws = single),
    "tree_draws: a varying-coefficient fit's trees" = list(tree_draws = multi),
    "tree_draws: a single fit's trees, logit" = list(tree_draws = single, family = "binomial", link = "logit"),
    "tree_draws: a varying-coefficient fit's trees, logit" = list(tree_draws = multi, family = "binomial", link = "logit"))
}

with_args <- function(base, repl) {
  for (nm in names(repl)) {
    if (!nm %in% names(base)) return(NULL)
    if (is.null(repl[[nm]])) base[nm] <- list(NULL) else base[[nm]] <- repl[[nm]]
  }
  base
}

# Two variants of the baselines: "nested" draws split variables through the
# nesting (nest_v), "plain" does not, so that categorical rules and graph
# partitions are drawn from the root on.
plain_baselines <- function(b) {
  plain <- intersect(c("drawTree", fit_names), names(b))
  for (r in plain) {
    b[[r]]$nest_v <- FALSE
    if (r != "drawTree") {
      b[[r]]$M <- rep(10L, length(b[[r]]$M))
      b[[r]]$burn <- 5L
    }
  }
  b[plain]
}

build_cases <- function() {
  d <- make_data()
  cases <- list()
  add <- function(routine, label, args) {
    if (is.null(args)) return()
    cases[[length(cases) + 1]] <<- list(routine = routine, label = paste0(prefix, label), args = args)
  }
  b0 <- baselines(d)
  b_all <- b0
  only <- strsplit(Sys.getenv("QV_FUZZ_ROUTINES"), ",")[[1]]
  if (length(only)) b0 <- b0[intersect(names(b0), only)]
  for (variant in c("nested", "plain")) {
  prefix <- if (variant == "nested") "" else "[plain] "
  b <- if (variant == "nested") b0 else plain_baselines(b0)
  gv <- generic_values()
  pc <- pair_cases(d)
  for (routine in names(b)) {
    base <- b[[routine]]
    add(routine, "baseline", base)
    for (arg in names(base)) {
      for (vn in names(gv)) {
        # drawTree would draw 2^31 trees (about 50 GB of results): work the caller asked for
        if (routine == "drawTree" && arg == "nd" && vn == "int max") next
        rep <- list(gv[[vn]]); names(rep) <- arg
        add(routine, paste0(arg, " = ", vn), with_args(base, rep))
      }
      value <- base[[arg]]
      if (is.matrix(value)) {
        mv <- matrix_values(value)
        for (vn in names(mv)) {
          rep <- list(mv[[vn]]); names(rep) <- arg
          add(routine, paste0(arg, ": ", vn), with_args(base, rep))
        }
      }
      if (is.numeric(value) && !is.matrix(value) && length(value) > 1) {
        vv <- list("NA entry" = poke(value, 1, NA), "NaN entry" = poke(value, 2, NaN), "Inf entry" = poke(value, 1, Inf),
                   "short" = value[-1], "long" = c(value, value), "negative entry" = poke(value, 1, -3),
                   "huge entry" = poke(value, 2, 1e9))
        for (vn in names(vv)) {
          rep <- list(vv[[vn]]); names(rep) <- arg
          add(routine, paste0(arg, ": ", vn), with_args(base, rep))
        }
      }
      lv <- list_values(arg, d)
      for (vn in names(lv)) {
        rep <- list(lv[[vn]]); names(rep) <- arg
        add(routine, paste0(arg, ": ", vn), with_args(base, rep))
      }
    }
    if (routine %in% c(fit_names, "single_predict", "multi_predict")) {
      tc <- transposition_cases(base)
      for (vn in names(tc)) add(routine, vn, with_args(base, tc[[vn]]))
    }
    if (routine %in% c("single_predict", "multi_predict")) {
      fr <- fit_result_cases(b_all)
      for (vn in names(fr)) add(routine, vn, with_args(base, fr[[vn]]))
    }
    if (routine %in% fit_names) {
      for (vn in names(pc$fits)) add(routine, vn, with_args(base, pc$fits[[vn]]))
      if (routine %in% multi_names) {
        mc <- c(multi_pair_cases(d), outcome_length_cases(d))
        for (vn in names(mc)) add(routine, vn, with_args(base, mc[[vn]]))
      }
      gc <- c(graph_walk_cases(base), default_cut_cases(d))
      for (vn in names(gc)) add(routine, vn, with_args(base, gc[[vn]]))
      if (routine %in% c("single_fit_heteroskedastic", "multi_fit_heteroskedastic")) {
        lc <- log_variance_bound_cases(base)
        for (vn in names(lc)) add(routine, vn, with_args(base, lc[[vn]]))
      }
      if (!routine %in% c("single_fit", "single_fit_heteroskedastic")) {
        oc <- outcome_value_cases(base)
        for (vn in names(oc)) add(routine, vn, with_args(base, oc[[vn]]))
      }
      if (routine %in% c("single_logit_fit", "single_poisson_fit")) {
        add(routine, "max_iter 0", with_args(base, list(max_iter = 0L)))
        add(routine, "max_iter huge, tau huge", with_args(base, list(max_iter = .Machine$integer.max, tau = 1e300)))
      }
      if (routine %in% c("multi_logit_fit", "multi_poisson_fit", "multi_fit_heteroskedastic")) {
        big <- function(v) rep(v, length(base$tau))
        mg <- list(
          "max_iter 0" = list(max_iter = 0L), "max_iter -1" = list(max_iter = -1L),
          "max_iter huge, tau huge" = list(max_iter = .Machine$integer.max, tau = big(1e300)),
          "tau tiny" = list(tau = big(1e-300)), "mu0 huge" = list(mu0 = big(1e300)),
          "modifiers 1e160" = list(tZ_train = 1e160 * d$tZ, tZ_test = 1e160 * d$tZ_test),
          "modifiers -1e300" = list(tZ_train = -1e300 * d$tZ),
          "counts 300" = list(Y_train = if (is.integer(base$Y_train)) base$Y_train + 300L else base$Y_train + 300))
        for (vn in names(mg)) add(routine, vn, with_args(base, mg[[vn]]))
      }
      if (routine == "multi_fit_heteroskedastic") {
        ht <- list(
          "M of R" = list(M = c(3L, 2L)), "tau of R" = list(tau = c(0.5, 0.3)),
          "log-variance M 0" = list(M = c(3L, 2L, 0L)), "log-variance M -1" = list(M = c(3L, 2L, -1L)),
          "log-variance M int max" = list(M = c(3L, 2L, .Machine$integer.max)),
          "log-variance tau 0" = list(tau = c(0.5, 0.3, 0)), "M of four" = list(M = c(3L, 2L, 2L, 1L)),
          "incl_sigma zeros" = list(incl_sigma = matrix(0L, 4, 1)),
          "incl_sigma NA" = list(incl_sigma = matrix(NA_integer_, 4, 1)),
          "incl_sigma 0 x 0" = list(incl_sigma = matrix(integer(0), 0, 0)),
          "incl_sigma one entry" = list(incl_sigma = matrix(1L, 1, 1)),
          "incl_mat three columns" = list(incl_mat = matrix(1L, 4, 3)),
          "Y_train huge" = list(Y_train = poke(base$Y_train, 1, 1e300)),
          "Y_train NaN" = list(Y_train = poke(base$Y_train, 2, NaN)))
        for (vn in names(ht)) add(routine, vn, with_args(base, ht[[vn]]))
      }
      if (routine == "single_fit_heteroskedastic") {
        no_int <- matrix(integer(0), 0, 0)
        ht <- list(
          "max_iter 0" = list(max_iter = 0L), "max_iter -1" = list(max_iter = -1L),
          "max_iter huge, tau huge" = list(max_iter = .Machine$integer.max, tau = c(1e300, 1e300)),
          "log-variance tau huge" = list(tau = c(0.5, 1e300)), "log-variance tau tiny" = list(tau = c(0.5, 1e-300)),
          "log-variance mu0 huge" = list(mu0 = c(0, 1e300)), "M c(0, 0)" = list(M = c(0L, 0L)),
          "M c(3, 0)" = list(M = c(3L, 0L)), "M c(0, 3)" = list(M = c(0L, 3L)), "M c(3, -1)" = list(M = c(3L, -1L)),
          "M c(3, NA)" = list(M = c(3L, NA_integer_)), "M c(3, int max)" = list(M = c(3L, .Machine$integer.max)),
          "M of three" = list(M = c(3L, 2L, 1L)), "incl_sigma zeros" = list(incl_sigma = matrix(0L, 4, 1)),
          "incl_sigma NA" = list(incl_sigma = matrix(NA_integer_, 4, 1)),
          "incl_sigma 0 x 0" = list(incl_sigma = matrix(integer(0), 0, 0)),
          "incl_sigma one entry" = list(incl_sigma = matrix(1L, 1, 1)),
          "incl_sigma longer" = list(incl_sigma = matrix(1L, 9, 3)),
          "incl_mat two columns" = list(incl_mat = matrix(1L, 4, 2)),
          "incl_mat two columns, second zero" = list(incl_mat = cbind(matrix(1L, 4, 1), 0L)),
          "incl_sigma only categorical" = list(incl_sigma = matrix(c(0L, 0L, 1L, 1L), 4, 1)),
          "incl_mat short, no categorical" = list(incl_mat = matrix(1L, 1, 1), tX_cat_train = no_int, tX_cat_test = no_int,
                                                  nest_list = NULL, nest_v = FALSE),
          "Y_train huge" = list(Y_train = poke(base$Y_train, 1, 1e300)), "Y_train tiny" = list(Y_train = base$Y_train * 1e-300),
          "Y_train all equal" = list(Y_train = 0 * base$Y_train), "Y_train integer" = list(Y_train = seq_len(d$n)),
          "Y_train NaN" = list(Y_train = poke(base$Y_train, 2, NaN)), "Y_train -Inf" = list(Y_train = poke(base$Y_train, 2, -Inf))
        )
        for (vn in names(ht)) add(routine, vn, with_args(base, ht[[vn]]))
      }
    }
    if (routine == "drawTree") {
      no_num <- matrix(numeric(0), 0, 0)
      no_int <- matrix(integer(0), 0, 0)
      dt <- list(
        "no categorical, nest_v" = list(tX_cat = no_int), "no continuous" = list(tX_cont = no_num),
        "1x1 matrices" = list(tX_cont = matrix(0.5, 1, 1), tX_cat = matrix(0L, 1, 1)),
        "columns differ" = list(tX_cat = d$tXk[, 1:5]), "incl_mat without columns" = list(incl_mat = matrix(1L, 4, 0)),
        "alpha 1, beta 0" = list(alpha = 1, beta = 0), "alpha NaN" = list(alpha = NaN), "beta NaN" = list(beta = NaN),
        "alpha 1, beta 1e-300" = list(alpha = 1, beta = 1e-300),
        "alpha -1" = list(alpha = -1), "alpha 0.999, beta 0.1" = list(alpha = 0.999, beta = 0.1),
        "nest_v_option 7" = list(nest_v_option = 7L), "cut_type 9" = list(cut_type = 9L), "cut_type 1" = list(cut_type = 1L),
        "cut_type 3" = list(cut_type = 3L), "cut_type 4" = list(cut_type = 4L),
        "cut_type 4, complete graph" = list(cut_type = 4L, edge_mat_list = list(as.matrix(expand.grid(0:3, 0:3)) + 0, NULL)),
        "verbose, print_every 0" = list(verbose = TRUE, print_every = 0L), "nd 0" = list(nd = 0L),
        "one observation" = list(tX_cont = d$tXc[, 1, drop = FALSE], tX_cat = d$tXk[, 1, drop = FALSE]),
        "no observations" = list(tX_cont = d$tXc[, 0, drop = FALSE], tX_cat = d$tXk[, 0, drop = FALSE]),
        "no cat levels" = list(cat_levels_list = NULL), "levels with missing codes" = list(cat_levels_list = list(0:1, 0:1)),
        "level NaN, no nesting" = list(cat_levels_list = list(c(0:3, NaN), 0:1), nest_list = NULL, nest_v = FALSE, nest_c = FALSE),
        "levels 1:K with data" = list(cat_levels_list = list(1:4, 1:2), tX_cat = d$tXk + 1L)
      )
      dt <- c(dt, cut_type_cases())
      for (vn in names(dt)) add(routine, vn, with_args(base, dt[[vn]]))
      gc <- c(graph_walk_cases(base), default_cut_cases(d))
      for (vn in names(gc)) add(routine, vn, with_args(base, gc[[vn]]))
    }
    if (routine == "single_predict") {
      tv <- tree_draw_values()
      for (vn in names(tv)) add(routine, paste0("tree_draws: ", vn), with_args(base, list(tree_draws = tv[[vn]])))
      sp <- list(
        "one continuous row" = list(tX_cont = d$tXc[1, , drop = FALSE]),
        "no categorical data" = list(tX_cat = matrix(integer(0), 0, 0)),
        "no continuous data" = list(tX_cont = matrix(numeric(0), 0, 0)),
        "no data" = list(tX_cont = matrix(numeric(0), 0, 0), tX_cat = matrix(integer(0), 0, 0)),
        "columns differ" = list(tX_cat = d$tXk[, 1:3]), "M 0, no draws" = list(M = 0L, tree_draws = list()),
        "M 0, empty draws" = list(M = 0L, tree_draws = list(character(0))),
        "probit" = list(family = "binomial", link = "probit"), "logit" = list(family = "binomial", link = "logit"),
        "poisson" = list(family = "poisson", link = "log"), "Gaussian" = list(family = "Gaussian"),
        "NA family" = list(family = NA_character_), "two families" = list(family = c("gaussian", "binomial")),
        "verbose, print_every 0" = list(verbose = TRUE, print_every = 0L),
        "no observations" = list(tX_cont = d$tXc[, 0, drop = FALSE], tX_cat = d$tXk[, 0, drop = FALSE])
      )
      for (vn in names(sp)) add(routine, vn, with_args(base, sp[[vn]]))
      codes <- prediction_code_cases(d)
      for (vn in names(codes)) add(routine, vn, with_args(base, codes[[vn]][names(codes[[vn]]) != "tZ"]))
    }
    if (routine == "multi_predict") {
      leaf <- "1 m 0.25 \n"
      # every hostile text of single_predict as ensemble 0 of each draw
      tv <- tree_draw_values()
      for (vn in names(tv)) {
        v <- tv[[vn]]
        draws <- if (is.list(v)) lapply(v, function(dr) list(dr, leaf, leaf)) else v
        add(routine, paste0("tree_draws: ", vn), with_args(base, list(tree_draws = draws)))
      }
      two <- base$tree_draws[[1]][1:2]
      no_num <- matrix(numeric(0), 0, 0)
      mv <- list(
        "R lists, heteroskedastic" = list(tree_draws = list(two)),
        "R - 1 lists" = list(tree_draws = list(two[1]), heteroskedastic = FALSE),
        "R + 2 lists" = list(tree_draws = list(c(base$tree_draws[[1]], list(leaf)))),
        "no lists" = list(tree_draws = list(list())), "NULL ensemble" = list(tree_draws = list(list(NULL, leaf, leaf))),
        "numeric ensemble" = list(tree_draws = list(list(1:2, leaf, leaf))),
        "nested ensemble" = list(tree_draws = list(list(list(list(leaf)), leaf, leaf))),
        "draw a character vector" = list(tree_draws = list(c(leaf, leaf, leaf))),
        "M short" = list(M = c(2L, 1L)), "M one" = list(M = 2L), "M empty" = list(M = integer(0)),
        "M long" = list(M = c(2L, 1L, 1L, 5L)), "M NA" = list(M = c(2L, NA, 1L)), "M negative" = list(M = c(-2L, 1L, 1L)),
        "M short, not heteroskedastic" = list(M = 2L, heteroskedastic = FALSE),
        "tZ three rows" = list(tZ = rbind(base$tZ, 1)), "tZ one row" = list(tZ = base$tZ[1, , drop = FALSE]),
        "tZ no rows" = list(tZ = base$tZ[0, , drop = FALSE]), "tZ no rows, no lists" = list(tZ = base$tZ[0, , drop = FALSE],
                                                                                           tree_draws = list(list(leaf)), M = 1L),
        "tZ short" = list(tZ = base$tZ[, -1]), "tZ long" = list(tZ = cbind(base$tZ, 1)), "tZ NaN" = list(tZ = poke(base$tZ, 3, NaN)),
        "tZ NA" = list(tZ = poke(base$tZ, 2, NA)), "tZ Inf" = list(tZ = poke(base$tZ, 4, Inf)),
        "tZ -Inf" = list(tZ = poke(base$tZ, 1, -Inf)), "tZ largest double" = list(tZ = poke(base$tZ, 3, .Machine$double.xmax)),
        "tZ vector" = list(tZ = rep(1, d$n)), "tZ 0 x 0" = list(tZ = no_num),
        "logit, heteroskedastic, R + 1 lists" = list(family = "binomial", link = "logit"),
        "logit, R lists" = list(family = "binomial", link = "logit", tree_draws = list(two)),
        "poisson, R lists" = list(family = "poisson", link = "log", tree_draws = list(two), heteroskedastic = FALSE),
        "probit" = list(family = "binomial", link = "probit"), "no draws" = list(tree_draws = list()),
        "no draws, probit" = list(tree_draws = list(), family = "binomial", link = "probit"),
        "no categorical data" = list(tX_cat = matrix(integer(0), 0, 0)),
        "no continuous data" = list(tX_cont = no_num), "no data" = list(tX_cont = no_num, tX_cat = matrix(integer(0), 0, 0)),
        "columns differ" = list(tX_cat = d$tXk[, 1:3]), "verbose, print_every 0" = list(verbose = TRUE, print_every = 0L),
        "no observations" = list(tX_cont = d$tXc[, 0, drop = FALSE], tX_cat = d$tXk[, 0, drop = FALSE], tZ = base$tZ[, 0, drop = FALSE]),
        "heteroskedastic NA" = list(heteroskedastic = NA),
        "NaN leaf in the log-variance ensemble" = list(tree_draws = list(list(base$tree_draws[[1]][[1]], leaf, "1 m nan \n"))),
        "1e400 leaf in ensemble 1" = list(tree_draws = list(list(base$tree_draws[[1]][[1]], "1 m 1e400 \n", leaf))))
      for (vn in names(mv)) add(routine, vn, with_args(base, mv[[vn]]))
      codes <- prediction_code_cases(d)
      # the rule as the first ensemble of each draw
      codes[["rule at K 2 on codes up to 3"]]$tree_draws <- lapply(base$tree_draws, function(dr) {
        dr[[1]] <- c("1 r 1 0 2 8 4 \n2 m 1 \n3 m 2 \n", "1 m 0 \n"); dr })
      for (vn in names(codes)) add(routine, vn, with_args(base, codes[[vn]]))
      lc <- log_variance_leaf_cases(base)
      for (vn in names(lc)) add(routine, vn, with_args(base, lc[[vn]]))
    }
    if (routine %in% c("rescale_beta_mean", "rescale_beta")) {
      bi <- base$beta_input
      shape <- function(k) if (routine == "rescale_beta") array(seq_len(prod(c(3, 5, k))) / 10, c(3, 5, k)) else matrix(seq_len(5 * k) / 10, 5, k)
      rv <- list(
        "beta NaN" = list(beta_input = poke(bi, 2, NaN)), "beta NA" = list(beta_input = poke(bi, 3, NA)),
        "beta Inf" = list(beta_input = poke(bi, 1, Inf)), "beta no rows" = list(beta_input = if (routine == "rescale_beta") bi[0, , , drop = FALSE] else bi[0, , drop = FALSE]),
        "one coefficient" = list(beta_input = shape(1), z_col_id = 0L, z_mean = 0, z_sd = 1),
        "no coefficients" = list(beta_input = shape(0), z_col_id = integer(0), z_mean = numeric(0), z_sd = numeric(0)),
        "beta 4-d" = list(beta_input = array(1, c(2, 2, 2, 4))), "beta 2-d" = list(beta_input = matrix(1, 5, 4)),
        "beta 3-d" = list(beta_input = array(1, c(2, 2, 4))), "beta vector" = list(beta_input = rep(1, 4)),
        "beta character" = list(beta_input = array("a", c(2, 2, 4))), "beta list" = list(beta_input = list(1, 2, 3, 4)),
        "z_col_id NA" = list(z_col_id = c(0L, NA, 1L, 2L)), "z_col_id negative" = list(z_col_id = c(0L, -1L, 1L, 2L)),
        "z_col_id 0 negative" = list(z_col_id = c(-5L, 1L, 1L, 2L)), "z_col_id huge" = list(z_col_id = c(0L, 1L, 1L, 2000000000L)),
        "z_col_id int max" = list(z_col_id = c(0L, 1L, 1L, .Machine$integer.max)),
        "z_col_id huge, no rows" = list(z_col_id = c(0L, 1L, 1L, 2000000000L),
                                        beta_input = if (routine == "rescale_beta") bi[0, , , drop = FALSE] else bi[0, , drop = FALSE]),
        "z_col_id all 0" = list(z_col_id = c(0L, 0L, 0L, 0L)), "z_col_id double" = list(z_col_id = c(0, 1.7, 1, 2)),
        "z_mean short" = list(z_mean = c(0, 1)), "z_sd short" = list(z_sd = 1), "z_sd zero" = list(z_sd = c(1, 0, 0, 1)),
        "z_sd NaN" = list(z_sd = c(1, NaN, 1, 1)), "y_sd NA" = list(y_sd = NA_real_), "y_mean Inf" = list(y_mean = Inf),
        "y_sd 0" = list(y_sd = 0), "z_mean NaN" = list(z_mean = c(0, 0.5, NaN, -1)), "z_mean NA" = list(z_mean = c(0, NA, 1, -1)),
        "z_sd denormal" = list(z_sd = c(1, 2, 1e-320, 3)), "z_sd -Inf" = list(z_sd = c(1, 2, 0.5, -Inf)),
        "z_sd 0, z_mean NaN at the intercept" = list(z_sd = c(0, 2, 0.5, 3), z_mean = c(NaN, 0.5, 1, -1)))
      for (vn in names(rv)) add(routine, vn, with_args(base, rv[[vn]]))
    }
    if (routine == "detect_nesting") {
      dn <- list(
        "NaN lo entry" = list(X_cat = poke(base$X_cat, c(1, 2), NaN)), "Inf entries" = list(X_cat = poke(base$X_cat, c(1, 13), Inf)),
        "huge codes" = list(X_cat = poke(base$X_cat, 13, 1e12)), "fractional codes" = list(X_cat = base$X_cat + 0.5),
        "negative codes" = list(X_cat = base$X_cat - 1), "K too large" = list(K = c(4L, 2000000000L)),
        "K zero" = list(K = c(0L, 0L)), "K long" = list(K = c(4L, 2L, 7L)), "one column" = list(X_cat = base$X_cat[, 1, drop = FALSE], K = 4L),
        "no rows" = list(X_cat = base$X_cat[0, ], K = c(0L, 0L)), "offset int max" = list(index_offset = .Machine$integer.max),
        "offset -int max" = list(index_offset = -.Machine$integer.max), "offset NA" = list(index_offset = NA_integer_),
        "three columns" = list(X_cat = cbind(base$X_cat, base$X_cat[, 2]), K = c(4L, 2L, 2L)),
        "integer matrix" = list(X_cat = t(d$tXk)), "huge K, huge codes" = list(X_cat = base$X_cat * 1e6, K = c(4000000L, 2L))
      )
      for (vn in names(dn)) add(routine, vn, with_args(base, dn[[vn]]))
    }
  }
  }
  cases
}

# ---------------------------------------------------------------------------
# Child: runs cases from `first` on, logging each before and after the call.

run_child <- function(lib, first, log) {
  suppressPackageStartupMessages(library(Quorvane, lib.loc = lib))
  cases <- build_cases()
  con <- file(log, open = "a")
  say <- function(...) { writeLines(paste0(...), con); flush(con) }
  for (i in seq(first, length(cases))) {
    cs <- cases[[i]]
    say("START ", i)
    set.seed(7)
    fn <- get(paste0("_Quorvane_", cs$routine), envir = asNamespace("Quorvane"))
    out <- tryCatch({
      invisible(capture.output(v <- do.call(.Call, c(list(fn), unname(cs$args)))))
      list(kind = "value", msg = "")
    }, error = function(e) list(kind = "error", msg = conditionMessage(e)),
       interrupt = function(e) list(kind = "interrupt", msg = ""))
    say("END ", i, "\t", out$kind, "\t", gsub("[\r\n\t]+", " ", out$msg))
  }
  say("DONE")
  close(con)
}

# ---------------------------------------------------------------------------
# Parent: starts children, restarting after the case that killed one.

run_parent <- function(lib, out_dir) {
  dir.create(out_dir, showWarnings = FALSE, recursive = TRUE)
  cases <- build_cases()
  n <- length(cases)
  log <- file.path(out_dir, "calls.log")
  unlink(log)
  asan <- system2("gcc", "-print-file-name=libasan.so", stdout = TRUE)
  env <- c(paste0("LD_PRELOAD=", asan), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:allocator_may_return_null=1:max_allocation_size_mb=16384",
           "UBSAN_OPTIONS=print_stacktrace=1")
  if (!file.exists(asan)) env <- character(0)
  # Seconds a child may run. A case still running when its child is killed
  # is run again as the first case of a fresh child, so that a hang is a
  # case that alone outlasts the limit. QV_FUZZ_LIMIT sets another limit.
  limit <- as.numeric(Sys.getenv("QV_FUZZ_LIMIT", "120"))
  first <- 1
  run <- 0
  started <- Sys.time()
  script <- normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)[1]))
  while (first <= n) {
    run <- run + 1
    err <- file.path(out_dir, sprintf("child_%03d.err", run))
    rc <- system2("timeout", c(limit, file.path(R.home("bin"), "Rscript"), "--vanilla", shQuote(script), "--child",
                               shQuote(lib), first, shQuote(log)),
                  env = env, stdout = err, stderr = err)
    lines <- readLines(log, warn = FALSE)
    starts <- as.integer(sub("^START ", "", grep("^START ", lines, value = TRUE)))
    ends <- as.integer(sub("^END ([0-9]+).*", "\\1", grep("^END ", lines, value = TRUE)))
    if ("DONE" %in% lines[length(lines)]) break
    last <- if (length(starts)) max(starts) else first
    if (last %in% ends) {
      first <- last + 1
    } else if (rc == 124 && last > first) {
      first <- last  # killed while running a later case: give it a child of its own
    } else {
      txt <- readLines(err, warn = FALSE)
      san <- grep("ERROR: AddressSanitizer|runtime error|SUMMARY", txt, value = TRUE)
      what <- if (rc == 124) paste0("hang (no end within ", limit, " s)") else
        paste0("child died (exit ", rc, ")", if (length(san)) paste0(": ", paste(head(san, 3), collapse = " | ")) else "")
      # The sanitizer's allocator dies on a request far beyond memory where the
      # normal build's operator new throws std::bad_alloc, which R reports.
      kind <- if (rc == 124) "hang" else
        if (any(grepl("allocator is out of memory|allocation-size-too-big|requested allocation size", txt))) "oom" else "crash"
      writeLines(paste0("END ", last, "\t", kind, "\t", what), con <- file(log, open = "a")); close(con)
      first <- last + 1
    }
  }
  seconds <- as.numeric(difftime(Sys.time(), started, units = "secs"))
  lines <- readLines(log, warn = FALSE)
  ends <- grep("^END ", lines, value = TRUE)
  fields <- strsplit(sub("^END ", "", ends), "\t")
  idx <- as.integer(vapply(fields, `[`, "", 1))
  kind <- vapply(fields, `[`, "", 2)
  msg <- vapply(fields, function(f) if (length(f) >= 3) f[3] else "", "")
  # Errors that are not clear messages of the library: unknown exceptions,
  # the bare errors of the standard library or of Rcpp's index checks, and
  # Rcpp's or Armadillo's conversion errors, which name no argument (every
  # argument and structure-list element is converted by a reader that names
  # it).
  unclear <- kind == "error" & grepl(paste0("c\\+\\+ exception|unknown reason|^vector|^map::at|out of range|_M_|basic_string|",
                                            "subscript out of bounds|index out of bounds|std::bad_alloc|bad_array|logic_error|",
                                            "Not compatible|Expecting a single|not a matrix|Error converting object"),
                                     msg, ignore.case = TRUE)
  report <- file.path(out_dir, "report.txt")
  con <- file(report, open = "w")
  say <- function(...) writeLines(paste0(...), con)
  say("cases: ", n, "; values: ", sum(kind == "value"), "; errors: ", sum(kind == "error"),
      "; crashes: ", sum(kind == "crash"), "; hangs: ", sum(kind == "hang"), "; unclear errors: ", sum(unclear),
      "; allocations beyond memory (bad_alloc in a normal build): ", sum(kind == "oom"),
      "; run time: ", round(seconds), " s")
  for (k in which(kind == "crash" | kind == "hang" | kind == "interrupt" | kind == "oom" | unclear)) {
    cs <- cases[[idx[k]]]
    say(sprintf("[%s] %s: %s -> %s %s", kind[k], cs$routine, cs$label, kind[k], msg[k]))
  }
  say("")
  say("all outcomes:")
  for (k in seq_along(idx)) {
    cs <- cases[[idx[k]]]
    say(sprintf("%d\t%s\t%s\t%s\t%s", idx[k], cs$routine, cs$label, kind[k], msg[k]))
  }
  close(con)
  cat(readLines(report, n = 1), "\n")
  bad <- which(kind == "crash" | kind == "hang" | kind == "interrupt" | unclear)
  for (k in bad) cat(sprintf("  %s: %s -> %s %s\n", cases[[idx[k]]]$routine, cases[[idx[k]]]$label, kind[k], msg[k]))
  invisible(length(bad) == 0)
}

args <- commandArgs(trailingOnly = TRUE)
if (length(args) >= 1 && args[1] == "--child") {
  run_child(args[2], as.integer(args[3]), args[4])
} else {
  lib <- if (length(args) >= 1) args[1] else "build/sanitize/lib"
  out_dir <- if (length(args) >= 2) args[2] else "out/fuzz"
  ok <- run_parent(normalizePath(lib), out_dir)
  quit(status = if (ok) 0 else 1)
}
