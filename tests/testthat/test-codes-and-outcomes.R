# Outcomes that a family's likelihood cannot fit, level codes that are not
# whole numbers within int, level codes that a tree text cannot hold, cut
# types without a cut, and NA level codes: each is refused before any draw,
# naming the argument, the place and the value.

fits_of <- function(base) grep("_fit", names(base), value = TRUE)

# Expects the exact message, no console line and R's generator untouched.
expect_refusal <- function(r, msg, info) {
  expect_identical(r$msg, msg, info = info)
  expect_identical(r$out, character(0), info = info)
  expect_identical(r$warnings, character(0), info = info)
  expect_true(r$untouched, info = info)
}

test_that("logit outcomes other than 0 and 1, and negative counts, are refused before any draw in both forms", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  logit <- function(i, v) sprintf(paste("Y_train must hold 0 or 1 for logit regression: element %d is %s",
                                        "(a two-level factor f gives 0 and 1 as as.integer(f) - 1L)"), i, v)
  count <- function(i, v) sprintf("Y_train must hold counts of 0 or more for Poisson regression: element %d is %s", i, v)
  f <- factor(rep(c("no", "yes"), length.out = 12))
  cases <- list(
    list("logit", replace(d$y01, 3, -1L), logit(3, "-1")),
    list("logit", replace(d$y01, 12, 2L), logit(12, "2")),
    list("logit", replace(d$y01, 1, NA), logit(1, "NA")),
    list("logit", 2L * d$y01 - 1L, logit(1, "-1")),              # a -1/1 coding: the first element at fault
    list("logit", as.integer(f), logit(2, "2")),                   # a factor's codes 1 and 2
    list("logit", as.numeric(replace(d$y01, 4, -1L)), logit(4, "-1")),  # a numeric outcome is read as integers
    list("poisson", replace(d$y01, 5, -3L), count(5, "-3")),
    list("poisson", replace(d$y01, 7, NA), count(7, "NA")),
    list("poisson", replace(d$y01, 2, -.Machine$integer.max), count(2, "-2147483647")))
  for (form in c("single", "multi")) {
    for (cs in cases) {
      routine <- paste0(form, "_", cs[[1]], "_fit")
      expect_refusal(refusal(call_with(base, routine, list(Y_train = cs[[2]]))), cs[[3]], info = paste(routine, cs[[3]]))
    }
    # what the messages ask for fits: the factor's codes less 1, counts of any size
    r <- refusal(call_with(base, paste0(form, "_logit_fit"), list(Y_train = as.integer(f) - 1L)))
    expect_identical(r$msg, "no error", info = form)
    r <- refusal(call_with(base, paste0(form, "_poisson_fit"), list(Y_train = c(0L, 300L, d$y01[-(1:2)]))))
    expect_identical(r$msg, "no error", info = form)
  }
})

test_that("level codes that are not whole numbers within int are refused when cat_levels_list is read, by every routine", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  msg <- function(value, element, entry, beyond = FALSE)
    sprintf("cat_levels_list: expected a whole number, got %s at element %d, entry %d%s", value, element, entry,
            if (beyond) " (beyond the range of int)" else "")
  cases <- list(
    list(list(c(0, 1, Inf, 3), 0:1), msg("Inf", 1, 3, TRUE)),
    list(list(0:3, c(-Inf, 0, 1)), msg("-Inf", 2, 1, TRUE)),
    list(list(c(0:3, NaN), 0:1), msg("NaN", 1, 5)),
    list(list(c(0, 1, 2, 3, NA), 0:1), msg("NA", 1, 5)),
    list(list(c(0:3, NA_integer_), 0:1), msg("NA", 1, 5)),
    list(list(0:3, c(FALSE, TRUE, NA)), msg("NA", 2, 3)),
    list(list(c(0:3, NA_complex_), 0:1), msg("NA", 1, 5)),
    list(list(c(0:3, 2^31), 0:1), msg("2147483648", 1, 5, TRUE)),
    list(list(c(-2^31, 0:3), 0:1), msg("-2147483648", 1, 1, TRUE)),
    list(list(0:3, c(0, 1, 1e300)), msg("1e+300", 2, 3, TRUE)),
    # the first element at fault, whatever the fault
    list(list(c(0, NA, 0.5, 1, 2, 3), 0:1), msg("NA", 1, 2)),
    list(list(c(0, 0.5, NA, 1, 2, 3), 0:1), msg("0.5", 1, 2)),
    list(list(c(0, 1, 2^31, 2, 3, NaN), 0:1), msg("2147483648", 1, 3, TRUE)))
  # with save_trees and a nesting (the baselines), and without either
  plain <- list(nest_list = NULL, nest_v = FALSE, nest_c = FALSE)
  for (routine in c(fits_of(base), "drawTree")) {
    variants <- if (routine == "drawTree") list(list(), plain) else list(list(), c(plain, list(save_trees = FALSE)))
    for (v in variants) {
      for (cs in cases) {
        r <- refusal(call_with(base, routine, c(v, list(cat_levels_list = cs[[1]]))))
        expect_refusal(r, cs[[2]], info = paste(routine, length(v), cs[[2]]))
      }
    }
  }
  # the extremes of int are codes like any other
  r <- refusal(call_with(base, "single_fit", c(plain, list(save_trees = FALSE,
                                                            cat_levels_list = list(c(0:3, -2^31 + 1, 2^31 - 1), 0:1)))))
  expect_identical(r$msg, "no error")
})

test_that("with save_trees, every predictor's level codes must be 0 to K - 1, in every fit", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  msg <- function(code, j, K)
    sprintf(paste("cat_levels_list: level code %d of categorical predictor %d cannot be written in a tree text;",
                  "with save_trees the codes of a predictor with %s (for the codes 1 to K of a factor f, pass",
                  "as.integer(f) - 1L)"),
            code, j, if (K == 1) "1 level must be 0" else sprintf("%d levels must be 0 to %d", K, K - 1))
  # the data take the given codes in place of 0 .. K - 1 (predictor 1 has
  # four levels, predictor 2 two)
  recode <- function(levels) {
    m <- function(x) rbind(levels[[1]][x[1, ] + 1L], levels[[2]][pmin(x[2, ], length(levels[[2]]) - 1L) + 1L])
    list(cat_levels_list = levels, tX_cat_train = m(d$tXk), tX_cat_test = m(d$tXk_test), nest_list = NULL,
         nest_v = FALSE, nest_c = FALSE)
  }
  cases <- list(
    list(list(1:4, 0:1), msg(4L, 1, 4)),          # a factor's codes 1 to K
    list(list(0:3, 1:2), msg(2L, 2, 2)),
    list(list(3:6, 0:1), msg(4L, 1, 4)),          # codes 4 and more in ascending order: 4 first
    list(list(5:8, 0:1), msg(5L, 1, 4)),
    list(list(c(6L, 0L, 9L, 2L), 0:1), msg(6L, 1, 4)),
    list(list(c(-1L, 0L, 1L, 2L), 0:1), msg(-1L, 1, 4)),
    list(list(c(0L, 1L, 2L, -7L), c(0L, 5L)), msg(-7L, 1, 4)),   # predictor 1 before predictor 2
    list(list(0:3, 1L), msg(1L, 2, 1)))
  for (routine in fits_of(base)) {
    for (cs in cases) {
      change <- recode(cs[[1]])
      expect_refusal(refusal(call_with(base, routine, change)), cs[[2]], info = paste(routine, cs[[2]]))
      # the same codes serve a fit that stores no trees
      r <- refusal(call_with(base, routine, c(change, list(save_trees = FALSE))))
      expect_identical(r$msg, "no error", info = paste(routine, cs[[2]]))
    }
    # codes 0 .. K - 1 in any order, and a predictor of one level
    for (levels in list(list(c(3L, 1L, 0L, 2L), 1:0), list(0:3, 0L))) {
      r <- refusal(call_with(base, routine, recode(levels)))
      expect_identical(r$msg, "no error", info = routine)
    }
  }
})

test_that("with a level graph, cut_type outside 1 to 4 is refused at set-up in every fit and in drawTree", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  line <- function(v, j)
    sprintf(paste("cut_type = %s, but edge_mat_list gives a level graph for categorical predictor %d; cut_type must",
                  "be 1 (spectral), 2, 3 or 4 (spanning-tree cuts)"), v, j)
  err <- "[graph_partition]: cut_type must be in 1, 2, 3, or 4"
  path <- cbind(0:2, 1:3)
  with_graph <- list(list(graph = list(path, NULL), j = 1), list(graph = list(NULL, cbind(0, 1)), j = 2),
                     list(graph = list(matrix(0, 0, 2), cbind(0, 1, 0.5)), j = 2))
  no_graph <- list(NULL, list(NULL, NULL), list(matrix(0, 0, 2), matrix(0, 0, 3)))
  values <- list(list(0L, "0"), list(5L, "5"), list(-1L, "-1"), list(NA_integer_, "NA"),
                 list(.Machine$integer.max, "2147483647"))
  for (routine in c(fits_of(base), "drawTree")) {
    for (g in with_graph) {
      for (v in values) {
        r <- refusal(call_with(base, routine, list(edge_mat_list = g$graph, cut_type = v[[1]])))
        info <- paste(routine, g$j, v[[2]])
        expect_identical(r$msg, err, info = info)
        expect_identical(r$out, line(v[[2]], g$j), info = info)
        expect_true(r$untouched, info = info)
      }
      r <- refusal(call_with(base, routine, list(edge_mat_list = g$graph, cut_type = 4L)))
      expect_identical(r$msg, "no error", info = routine)
    }
    # without a level graph cut_type is not read
    for (g in no_graph) {
      for (v in list(5L, NA_integer_)) {
        r <- refusal(call_with(base, routine, list(edge_mat_list = g, cut_type = v)))
        expect_identical(r$msg, "no error", info = paste(routine, v))
      }
    }
  }
})

test_that("an NA level code reads the same in fits, drawTree and prediction", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  na <- function(name, j, i) sprintf("%s must not hold NA: categorical predictor %d of observation %d is NA", name, j, i)
  cases <- list(
    list("tX_cat_train", replace(d$tXk, 9, NA_integer_), na("tX_cat_train", 1, 5)),
    list("tX_cat_train", replace(d$tXk + 0, 2, NaN), na("tX_cat_train", 2, 1)),
    list("tX_cat_test", replace(d$tXk_test, 4, NA_integer_), na("tX_cat_test", 2, 2)))
  for (routine in fits_of(base)) {
    for (cs in cases) {
      r <- refusal(call_with(base, routine, setNames(list(cs[[2]]), cs[[1]])))
      expect_refusal(r, cs[[3]], info = paste(routine, cs[[3]]))
    }
  }
  for (routine in c("drawTree", "single_predict")) {
    r <- refusal(call_with(base, routine, list(tX_cat = replace(d$tXk, 3, NA_integer_))))
    expect_refusal(r, na("tX_cat", 1, 2), info = routine)
  }
})
