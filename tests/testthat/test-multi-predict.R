# multi_predict on hand-built tree texts: coefficient functions, fitted values
# and standard deviations, the shapes of every result, and every message.

mp <- qv_multi_predict
sp <- function(draws, Xc, Xk, M, family = "gaussian", link = "identity") {
  .Call(Quorvane:::`_Quorvane_single_predict`, draws, Xc, Xk, M, family, link, FALSE, 1L)
}
no_cat <- matrix(integer(0), 0, 0)

t_cont <- "1 r 0 0.5 0\n2 m -1 \n3 m 2 \n"
t_cat <- "1 r 1 0 3 a 4 \n2 m 0.25 \n3 m -0.5 \n"
t_deep <- "1 r 0 0.5 1\n2 r 1 0 3 8 6 \n4 m 0.125 \n5 m 1.5 \n3 m -2 \n"
t_var <- "1 r 0 0.3 1\n2 m -0.5 \n3 m 0.75 \n"
Xc <- rbind(c(0.1, 0.7, 0.5, -3), c(0.9, 0.2, 0.4, 0.6))
Xk <- matrix(c(0L, 1L, 2L, 1L), nrow = 1)
tZ <- rbind(c(1, 1, 1, 1), c(0.5, -2, 3, 0))
M <- c(2L, 1L, 1L)
# draw d: ensemble 0 (two trees), ensemble 1 (one tree), log-variance ensemble
draw1 <- list(c(t_cont, t_cat), t_deep, t_var)
draw2 <- list(c(t_deep, t_cont), t_cat, t_cont)
draws <- list(draw1, draw2)
# each ensemble's output, from single_predict (tested against hand values)
ens <- function(k) rbind(sp(list(draw1[[k]]), Xc, Xk, M[k]), sp(list(draw2[[k]]), Xc, Xk, M[k]))
b0 <- ens(1)
b1 <- ens(2)
h <- ens(3)
eta <- rep(tZ[1, ], each = 2) * b0 + rep(tZ[2, ], each = 2) * b1

test_that("the Gaussian pair returns the coefficient functions and their weighted sum", {
  res <- mp(draws, tZ, Xc, Xk, M)
  expect_named(res, c("fit", "raw_beta"))
  expect_identical(dim(res$raw_beta), c(2L, 4L, 2L))
  expect_identical(res$raw_beta[, , 1], b0)
  expect_identical(res$raw_beta[, , 2], b1)
  expect_identical(res$fit, eta)
  expect_identical(res$fit, vc_linear_predictor(res$raw_beta, tZ))
  # draws of R + 1 lists without heteroskedastic: the last list is ignored
  expect_identical(mp(lapply(draws, `[`, 1:2), tZ, Xc, Xk, M), res)
})

test_that("logit and Poisson apply their inverse link to the linear predictor", {
  two <- lapply(draws, `[`, 1:2)
  res <- mp(two, tZ, Xc, Xk, M[1:2], "binomial", "logit")
  expect_equal(res$fit, plogis(eta), tolerance = 1e-15)
  expect_identical(res$raw_beta[, , 2], b1)
  expect_equal(mp(two, tZ, Xc, Xk, M[1:2], "poisson", "log")$fit, exp(eta), tolerance = 1e-15)
})

test_that("a heteroskedastic fit adds sigma from the log-variance ensemble after the mean ensembles", {
  res <- mp(draws, tZ, Xc, Xk, M, heteroskedastic = TRUE)
  expect_named(res, c("fit", "raw_beta", "sigma"))
  expect_identical(res$fit, eta)
  expect_equal(res$sigma, sqrt(exp(h)), tolerance = 1e-15)
  # with logit the draws hold the R mean ensembles only and sigma stays zero
  res <- mp(lapply(draws, `[`, 1:2), tZ, Xc, Xk, M[1:2], "binomial", "logit", heteroskedastic = TRUE)
  expect_identical(res$sigma, matrix(0, 2, 4))
  expect_equal(res$fit, plogis(eta), tolerance = 1e-15)
})

test_that("single leaves of value 0 give 0, 0.5 and 1, and sigma 1", {
  leaf <- "1 m 0 \n"
  d <- list(list(leaf, leaf, leaf))
  expect_identical(mp(d, tZ, Xc, Xk, c(1L, 1L, 1L), heteroskedastic = TRUE),
                   list(fit = matrix(0, 1, 4), raw_beta = array(0, c(1, 4, 2)), sigma = matrix(1, 1, 4)))
  expect_identical(mp(list(list(leaf, leaf)), tZ, Xc, Xk, c(1L, 1L), "binomial", "logit")$fit, matrix(0.5, 1, 4))
  expect_identical(mp(list(list(leaf, leaf)), tZ, Xc, Xk, c(1L, 1L), "poisson", "log")$fit, matrix(1, 1, 4))
})

test_that("no draws give empty results of the right shapes; an unsupported pair is rejected even then", {
  res <- mp(list(), tZ, Xc, Xk, M, heteroskedastic = TRUE)
  expect_identical(dim(res$fit), c(0L, 4L))
  expect_identical(dim(res$raw_beta), c(0L, 4L, 2L))
  expect_identical(dim(res$sigma), c(0L, 4L))
  expect_named(mp(list(), tZ, Xc, Xk, M), c("fit", "raw_beta"))
  for (pr in list(c("binomial", "probit"), c("Gaussian", "identity"), c("poisson", "identity"))) {
    out <- capture.output(err <- tryCatch(mp(list(), tZ, Xc, Xk, M, pr[1], pr[2]), error = identity))
    expect_identical(conditionMessage(err), "Unsupported family and link combination!")
    expect_identical(out, paste0("Model fit object cointains family = ", pr[1], " and link = ", pr[2]))
  }
})

test_that("with R = 1 and a row of ones, fit equals single_predict and raw_beta slice 0 equals fit", {
  set.seed(8)
  n <- 80
  X <- matrix(runif(n * 2, -1, 1), n)
  X_test <- matrix(runif(10 * 2, -1, 1), 10)
  fit <- qv_single_fit(X[, 1] - X[, 2]^2 + rnorm(n, sd = 0.2), X = X, X_test = X_test, M = 6L, nd = 8L, burn = 10L,
                       save_trees = TRUE)
  one <- matrix(1, 1, 10)
  res <- mp(lapply(fit$trees, list), one, t(X_test), no_cat, 6L)
  expect_identical(res$fit, sp(fit$trees, t(X_test), no_cat, 6L))
  expect_identical(res$raw_beta[, , 1], res$fit)
  expect_lt(max(abs(res$fit - fit$fit_test)), 1e-12)
})

# After the format's lines, a line names tree_draws, the draw from 1, the
# counts found and expected, and what to pass: for draws laid out as a
# single-ensemble fit's (a character vector per draw), single_predict.
fix_line <- paste0("pass fit$trees (the \"trees\" element of the fit's result) as tree_draws: a single-ensemble ",
                   "fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict")
to_single <- function(d) sprintf(paste0("draw %d is a character vector of tree texts, as a single-ensemble fit ",
                                        "stores its draws: pass that fit's fit$trees to single_predict"), d)

test_that("draws with the wrong number of tree strings or ensembles stop with their lines", {
  bad <- list(draw1, list(t_cont, t_deep, t_var))
  out <- capture.output(err <- tryCatch(mp(bad, tZ, Xc, Xk, M), error = identity))
  expect_identical(conditionMessage(err), "Unexpected number of tree strings!")
  expect_identical(out, c("iter = 1 # tree strings = 1",
                          paste0("tree_draws: draw 2, ensemble 1 holds 1 tree text but M[1] is 2; give M as in the fit and ",
                                 fix_line)))
  # the log-variance ensemble is checked too
  out <- capture.output(err <- tryCatch(mp(list(draw1), tZ, Xc, Xk, c(2L, 1L, 2L), heteroskedastic = TRUE),
                                        error = identity))
  expect_identical(out, c("iter = 0 # tree strings = 1",
                          paste0("tree_draws: draw 1, ensemble 3 holds 1 tree text but M[3] is 2; give M as in the fit and ",
                                 fix_line)))
  cases <- list(
    list(d = list(draw1[1:2], draw1), family = "binomial", link = "logit", het = FALSE, iter = 1, k = 3, exp = "2"),
    list(d = list(draw1[1]), family = "poisson", link = "log", het = TRUE, iter = 0, k = 1, exp = "2"),
    list(d = list(draw1, c(draw1, list(t_var))), family = "gaussian", link = "identity", het = TRUE, iter = 1, k = 4,
         exp = "2 or 3"),
    list(d = list(draw1[1]), family = "gaussian", link = "identity", het = TRUE, iter = 0, k = 1, exp = "2 or 3"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(mp(cs$d, tZ, Xc, Xk, M, cs$family, cs$link, cs$het), error = identity))
    expect_identical(conditionMessage(err), "Unexpected number of tree ensembles detected")
    expect_identical(out, c(paste0("iter = ", cs$iter, " found ", cs$k, " ensembles."), " Expected 2 ensembles",
                            paste0("tree_draws: draw ", cs$iter + 1, " holds ", cs$k, if (cs$k == 1) " element" else " elements",
                                   ", not ", cs$exp, " ensembles (one per row of tZ",
                                   if (cs$exp == "2") "" else ", and the log-variance ensemble", "); ", fix_line)))
  }
})

# A single-ensemble fit's draws (character vectors of texts) read as
# varying-coefficient draws: each text is taken for an ensemble.
test_that("a single-ensemble fit's trees name single_predict", {
  single <- list(c(t_cont, t_cat), c(t_cat, t_cont))
  one_row <- tZ[1, , drop = FALSE]
  cases <- list(
    list(M = 2L, family = "gaussian", link = "identity", msg = "Unexpected number of tree strings!",
         out = c("iter = 0 # tree strings = 1",
                 paste0("tree_draws: draw 1, ensemble 1 holds 1 tree text but M[1] is 2; ", to_single(1)))),
    list(M = 2L, family = "binomial", link = "logit", msg = "Unexpected number of tree ensembles detected",
         out = c("iter = 0 found 2 ensembles.", " Expected 1 ensembles",
                 paste0("tree_draws: draw 1 holds 2 elements, not 1 ensembles (one per row of tZ); ", to_single(1)))))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(mp(single, one_row, Xc, Xk, cs$M, cs$family, cs$link), error = identity))
    expect_identical(conditionMessage(err), cs$msg)
    expect_identical(out, cs$out)
  }
  # heteroskedastic, as many texts as tZ has rows: too few ensembles
  err <- tryCatch(mp(single, tZ, Xc, Xk, M, heteroskedastic = TRUE), error = identity)
  expect_identical(conditionMessage(err), paste0("tree_draws: draw 1 must hold 3 ensembles, got 2; ", to_single(1)))
  # the result list of such a fit is refused before any draw
  fit <- list(fit_train_mean = matrix(0, 4, 1), total_accept = matrix(0, 2, 1), trees = single)
  err <- tryCatch(mp(fit, one_row, Xc, Xk, 2L), error = identity)
  expect_identical(conditionMessage(err),
                   "tree_draws is the result list of a single-ensemble fit, not its trees: pass fit$trees to single_predict")
  fit$trees <- draws
  err <- tryCatch(mp(fit, tZ, Xc, Xk, M), error = identity)
  expect_identical(conditionMessage(err),
                   "tree_draws is the result list of a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)")
  # an ensemble of numbers, not texts, that cannot be read
  out <- capture.output(err <- tryCatch(mp(list(list(0.5, t_cat)), tZ, Xc, Xk, c(1L, 1L)), error = identity))
  expect_identical(conditionMessage(err), "mistake in reading in tree")
  expect_identical(out, c("[read_tree]: we didn't read a leaf node with nid1",
                          paste0("tree_draws: draw 1, ensemble 1, tree 1 cannot be read as a tree text; ", fix_line)))
})

test_that("progress lines show the first and the last draw counted from 1", {
  out <- capture.output(res <- mp(rep(list(draw1), 3), tZ, Xc, Xk, M, verbose = TRUE))
  expect_identical(out, c("  Iteration: 1 of 3", "  Iteration: 1 of 3", "  Iteration: 3 of 3"))
  expect_identical(capture.output(res <- mp(rep(list(draw1), 3), tZ, Xc, Xk, M)), character(0))
})

test_that("observations that a stored rule cannot route get NaN in their coefficient and fit", {
  # level 1 of the 3 levels that the rules know is in neither of their sets
  gap <- "1 r 1 0 3 a 0 \n2 m 0.25 \n3 m -0.5 \n"
  gap_deep <- "1 r 0 0.5 1\n2 r 1 0 3 8 2 \n4 m 0.125 \n5 m 1.5 \n3 m -2 \n"
  Xk_gap <- matrix(c(0L, 1L, 2L, 0L), nrow = 1)
  out <- capture.output(res <- mp(list(list(c(t_cont, gap), gap_deep)), tZ, Xc, Xk_gap, M))
  # observation 1 (0-based) meets a categorical rule in both ensembles
  expect_true(all(is.nan(res$raw_beta[1, 2, ])) && is.nan(res$fit[1, 2]))
  expect_false(anyNA(res$raw_beta[1, -2, ]))
  expect_identical(out, rep("[get_bn]: could not find value of categorical predictor in either left or right cutset!", 2))
})

test_that("a stored rule on a predictor kind the new data lack stops the call before any evaluation", {
  none <- function(kind) sprintf("but %s has 0 predictors (rows); the new data must have the predictors of the fit", kind)
  cases <- list(
    list(Xc = matrix(numeric(0), 0, 0), Xk = Xk,
         msg = paste("tree_draws: draw 1, ensemble 1, tree 1, node 1: the rule is on continuous predictor 1,", none("tX_cont"))),
    list(Xc = Xc, Xk = matrix(integer(0), 0, 0),
         msg = paste("tree_draws: draw 1, ensemble 1, tree 2, node 1: the rule is on categorical predictor 1,", none("tX_cat"))))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(mp(list(draw1), tZ, cs$Xc, cs$Xk, M), error = identity))
    expect_identical(conditionMessage(err), cs$msg)
    expect_identical(out, character(0))
  }
})

test_that("level codes that no stored rule knows, and NA codes, are refused naming the observation", {
  known <- function(code, obs, draw, ensemble, tree, node)
    sprintf("tX_cat: predictor 1 of observation %d has level code %d, outside the levels 0 to 2 that the rule at tree_draws: draw %d, ensemble %d, tree %d, node %d knows; the new data must use the level codes of the fit",
            obs, code, draw, ensemble, tree, node)
  codes <- function(k, at) replace(Xk, at, k)
  cases <- list(
    list(d = draws, Xk = codes(3L, 2), het = FALSE, msg = known(3, 2, 1, 1, 2, 1)),
    list(d = draws, Xk = codes(-1L, 1), het = FALSE, msg = known(-1, 1, 1, 1, 2, 1)),
    # ensemble 1 has no categorical rule; observation 3 meets the one of
    # ensemble 2 below its root (node 2)
    list(d = list(list(c(t_cont, t_cont), t_deep, t_var)), Xk = codes(9L, 3), het = FALSE,
         msg = known(9, 3, 1, 2, 1, 2)),
    # the log-variance ensemble (ensemble 3) reads the codes too
    list(d = list(list(c(t_cont, t_cont), t_cont, t_cat)), Xk = codes(4L, 4), het = TRUE, msg = known(4, 4, 1, 3, 1, 1)),
    list(d = list(list(c(t_cont, t_cont), t_cont, t_cat)), Xk = codes(4L, 4), het = FALSE, msg = NULL),
    list(d = list(42), Xk = codes(NA, 3), het = FALSE, msg = "tX_cat must not hold NA: categorical predictor 1 of observation 3 is NA"))
  for (cs in cases) {
    out <- capture.output(res <- tryCatch(mp(cs$d, tZ, Xc, cs$Xk, M, heteroskedastic = cs$het), error = identity))
    if (is.null(cs$msg)) expect_false(anyNA(res$fit)) else expect_identical(conditionMessage(res), cs$msg)
    expect_identical(out, character(0))
  }
})

# exp of a log-variance beyond about +-709 is Inf or 0: no sd to return
test_that("a log-variance leaf whose sd is not a finite positive number stops the call naming the draw and observation", {
  sd_error <- function(draw, obs, sd, eta)
    sprintf("tree_draws: draw %d, observation %d: the noise sd sqrt(exp(eta)) is %s (log-variance eta = %s), not a finite positive number; the log-variance ensemble's leaf values put it beyond the range of double",
            draw, obs, sd, eta)
  huge <- "1 m 2147483647 \n"
  low <- "1 r 0 0.5 0\n2 m 0 \n3 m -800 \n"
  high <- "1 r 0 0.5 0\n2 m 0 \n3 r 0 0.6 0\n6 m 0 \n7 m 710 \n"
  cases <- list(
    list(d = list(draw1, list(draw1[[1]], draw1[[2]], huge)), msg = sd_error(2, 1, "Inf", "2.147484e+09")),
    list(d = list(list(draw1[[1]], draw1[[2]], low)), msg = sd_error(1, 2, "0", "-800")),
    list(d = list(draw1, draw2, list(draw1[[1]], draw1[[2]], high)), msg = sd_error(3, 2, "Inf", "710")),
    # 709 is still a finite variance
    list(d = list(list(draw1[[1]], draw1[[2]], sub("710", "709", high))), msg = NULL))
  for (cs in cases) {
    out <- capture.output(res <- tryCatch(mp(cs$d, tZ, Xc, Xk, M, heteroskedastic = TRUE), error = identity))
    if (is.null(cs$msg)) {
      expect_equal(res$sigma, matrix(c(1, sqrt(exp(709)), 1, 1), 1), tolerance = 1e-15)
    } else {
      expect_identical(conditionMessage(res), cs$msg)
    }
    expect_identical(out, character(0))
  }
  # without heteroskedastic the log-variance ensemble is not read
  expect_identical(mp(list(list(draw1[[1]], draw1[[2]], huge)), tZ, Xc, Xk, M)$fit, eta[1, , drop = FALSE])
})

test_that("a corrupted text stops the call with the reader's message", {
  bad <- list(draw1, list(c(t_cont, "1 r 1 0 3 A 4 \n2 m 0 \n3 m 0 \n"), t_deep))
  out <- capture.output(err <- tryCatch(mp(bad, tZ, Xc, Xk, M), error = identity))
  expect_identical(conditionMessage(err), "character not found in hex_to_str_lookup!")
  expect_identical(out, "[hex_to_set]: character A")
})

# A leaf value that is not a finite number would give NaN or Inf fits: the
# call stops naming the draw, the ensemble, the tree and the line (counted
# from 1), in the mean ensembles and in the log-variance ensemble.
test_that("a stored leaf value that is not a finite number stops the call with its place", {
  cases <- list(
    list(list(draw1, list(c(t_cont, "1 r 0 0.5 0\n2 m nan \n3 m 0 \n"), t_deep)), FALSE,
         "tree_draws: draw 2, ensemble 1, tree 2, line 2 (counted from 1): leaf value nan is not a finite number"),
    list(list(list(draw1[[1]], "1 r 0 0.5 0\n2 m 1 \n\n3 m 1e400 \n")), FALSE,
         "tree_draws: draw 1, ensemble 2, tree 1, line 4 (counted from 1): leaf value 1e400 is not a finite number"),
    list(list(draw1, list(draw2[[1]], draw2[[2]], "1 m -inf \n")), TRUE,
         "tree_draws: draw 2, ensemble 3, tree 1, line 1 (counted from 1): leaf value -inf is not a finite number"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(mp(cs[[1]], tZ, Xc, Xk, M, heteroskedastic = cs[[2]]), error = identity))
    expect_identical(conditionMessage(err), cs[[3]])
    expect_identical(out, character(0))
  }
})

test_that("inputs the reading relies on are refused before any draw is evaluated", {
  long <- rep(list(draw1), 5)
  cases <- list(
    list(args = list(long, tZ[, 1:3], Xc, Xk, M),
         msg = "tZ has 3 columns but tX_cont and tX_cat have 4 (one column per observation; is it transposed?)"),
    # the modifiers are finite, as every fit requires
    list(args = list(long, replace(tZ, 3, NA), Xc, Xk, M), msg = "tZ must be finite: modifier 1 of observation 2 is NaN, NA or infinite"),
    list(args = list(long, replace(tZ, 8, NaN), Xc, Xk, M), msg = "tZ must be finite: modifier 2 of observation 4 is NaN, NA or infinite"),
    list(args = list(long, replace(tZ, 2, Inf), Xc, Xk, M), msg = "tZ must be finite: modifier 2 of observation 1 is NaN, NA or infinite"),
    list(args = list(long, replace(tZ, 5, -Inf), Xc, Xk, M), msg = "tZ must be finite: modifier 1 of observation 3 is NaN, NA or infinite"),
    list(args = list(long, tZ, Xc, Xk, M[1]),
         msg = "M must have one tree count per ensemble read (2: one per row of tZ), got 1"),
    list(args = list(long, tZ, Xc, Xk, M[1:2], heteroskedastic = TRUE),
         msg = "M must have one tree count per ensemble read (3: one per row of tZ, and the log-variance ensemble), got 2"),
    list(args = list(c(long, list(draw1[1])), tZ, Xc, Xk, M),
         msg = "tree_draws: draw 6 must hold 2 ensembles, got 1"),
    list(args = list(c(long, list(draw1[1:2])), tZ, Xc, Xk, M, heteroskedastic = TRUE),
         msg = "tree_draws: draw 6 must hold 3 ensembles, got 2"),
    list(args = list(long, tZ, Xc, matrix(0L, 1, 3), M),
         msg = "tX_cat has 3 columns but tX_cont and tZ have 4 (one column per observation; is it transposed?)"),
    list(args = list(long, tZ, matrix(numeric(0), 0, 0), no_cat, M), msg = "Need to supply tX_cont or tX_cat!"),
    list(args = list(long, tZ, Xc, Xk, M, print_every = 0L), msg = "print_every must be at least 1, got 0"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(do.call(mp, c(cs$args, verbose = TRUE)), error = identity))
    expect_identical(conditionMessage(err), cs$msg)
    expect_identical(out, character(0))
  }
  # the largest finite modifiers are accepted
  expect_silent(mp(list(draw1), replace(tZ, 2, .Machine$double.xmax), Xc, Xk, M))
})

# The observation counts of tZ, tX_cont and tX_cat are compared first: the
# one given untransposed is named, not the one that it throws off.
test_that("an untransposed tZ, tX_cont or tX_cat is named", {
  n <- 200
  x <- matrix(runif(n), 1, n)
  k <- matrix(rep(0:2, length.out = n), 1, n)
  z2 <- rbind(1, runif(n))
  one <- list(list("1 m 0 \n", "1 m 0 \n"))
  cases <- list(
    list(z2, t(x), no_cat, "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)"),
    list(z2[1, , drop = FALSE], t(x), no_cat, "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)"),
    list(t(z2), x, k, "tZ has 2 columns but tX_cont and tX_cat have 200 (one column per observation; is it transposed?)"),
    list(z2, x, t(k), "tX_cat has 1 column but tX_cont and tZ have 200 (one column per observation; is it transposed?)"),
    list(t(z2), x, no_cat, "tZ has 2 columns but tX_cont has 200 (one column per observation; is it transposed?)"),
    list(z2, rbind(x, x)[, 1:5], no_cat, "tX_cont has 5 columns but tZ has 200 (one column per observation; is tX_cont or tZ transposed?)"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(mp(one, cs[[1]], cs[[2]], cs[[3]], c(1L, 1L), verbose = TRUE), error = identity))
    expect_identical(conditionMessage(err), cs[[4]])
    expect_identical(out, character(0))
  }
})

# A cutpoint that is not a number in the log-variance ensemble would give
# every sd NaN: refused naming the draw, the ensemble, the tree and node.
test_that("a stored cutpoint that is not a number stops the call with its place", {
  cases <- list(
    list(list(list(draw1[[1]], draw1[[2]], "1 r 0 nan 0\n2 m 1 \n3 m 2 \n")), TRUE,
         "tree_draws: draw 1, ensemble 3, tree 1, node 1: cutpoint nan is not a number"),
    list(list(draw1, list(c(t_cont, "1 r 0 0.5 0\n2 r 0 NaN 1\n4 m 1 \n5 m 2 \n3 m 0 \n"), t_deep)), FALSE,
         "tree_draws: draw 2, ensemble 1, tree 2, node 2: cutpoint NaN is not a number"),
    list(list(list(draw1[[1]], "1 r 0 -nan 1\n2 m 1 \n3 m 2 \n")), FALSE,
         "tree_draws: draw 1, ensemble 2, tree 1, node 1: cutpoint -nan is not a number"))
  for (cs in cases) {
    out <- capture.output(err <- tryCatch(mp(cs[[1]], tZ, Xc, Xk, M, heteroskedastic = cs[[2]]), error = identity))
    expect_identical(conditionMessage(err), cs[[3]])
    expect_identical(out, character(0))
  }
})

# A tZ given transposed (one row per observation) has as many rows as there
# are observations: its shape is refused before the results are sized by it,
# which would ask for draws x observations x observations values.
test_that("a transposed tZ is refused by its shape, not by the size of the results", {
  n <- 5000
  x <- matrix(seq(-1, 1, length.out = n), 1, n)
  draws <- rep(list(list("1 m 0.5 \n")), 20000)
  expect_error(mp(draws, matrix(1, n, 1), x, no_cat, 1L),
               "tZ has 1 column but tX_cont has 5000 (one column per observation; is it transposed?)", fixed = TRUE)
})
