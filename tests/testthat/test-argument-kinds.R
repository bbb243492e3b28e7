# Every argument of every routine, given a value of the wrong kind, stops the
# call before any work with "<argument>: expected <kind>, got <what it is>".

# The baselines of the bad-input tests, and the three routines they leave out.
argument_kind_baselines <- function() {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  texts <- c("1 r 0 0.25 1\n2 m -1 \n3 m 2 \n", "1 m 0.25 \n")
  base$multi_predict <- list(tree_draws = list(list(texts)), tZ = d$tZ_test, tX_cont = d$tXc_test,
                             tX_cat = d$tXk_test, M = 2L, family = "gaussian", link = "identity",
                             heteroskedastic = FALSE, verbose = FALSE, print_every = 1L)
  rescale <- list(y_mean = 0, y_sd = 1, z_mean = c(0, 0), z_sd = c(1, 1), z_col_id = 0:1)
  base$rescale_beta_mean <- c(list(beta_input = matrix(1, 3, 2)), rescale)
  base$rescale_beta <- c(list(beta_input = array(1, c(2, 3, 2))), rescale)
  base
}

# The kind of each argument: by name, with the per-ensemble vectors of the
# varying-coefficient, heteroskedastic and prediction routines apart.
argument_kind <- function(routine, name) {
  several <- routine %in% c("multi_fit", "multi_fit_heteroskedastic", "multi_logit_fit", "multi_poisson_fit",
                            "multi_probit_fit", "single_fit_heteroskedastic", "multi_predict")
  counts_outcome <- routine %in% c("single_logit_fit", "single_poisson_fit", "single_probit_fit",
                                   "multi_logit_fit", "multi_poisson_fit", "multi_probit_fit")
  if (name %in% c("sparse", "nest_v", "nest_c", "save_samples", "save_trees", "verbose", "heteroskedastic"))
    return("TRUE or FALSE")
  if (name %in% c("cutpoints_list", "cat_levels_list", "edge_mat_list", "nest_list")) return("NULL or a list")
  if (name %in% c("family", "link")) return("a single character string")
  if (name == "tree_draws") return("a list of tree texts (one element per draw)")
  if (name %in% c("incl_mat", "incl_sigma", "tX_cat_train", "tX_cat_test", "tX_cat")) return("an integer matrix")
  if (name %in% c("tX_cont_train", "tX_cont_test", "tZ_train", "tZ_test", "tX_cont", "tZ", "X_cat"))
    return("a numeric matrix")
  if (name == "beta_input")
    return(if (routine == "rescale_beta") "a numeric array with three dimensions" else "a numeric matrix")
  if (name == "Y_train") return(if (counts_outcome) "an integer vector" else "a numeric vector")
  if (name %in% c("K", "z_col_id") || (name == "M" && several)) return("an integer vector")
  if (name %in% c("z_mean", "z_sd") || (name %in% c("alpha", "beta", "mu0", "tau") && several))
    return("a numeric vector")
  if (name %in% c("cut_type", "nest_v_option", "M", "nd", "burn", "thin", "max_iter", "print_every", "index_offset"))
    return("a single whole number")
  if (name %in% c("alpha", "beta", "mu0", "tau", "a_u", "b_u", "sigma_init", "nu", "lambda", "y_mean", "y_sd"))
    return("a single number")
  stop("no kind for ", name)
}

# One value of the wrong kind for each kind, and how the message shows it.
wrong_values <- list(
  "TRUE or FALSE" = list("yes", "a character vector of length 1"),
  "NULL or a list" = list("a", "a character vector of length 1"),
  "a single character string" = list(1, "a numeric vector of length 1"),
  "a list of tree texts (one element per draw)" = list(sum, "a function"),
  "an integer matrix" = list(data.frame(a = 1:2), "a data.frame"),
  "a numeric matrix" = list(data.frame(a = 1:2), "a data.frame"),
  "a numeric array with three dimensions" = list(matrix(1, 2, 2), "a numeric matrix"),
  "an integer vector" = list(list(1L, 2L), "a list of length 2"),
  "a numeric vector" = list(list(1, 2), "a list of length 2"),
  "a single whole number" = list(c(1L, 2L), "an integer vector of length 2"),
  "a single number" = list(c(0.5, 2), "a numeric vector of length 2")
)

test_that("every argument of every routine names itself when its value is of the wrong kind", {
  base <- argument_kind_baselines()
  expect_setequal(names(base), sub("^_Quorvane_", "", names(getDLLRegisteredRoutines("Quorvane")$.Call)))
  for (routine in names(base)) {
    for (name in names(base[[routine]])) {
      kind <- argument_kind(routine, name)
      bad <- wrong_values[[kind]]
      change <- setNames(list(bad[[1]]), name)
      set.seed(11)
      before <- .Random.seed
      err <- tryCatch(call_with(base, routine, change), error = identity)
      expect_identical(conditionMessage(err), paste0(name, ": expected ", kind, ", got ", bad[[2]]),
                       info = paste(routine, name))
      # refused before any work: R's generator is where it was
      expect_identical(.Random.seed, before, info = paste(routine, name))
    }
  }
})

test_that("R's own coercions still reach the routines", {
  base <- argument_kind_baselines()
  d <- bad_inputs_data()
  # a double 0/1 outcome, an integer predictor matrix, whole-number doubles
  # for an integer matrix and a count, a logical flag given as 0/1
  int_cont <- round(d$tXc)
  storage.mode(int_cont) <- "integer"
  change <- list(Y_train = as.numeric(d$y01), tX_cont_train = int_cont, tX_cat_train = d$tXk + 0,
                 tX_cont_test = d$tXc_test * 10, nd = 2, verbose = 0L)
  set.seed(4)
  a <- call_with(base, "single_logit_fit", change)
  ints <- list(Y_train = d$y01, tX_cont_train = int_cont + 0, tX_cat_train = d$tXk,
               tX_cont_test = d$tXc_test * 10, nd = 2L, verbose = FALSE)
  set.seed(4)
  b <- call_with(base, "single_logit_fit", ints)
  expect_identical(a, b)
  # an atomic vector of tree texts is one text per draw, as as.list makes it
  texts <- "1 m 0.25 \n"
  p1 <- call_with(base, "single_predict", list(tree_draws = rep(texts, 3), M = 1L))
  p2 <- call_with(base, "single_predict", list(tree_draws = as.list(rep(texts, 3)), M = 1L))
  expect_identical(p1, p2)
  expect_identical(dim(p1), c(3L, 12L))
})

test_that("an element of a structure list of the wrong kind names its list and its place", {
  base <- argument_kind_baselines()
  d <- bad_inputs_data()
  cases <- list(
    list(list(cutpoints_list = list(c(-1, 0, 1), "a")),
         "cutpoints_list: element 2 must be a numeric vector of cutpoints or NULL"),
    list(list(cat_levels_list = list(0:3, list(0L, 1L))), "cat_levels_list: element 2 must be an integer vector of level codes"),
    list(list(edge_mat_list = list(NULL, c(0, 1))), "edge_mat_list: element 2 must be a numeric matrix of edges (one per row) or NULL"),
    list(list(nest_list = list(list(c("2", "3"), c(0L, 0L, 1L, 1L)))),
         "nest_list: element 1 must be a list of a hi_lo_pair and a mapping, both integer vectors"))
  for (routine in c("single_fit", "multi_probit_fit", "drawTree")) {
    for (cs in cases) {
      err <- tryCatch(call_with(base, routine, cs[[1]]), error = identity)
      expect_identical(conditionMessage(err), cs[[2]], info = paste(routine, names(cs[[1]])))
    }
  }
})

test_that("a draw of stored trees that is not text names its place", {
  base <- argument_kind_baselines()
  texts <- base$single_predict$tree_draws[[1]]
  cases <- list(
    list("single_predict", list(NULL), "tree_draws: draw 1 must be a character vector of tree texts, got NULL"),
    list("single_predict", list(texts, list(texts)),
         "tree_draws: draw 2 must be a character vector of tree texts, got a list of length 1"),
    list("single_predict", list(sum), "tree_draws: draw 1 must be a character vector of tree texts, got a function"),
    list("multi_predict", list(list(NULL)),
         "tree_draws: draw 1, ensemble 1 must be a character vector of tree texts, got NULL"),
    list("multi_predict", list(list(texts), list(list(texts))),
         "tree_draws: draw 2, ensemble 1 must be a character vector of tree texts, got a list of length 1"))
  for (cs in cases) {
    err <- tryCatch(call_with(base, cs[[1]], list(tree_draws = cs[[2]])), error = identity)
    expect_identical(conditionMessage(err), cs[[3]], info = cs[[1]])
  }
})

# R's coercion would turn a whole number beyond the range of int into NA with
# a warning, and the checks after it would report NA's code -2147483648 as
# the value given.
test_that("a whole number beyond the range of int names itself as given, without a coercion warning", {
  base <- argument_kind_baselines()
  cases <- list(
    list("single_fit", list(nd = 1e10), "nd: expected a single whole number, got 10000000000 (beyond the range of int)"),
    list("multi_probit_fit", list(burn = -1e10), "burn: expected a single whole number, got -10000000000 (beyond the range of int)"),
    list("single_logit_fit", list(max_iter = Inf), "max_iter: expected a single whole number, got Inf (beyond the range of int)"),
    list("single_fit", list(M = 2^31), "M: expected a single whole number, got 2147483648 (beyond the range of int)"),
    list("drawTree", list(nd = -Inf), "nd: expected a single whole number, got -Inf (beyond the range of int)"),
    list("drawTree", list(cut_type = 1e300), "cut_type: expected a single whole number, got 1e+300 (beyond the range of int)"),
    list("single_predict", list(M = complex(real = 3e9)), "M: expected a single whole number, got 3000000000 (beyond the range of int)"),
    list("multi_predict", list(print_every = 1e15), "print_every: expected a single whole number, got 1e+15 (beyond the range of int)"),
    list("detect_nesting", list(index_offset = -2^31), "index_offset: expected a single whole number, got -2147483648 (beyond the range of int)"))
  for (cs in cases) {
    expect_no_warning(err <- tryCatch(call_with(base, cs[[1]], cs[[2]]), error = identity))
    expect_identical(conditionMessage(err), cs[[3]], info = paste(cs[[1]], paste(names(cs[[2]]), collapse = ", ")))
  }
  # the ends of the range itself are whole numbers
  expect_error(call_with(base, "drawTree", list(nd = -2^31 + 1)), "nd must be at least 1, got -2147483647", fixed = TRUE)
  expect_error(call_with(base, "single_predict", list(M = 2^31 - 0.5)), "Unexpected number of tree strings!", fixed = TRUE)
})

test_that("an element of an integer vector beyond the range of int names itself and its place", {
  base <- argument_kind_baselines()
  cases <- list(
    list("multi_fit", list(M = 1e10), "M: expected an integer vector, got 10000000000 at element 1 (beyond the range of int)"),
    list("single_fit_heteroskedastic", list(M = c(2, -Inf)), "M: expected an integer vector, got -Inf at element 2 (beyond the range of int)"),
    list("single_poisson_fit", list(Y_train = c(rep(0, 11), 3e9)),
         "Y_train: expected an integer vector, got 3000000000 at element 12 (beyond the range of int)"),
    list("rescale_beta_mean", list(z_col_id = c(0, 2^31)), "z_col_id: expected an integer vector, got 2147483648 at element 2 (beyond the range of int)"))
  for (cs in cases) {
    expect_no_warning(err <- tryCatch(call_with(base, cs[[1]], cs[[2]]), error = identity))
    expect_identical(conditionMessage(err), cs[[3]], info = paste(cs[[1]], paste(names(cs[[2]]), collapse = ", ")))
  }
})

test_that("a whole number given as NA is reported as NA", {
  base <- argument_kind_baselines()
  cases <- list(
    list("drawTree", list(nd = NA_integer_), "nd must be at least 1, got NA"),
    list("drawTree", list(nd = NaN), "nd must be at least 1, got NA"),
    list("drawTree", list(verbose = TRUE, print_every = NA), "print_every must be at least 1 when verbose is TRUE, got NA"),
    list("single_predict", list(print_every = NA_real_), "print_every must be at least 1, got NA"),
    list("multi_predict", list(print_every = NA), "print_every must be at least 1, got NA"))
  for (cs in cases) {
    err <- tryCatch(call_with(base, cs[[1]], cs[[2]]), error = identity)
    expect_identical(conditionMessage(err), cs[[3]], info = paste(cs[[1]], paste(names(cs[[2]]), collapse = ", ")))
  }
})
