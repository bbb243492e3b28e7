draw_tree_prior <- function(tX_cont = matrix(0, 0, 0), tX_cat = matrix(0L, 0, 0), incl_mat = matrix(1L, 1, 1),
                            cutpoints_list = NULL, cat_levels_list = NULL, edge_mat_list = NULL, nest_list = NULL,
                            cut_type = 2L, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE, alpha = 0.95,
                            beta = 2, nd = 10L, verbose = FALSE, print_every = 1L) {
  .Call(Quorvane:::`_Quorvane_drawTree`, tX_cont, tX_cat, incl_mat, cutpoints_list, cat_levels_list,
        edge_mat_list, nest_list, cut_type, nest_v, nest_v_option, nest_c, alpha, beta, nd, verbose, print_every)
}

# Leaf memberships read back from the kernel of a single tree: observations
# sharing a leaf with another have identical 0/1 rows; the rest are alone.
kernel_groups <- function(k) {
  n <- nrow(k)
  lone <- diag(k) == 0
  keys <- apply(k, 1, paste, collapse = "")
  keys[lone] <- paste0("alone", seq_len(n))[lone]
  as.integer(factor(keys, levels = unique(keys)))
}

test_that("drawTree returns its keys in order with their types and shapes", {
  set.seed(1)
  n <- 30
  res <- draw_tree_prior(tX_cont = matrix(runif(2 * n, -1, 1), 2, n),
                         tX_cat = matrix(sample(0:2, 3 * n, TRUE), 3, n),
                         cat_levels_list = list(0:2, 0:2, 0:2), nd = 25L)
  expect_identical(names(res), c("num_leafs", "num_singletons", "num_empty", "max_leaf_size", "min_leaf_size",
                                 "kernel", "varcounts"))
  for (key in names(res)[1:5]) {
    expect_true(is.integer(res[[key]]), info = key)
    expect_null(dim(res[[key]]), info = key)
    expect_length(res[[key]], 25)
  }
  expect_true(is.double(res$kernel))
  expect_identical(dim(res$kernel), c(30L, 30L))
  expect_true(is.double(res$varcounts))
  expect_identical(dim(res$varcounts), c(25L, 5L))
  expect_equal(rowSums(res$varcounts), res$num_leafs - 1)
  expect_true(any(res$num_leafs > 1))
  expect_equal(res$kernel, t(res$kernel))
  expect_true(all(res$kernel >= 0 & res$kernel <= 1))
  expect_true(all(res$max_leaf_size >= res$min_leaf_size))
  expect_true(all(res$min_leaf_size[res$num_empty > 0] == 0))
})

test_that("each tree's summaries agree with the leaf memberships in its kernel", {
  set.seed(2)
  n <- 40
  x <- matrix(runif(2 * n, -1, 1), 2, n)
  set.seed(3)
  one_by_one <- lapply(1:30, function(i) draw_tree_prior(tX_cont = x, nd = 1L, alpha = 0.95, beta = 1))
  set.seed(3)
  all_at_once <- draw_tree_prior(tX_cont = x, nd = 30L, alpha = 0.95, beta = 1)
  # The trees come from the same stream of draws either way.
  expect_identical(all_at_once$num_leafs, sapply(one_by_one, `[[`, "num_leafs"))
  expect_equal(all_at_once$kernel, Reduce(`+`, lapply(one_by_one, `[[`, "kernel")) / 30)
  expect_equal(all_at_once$varcounts, do.call(rbind, lapply(one_by_one, `[[`, "varcounts")))
  for (r in one_by_one) {
    k <- r$kernel
    expect_true(all(k %in% c(0, 1)))
    g <- kernel_groups(k)
    sizes <- table(g)
    same <- outer(g, g, `==`) * 1
    diag(same) <- as.numeric(sizes[as.character(g)] >= 2)
    expect_equal(k, same)
    expect_identical(r$num_singletons, sum(sizes == 1))
    expect_identical(r$num_leafs - r$num_empty, length(sizes))
    expect_identical(r$max_leaf_size, max(sizes))
    expect_identical(r$min_leaf_size, if (r$num_empty > 0) 0L else min(sizes))
  }
  expect_true(any(sapply(one_by_one, function(r) r$num_leafs) > 2))
  expect_true(any(sapply(one_by_one, function(r) r$num_empty) > 0))
})

test_that("with alpha = 0 no tree splits", {
  res <- draw_tree_prior(tX_cont = matrix(runif(12, -1, 1), 2, 6), alpha = 0, nd = 5L)
  expect_identical(res$num_leafs, rep(1L, 5))
  expect_identical(res$num_singletons, rep(0L, 5))
  expect_identical(res$num_empty, rep(0L, 5))
  expect_identical(res$max_leaf_size, rep(6L, 5))
  expect_identical(res$min_leaf_size, rep(6L, 5))
  expect_equal(res$kernel, matrix(1, 6, 6))
  expect_equal(res$varcounts, matrix(0, 5, 2))
})

test_that("progress lines follow print_every", {
  out <- capture.output(invisible(draw_tree_prior(tX_cont = matrix(runif(10, -1, 1), 2, 5), nd = 10L, verbose = TRUE,
                                                  print_every = 4L)))
  expect_identical(out, c("  Drawing tree 1 of 10", "  Drawing tree 5 of 10", "  Drawing tree 9 of 10"))
  expect_identical(capture.output(invisible(draw_tree_prior(tX_cont = matrix(runif(10, -1, 1), 2, 5), nd = 3L))),
                   character(0))
})

test_that("infinite continuous values are routed like any other", {
  res <- draw_tree_prior(tX_cont = matrix(c(-Inf, 0, Inf, 0.5), 1, 4), cutpoints_list = list(c(-0.5, 0, 0.25, 0.75)),
                         alpha = 0.95, beta = 0.5, nd = 20L)
  expect_equal(rowSums(res$varcounts), res$num_leafs - 1)
  expect_true(any(res$num_leafs > 1))
})

test_that("nest_v without categorical predictors draws as without nest_v, like the samplers", {
  x <- matrix(seq(-1, 1, length.out = 3 * 15), 3, 15)
  for (nest_list in list(NULL, list())) {
    set.seed(8)
    with_nest <- draw_tree_prior(tX_cont = x, nest_v = TRUE, nest_list = nest_list, alpha = 0.95, beta = 0.5, nd = 15L)
    set.seed(8)
    without <- draw_tree_prior(tX_cont = x, nest_v = FALSE, alpha = 0.95, beta = 0.5, nd = 15L)
    expect_identical(with_nest, without)
    expect_true(any(with_nest$num_leafs > 1))
  }
})

test_that("alpha and beta have the samplers' limits", {
  x <- matrix(seq(-1, 1, length.out = 10), 1, 10)
  for (cs in list(list(alpha = -1, beta = 2, msg = "alpha must be a number in [0, 1]"),
                  list(alpha = 1.5, beta = 2, msg = "alpha must be a number in [0, 1]"),
                  list(alpha = NaN, beta = 2, msg = "alpha must be a number in [0, 1]"),
                  list(alpha = 0.5, beta = NaN, msg = "beta must be a number, not negative")))
    expect_error(draw_tree_prior(tX_cont = x, alpha = cs$alpha, beta = cs$beta), cs$msg, fixed = TRUE)
  expect_silent(draw_tree_prior(tX_cont = x, alpha = 0, beta = 0))
  expect_silent(draw_tree_prior(tX_cont = x, alpha = 1, beta = 2))
})

test_that("NaN and NA stay refused; TRUE/FALSE arguments refuse NA", {
  x <- matrix(c(-Inf, 0, Inf, 0.5), 1, 4)
  expect_error(draw_tree_prior(tX_cont = replace(x, 3, NaN)), "tX_cont must not hold NaN or NA: predictor 1 of observation 3 is NaN or NA",
               fixed = TRUE)
  for (flag in c("nest_v", "nest_c", "verbose"))
    expect_error(do.call(draw_tree_prior, setNames(list(x, NA), c("tX_cont", flag))),
                 paste0(flag, ": expected TRUE or FALSE, got NA"), fixed = TRUE)
})

test_that("a 1 x 1 tX_cont counts as no continuous predictor", {
  res <- draw_tree_prior(tX_cont = matrix(0.5, 1, 1), tX_cat = matrix(c(0L, 1L, 2L, 1L), 1, 4),
                         cat_levels_list = list(0:2), alpha = 0.95, beta = 0.5, nd = 20L)
  expect_identical(dim(res$varcounts), c(20L, 1L))
  expect_identical(dim(res$kernel), c(4L, 4L))
  expect_equal(rowSums(res$varcounts), res$num_leafs - 1)
  # The second and fourth observations share their level and so their leaf.
  expect_equal(res$kernel[2, 4], 1)
})

test_that("supplied cutpoints are used", {
  # Cutpoints 0.5, 1.5, 2.5: at the root only 1.5 lies strictly inside, and
  # with beta = 100 only the root can split.
  x <- matrix(c(0, 1, 2, 3), 1, 4)
  set.seed(4)
  res <- draw_tree_prior(tX_cont = x, cutpoints_list = list(c(2.5, 0.5, 1.5)), alpha = 0.9, beta = 100,
                         nd = 200L)
  unsplit <- mean(res$num_leafs == 1)
  expect_true(unsplit > 0 && unsplit < 0.3)
  expect_equal(res$kernel[1, 2], 1)
  expect_equal(res$kernel[3, 4], 1)
  expect_equal(res$kernel[1, 3], unsplit)
  expect_equal(res$kernel[2, 4], unsplit)
  expect_identical(res$num_empty, rep(0L, 200))
})

test_that("level graphs shape the splits", {
  # Levels 0..5 along a path: every leaf holds a run of consecutive levels,
  # whatever the cut type, at any depth.
  path <- cbind(0:4, 1:5)
  x <- matrix(0:5, 1, 6)
  contiguous <- function(k) {
    g <- kernel_groups(k)
    all(sapply(split(0:5, g), function(codes) all(diff(codes) == 1)))
  }
  set.seed(5)
  for (cut_type in 1:4) {
    for (i in 1:40) {
      r <- draw_tree_prior(tX_cat = x, cat_levels_list = list(0:5), edge_mat_list = list(path), cut_type = cut_type,
                           alpha = 0.95, beta = 1, nd = 1L)
      expect_true(contiguous(r$kernel), info = paste("cut_type", cut_type))
    }
  }
  # The spectral cut of the path 0-1-2-3 is {0, 1} | {2, 3}; with beta = 100
  # only the root can split.
  res <- draw_tree_prior(tX_cat = matrix(0:3, 1, 4), cat_levels_list = list(0:3), edge_mat_list = list(cbind(0:2, 1:3)),
                         cut_type = 1L, alpha = 0.9, beta = 100, nd = 200L)
  unsplit <- mean(res$num_leafs == 1)
  expect_true(unsplit > 0 && unsplit < 0.3)
  expect_equal(res$kernel[1, 2], 1)
  expect_equal(res$kernel[3, 4], 1)
  expect_equal(res$kernel[1, 3], unsplit)
  # Two components, 0-1 and 2-3, move as wholes at the root.
  res <- draw_tree_prior(tX_cat = matrix(0:3, 1, 4), cat_levels_list = list(0:3), edge_mat_list = list(rbind(c(0, 1), c(2, 3))),
                         alpha = 0.9, beta = 100, nd = 200L)
  expect_equal(res$kernel[1, 2], 1)
  expect_equal(res$kernel[3, 4], 1)
  expect_equal(res$kernel[2, 3], mean(res$num_leafs == 1))
  # An unknown cut type with a level graph is refused before any tree is drawn.
  set.seed(2)
  seed <- .Random.seed
  line <- capture.output(msg <- tryCatch(draw_tree_prior(tX_cat = matrix(0:3, 1, 4), cat_levels_list = list(0:3),
                                                         edge_mat_list = list(cbind(0:2, 1:3)), cut_type = 7L, alpha = 1,
                                                         beta = 100, nd = 1L), error = conditionMessage))
  expect_identical(msg, "[graph_partition]: cut_type must be in 1, 2, 3, or 4")
  expect_identical(line, paste("cut_type = 7, but edge_mat_list gives a level graph for categorical predictor 1;",
                               "cut_type must be 1 (spectral), 2, 3 or 4 (spanning-tree cuts)"))
  expect_identical(.Random.seed, seed)
})

test_that("nestings steer the split variables and levels", {
  # A (4 levels) is nested in B (2 levels): A-levels 0, 1 lie in B-level 0,
  # A-levels 2, 3 in B-level 1. With beta = 100 only the root splits.
  nest <- list(list(c(0L, 1L), c(0L, 0L, 1L, 1L)))
  x <- matrix(c(0L, 0L, 1L, 0L, 2L, 1L, 3L, 1L), 2, 4)
  counts <- function(option) {
    set.seed(6)
    r <- draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3, 0:1), nest_list = nest, incl_mat = matrix(1L, 2, 1),
                         nest_v = TRUE, nest_v_option = option, nest_c = TRUE, alpha = 0.9, beta = 100, nd = 200L)
    expect_equal(rowSums(r$varcounts), r$num_leafs - 1)
    colSums(r$varcounts)
  }
  c0 <- counts(0L)
  expect_true(all(c0 > 40))   # both allowed
  c1 <- counts(1L)
  expect_true(c1[1] == 0 && c1[2] > 100)  # the coarsest only
  c2 <- counts(2L)
  expect_true(c2[1] > 100 && c2[2] == 0)  # the finest only
  c3 <- counts(3L)
  expect_true(c3[1] > 100 && c3[2] == 0)  # nothing allowed: predictor 0
  # A B-split keeps A-levels 0, 1 together and 2, 3 together.
  set.seed(7)
  r <- draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3, 0:1), nest_list = nest, incl_mat = matrix(1L, 2, 1),
                       nest_v = TRUE, nest_v_option = 1L, nest_c = TRUE, alpha = 0.9, beta = 100, nd = 100L)
  expect_equal(r$kernel[1, 2], 1)
  expect_equal(r$kernel[3, 4], 1)
  # Without a nesting list every categorical predictor is its own component,
  # as with an empty list.
  run <- function(nest_list) {
    set.seed(8)
    draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3, 0:1), nest_list = nest_list, nest_v = TRUE,
                    incl_mat = matrix(1L, 2, 1),
                    nest_c = TRUE, alpha = 0.95, beta = 1, nd = 50L)
  }
  expect_identical(run(NULL), run(list()))
  # Deeper trees under every option and nest_c run through.
  for (option in 0:3) {
    for (nest_c in c(FALSE, TRUE)) {
      r <- draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3, 0:1), nest_list = nest,
                           incl_mat = matrix(1L, 2, 1), nest_v = TRUE, nest_v_option = option, nest_c = nest_c,
                           alpha = 0.95, beta = 0.5, nd = 100L)
      expect_equal(rowSums(r$varcounts), r$num_leafs - 1)
    }
  }
})

test_that("limits are checked before any tree is drawn", {
  x <- matrix(runif(10, -1, 1), 2, 5)
  cases <- list(
    list(args = list(tX_cont = x, nd = 0L), msg = "nd must be at least 1, got 0"),
    list(args = list(tX_cont = x, nd = -3L), msg = "nd must be at least 1, got -3"),
    list(args = list(tX_cont = x, verbose = TRUE, print_every = 0L),
         msg = "print_every must be at least 1 when verbose is TRUE, got 0"),
    list(args = list(), msg = "tX_cont and tX_cat are both empty: drawing trees needs at least one predictor"),
    list(args = list(tX_cont = matrix(1, 1, 1), tX_cat = matrix(1L, 1, 1)),
         msg = "tX_cont and tX_cat are both empty: drawing trees needs at least one predictor"),
    list(args = list(tX_cont = x, tX_cat = matrix(0L, 1, 4), cat_levels_list = list(0L)),
         msg = "tX_cont has 5 columns but tX_cat has 4 (one column per observation; is tX_cont or tX_cat transposed?)"),
    list(args = list(tX_cont = x, tX_cat = matrix(0L, 5, 1), cat_levels_list = list(0L)),
         msg = "tX_cat has 1 column but tX_cont has 5 (one column per observation; is it transposed?)"),
    list(args = list(tX_cont = x, alpha = 0.95, beta = 0),
         msg = paste("alpha = 0.95 and beta = 0 give prior trees with 7.92212e+27 leaves on average",
                     "(at most 10000 allowed); use a smaller alpha or a larger beta")),
    list(args = list(tX_cont = x, alpha = 0.95, beta = -1),
         msg = paste("alpha = 0.95 and beta = -1 give prior trees with 1.20427e+30 leaves on average",
                     "(at most 10000 allowed); use a smaller alpha or a larger beta")),
    list(args = list(tX_cont = x, alpha = 0.5, beta = 0),
         msg = paste("alpha = 0.5 and beta = 0 give prior trees that grow beyond depth 30 with probability",
                     "0.055025 (at most 1e-06 allowed); use a smaller alpha or a larger beta")),
    list(args = list(tX_cat = matrix(0:1, 1, 4), cat_levels_list = list(0:1), nest_v = TRUE, nest_list = list(),
                     incl_mat = matrix(1L, 1, 0)),
         msg = "incl_mat must have at least one column when nest_v is TRUE"),
    list(args = list(tX_cont = x, tX_cat = matrix(c(0L, 1L, 0L, 1L, 0L), 1, 5), cat_levels_list = list(0:1), nest_list = list(),
                     incl_mat = matrix(1L, 2, 1)),
         msg = "incl_mat must have one row per predictor (3), got 2 rows"),
    list(args = list(tX_cat = matrix(c(0L, 1L, 2L, 5L), 2, 2), cat_levels_list = list(0:2, 0:2)),
         msg = "tX_cat: categorical predictor 2 of observation 2 has level code 5, which is not among the levels given for it"),
    list(args = list(tX_cat = matrix(c(0L, NA, 1L, 1L), 2, 2), cat_levels_list = list(0:2, 0:2)),
         msg = "tX_cat must not hold NA: categorical predictor 2 of observation 1 is NA"),
    list(args = list(tX_cat = matrix(c(0L, 1L, 1L, 0L), 2, 2)),
         msg = "cat_levels_list must give the levels of every categorical predictor"),
    list(args = list(tX_cat = matrix(c(0L, 1L, 1L, 0L), 2, 2), cat_levels_list = list(0:1, integer(0))),
         msg = "tX_cat: categorical predictor 2 of observation 1 has level code 1, which is not among the levels given for it"),
    list(args = list(tX_cont = matrix(c(0.1, 0.2, 0.3, NaN), 2, 2)),
         msg = "tX_cont must not hold NaN or NA: predictor 2 of observation 2 is NaN or NA"),
    list(args = list(tX_cont = x, cutpoints_list = list(c(1, 2))), msg = "cutpoints_list needs to have length p_cont!"),
    list(args = list(tX_cont = matrix(c(0.1, NA, 0.3, 0.4), 2, 2)),
         msg = "tX_cont must not hold NaN or NA: predictor 2 of observation 1 is NaN or NA")
  )
  for (case in cases) {
    set.seed(9)
    before <- .Random.seed
    capture.output(msg <- tryCatch({
      do.call(draw_tree_prior, case$args)
      "no error"
    }, error = conditionMessage))
    expect_identical(msg, case$msg)
    expect_identical(.Random.seed, before, info = case$msg)
  }
})

test_that("with nest_c, observations that break a declared nesting are refused before any tree is drawn", {
  nest <- list(list(c(0L, 1L), c(0L, 0L, 1L, 1L)))
  x <- matrix(c(0L, 0L, 1L, 0L, 2L, 1L, 3L, 0L), 2, 4)  # A-level 3 lies in B-level 1, not 0
  expect_error(draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3, 0:1), nest_list = nest,
                               incl_mat = matrix(1L, 2, 1), nest_c = TRUE, verbose = TRUE),
               paste("tX_cat: observation 4 has level 3 of categorical predictor 1 and level 0 of",
                     "categorical predictor 2, which element 1 of nest_list does not nest together",
                     "(nest_c needs data that follow every nesting)"), fixed = TRUE)
  expect_silent(draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3, 0:1), nest_list = nest,
                                incl_mat = matrix(1L, 2, 1), nest_c = FALSE, nd = 3L))
})

# A level graph's cuts walk its edges in proportion to their weights: a
# weight that is not positive and finite is refused when the edge list is
# read, before any tree is drawn (and whatever the cut type), instead of
# failing at random once a rule meets the edge.
test_that("a level graph with a non-positive or non-finite weight is refused before any draw", {
  x <- matrix(rep(0:3, 5), 1, 20)
  path <- function(w) list(cbind(c(0, 1, 2), c(1, 2, 3), w))
  weights <- list(list(0, "0"), list(NaN, "nan"), list(Inf, "inf"), list(-2, "-2"), list(NA, "nan"))
  for (wc in weights) {
    w <- c(1, wc[[1]], 1)
    for (cut in 1:4) {
      set.seed(1)
      out <- capture.output(expect_error(draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3),
                                                         edge_mat_list = path(w), cut_type = cut, alpha = 0.95,
                                                         beta = 0.5, nd = 30L, verbose = TRUE),
                                         paste0("edge_mat_list: edge_mat of categorical predictor 1, row 2 ",
                                                "(levels 1 and 2): weight ", wc[[2]], " is not positive and ",
                                                "finite (predictors and rows counted from 1)"),
                                         fixed = TRUE))
      expect_identical(out, character(0))
    }
  }
})

# A walk over weights of very different size takes far more steps than one
# over equal weights; the walk's step limit grows with that spread, so such
# graphs no longer stop a call (a 3-level path with weights 1 and 0.01 did
# under cut types 2 to 4). Weights so small that their logarithms fall below
# -100 (1e-50) walk as the same weights scaled up, draw for draw.
test_that("level graphs with widely spread or tiny weights are cut under every walk-based cut type", {
  x <- matrix(rep(0:2, 4), 1, 12)
  path <- list(cbind(c(0, 1), c(1, 2), c(1, 0.01)))
  for (cut in 2:4) {
    for (seed in 1:10) {
      set.seed(seed)
      res <- draw_tree_prior(tX_cat = x, cat_levels_list = list(0:2), edge_mat_list = path, cut_type = cut,
                             beta = 0.5, nd = 200L)
      expect_gt(sum(res$varcounts), 0)
    }
  }
  x4 <- matrix(rep(0:3, 5), 1, 20)
  cycle <- function(w) list(cbind(0:3, c(1:3, 0), w))
  for (w in list(rep(1, 4), c(1, 2, 3, 4))) {
    for (cut in 2:3) {
      for (seed in 1:5) {
        set.seed(seed)
        ordinary <- draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3), edge_mat_list = cycle(w),
                                    cut_type = cut, beta = 0.5, nd = 30L)
        set.seed(seed)
        tiny <- draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3), edge_mat_list = cycle(1e-50 * w),
                                cut_type = cut, beta = 0.5, nd = 30L)
        expect_identical(tiny, ordinary)
      }
    }
    set.seed(3)
    expect_gt(sum(draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3), edge_mat_list = cycle(1e-50 * w),
                                  cut_type = 4L, beta = 0.5, nd = 30L)$varcounts), 0)
  }
})

# Weights enter the cuts only through their ratios, but the cuts add up the
# weights at each level: a level whose sum overflows is refused when the
# edge list is read (the spectral cuts found no split there), in drawTree as
# in the fits.
test_that("a level graph whose weights at a level sum beyond the largest double is refused before any draw", {
  x <- matrix(rep(0:3, 5), 1, 20)
  msg <- paste0("edge_mat_list: the weights of the edges at level 1 of categorical predictor 1 sum beyond the ",
                "largest double; divide the weights by a common factor (only their ratios matter)")
  huge <- list(cbind(c(0, 1, 2), c(1, 2, 3), c(1e308, 1e308, 1)))
  set.seed(5)
  seed <- .Random.seed
  expect_error(draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3), edge_mat_list = huge, cut_type = 1L),
               msg, fixed = TRUE)
  expect_identical(.Random.seed, seed)
  expect_error(.Call(Quorvane:::`_Quorvane_single_fit`, rnorm(20), matrix(1L, 1, 1), matrix(numeric(0), 0, 0), x,
                     matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0), NULL, list(0:3), huge, NULL, 1L, FALSE,
                     0.5, 1, FALSE, 3L, FALSE, 5L, 0.95, 2, 0, 0.5, 1, 3, 0.3, 5L, 5L, 1L, FALSE, FALSE, FALSE,
                     100L), msg, fixed = TRUE)
  # just below: every level's sum is finite, and spectral cuts split the path
  fine <- list(cbind(c(0, 1, 2), c(1, 2, 3), 8e307))
  for (cut in 1:4) {
    set.seed(1)
    expect_gt(sum(draw_tree_prior(tX_cat = x, cat_levels_list = list(0:3), edge_mat_list = fine, cut_type = cut,
                                  beta = 0.5, nd = 20L)$varcounts), 0)
  }
})

# Weights so far apart that a walk would practically never take an edge it
# needs (1e-300 beside 1e300, a denormal weight beside 1, a bridge of weight
# 1e-15) held the walk until its step limit. A walk that has run 2^20 steps
# now has its expected length worked out, and the call stops at once when
# that is beyond the limit, naming the predictor, the levels that hold the
# walk and their likeliest way out; the same graphs cut under seeds whose
# walks are not held.
walk_head <- paste0("edge_mat_list: the edge weights of the level graph of categorical predictor 1 are too far ",
                    "apart for its random walks (cut types 2 to 4): ")
walk_todo <- paste0("; use cut_type = 1 (spectral cuts, which need no walks), or edge weights of a narrower spread, ",
                    "such as their logarithms or ranks")
held_walk <- function(from, steps, among, out_from, out_to, w, total, limit = "134217728") {
  paste0(walk_head, "a walk from level ", from, " would take about ", steps, " steps on average to reach the ",
         "spanning tree drawn so far, against its limit of ", limit, " steps; it is held among levels ", among,
         ", whose likeliest way out is the edge between levels ", out_from, " and ", out_to, " (weight ", w,
         " beside a total weight of ", total, " at level ", out_from, ")", walk_todo)
}

test_that("level graphs whose weights hold a walk stop the call, naming the levels that hold it", {
  x4 <- matrix(rep(0:3, 5), 1, 20)
  path <- function(w) list(cbind(0:2, 1:3, w))
  cases <- list(
    list(w = c(1e-300, 1, 1e300), seed = 1L, cut = 2L, message = held_walk(2, "2e+300", "2, 3", 2, 1, "1", "1e+300")),
    list(w = c(5e-324, 1, 1), seed = 1L, cut = 3L,
         message = held_walk(2, "10^324", "1, 2, 3", 1, 0, "4.940656e-324", "1")),
    list(w = c(1, 1e-15, 1), seed = 1L, cut = 4L, message = held_walk(2, "2e+15", "2, 3", 2, 1, "1e-15", "1")))
  for (cs in cases) {
    set.seed(cs$seed)
    expect_error(draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3), edge_mat_list = path(cs$w),
                                 cut_type = cs$cut, beta = 0.5, nd = 30L),
                 cs$message, fixed = TRUE)
  }
  # the heavy end as the first root: every walk reaches it
  outcomes <- vapply(1:6, function(seed) {
    set.seed(seed)
    r <- tryCatch(draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3), edge_mat_list = path(c(1e-300, 1, 1e300)),
                                  cut_type = 2L, beta = 0.5, nd = 1L, alpha = 0.99),
                  error = function(e) conditionMessage(e))
    if (is.character(r)) substr(r, 1, nchar(walk_head)) else "drawn"
  }, "")
  expect_true("drawn" %in% outcomes)
  expect_setequal(outcomes, c("drawn", walk_head))
})

# Levels that carry so little of the edge weight that a walk would need
# more than its limit to reach them stop the walks too, once a walk has run
# long: every spanning tree begun at one of them would run into the limit.
test_that("levels too light for a walk to reach are named when a walk has run long", {
  x4 <- matrix(rep(0:3, 5), 1, 20)
  set.seed(1)
  expect_error(draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3), edge_mat_list = list(cbind(0:2, 1:3, c(1, 1e6, 1e12))),
                               cut_type = 2L, beta = 0.5, nd = 30L),
               paste0(walk_head, "level 0 (1 of the 4 levels walked) carries so little of the total edge weight ",
                      "(level 0: 1 of 2.000002e+12) that a walk would take more than its limit of 134217728 steps on ",
                      "average to reach it, as it must when a spanning tree is begun there", walk_todo),
               fixed = TRUE)
  x60 <- matrix(rep(0:59, 2), 1)
  set.seed(2)
  expect_error(draw_tree_prior(tX_cat = x60, cat_levels_list = list(0:59), edge_mat_list = list(cbind(0:58, 1:59, 2^(0:58))),
                               cut_type = 2L, beta = 0.5, nd = 30L),
               paste0(walk_head, "levels 0, 1, 2, 3, 4, 5, 6, 7, ... (33 of the 60 levels walked) carry so little of ",
                      "the total edge weight (level 0: 1 of 1.152922e+18) that a walk would take more than its limit ",
                      "of 134217728 steps on average to reach one of them, as it must when a spanning tree is begun ",
                      "there", walk_todo),
               fixed = TRUE)
})

# Walks that could not finish ran for seconds to minutes before: light
# bridges, weights rising along a path (the 1,000-level path took 15 minutes
# to its limit of 10 n^3 steps), in drawTree and in the fits. They stop at
# the first walk that has run 2^20 steps, with the message of the walks, in
# every routine alike; the fits name the predictor whose graph it is.
test_that("walks that could not finish within their limit are refused, in drawTree and in the fits", {
  path <- function(w) cbind(seq_along(w) - 1, seq_along(w), w)
  graphs <- list(path(c(1, 1e-9)), path(c(1, 1e-13)), path(10^seq(-50, 0, length.out = 5)), path(2^(0:58)),
                 path(1.05^(0:998)), path(10^seq(-6, 6, length.out = 7)))
  for (g in graphs) {
    K <- nrow(g) + 1
    x <- matrix(rep(0:(K - 1), length.out = max(2 * K, 60)), 1)
    for (cut in 2:4) {
      set.seed(cut)
      msg <- tryCatch({
        draw_tree_prior(tX_cat = x, cat_levels_list = list(0:(K - 1)), edge_mat_list = list(g), cut_type = cut,
                        beta = 0.5, nd = 200L)
        "drawn"
      }, error = function(e) conditionMessage(e))
      expect_identical(substr(msg, 1, nchar(walk_head)), walk_head, info = paste(K, "levels, cut type", cut))
    }
  }
  # a fit names the categorical predictor whose graph holds the walk
  K <- 8
  set.seed(3)
  n <- 200
  lv <- sample.int(K, n, TRUE) - 1L
  x_cat <- cbind(sample.int(3, n, TRUE) - 1L, lv)
  graph <- list(NULL, path(10^seq(-6, 6, length.out = 7)))
  for (cut in 2:4) {
    msg <- tryCatch({
      qv_single_fit(sin(lv) + rnorm(n, sd = 0.2), X_cat = x_cat, cat_levels = list(0:2, 0:(K - 1)), edges = graph,
                    cut_type = cut, M = 20L, nd = 50L, burn = 50L)
      "fitted"
    }, error = function(e) conditionMessage(e))
    expect_identical(substr(msg, 1, nchar(walk_head)), sub("predictor 1", "predictor 2", walk_head),
                     info = paste("cut type", cut))
  }
})

# A spectral cut (cut type 1) cannot resolve weights more than 2^52 apart
# (sums at a level beyond the largest double are refused when the list is
# read): its failure says so on the console before the error.
test_that("a spectral cut over weights beyond the arithmetic of a cut says why it failed", {
  x4 <- matrix(rep(0:3, 5), 1, 20)
  cases <- list(
    list(w = c(1e300, 1, 1e-300), line = paste("[graph_partition]: the edge weights among these levels range from 1e-300",
                                               "to 1e+300 (the largest sum at a level: 1e+300)")))
  for (cs in cases) {
    out <- capture.output(expect_error(draw_tree_prior(tX_cat = x4, cat_levels_list = list(0:3),
                                                       edge_mat_list = list(cbind(0:2, 1:3, cs$w)), cut_type = 1L,
                                                       beta = 0.5, nd = 5L),
                                       "could not generate nontrivial graph partition!", fixed = TRUE))
    expect_true(paste0(cs$line, ": weights so far apart are beyond what the cuts of a level graph resolve; give the ",
                       "edges weights of a narrower range (see edge_mat_list)") %in% out)
  }
})
