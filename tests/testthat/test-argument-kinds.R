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
  # each says what to pass: the "trees" element of a fit, to the routine that
  # reads that fit's layout
  fix <- "; pass fit$trees (the \"trees\" element of the fit's result) as tree_draws: a single-ensemble fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict"
  cases <- list(
    list("single_predict", list(NULL), paste0("tree_draws: draw 1 must be a character vector of tree texts, got NULL", fix)),
    list("single_predict", list(texts, list(texts)),
         paste0("tree_draws: draw 2 must be a character vector of tree texts, got a list of length 1; draw 2 is a list ",
                "(one element per ensemble), as a varying-coefficient or heteroskedastic fit stores its draws: pass that ",
                "fit's fit$trees to multi_predict")),
    list("single_predict", list(sum), paste0("tree_draws: draw 1 must be a character vector of tree texts, got a function", fix)),
    list("multi_predict", list(list(NULL)),
         paste0("tree_draws: draw 1, ensemble 1 must be a character vector of tree texts, got NULL", fix)),
    list("multi_predict", list(list(texts), list(list(texts))),
         paste0("tree_draws: draw 2, ensemble 1 must be a character vector of tree texts, got a list of length 1", fix)))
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
  out <- capture.output(expect_error(call_with(base, "single_predict", list(M = 2^31 - 1)), "Unexpected number of tree strings!",
                                     fixed = TRUE))
  expect_identical(out[1], "iter = 0 # tree strings = 2")
  expect_match(out[2], "^tree_draws: draw 1 holds 2 tree texts but M is 2147483647; give M as in the fit and pass fit\\$trees")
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

# R's coercion to an integer cuts a double down toward zero (M = 0.5 would
# fit no trees, a level code 2.7 would be read as 2) and drops the imaginary
# part of a complex number: both are refused before any work, naming the
# argument, the place and the value as given.

# A value of `name` (as the baseline gives it) with one number that is not
# whole: the last element of a vector or matrix. Returns the value and the
# message, or NULL for an argument that takes no whole numbers.
fractional_case <- function(routine, name, value) {
  kind <- argument_kind(routine, name)
  if (kind == "a single whole number")
    return(list(value + 0.5, paste0(name, ": expected a whole number, got ", value + 0.5)))
  if (kind == "an integer vector") {
    k <- length(value)
    v <- as.numeric(value)
    v[k] <- v[k] + 0.5
    return(list(v, sprintf("%s: expected a whole number, got %s at element %d", name, format(v[k]), k)))
  }
  if (kind == "an integer matrix" || name == "X_cat") {
    k <- length(value) - 1
    v <- value + 0
    v[k] <- v[k] + 0.7
    at <- arrayInd(k, dim(v))
    return(list(v, sprintf("%s: expected a whole number, got %s at row %d, column %d", name, format(v[k]), at[1], at[2])))
  }
  NULL
}

# A value of `name` with one complex number whose imaginary part is not 0,
# and the message; NULL for an argument that takes no numbers.
complex_case <- function(routine, name, value) {
  kind <- argument_kind(routine, name)
  whole <- kind %in% c("a single whole number", "an integer vector", "an integer matrix") || name == "X_cat"
  expected <- paste0(name, ": expected ", if (whole) "a whole number" else "a real number", ", got ")
  if (kind %in% c("a single whole number", "a single number"))
    return(list(value + 1i, paste0(expected, format(value), "+1i")))
  if (kind %in% c("an integer vector", "a numeric vector")) {
    v <- as.complex(value)
    v[length(v)] <- complex(real = 3, imaginary = -2)
    return(list(v, sprintf("%s3-2i at element %d", expected, length(v))))
  }
  if (kind %in% c("an integer matrix", "a numeric matrix", "a numeric array with three dimensions")) {
    v <- value + 0i
    v[2] <- complex(real = 0.25, imaginary = 1)
    at <- arrayInd(2, dim(v))
    place <- sprintf(" at row %d, column %d", at[1], at[2])
    if (length(dim(v)) == 3) place <- paste0(place, ", slice ", at[3])
    return(list(v, paste0(expected, "0.25+1i", place)))
  }
  NULL
}

# Calls routine with one argument changed and checks the exact message and
# that R's generator is where it was (refused before any work).
expect_refused_untouched <- function(base, routine, change, message) {
  set.seed(11)
  before <- .Random.seed
  err <- tryCatch(call_with(base, routine, change), error = identity, warning = identity)
  info <- paste(routine, paste(names(change), collapse = ", "))
  expect_identical(conditionMessage(err), message, info = info)
  expect_identical(.Random.seed, before, info = info)
}

# The case that make_case(routine, name, value) gives for each argument of
# each routine, refused; every routine has at least one.
expect_each_case_refused <- function(base, make_case) {
  covered <- character(0)
  for (routine in names(base)) {
    for (name in names(base[[routine]])) {
      cs <- make_case(routine, name, base[[routine]][[name]])
      if (is.null(cs)) next
      covered <- c(covered, routine)
      expect_refused_untouched(base, routine, setNames(list(cs[[1]]), name), cs[[2]])
    }
  }
  expect_setequal(covered, names(base))
}

test_that("a number that is not whole, where whole numbers are read, is refused by name, place and value", {
  base <- argument_kind_baselines()
  # every routine reads some whole numbers
  expect_each_case_refused(base, fractional_case)
  # the examples a caller meets: a count, a vector, a matrix, a negative code
  cases <- list(
    list("single_fit", list(M = 0.5), "M: expected a whole number, got 0.5"),
    list("single_fit", list(nd = 50.9), "nd: expected a whole number, got 50.9"),
    list("rescale_beta_mean", list(z_col_id = c(0, 1.9)), "z_col_id: expected a whole number, got 1.9 at element 2"),
    list("single_probit_fit", list(tX_cat_train = replace(base$single_probit_fit$tX_cat_train + 0, 5, 0.7)),
         "tX_cat_train: expected a whole number, got 0.7 at row 1, column 3"),
    list("drawTree", list(tX_cat = replace(base$drawTree$tX_cat + 0, 1, -0.5)),
         "tX_cat: expected a whole number, got -0.5 at row 1, column 1"),
    list("single_fit", list(thin = -1e-300), "thin: expected a whole number, got -1e-300"),
    list("detect_nesting", list(index_offset = 0.5), "index_offset: expected a whole number, got 0.5"),
    list("multi_fit", list(tX_cat_test = base$multi_fit$tX_cat_test + 1e-9),
         "tX_cat_test: expected a whole number, got 1e-09 at row 1, column 1"),
    # shown with the digits that tell it from a whole number ("got 1" had
    # named a value that is whole)
    list("single_fit", list(nd = 1 + 1e-15), "nd: expected a whole number, got 1.000000000000001"),
    list("multi_predict", list(M = c(2, 1 - 2^-53, 1)), "M: expected a whole number, got 0.9999999999999999 at element 2"))
  for (cs in cases) expect_refused_untouched(base, cs[[1]], cs[[2]], cs[[3]])
  # beyond the range of int comes first, NA and NaN pass on to the checks
  # that report them
  expect_refused_untouched(base, "single_fit", list(nd = 3e9 + 0.5),
                           "nd: expected a single whole number, got 3000000000.5 (beyond the range of int)")
  expect_refused_untouched(base, "drawTree", list(tX_cat = replace(base$drawTree$tX_cat + 0, 3, -3e9)),
                           "tX_cat: expected an integer matrix, got -3000000000 at row 1, column 2 (beyond the range of int)")
  expect_refused_untouched(base, "single_fit", list(tX_cat_train = replace(base$single_fit$tX_cat_train + 0, 2, NaN)),
                           "tX_cat_train must not hold NA: categorical predictor 2 of observation 1 is NA")
})

test_that("a complex number with an imaginary part is refused as given wherever a number is read", {
  base <- argument_kind_baselines()
  expect_each_case_refused(base, complex_case)
  expect_refused_untouched(base, "single_fit", list(nd = 1i), "nd: expected a whole number, got 0+1i")
  expect_refused_untouched(base, "rescale_beta", list(y_sd = complex(real = -1.5, imaginary = -1e-300)),
                           "y_sd: expected a real number, got -1.5-1e-300i")
  # no imaginary part, or NA: read as R reads them
  set.seed(2)
  a <- call_with(base, "single_fit", list(nd = 2 + 0i, alpha = 0.95 + 0i, tX_cont_train = base$single_fit$tX_cont_train + 0i))
  set.seed(2)
  expect_identical(a, call_with(base, "single_fit", list()))
  expect_refused_untouched(base, "single_fit", list(nd = NA_complex_), "nd must be at least 1, got NA")
})

# Whole-number doubles: every argument read as integers, and every level code
# in the structure lists, given as doubles.
as_doubles <- function(base, routine) {
  args <- base[[routine]]
  for (name in names(args)) {
    if (argument_kind(routine, name) %in% c("a single whole number", "an integer vector", "an integer matrix"))
      args[[name]] <- args[[name]] + 0
  }
  if ("cat_levels_list" %in% names(args)) args$cat_levels_list <- lapply(args$cat_levels_list, as.numeric)
  if ("nest_list" %in% names(args)) args$nest_list <- rapply(args$nest_list, as.numeric, how = "replace")
  args
}

test_that("whole numbers given as doubles give exactly the results of integers", {
  base <- argument_kind_baselines()
  graph <- list(rbind(c(0L, 1L), c(1L, 2L), c(2L, 3L), c(3L, 0L)), NULL)
  for (routine in names(base)) {
    doubles <- base
    doubles[[routine]] <- as_doubles(base, routine)
    with_graph <- if ("edge_mat_list" %in% names(base[[routine]])) list(edge_mat_list = graph) else list()
    set.seed(21)
    out <- capture.output(a <- call_with(base, routine, with_graph))
    if (length(with_graph)) with_graph$edge_mat_list[[1]] <- with_graph$edge_mat_list[[1]] + 0
    set.seed(21)
    out <- capture.output(b <- call_with(doubles, routine, with_graph))
    expect_identical(b, a, info = routine)
  }
})

test_that("a level code that is not whole in a structure list names the list, the element and the place", {
  base <- argument_kind_baselines()
  nest <- function(pair, mapping) list(list(pair, mapping))
  cases <- list(
    list(list(cat_levels_list = list(c(0, 1, 2.5, 3), 0:1)), "cat_levels_list: expected a whole number, got 2.5 at element 1, entry 3"),
    list(list(cat_levels_list = list(0:3, c(0, 1 + 2i))), "cat_levels_list: expected a whole number, got 1+2i at element 2, entry 2"),
    list(list(nest_list = nest(c(2, 3.5), c(0L, 0L, 1L, 1L))),
         "nest_list: expected a whole number, got 3.5 at element 1, hi_lo_pair entry 2"),
    list(list(nest_list = nest(2:3, c(0, 0, 1, 0.5))), "nest_list: expected a whole number, got 0.5 at element 1, mapping entry 4"),
    list(list(nest_list = nest(2:3, c(-0.5, 0, 1, 1))), "nest_list: expected a whole number, got -0.5 at element 1, mapping entry 1"),
    # an edge end was cut down toward zero: (0.9, 2.7) was read as the edge 0-2
    list(list(edge_mat_list = list(rbind(c(0.9, 2.7, 0.5)), NULL)), "edge_mat_list: expected a whole number, got 0.9 at element 1, row 1, column 1"),
    list(list(edge_mat_list = list(NULL, rbind(c(0, 1), c(1, 1.25)))), "edge_mat_list: expected a whole number, got 1.25 at element 2, row 2, column 2"),
    list(list(edge_mat_list = list(rbind(c(0, 2 + 4e-15)), NULL)),
         "edge_mat_list: expected a whole number, got 2.000000000000004 at element 1, row 1, column 2"),
    list(list(edge_mat_list = list(rbind(c(0, 1, 0.5), c(1, 2, 2 - 1i)), NULL)),
         "edge_mat_list: expected a real number, got 2-1i at element 1, row 2, column 3"),
    list(list(cutpoints_list = list(c(-0.5, 0.5 + 1i), NULL)), "cutpoints_list: expected a real number, got 0.5+1i at element 1, entry 2"))
  routines <- names(base)[vapply(base, function(a) "edge_mat_list" %in% names(a), TRUE)]
  expect_length(routines, 11)
  for (routine in routines)
    for (cs in cases) expect_refused_untouched(base, routine, cs[[1]], cs[[2]])
  # fractional weights and cutpoints are numbers like any other
  set.seed(5)
  fit <- call_with(base, "single_fit", list(edge_mat_list = list(rbind(c(0, 1, 0.25), c(1, 2, 2.5)), NULL),
                                            cutpoints_list = list(c(-0.5, 0.25), NULL)))
  expect_true(all(is.finite(fit$fit_train)))
})

test_that("detect_nesting reads level codes held as doubles only when they are whole", {
  base <- argument_kind_baselines()
  X <- base$detect_nesting$X_cat
  expect_refused_untouched(base, "detect_nesting", list(X_cat = replace(X, 14, 0.5)),
                           "X_cat: expected a whole number, got 0.5 at row 2, column 2")
  expect_refused_untouched(base, "detect_nesting", list(K = c(4, 2.000001)),
                           "K: expected a whole number, got 2.000001 at element 2")
  found <- call_with(base, "detect_nesting", list())
  expect_identical(call_with(base, "detect_nesting", list(X_cat = X + 0, K = c(4, 2), index_offset = 2)), found)
  expect_identical(found$nesting[[1]], list(c(2L, 3L), c(0L, 0L, 1L, 1L)))
})

test_that("messages say what the value is and what it should be", {
  base <- argument_kind_baselines()
  d <- bad_inputs_data()
  # the test matrix given untransposed: named by its columns against the
  # other test data's, and by the rows it needs when it is the only one
  cases <- list(
    list("single_fit", list(tX_cont_test = t(d$tXc_test)),
         "tX_cont_test has 2 columns but tX_cat_test has 5 (one column per test observation; is it transposed?)"),
    list("single_fit", list(tX_cont_test = t(d$tXc_test), tX_cat_test = matrix(integer(0), 0, 0)),
         "tX_cont_test must have 2 rows, one per predictor of tX_cont_train (test observations are its columns), got 5 x 2"),
    list("single_logit_fit", list(tX_cat_test = t(d$tXk_test)),
         "tX_cat_test has 2 columns but tX_cont_test has 5 (one column per test observation; is it transposed?)"),
    list("single_fit_heteroskedastic", list(tX_cat_test = d$tXk_test[, 1:4]),
         "tX_cont_test has 5 columns but tX_cat_test has 4 (one column per test observation; is tX_cont_test or tX_cat_test transposed?)"),
    list("multi_logit_fit", list(tX_cont_test = t(d$tXc_test)),
         "tX_cont_test has 2 columns but tZ_test and tX_cat_test have 5 (one column per test observation; is it transposed?)"),
    list("multi_fit", list(tX_cat_test = d$tXk_test[, 1:3]),
         "tX_cat_test has 3 columns but tZ_test and tX_cont_test have 5 (one column per test observation; is it transposed?)"),
    # an overflowing scale factor blames the values it comes from
    list("rescale_beta_mean", list(beta_input = matrix(1, 2, 2), y_mean = 0, y_sd = 1e308, z_mean = c(0, 1), z_sd = c(1, 0.5)),
         "y_sd / z_sd[2] is not a finite number, got 1e+308 / 0.5"),
    list("rescale_beta", list(y_sd = 3, z_mean = c(0, -1e308), z_sd = c(1, 0.5)),
         "(y_sd / z_sd[2]) * z_mean[2] is not a finite number, got (3 / 0.5) * -1e+308"),
    # the article goes with the kind
    list("rescale_beta", list(beta_input = matrix(1L, 2, 2)),
         "beta_input: expected a numeric array with three dimensions, got an integer matrix"),
    list("single_predict", list(family = array(1L, c(1, 1, 1))),
         "family: expected a single character string, got an integer array with 3 dimensions"),
    list("multi_predict", list(link = 2L), "link: expected a single character string, got an integer vector of length 1"),
    list("drawTree", list(nd = 1i), "nd: expected a whole number, got 0+1i"))
  for (cs in cases) expect_refused_untouched(base, cs[[1]], cs[[2]], cs[[3]])
  # an unknown cut type with a level graph: the message stays as it is, the
  # line before it shows the value and the predictor whose graph needs it
  one_graph <- list(tX_cont = matrix(numeric(0), 0, 0), tX_cat = d$tXk[1, , drop = FALSE], incl_mat = matrix(1L, 1, 1),
                    cat_levels_list = list(0:3), edge_mat_list = list(rbind(c(0, 1), c(1, 2), c(2, 3))), nest_list = NULL,
                    nest_v = FALSE, nest_c = FALSE, cut_type = NA, alpha = 1, beta = 100, nd = 1L)
  line <- capture.output(err <- tryCatch(call_with(base, "drawTree", one_graph), error = conditionMessage))
  expect_identical(line, paste("cut_type = NA, but edge_mat_list gives a level graph for categorical predictor 1;",
                               "cut_type must be 1 (spectral), 2, 3 or 4 (spanning-tree cuts)"))
  expect_identical(err, "[graph_partition]: cut_type must be in 1, 2, 3, or 4")
  line <- capture.output(err <- tryCatch(call_with(base, "drawTree", list(nest_v_option = NA)), error = conditionMessage))
  expect_identical(line, "[compute_nested_theta]: nest_v_option = NA")
  expect_identical(err, "[compute_nested_theta]: nest_v_option must be in {0, 1, 2, 3}")
})
