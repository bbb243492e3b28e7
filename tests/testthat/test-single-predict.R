sp <- function(draws, Xc, Xk, M, family, link, verbose = FALSE, print_every = 1L) {
  .Call(Quorvane:::`_Quorvane_single_predict`, draws, Xc, Xk, M, family, link, verbose, print_every)
}
no_cont <- matrix(numeric(0), 0, 0)
no_cat <- matrix(integer(0), 0, 0)

# continuous split of predictor 0 at 0.5; categorical split of predictor 0
# (3 levels) sending {0, 2} left and {1} right
t_cont <- "1 r 0 0.5 0\n2 m -1 \n3 m 2 \n"
t_cat <- "1 r 1 0 3 a 4 \n2 m 0.25 \n3 m -0.5 \n"
t_deep <- "1 r 0 0.5 1\n2 r 1 0 3 8 6 \n4 m 0.125 \n5 m 1.5 \n3 m -2 \n"
Xc <- rbind(c(0.1, 0.7, 0.5, -3), c(0.9, 0.2, 0.4, 0.6))
Xk <- matrix(c(0L, 1L, 2L, 1L), nrow = 1)

test_that("every (family, link) pair applies its inverse link to the ensemble output", {
  draws <- list(c(t_cont, t_cat), c(t_deep, t_cat))
  f1 <- c(-1, 2, 2, -1) + c(0.25, -0.5, 0.25, -0.5)
  f2 <- c(-2, 1.5, 1.5, -2) + c(0.25, -0.5, 0.25, -0.5)
  f <- rbind(f1, f2, deparse.level = 0)
  expect_equal(sp(draws, Xc, Xk, 2L, "gaussian", "identity"), f, tolerance = 1e-15)
  expect_equal(sp(draws, Xc, Xk, 2L, "binomial", "probit"), pnorm(f), tolerance = 1e-15)
  expect_equal(sp(draws, Xc, Xk, 2L, "binomial", "logit"), plogis(f), tolerance = 1e-15)
  expect_equal(sp(draws, Xc, Xk, 2L, "poisson", "log"), exp(f), tolerance = 1e-15)
})

test_that("single leaves of value 0 give 0, 0.5, 0.5 and 1", {
  leaf <- "1 m 0 \n"
  draws <- list(c(leaf, leaf))
  pairs <- list(c("gaussian", "identity", 0), c("binomial", "probit", 0.5),
                c("binomial", "logit", 0.5), c("poisson", "log", 1))
  for (pr in pairs) {
    expect_equal(sp(draws, Xc, no_cat, 2L, pr[1], pr[2]), matrix(as.numeric(pr[3]), 1, 4))
  }
})

test_that("only categorical or only continuous predictors are enough", {
  expect_equal(sp(list(t_cat), no_cont, Xk, 1L, "gaussian", "identity"), matrix(c(0.25, -0.5, 0.25, -0.5), 1))
  expect_equal(sp(list(t_cont), Xc, no_cat, 1L, "gaussian", "identity"), matrix(c(-1, 2, 2, -1), 1))
  # a double matrix of level codes is coerced, an atomic vector of texts is made a list
  expect_equal(sp(c(t_cat, t_cat), no_cont, matrix(c(0, 1, 2, 1), 1), 1L, "gaussian", "identity"),
               matrix(c(0.25, -0.5, 0.25, -0.5), 2, 4, byrow = TRUE))
})

test_that("no draws give a 0 x n matrix; an unsupported pair is rejected even then", {
  expect_equal(dim(sp(list(), Xc, Xk, 2L, "poisson", "log")), c(0L, 4L))
  for (pr in list(c("Gaussian", "identity"), c("binomial", "log"), c("gaussian", "logit"), c("poisson", "Log"))) {
    out <- capture.output(err <- tryCatch(sp(list(), Xc, Xk, 2L, pr[1], pr[2]), error = identity))
    expect_s3_class(err, "error")
    expect_equal(conditionMessage(err), "Unsupported family and link combination!")
    expect_equal(out, paste0("Model fit object cointains family = ", pr[1], " and link = ", pr[2]))
  }
})

test_that("missing predictor data stop the call", {
  expect_error(sp(list(t_cont), no_cont, no_cat, 1L, "gaussian", "identity"), "Need to supply tX_cont or tX_cat!",
               fixed = TRUE)
})

# The count line of the format (draw from 0), then a line naming tree_draws,
# the draw from 1, the texts found against M and what to pass: for draws laid
# out as a varying-coefficient fit's (a list per draw), multi_predict.
fix_line <- paste0("pass fit$trees (the \"trees\" element of the fit's result) as tree_draws: a single-ensemble ",
                   "fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict")
to_multi <- function(d) sprintf(paste0("draw %d is a list (one element per ensemble), as a varying-coefficient or ",
                                       "heteroskedastic fit stores its draws: pass that fit's fit$trees to multi_predict"), d)

test_that("a draw with the wrong number of trees stops the call with its lines", {
  cases <- list(
    list(draws = list(c(t_cont, t_cat), t_cont), M = 2L,
         out = c("iter = 1 # tree strings = 1",
                 paste0("tree_draws: draw 2 holds 1 tree text but M is 2; give M as in the fit and ", fix_line))),
    list(draws = list(c(t_cont, t_cat, t_cont)), M = 2L,
         out = c("iter = 0 # tree strings = 3",
                 paste0("tree_draws: draw 1 holds 3 tree texts but M is 2; give M as in the fit and ", fix_line))),
    # draws of numbers, not texts
    list(draws = list(c(0.5, 0.25, 1)), M = 2L,
         out = c("iter = 0 # tree strings = 3", paste0("tree_draws: draw 1 holds 3 tree texts but M is 2; ", fix_line))))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(sp(cs$draws, Xc, Xk, cs$M, "gaussian", "identity"), error = identity))
    expect_identical(conditionMessage(err), "Unexpected number of tree strings!")
    expect_identical(out, cs$out)
  }
})

test_that("draws that are not laid out as texts say what to pass", {
  # a varying-coefficient fit's draws (a list per draw), whatever their counts
  for (draw in list(list(c(t_cont, t_cat), t_cat), list(t_cat, t_cont))) {
    out <- capture.output(err <- tryCatch(sp(list(c(t_cont, t_cat), draw), Xc, Xk, 2L, "gaussian", "identity"),
                                          error = identity))
    expect_identical(conditionMessage(err),
                     paste0("tree_draws: draw 2 must be a character vector of tree texts, got a list of length 2; ",
                            to_multi(2)))
    expect_identical(out, character(0))
  }
  # numbers read as texts: the reader's own lines, then what to pass
  out <- capture.output(err <- tryCatch(sp(list(c(0.5, 1)), Xc, Xk, 2L, "gaussian", "identity"), error = identity))
  expect_identical(conditionMessage(err), "mistake in reading in tree")
  expect_identical(out, c("[read_tree]: we didn't read a leaf node with nid1",
                          paste0("tree_draws: draw 1, tree 1 cannot be read as a tree text; ", fix_line)))
  # a damaged text of a proper draw gets the reader's lines only
  out <- capture.output(err <- tryCatch(sp(list(c(t_cont, "1 r 0 0.5 0\n2 m 1 \n")), Xc, Xk, 2L, "gaussian", "identity"),
                                        error = identity))
  expect_identical(conditionMessage(err), "mistake in reading in tree")
  expect_identical(out, "[read_tree]: we didn't read a leaf node with nid3")
})

# A continuous rule at a cutpoint that is not a number places no observation
# (NaN compares false with everything): refused where it is read, naming the
# draw, the tree and the node, the first in pre-order.
test_that("a stored cutpoint that is not a number stops the call with its place", {
  cut_at <- function(c, v = 0) sprintf("1 r 0 %s %d\n2 m -1 \n3 m 2 \n", c, v)
  msg <- function(draw, tree, node, word)
    sprintf("tree_draws: draw %d, tree %d, node %d: cutpoint %s is not a number", draw, tree, node, word)
  cases <- list(
    list(list(c(t_cat, cut_at("nan"))), msg(1, 2, 1, "nan")),
    list(list(c(cut_at("NaN"), t_cat)), msg(1, 1, 1, "NaN")),
    list(list(c(t_cont, t_cat), c(t_cat, cut_at("-nan", 1))), msg(2, 2, 1, "-nan")),
    list(list(c(t_cat, "1 r 0 0.5 0\n3 r 0 nan 1\n2 m 1 \n6 m 1 \n7 m 2 \n")), msg(1, 2, 3, "nan")),
    # pre-order: the rule at node 2 is met before the leaf at node 3
    list(list(c(t_cat, "1 r 0 0.5 0\n2 r 0 nan 1\n4 m 1 \n5 m 2 \n3 m inf \n")), msg(1, 2, 2, "nan")),
    list(list(c(t_cat, "1 r 0 0.5 0\n2 m inf \n3 r 0 nan 1\n6 m 1 \n7 m 2 \n")),
         "tree_draws: draw 1, tree 2, line 2 (counted from 1): leaf value inf is not a finite number"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(sp(cs[[1]], Xc, Xk, 2L, "gaussian", "identity"), error = identity))
    expect_identical(conditionMessage(err), cs[[2]])
    expect_identical(out, character(0))
  }
  # an infinite cutpoint sends every finite value one way: left of inf, right of -inf
  for (w in c("inf", "Infinity", "1e400")) {
    expect_identical(sp(list(cut_at(w)), Xc, no_cat, 1L, "gaussian", "identity"), matrix(-1, 1, 4), info = w)
    expect_identical(sp(list(cut_at(paste0("-", w))), Xc, no_cat, 1L, "gaussian", "identity"), matrix(2, 1, 4), info = w)
  }
  # the extremes of double are finite cutpoints; a later rule line of a node is ignored
  res <- sp(list(c(cut_at("1.7976931348623157e308"), "1 r 0 -1.7976931348623157e308 0\n1 r 0 nan 0\n2 m -1 \n3 m 2 \n")),
            Xc, Xk, 2L, "gaussian", "identity")
  expect_identical(res, matrix(1, 1, 4))
})

# The whole result list of a fit in place of its "trees" element is refused
# before any draw, with the routine that its trees go to.
test_that("a fit's whole result list as tree_draws is refused, naming what to pass", {
  single <- list(fit_train_mean = matrix(0, 4, 1), sigma = matrix(1, 3, 1), total_accept = matrix(0, 3, 1),
                 var_count = matrix(0, 2, 3), trees = list(c(t_cont, t_cat), c(t_cat, t_cont)))
  multi <- list(fit_train_mean = matrix(0, 4, 1), beta_train_mean = matrix(0, 4, 2), total_accept = matrix(0, 3, 2),
                trees = list(list(c(t_cont, t_cat), t_cat)))
  cases <- list(
    list(single, "tree_draws is the result list of a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)"),
    list(multi, "tree_draws is the result list of a varying-coefficient or heteroskedastic fit, not its trees: pass fit$trees to multi_predict"),
    list(single[names(single) != "trees"],
         "tree_draws is the result list of a fit that kept no trees (it has no element \"trees\"): fit with save_trees = TRUE and pass fit$trees"),
    # recognised by either key, whatever the draws count
    list(single[c("total_accept", "trees")], "tree_draws is the result list of a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)"),
    list(list(fit_train_mean = matrix(0, 2, 1)),
         "tree_draws is the result list of a fit that kept no trees (it has no element \"trees\"): fit with save_trees = TRUE and pass fit$trees"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(sp(cs[[1]], Xc, Xk, 2L, "gaussian", "identity", TRUE), error = identity))
    expect_identical(conditionMessage(err), cs[[2]])
    expect_identical(out, character(0))
  }
  # the trees themselves, named or not, are read
  expect_identical(sp(single$trees, Xc, Xk, 2L, "gaussian", "identity"),
                   sp(setNames(single$trees, c("a", "b")), Xc, Xk, 2L, "gaussian", "identity"))
})

test_that("progress lines show the first and the last draw counted from 1", {
  draws <- rep(list(t_cont), 3)
  out <- capture.output(res <- sp(draws, Xc, no_cat, 1L, "gaussian", "identity", TRUE, 1L))
  expect_equal(out, c("  Iteration: 1 of 3", "  Iteration: 1 of 3", "  Iteration: 3 of 3"))
  out <- capture.output(res <- sp(rep(list(t_cont), 7), Xc, no_cat, 1L, "gaussian", "identity", TRUE, 3L))
  expect_equal(out, c("  Iteration: 1 of 7", "  Iteration: 3 of 7", "  Iteration: 7 of 7"))
  expect_equal(capture.output(res <- sp(draws, Xc, no_cat, 1L, "gaussian", "identity", FALSE, 1L)), character(0))
})

test_that("observations a stored rule cannot route get NaN", {
  # hand-written rules over the levels 0 to 2 they know: level 1 in neither
  # set, then level 1 in both
  neither <- "1 r 1 0 3 8 2 \n2 m 0.25 \n3 m -0.5 \n"
  both <- "1 r 1 0 3 c 6 \n2 m 0.25 \n3 m -0.5 \n"
  codes <- matrix(c(0L, 1L, 2L, 1L), 1)
  out <- capture.output(res <- sp(list(neither), no_cont, codes, 1L, "gaussian", "identity"))
  expect_identical(res, matrix(c(0.25, NaN, -0.5, NaN), 1))
  expect_identical(out, rep("[get_bn]: could not find value of categorical predictor in either left or right cutset!", 2))
  out <- capture.output(res <- sp(list(both), no_cont, codes, 1L, "gaussian", "identity"))
  expect_identical(res, matrix(c(0.25, NaN, -0.5, NaN), 1))
  expect_identical(out, rep("[get_bn]: value of categorical predictor in both left & right cutset!", 2))
})

test_that("level codes that no stored rule knows are refused naming the matrix, the predictor and the observation", {
  known <- function(code, draw, tree, K)
    sprintf("tX_cat: predictor 1 of observation 2 has level code %s, outside the levels 0 to %d that the rule at tree_draws: draw %d, tree %d, node 1 knows; the new data must use the level codes of the fit",
            code, K - 1, draw, tree)
  # level 3 is marked on the left although the rule states 3 levels
  marks_three <- "1 r 1 0 3 9 6 \n2 m 0.25 \n3 m -0.5 \n"
  no_levels <- "1 r 1 0 0 0 0 \n2 m 0.25 \n3 m -0.5 \n"
  codes <- function(second) matrix(c(0L, second, 2L, 1L), 1)
  cases <- list(
    list(draws = list(t_cat), Xk = codes(7L), msg = known(7, 1, 1, 3)),
    list(draws = list(t_cat), Xk = codes(-1L), msg = known(-1, 1, 1, 3)),
    # the level table of 3 levels has room for code 3, unmarked
    list(draws = list(t_cat), Xk = codes(3L), msg = known(3, 1, 1, 3)),
    list(draws = list(t_cont, c(t_cont)), Xk = codes(7L), Xc = Xc, M = 1L, msg = NULL),
    list(draws = list(t_deep, t_deep), Xk = codes(-5L), Xc = rbind(0.9, c(0.1, 0.1, 0.9, 0.9)), M = 1L,
         msg = sub("node 1", "node 2", known(-5, 1, 1, 3), fixed = TRUE)),
    # draw 1 has no categorical rule: the code is refused where a rule meets it
    list(draws = list(c(t_cont, t_cont), c(t_cont, t_cat)), Xk = codes(5L), Xc = Xc, M = 2L, msg = known(5, 2, 2, 3)),
    list(draws = list(c(t_cont, marks_three)), Xk = codes(3L), Xc = Xc, M = 2L, msg = NULL),
    list(draws = list(no_levels), Xk = codes(0L),
         msg = "tX_cat: predictor 1 of observation 1 has level code 0, but the rule at tree_draws: draw 1, tree 1, node 1 knows no levels; the new data must use the level codes of the fit"),
    # NA is refused before any draw is read (the draw is not even text)
    list(draws = list(42), Xk = codes(NA), msg = "tX_cat must not hold NA: categorical predictor 1 of observation 2 is NA"),
    list(draws = list(t_cat), Xk = rbind(codes(1L), c(0L, 1L, NA, 0L)), msg = "tX_cat must not hold NA: categorical predictor 2 of observation 3 is NA"))
  for (cs in cases) {
    Xc_case <- if (is.null(cs$Xc)) no_cont else cs$Xc
    M <- if (is.null(cs$M)) 1L else cs$M
    out <- capture.output(res <- tryCatch(sp(cs$draws, Xc_case, cs$Xk, M, "gaussian", "identity"), error = identity))
    if (is.null(cs$msg)) {
      expect_false(inherits(res, "error"), info = paste(cs$draws[[1]], collapse = ""))
      expect_false(anyNA(res))
    } else {
      expect_identical(conditionMessage(res), cs$msg)
    }
    expect_identical(out, character(0))
  }
})

test_that("rules naming predictors the new data lack are rejected before any evaluation", {
  beyond_cont <- "1 r 0 0.5 2\n2 m -1 \n3 m 2 \n"
  beyond_cat <- "1 r 1 1 3 a 4 \n2 m 0.25 \n3 m -0.5 \n"
  negative <- "1 r 0 0.5 -1\n2 m -1 \n3 m 2 \n"
  largest <- "1 r 0 0.5 2147483647\n2 m -1 \n3 m 2 \n"
  rule <- function(draw, tree, kind, j, data, rows)
    sprintf("tree_draws: draw %d, tree %d, node 1: the rule is on %s predictor %d, but %s has %d predictors (rows); the new data must have the predictors of the fit",
            draw, tree, kind, j, data, rows)
  cases <- list(
    list(draws = list(c(t_cat, beyond_cont)), Xc = Xc, Xk = Xk, M = 2L, msg = rule(1, 2, "continuous", 3, "tX_cont", 2)),
    list(draws = list(c(t_cat, negative)), Xc = Xc, Xk = Xk, M = 2L,
         msg = "tree_draws: draw 1, tree 2, node 1: the rule is on continuous predictor index -1 as written in the text (indices count from 0; a negative one names no predictor); the new data must have the predictors of the fit"),
    list(draws = list(c(t_cat, "1 r 1 -3 3 a 4 \n2 m 0.25 \n3 m -0.5 \n")), Xc = Xc, Xk = Xk, M = 2L,
         msg = "tree_draws: draw 1, tree 2, node 1: the rule is on categorical predictor index -3 as written in the text (indices count from 0; a negative one names no predictor); the new data must have the predictors of the fit"),
    list(draws = list(c(t_cat, largest)), Xc = Xc, Xk = Xk, M = 2L,
         msg = sub("predictor 1,", "predictor 2147483648,", rule(1, 2, "continuous", 1, "tX_cont", 2), fixed = TRUE)),
    list(draws = list(t_cont, beyond_cat), Xc = Xc, Xk = Xk, M = 1L, msg = rule(2, 1, "categorical", 2, "tX_cat", 1)),
    # a predictor kind the new data lack altogether: no continuous, then no categorical rows
    list(draws = list(c(t_cont, t_cat)), Xc = no_cont, Xk = Xk, M = 2L, msg = rule(1, 1, "continuous", 1, "tX_cont", 0)),
    list(draws = list(c(t_cont, t_cat)), Xc = Xc, Xk = no_cat, M = 2L, msg = rule(1, 2, "categorical", 1, "tX_cat", 0)))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(sp(cs$draws, cs$Xc, cs$Xk, cs$M, "gaussian", "identity"), error = identity))
    expect_identical(conditionMessage(err), cs$msg)
    expect_identical(out, character(0))
  }
})

# The observation counts of tX_cont and tX_cat are compared before anything
# else is read from them: an untransposed matrix, whose rows are the other's
# columns, is named as such.
test_that("predictor matrices of different observation counts name the one that disagrees", {
  X200 <- matrix(runif(400), 2, 200)
  K200 <- matrix(0L, 1, 200)
  cases <- list(
    list(t(X200), K200, "tX_cont has 2 columns but tX_cat has 200 (one column per observation; is it transposed?)"),
    list(X200, t(K200), "tX_cat has 1 column but tX_cont has 200 (one column per observation; is it transposed?)"),
    list(Xc, matrix(0L, 1, 3), "tX_cont has 4 columns but tX_cat has 3 (one column per observation; is tX_cont or tX_cat transposed?)"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(sp(list(42), cs[[1]], cs[[2]], 1L, "gaussian", "identity", TRUE), error = identity))
    expect_identical(conditionMessage(err), cs[[3]])
    expect_identical(out, character(0))
  }
})

test_that("inconsistent data and print_every below 1 are rejected", {
  expect_error(sp(list(t_cont), Xc, Xk, 1L, "gaussian", "identity", FALSE, 0L),
               "print_every must be at least 1, got 0", fixed = TRUE)
  expect_error(sp(list(t_cont), c(1, 2), Xk, 1L, "gaussian", "identity"))
})
