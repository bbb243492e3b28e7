# The Errors section of every help page quotes messages: each item starts
# with the message as \code{...} (or \samp{...}), and its text may quote
# further messages, fragments of messages or console lines as \samp{...}.
# Every quoted text is checked here against what the page's routine does:
# the table `error_quotes` maps it to a call of that routine, and
#   - "message": the call's R error message (conditionMessage) is the text;
#   - "part": the text is a fragment of the call's error message (a page's
#     "likewise \samp{thin must be at least 1}");
#   - "line": the text is a whole line the call prints to the console (the
#     details before an error, or a warning line).
# A quoted text without an entry fails, and so does an entry whose text no
# page quotes. A page text's line breaks read as single spaces.
#
# To add an entry: one line `quote_of(pages, text, function(r) <call of
# routine r>)`, with `as = "part"` or `as = "line"` where it applies;
# `fit_with(r, ...)` calls a fit routine with baseline arguments, some of them
# replaced.

# The registered routines by their page names, and their argument counts.
registered_routines <- getDLLRegisteredRoutines("Quorvane")$.Call
help_routine_names <- sub("^_Quorvane_", "", names(registered_routines))
argument_count <- function(routine) registered_routines[[paste0("_Quorvane_", routine)]]$numParameters

# ---------------------------------------------------------------------------
# The quoted texts of the pages

rd_tag <- function(x) {
  tag <- attr(x, "Rd_tag")
  if (is.null(tag)) "" else tag
}
# A quoted text as a reader sees it: a line break of the page's source (and
# the indentation after it) is a space.
quoted_text <- function(x) gsub("[ \t]*\n[ \t]*", " ", paste(unlist(x), collapse = ""))

# One row per quoted text of the page's Errors section: the item (counted
# from 1; 0 for text outside the list), whether it is the item's message (the
# first thing after \item) or a further text, and the text.
errors_section_quotes <- function(rd, page) {
  rows <- list()
  item <- 0L
  at_start <- FALSE
  visit <- function(nodes, in_list) {
    for (node in nodes) {
      tag <- rd_tag(node)
      if (tag == "\\itemize") {
        visit(node, TRUE)
        item <<- 0L
      } else if (tag == "\\item") {
        item <<- item + 1L
        at_start <<- TRUE
      } else if (tag %in% c("\\code", "\\samp")) {
        role <- if (in_list && at_start) "message" else if (tag == "\\samp") "further" else NA_character_
        if (!is.na(role)) rows[[length(rows) + 1]] <<- data.frame(page = page, item = item, role = role,
                                                                  text = quoted_text(node))
        at_start <<- FALSE
      } else if (tag == "TEXT") {
        if (grepl("\\S", paste(unlist(node), collapse = ""))) at_start <<- FALSE
      } else if (is.list(node)) {
        visit(node, in_list)
      }
    }
  }
  for (section in rd) {
    if (rd_tag(section) == "\\section" && quoted_text(section[[1]]) == "Errors") visit(section[[2]], FALSE)
  }
  do.call(rbind, rows)
}

page_quotes <- function() {
  db <- tools::Rd_db("Quorvane")
  quotes <- lapply(names(db), function(file) errors_section_quotes(db[[file]], sub("\\.Rd$", "", file)))
  do.call(rbind, quotes)
}

# ---------------------------------------------------------------------------
# Calls

routine_of <- function(routine) get(paste0("_Quorvane_", routine), envir = asNamespace("Quorvane"))
call_routine <- function(routine, args) do.call(.Call, c(list(routine_of(routine)), unname(args)))

# The baseline arguments of a fit routine, in its order: n training and
# n_test test observations, p_cont continuous predictors in [-1, 1] (no
# cutpoints), p_cat categorical ones with levels 0:2, and for the
# varying-coefficient fits R ensembles (a row of ones, then modifiers around
# 1). Two trees per ensemble, two kept draws.
fit_baseline <- function(routine, n = 12L, p_cont = 2L, p_cat = 1L, R = 2L, n_test = 5L) {
  multi <- startsWith(routine, "multi_")
  heteroskedastic <- grepl("heteroskedastic", routine)
  outcome <- if (grepl("probit|logit", routine)) "binary" else if (grepl("poisson", routine)) "count" else "gaussian"
  cont <- function(m) matrix(if (p_cont * m > 0) seq(-0.9, 0.9, length.out = p_cont * m) else numeric(0), p_cont, m)
  codes <- function(m) matrix(rep(0:2, length.out = p_cat * m), p_cat, m)
  mods <- function(m) rbind(1, matrix(seq(0.5, 1.5, length.out = (R - 1) * m), R - 1, m))[seq_len(R), , drop = FALSE]
  p <- p_cont + p_cat
  y <- switch(outcome, gaussian = seq(-1, 1, length.out = n), binary = rep(0:1, length.out = n),
              count = rep(0:2, length.out = n))
  ensembles <- if (multi) R + heteroskedastic else 1 + heteroskedastic
  a <- list(Y_train = y, incl_mat = matrix(1L, max(p, 1), if (multi) R else 1))
  if (heteroskedastic) a$incl_sigma <- matrix(1L, max(p, 1), 1)
  if (multi) a$tZ_train <- mods(n)
  a <- c(a, list(tX_cont_train = cont(n), tX_cat_train = codes(n)))
  if (multi) a$tZ_test <- mods(n_test)
  a <- c(a, list(tX_cont_test = cont(n_test), tX_cat_test = codes(n_test), cutpoints_list = NULL,
                 cat_levels_list = if (p_cat > 0) rep(list(0:2), p_cat), edge_mat_list = NULL, nest_list = NULL,
                 cut_type = 2L, sparse = FALSE, a_u = 0.5, b_u = 1, nest_v = FALSE, nest_v_option = 3L,
                 nest_c = FALSE, M = rep(2L, ensembles), alpha = rep(0.95, ensembles), beta = rep(2, ensembles),
                 mu0 = rep(0, ensembles), tau = rep(0.5, ensembles)))
  if (outcome == "gaussian" && !heteroskedastic) a <- c(a, list(sigma_init = 1, nu = 3, lambda = 0.1))
  a <- c(a, list(nd = 2L, burn = 1L, thin = 1L))
  if (grepl("logit|poisson|heteroskedastic", routine)) a$max_iter <- 20L
  c(a, list(save_samples = FALSE, save_trees = FALSE, verbose = FALSE, print_every = 100L))
}

# Replaces arguments of `args` by name: a value, NULL, or a function that
# maps the baseline value to the new one.
replace_args <- function(args, change) {
  for (nm in names(change)) {
    stopifnot(nm %in% names(args))
    value <- change[[nm]]
    if (is.function(value)) value <- value(args[[nm]])
    args[nm] <- list(value)
  }
  args
}

# Calls a fit routine with its baseline arguments (the shape of fit_baseline
# in `shape`), those named in ... replaced.
fit_with <- function(routine, ..., shape = list()) {
  call_routine(routine, replace_args(do.call(fit_baseline, c(list(routine), shape)), list(...)))
}
fit_shape <- function(...) list(...)

# Changes of a baseline value: element(s) k set to v; every element set to v.
set_at <- function(k, v) function(x) replace(x, k, v)
set_all <- function(v) function(x) replace(x, seq_along(x), v)
# A matrix given untransposed; the same matrix as a plain vector; as a data
# frame; as text.
untransposed <- function(x) t(x)
as_plain_vector <- function(x) as.vector(x)
as_frame <- function(x) as.data.frame(t(x))
as_text <- function(x) matrix(as.character(x), nrow(x), ncol(x))
# The continuous predictor mtcars$wt (its values 1.513 to 5.424) and the
# raw cylinder counts (4, 6, 8; 6 for the first car), one column per car.
car_weights <- function(x) rbind(mtcars$wt)
car_cylinders <- function(x) rbind(as.integer(mtcars$cyl))

# The routine's baseline arguments without the last one.
call_missing_last <- function(routine) {
  do.call(.Call, c(list(routine_of(routine)), as.list(seq_len(argument_count(routine) - 1))))
}

# drawTree with 12 observations of two continuous predictors in [-1, 1] and
# one categorical predictor (levels 0:2).
draw_tree_with <- function(...) {
  a <- list(tX_cont = matrix(seq(-0.9, 0.9, length.out = 24), 2, 12), tX_cat = matrix(rep(0:2, 4), 1, 12),
            incl_mat = matrix(1L, 3, 1), cutpoints_list = NULL, cat_levels_list = list(0:2), edge_mat_list = NULL,
            nest_list = NULL, cut_type = 2L, nest_v = FALSE, nest_v_option = 3L, nest_c = FALSE, alpha = 0.95,
            beta = 2, nd = 3L, verbose = FALSE, print_every = 1L)
  call_routine("drawTree", replace_args(a, list(...)))
}

# Hand-written tree texts (see ?tree_text): a continuous rule at the root;
# a categorical rule on predictor 0 (3 levels) at node 2; a categorical rule
# at the root; a rule whose sets leave out level 2; a single leaf.
text_cont <- "1 r 0 0.25 0\n2 m -1 \n3 m 2 \n"
text_cat_at_2 <- "1 r 0 0.5 0\n2 r 1 0 3 8 6 \n4 m 0.125 \n5 m 1.5 \n3 m -2 \n"
text_cat_root <- "1 r 1 0 3 a 4 \n2 m 0.25 \n3 m -0.5 \n"
text_gap <- "1 r 1 0 3 8 4 \n2 m 0.25 \n3 m -0.5 \n"
text_leaf <- "1 m 0.25 \n"
# New data for them: three observations of two continuous predictors and one
# categorical predictor.
new_cont <- rbind(c(0.1, 0.7, 0.3), c(0.9, 0.2, 0.4))
new_cat <- matrix(c(0L, 1L, 2L), 1)

single_predict_with <- function(...) {
  a <- list(tree_draws = list(c(text_cont, text_cat_root)), tX_cont = new_cont, tX_cat = new_cat, M = 2L,
            family = "gaussian", link = "identity", verbose = FALSE, print_every = 1L)
  call_routine("single_predict", replace_args(a, list(...)))
}

# Two coefficient ensembles of two and one trees (tZ: a row of ones and a
# modifier), and a log-variance ensemble of one tree.
multi_predict_with <- function(...) {
  a <- list(tree_draws = list(list(c(text_cont, text_cat_root), text_leaf, text_leaf)),
            tZ = rbind(1, c(0.5, -1, 2)), tX_cont = new_cont, tX_cat = new_cat, M = c(2L, 1L, 1L),
            family = "gaussian", link = "identity", heteroskedastic = FALSE, verbose = FALSE, print_every = 1L)
  call_routine("multi_predict", replace_args(a, list(...)))
}

detect_nesting_with <- function(...) {
  a <- list(X_cat = cbind(rep(0:3, 6), rep(c(0, 0, 1, 1), 6)), K = c(4L, 2L), index_offset = 0L)
  call_routine("detect_nesting", replace_args(a, list(...)))
}

# The coarse column of a nested pair with NA in its second row.
detect_nesting_with_na <- function(r) {
  detect_nesting_with(X_cat = cbind(rep(0:3, 6), replace(rep(c(0, 0, 1, 1), 6), 2, NA)))
}

rescale_with <- function(routine, ...) {
  b <- matrix(c(0.1, -0.2, 0.4, 0.8, 0.3, 0.1), 2, 3)
  a <- list(beta_input = if (routine == "rescale_beta") array(b, c(1, 2, 3)) else b, y_mean = 20, y_sd = 5,
            z_mean = c(0, 3, 1), z_sd = c(1, 2, 0.5), z_col_id = 0:2)
  call_routine(routine, replace_args(a, list(...)))
}

predict_with <- function(routine, ...) {
  if (routine == "single_predict") single_predict_with(...) else multi_predict_with(...)
}

# Calls whose outcome several entries read. A level code that the fit never
# had (7) meets the categorical rule at node 2 of tree 4 in draw 1 (ensemble
# 1), for observation 2 (whose first predictor sends it left at the root).
unknown_level_code <- function(r) {
  trees <- c(text_cont, text_cont, text_cont, text_cat_at_2)
  predict_with(r, tree_draws = if (r == "single_predict") list(trees) else list(list(trees, text_leaf)),
               M = if (r == "single_predict") 4L else c(4L, 1L), tX_cont = function(x) replace(x, 3, 0.2),
               tX_cat = set_at(2, 7L))
}
# 50 trees where M says 10 (single_predict); one tree where M says 2
# (multi_predict, ensemble 1).
trees_other_than_M <- function(r) {
  if (r == "single_predict") single_predict_with(tree_draws = list(rep(text_leaf, 50)), M = 10L)
  else multi_predict_with(tree_draws = list(list(text_leaf, text_leaf)))
}
unsupported_pair <- function(r) {
  if (r == "single_predict") single_predict_with(family = "gaussian", link = "log")
  else multi_predict_with(family = "binomial", link = "probit")
}
# A fit's result list around the given trees (or none).
fit_result <- function(trees = NULL) {
  out <- list(fit_train_mean = matrix(0, 3, 1), total_accept = matrix(0, 2, 1))
  if (!is.null(trees)) out$trees <- trees
  out
}
# What the messages of stored trees that are not a fit's "trees" say to pass.
pass_trees <- paste("pass fit$trees (the \"trees\" element of the fit's result) as tree_draws: a single-ensemble fit's",
                    "trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict")
to_single_predict <- paste("draw 1 is a character vector of tree texts, as a single-ensemble fit stores its draws: pass",
                           "that fit's fit$trees to single_predict")
to_multi_predict <- paste("draw 1 is a list (one element per ensemble), as a varying-coefficient or heteroskedastic fit",
                          "stores its draws: pass that fit's fit$trees to multi_predict")
# A continuous rule at a cutpoint as written.
text_cut_at <- function(cut) sprintf("1 r 0 %s 0\n2 m 1 \n3 m 2 \n", cut)

# Draws of two ensembles for one row of tZ, with the logit link.
ensembles_other_than_tZ <- function(r) {
  multi_predict_with(tree_draws = list(list(text_leaf, text_leaf)), tZ = rbind(c(1, 1, 1)), M = c(1L, 1L),
                     family = "binomial", link = "logit")
}

# A level graph over 4 levels whose path weights are 1e-300, 1 and 1e300:
# the walks of its random spanning trees are held at levels 2 and 3. The
# level the walk is at when it is found held depends on the random numbers;
# seed 6 gives level 2 in every fit, seed 1 in drawTree.
walk_message_head <- paste(
  "edge_mat_list: the edge weights of the level graph of categorical predictor 1 are too far apart for its random",
  "walks (cut types 2 to 4): ")
walk_message_tail <- paste(
  "; use cut_type = 1 (spectral cuts, which need no walks), or edge weights of a narrower spread, such as their",
  "logarithms or ranks")
held_walk_message <- paste0(walk_message_head, paste(
  "a walk from level 2 would take about 2e+300 steps on average to reach the spanning tree drawn so far, against its",
  "limit of 134217728 steps; it is held among levels 2, 3, whose likeliest way out is the edge between levels 2 and",
  "1 (weight 1 beside a total weight of 1e+300 at level 2)"), walk_message_tail)
# A call of routine r with one categorical predictor of 4 levels (5
# observations each) along a path with the given weights.
path_graph_call <- function(r, weights, cut_type, nd = 20L) {
  path <- list(cbind(0:2, 1:3, weights))
  x4 <- matrix(rep(0:3, 5), 1, 20)
  if (r == "drawTree") {
    draw_tree_with(tX_cont = no_cont(), tX_cat = x4, incl_mat = matrix(1L, 1, 1), cat_levels_list = list(0:3),
                   edge_mat_list = path, cut_type = cut_type, beta = 0.5, nd = 30L)
  } else {
    fit_with(r, tX_cat_train = x4, cat_levels_list = list(0:3), edge_mat_list = path, cut_type = cut_type,
             beta = set_all(0.5), M = set_all(5L), nd = nd, shape = fit_shape(n = 20L, p_cont = 0L, R = 1L))
  }
}
walk_held_by_weights <- function(r) {
  set.seed(if (r == "drawTree") 1L else 6L)
  path_graph_call(r, c(1e-300, 1, 1e300), 2L)
}
# A bridge of weight 2e-8 between two pairs of levels: a walk that must
# cross it needs about 1e8 steps on average, within its limit of 2^27, so it
# is not stopped early, but this seed's walk runs out of steps (about ten
# seconds of walking), after a console line that explains it. The walk is
# the level graph's own, the same for every routine, so the call is made
# once (drawTree's, with a root split of all four levels) and its outcome
# serves every page that quotes it.
walk_out_of_steps <- local({
  seen <- NULL
  function(r) {
    if (is.null(seen)) {
      set.seed(2)
      err <- NULL
      printed <- capture.output(tryCatch(
        draw_tree_with(tX_cont = no_cont(), tX_cat = matrix(rep(0:3, 5), 1, 20), incl_mat = matrix(1L, 1, 1),
                       cat_levels_list = list(0:3), edge_mat_list = list(cbind(0:2, 1:3, c(1, 2e-8, 1))),
                       alpha = 0.99, nd = 1L),
        error = function(e) err <<- e))
      seen <<- list(err = err, printed = printed)
    }
    cat(seen$printed, sep = "\n")
    if (!is.null(seen$err)) stop(seen$err)
  }
})
out_of_steps_line <- paste0(walk_message_head, paste(
  "a walk from level 1 would take about 1e+08 steps on average to reach the spanning tree drawn so far, against its",
  "limit of 134217728 steps; it is held among levels 0, 1, whose likeliest way out is the edge between levels 1 and",
  "2 (weight 2e-08 beside a total weight of 1 at level 1)"), walk_message_tail)
# cut_type 5 with a level graph (a path over the three levels) on the
# categorical predictor.
cut_type_5_with_a_graph <- function(r) {
  graph <- list(cbind(0:1, 1:2))
  if (r == "drawTree") draw_tree_with(edge_mat_list = graph, cut_type = 5L)
  else fit_with(r, edge_mat_list = graph, cut_type = 5L)
}
# The categorical predictor's level codes given as `levels`.
levels_with <- function(r, levels) {
  if (r == "drawTree") draw_tree_with(cat_levels_list = levels) else fit_with(r, cat_levels_list = levels)
}
# The spectral cut over weights beyond its arithmetic.
spectral_cut_of_far_weights <- function(r) {
  set.seed(1)
  path_graph_call(r, c(1e300, 1, 1e-300), 1L)
}

# An outcome of sd 1e150 (a log-variance near 690): the log-variance trees
# soon take it beyond 709.78. The varying-coefficient form has one ensemble
# whose modifier is 1, the same model.
noise_sd_overflow <- function(r) {
  set.seed(1)
  n <- 50
  X <- matrix(runif(n * 2, -1, 1), n)
  y <- rnorm(n) * 1e150
  if (r == "single_fit_heteroskedastic") {
    qv_single_fit_heteroskedastic(y, X, X_test = X, M = c(10L, 5L), tau = c(0.5e150 / sqrt(10), 1 / sqrt(5)),
                                  max_iter = 1000L)
  } else {
    qv_multi_fit_heteroskedastic(y, matrix(1, n, 1), X, Z_test = matrix(1, n, 1), X_test = X, M = c(10L, 5L),
                                 tau = c(0.5e150 / sqrt(10), 1 / sqrt(5)), max_iter = 1000L)
  }
}
# A test observation beyond every training value: its leaf of the
# log-variance trees holds no training observation, and under a prior sd of
# 1000 its value takes the test observation's variance out of range.
test_noise_sd_overflow <- function(r) {
  set.seed(1)
  n <- 30
  x <- matrix(seq(-1, -0.6, length.out = n))
  y <- rnorm(n)
  if (r == "single_fit_heteroskedastic") {
    qv_single_fit_heteroskedastic(y, x, X_test = matrix(0.9), cutpoints = list(c(-0.8, 0.5)), M = c(1L, 1L),
                                  tau = c(0.5, 1000), nd = 50L)
  } else {
    qv_multi_fit_heteroskedastic(y, matrix(1, n, 1), x, Z_test = matrix(1), X_test = matrix(0.9),
                                 cutpoints = list(c(-0.8, 0.5)), M = c(1L, 1L), tau = c(0.5, 1000), nd = 50L)
  }
}
# Modifiers of 1e160: the curvature of every leaf's Newton search
# overflows, so none settles within its 500 steps (the searches of the
# varying-coefficient logit and Poisson fits keep their own cap).
unsettled_newton_search <- function(r) {
  fit_with(r, Y_train = rep(c(0L, 1L, 1L, 0L), 5), tZ_train = matrix(1e160, 1, 20),
           tX_cont_train = rbind(rep(c(0.2, 0.8), 10)), cutpoints_list = list(c(0.4, 0.6)), M = 1L, alpha = 0,
           nd = 3L, burn = 0L, shape = fit_shape(n = 20L, p_cont = 1L, p_cat = 0L, R = 1L))
}

# ---------------------------------------------------------------------------
# The table

quote_of <- function(pages, text, call, as = "message") list(pages = pages, text = text, call = call, as = as)

single_plain <- c("single_fit", "single_logit_fit", "single_poisson_fit", "single_probit_fit")
singles <- c(single_plain, "single_fit_heteroskedastic")
multis <- c("multi_fit", "multi_logit_fit", "multi_poisson_fit", "multi_probit_fit", "multi_fit_heteroskedastic")
fits <- c(singles, multis)
heteroskedastic_fits <- c("single_fit_heteroskedastic", "multi_fit_heteroskedastic")
# the fits whose outcome is read as whole numbers, and whose Newton searches
# take max_iter
whole_outcome_fits <- c("single_logit_fit", "single_poisson_fit", "single_probit_fit", "multi_logit_fit",
                        "multi_poisson_fit", "multi_probit_fit")
max_iter_fits <- c("single_logit_fit", "single_poisson_fit", "multi_logit_fit", "multi_poisson_fit",
                   heteroskedastic_fits)
predicts <- c("single_predict", "multi_predict")
rescales <- c("rescale_beta", "rescale_beta_mean")

error_quotes <- c(
  # R's own message for a missing argument
  lapply(help_routine_names, function(r) {
    n <- argument_count(r)
    quote_of(r, sprintf("Incorrect number of arguments (%d), expecting %d for '_Quorvane_%s'", n - 1, n, r),
             call_missing_last)
  }),
  list(
    # arguments of the wrong kind
    quote_of(fits, "tX_cont_train: expected a numeric matrix, got a numeric vector of length 24",
             function(r) fit_with(r, tX_cont_train = as_plain_vector)),
    quote_of(fits, "tX_cont_train: expected a numeric matrix, got a data.frame",
             function(r) fit_with(r, tX_cont_train = as_frame)),
    quote_of(fits, "got a character matrix", function(r) fit_with(r, tX_cont_train = as_text), as = "part"),
    quote_of(c("drawTree", predicts), "tX_cont: expected a numeric matrix, got a numeric vector of length 24",
             function(r) switch(r, drawTree = draw_tree_with(tX_cont = as_plain_vector),
                                single_predict = single_predict_with(tX_cont = as.vector(matrix(0, 2, 12))),
                                multi_predict = multi_predict_with(tX_cont = as.vector(matrix(0, 2, 12))))),
    quote_of(c("drawTree", predicts), "tX_cont: expected a numeric matrix, got a data.frame",
             function(r) switch(r, drawTree = draw_tree_with(tX_cont = as_frame),
                                single_predict = single_predict_with(tX_cont = as_frame),
                                multi_predict = multi_predict_with(tX_cont = as_frame))),
    quote_of(c("drawTree", predicts), "got a character matrix",
             function(r) switch(r, drawTree = draw_tree_with(tX_cont = as_text),
                                single_predict = single_predict_with(tX_cont = as_text),
                                multi_predict = multi_predict_with(tX_cont = as_text)), as = "part"),
    quote_of(c(fits, "drawTree"), "nd: expected a single whole number, got an integer vector of length 2",
             function(r) if (r == "drawTree") draw_tree_with(nd = 1:2) else fit_with(r, nd = 1:2)),
    quote_of("single_predict", "M: expected a single whole number, got an integer vector of length 2",
             function(r) single_predict_with(M = 1:2)),
    quote_of("multi_predict", "print_every: expected a single whole number, got an integer vector of length 2",
             function(r) multi_predict_with(print_every = 1:2)),
    quote_of(c(fits, "drawTree", "single_predict"), "verbose: expected TRUE or FALSE, got NA",
             function(r) switch(r, drawTree = draw_tree_with(verbose = NA),
                                single_predict = single_predict_with(verbose = NA), fit_with(r, verbose = NA))),
    quote_of("multi_predict", "heteroskedastic: expected TRUE or FALSE, got NA",
             function(r) multi_predict_with(heteroskedastic = NA)),
    # numbers R would cut down or that it cannot hold
    quote_of(c(fits, "drawTree"), "nd: expected a single whole number, got 10000000000 (beyond the range of int)",
             function(r) if (r == "drawTree") draw_tree_with(nd = 1e10) else fit_with(r, nd = 1e10)),
    quote_of("drawTree", "nd: expected a whole number, got 2.5", function(r) draw_tree_with(nd = 2.5)),
    quote_of(single_plain, "M: expected a whole number, got 0.5", function(r) fit_with(r, M = 0.5)),
    quote_of(c(multis, "single_fit_heteroskedastic"), "M: expected a whole number, got 2.5 at element 1",
             function(r) fit_with(r, M = set_at(1, 2.5))),
    quote_of("single_predict", "M: expected a whole number, got 2.5", function(r) single_predict_with(M = 2.5)),
    quote_of("multi_predict", "M: expected a whole number, got 2.5 at element 1",
             function(r) multi_predict_with(M = set_at(1, 2.5))),
    quote_of("single_predict", "M: expected a single whole number, got 10000000000 (beyond the range of int)",
             function(r) single_predict_with(M = 1e10)),
    quote_of("multi_predict", "M: expected an integer vector, got 10000000000 at element 1 (beyond the range of int)",
             function(r) multi_predict_with(M = set_at(1, 1e10))),
    quote_of(fits, "tX_cat_train: expected a whole number, got 0.7 at row 1, column 3",
             function(r) fit_with(r, tX_cat_train = function(x) replace(x + 0, 3, 0.7))),
    quote_of(c("drawTree", predicts), "tX_cat: expected a whole number, got 0.7 at row 1, column 3",
             function(r) switch(r, drawTree = draw_tree_with(tX_cat = function(x) replace(x + 0, 3, 0.7)),
                                single_predict = single_predict_with(tX_cat = function(x) replace(x + 0, 3, 0.7)),
                                multi_predict = multi_predict_with(tX_cat = function(x) replace(x + 0, 3, 0.7)))),
    quote_of(whole_outcome_fits, "Y_train: expected a whole number, got 0.5 at element 3",
             function(r) fit_with(r, Y_train = function(y) replace(y + 0, 3, 0.5))),
    quote_of(c(fits, "drawTree"), "nd: expected a whole number, got 0+1i",
             function(r) if (r == "drawTree") draw_tree_with(nd = 0+1i) else fit_with(r, nd = 0+1i)),
    quote_of(c(single_plain, "drawTree"), "alpha: expected a real number, got 0.5+1i",
             function(r) if (r == "drawTree") draw_tree_with(alpha = 0.5+1i) else fit_with(r, alpha = 0.5+1i)),
    quote_of(c(multis, "single_fit_heteroskedastic"), "alpha: expected a real number, got 0.5+1i at element 2",
             function(r) fit_with(r, alpha = set_at(2, 0.5+1i))),
    quote_of("single_predict", "tX_cont: expected a real number, got 0.5+1i at row 1, column 2",
             function(r) single_predict_with(tX_cont = set_at(3, 0.5+1i))),
    quote_of("multi_predict", "tZ: expected a real number, got 0.5+1i at row 1, column 2",
             function(r) multi_predict_with(tZ = set_at(3, 0.5+1i))),
    # the chain and the priors
    quote_of(c(fits, "drawTree"), "nd must be at least 1, got 0",
             function(r) if (r == "drawTree") draw_tree_with(nd = 0L) else fit_with(r, nd = 0L)),
    quote_of(fits, "thin must be at least 1", function(r) fit_with(r, thin = 0L), as = "part"),
    quote_of(fits, "print_every must be at least 1", function(r) fit_with(r, print_every = 0L), as = "part"),
    quote_of(fits, "burn must not be negative", function(r) fit_with(r, burn = -1L), as = "part"),
    quote_of(fits, "M must not be negative", function(r) fit_with(r, M = set_at(1, -1L)), as = "part"),
    quote_of(fits, "got NA", function(r) fit_with(r, nd = NA_integer_), as = "part"),
    quote_of("drawTree", "print_every must be at least 1 when verbose is TRUE, got 0",
             function(r) draw_tree_with(verbose = TRUE, print_every = 0L)),
    quote_of("single_predict", "print_every must be at least 1, got 0", function(r) single_predict_with(print_every = 0L)),
    quote_of(fits, "alpha must be a number in [0, 1]", function(r) fit_with(r, alpha = set_all(2))),
    quote_of(fits, "beta must be a number, not negative", function(r) fit_with(r, beta = set_all(-1)), as = "part"),
    quote_of(fits, paste("alpha = 1 and beta = 0 give prior trees with infinitely many leaves on average (every node",
                         "splits); use a smaller alpha or a larger beta"),
             function(r) fit_with(r, alpha = set_all(1), beta = set_all(0))),
    quote_of("drawTree", paste("alpha = 1 and beta = 0 give prior trees with 1.26765e+30 leaves on average (at most",
                               "10000 allowed); use a smaller alpha or a larger beta"),
             function(r) draw_tree_with(alpha = 1, beta = 0)),
    quote_of(fits, "tau must be positive and finite", function(r) fit_with(r, tau = set_all(0))),
    quote_of(fits, "mu0 must be finite", function(r) fit_with(r, mu0 = set_all(Inf)), as = "part"),
    quote_of(fits, "tau is too large: tau^2 is not a finite number", function(r) fit_with(r, tau = set_all(1e200)),
             as = "part"),
    quote_of(fits, "a_u and b_u must be positive and finite when sparse is TRUE",
             function(r) fit_with(r, sparse = TRUE, a_u = 0)),
    quote_of(c("single_fit", "multi_fit"), "sigma_init must be positive and finite",
             function(r) fit_with(r, sigma_init = 0)),
    quote_of(c("single_fit", "multi_fit"), "nu and lambda must be finite and not negative",
             function(r) fit_with(r, nu = -1), as = "part"),
    quote_of(max_iter_fits, "max_iter must be a whole number, got NA", function(r) fit_with(r, max_iter = NA_integer_)),
    quote_of("single_fit_heteroskedastic",
             "M must have two elements: the mean ensemble's, then the log-variance ensemble's, got 1",
             function(r) fit_with(r, M = 2L)),
    quote_of(heteroskedastic_fits,
             paste("mu0: the log-variance ensemble's prior mean log-variance M * mu0 must lie in [-700, 700] (so that",
                   "the noise variance exp(M * mu0) is a finite, non-zero number), got M = 200 and mu0 = 4",
                   "(M * mu0 = 800)"),
             function(r) fit_with(r, M = function(m) replace(m, length(m), 200L),
                                  mu0 = function(m) replace(m, length(m), 4))),
    # the outcome
    quote_of(c("single_fit", "single_fit_heteroskedastic", "multi_fit", "multi_fit_heteroskedastic"),
             "Y_train must be finite: element 3 is NaN, NA or infinite",
             function(r) fit_with(r, Y_train = set_at(3, NA))),
    quote_of(c("single_logit_fit", "multi_logit_fit"),
             paste("Y_train must hold 0 or 1 for logit regression: element 4 is 2 (a two-level factor f gives 0 and 1",
                   "as as.integer(f) - 1L)"),
             function(r) fit_with(r, Y_train = set_at(4, 2L))),
    quote_of("single_logit_fit", "element 1 is -1", function(r) fit_with(r, Y_train = function(y) 2L * y - 1L),
             as = "part"),
    quote_of(c("single_logit_fit", "multi_logit_fit"), "element 4 is NA", function(r) fit_with(r, Y_train = set_at(4, NA)),
             as = "part"),
    quote_of(c("single_poisson_fit", "multi_poisson_fit"),
             "Y_train must hold counts of 0 or more for Poisson regression: element 3 is -2",
             function(r) fit_with(r, Y_train = set_at(3, -2L))),
    quote_of("single_poisson_fit", "element 3 is NA", function(r) fit_with(r, Y_train = set_at(3, NA)), as = "part"),
    quote_of("single_probit_fit", "For probit regression, all outcomes must be 1 or 0.",
             function(r) fit_with(r, Y_train = set_at(3, 2L))),
    quote_of("single_probit_fit", " Outcome for observation i = 3 is 2",
             function(r) fit_with(r, Y_train = set_at(3, 2L)), as = "line"),
    quote_of("multi_probit_fit", "For probit regression, all outcomes must be 1 or 0",
             function(r) fit_with(r, Y_train = set_at(3, 2L))),
    quote_of("multi_probit_fit", "Outcome for observation i = 3 is 2",
             function(r) fit_with(r, Y_train = set_at(3, 2L)), as = "line"),
    quote_of(multis, "Y_train has 49 elements but tZ_train has 50 columns (one per training observation)",
             function(r) fit_with(r, Y_train = function(y) y[-1], shape = fit_shape(n = 50L))),
    quote_of(multis, "Y_train has 51 elements", function(r) fit_with(r, Y_train = function(y) c(y, y[1]),
                                                                  shape = fit_shape(n = 50L)), as = "part"),
    # shapes of the data
    quote_of(single_plain, "a fit with trees needs at least one predictor (tX_cont_train or tX_cat_train)",
             function(r) fit_with(r, shape = fit_shape(p_cont = 0L, p_cat = 0L))),
    quote_of(singles, "tX_cont_train has 4 columns but Y_train has 27 elements (one column per training observation; is it transposed?)",
             function(r) fit_with(r, tX_cont_train = untransposed, shape = fit_shape(n = 27L, p_cont = 4L, p_cat = 0L))),
    quote_of(singles, paste("tX_cat_train has 1 column but Y_train and tX_cont_train have 27 (one column per training",
                            "observation; is it transposed?)"),
             function(r) fit_with(r, tX_cat_train = untransposed, shape = fit_shape(n = 27L))),
    quote_of(singles, "Y_train has 26 elements but tX_cont_train and tX_cat_train have 27 columns (one per training observation)",
             function(r) fit_with(r, Y_train = function(y) y[-1], shape = fit_shape(n = 27L))),
    quote_of(singles, paste("Y_train has 26 elements but tX_cont_train has 27 columns (one column per training observation;",
                            "is tX_cont_train transposed?)"),
             function(r) fit_with(r, Y_train = function(y) y[-1], shape = fit_shape(n = 27L, p_cat = 0L))),
    quote_of(singles, paste("tX_cont_test must have 4 rows, one per predictor of tX_cont_train (test observations",
                            "are its columns), got 3 x 5"),
             function(r) fit_with(r, tX_cont_test = function(x) x[1:3, ], shape = fit_shape(p_cont = 4L))),
    quote_of(singles, "tX_cont_test has 4 columns but tX_cat_test has 5 (one column per test observation; is it transposed?)",
             function(r) fit_with(r, tX_cont_test = untransposed, shape = fit_shape(p_cont = 4L))),
    quote_of(singles, "incl_mat must have at least 5 rows (one per predictor) and one column, got 4 x 1",
             function(r) fit_with(r, incl_mat = matrix(1L, 4, 1), shape = fit_shape(p_cont = 4L))),
    quote_of(setdiff(multis, "multi_fit_heteroskedastic"), "M has 1 elements but there are 2 ensembles (rows of tZ_train)",
             function(r) fit_with(r, M = 2L)),
    quote_of("multi_fit_heteroskedastic",
             "M has 1 elements but there are 3 ensembles (rows of tZ_train and the log-variance ensemble)",
             function(r) fit_with(r, M = 2L)),
    quote_of(multis, "tX_cont_train has 3 columns but tZ_train has 50 (one column per training observation; is it transposed?)",
             function(r) fit_with(r, tX_cont_train = untransposed, shape = fit_shape(n = 50L, p_cont = 3L, p_cat = 0L))),
    quote_of(multis, "tZ_train has 2 columns but tX_cont_train has 50 (one column per training observation; is it transposed?)",
             function(r) fit_with(r, tZ_train = untransposed, shape = fit_shape(n = 50L, p_cont = 3L, p_cat = 0L))),
    quote_of(multis, paste("tZ_train has 11 columns but tX_cont_train has 12 (one column per training observation; is",
                           "tZ_train or tX_cont_train transposed?)"),
             function(r) fit_with(r, tX_cont_train = matrix(0.5, 2, 12), shape = fit_shape(n = 11L, p_cat = 0L))),
    quote_of(multis, paste("incl_mat must have at least 1 rows (one per predictor) and 2 columns (one per ensemble),",
                           "got 1 x 1"),
             function(r) fit_with(r, incl_mat = matrix(1L, 1, 1), shape = fit_shape(p_cont = 1L, p_cat = 0L))),
    quote_of(c(multis, "single_fit_heteroskedastic"), "At least one covariate needed for each ensemble!",
             function(r) if (r == "single_fit_heteroskedastic") fit_with(r, incl_sigma = set_all(0L))
                         else fit_with(r, incl_mat = function(m) { m[, 2] <- 0L; m })),
    quote_of(c(multis, "single_fit_heteroskedastic"), "Ensemble r = 1 no covariates detected!",
             function(r) if (r == "single_fit_heteroskedastic") fit_with(r, incl_sigma = set_all(0L))
                         else fit_with(r, incl_mat = function(m) { m[, 2] <- 0L; m }), as = "line"),
    quote_of(multis, "tZ_test must have 1 rows like tZ_train (one per ensemble), got 2",
             function(r) fit_with(r, tZ_test = rbind(1, rep(0.5, 5)), shape = fit_shape(R = 1L))),
    quote_of(multis, paste("tX_cont_test must have 1 row, one per predictor of tX_cont_train (test observations",
                           "are its columns), got 3 x 5"),
             function(r) fit_with(r, tX_cont_test = matrix(0.5, 3, 5), shape = fit_shape(p_cont = 1L))),
    quote_of(multis, "tX_cat_test has 4 columns but tZ_test and tX_cont_test have 5 (one column per test observation; is it transposed?)",
             function(r) fit_with(r, tX_cat_test = function(x) x[, 1:4, drop = FALSE])),
    quote_of(multis, "tZ_train must be finite: modifier 2 of observation 3 is NaN, NA or infinite",
             function(r) fit_with(r, tZ_train = function(z) { z[2, 3] <- NA; z })),
    quote_of(heteroskedastic_fits, "incl_sigma must hold at least one selection flag per predictor (4)",
             function(r) fit_with(r, incl_sigma = matrix(1L, 3, 1), shape = fit_shape(p_cont = 3L))),
    quote_of(fits, "tX_cont_train must not hold NaN or NA: predictor 2 of observation 7 is NaN or NA",
             function(r) fit_with(r, tX_cont_train = function(x) { x[2, 7] <- NA; x })),
    quote_of(fits, paste("tX_cont_train: continuous predictor 1 has no cutpoints (cutpoints_list is NULL), so its",
                         "splits are drawn from [-1, 1], but its values range from 1.513 to 5.424; rescale it into",
                         "[-1, 1] or pass cutpoints for it"),
             function(r) fit_with(r, tX_cont_train = car_weights, shape = fit_shape(n = 32L, p_cont = 1L))),
    quote_of(fits, "element 1 of cutpoints_list is NULL",
             function(r) fit_with(r, tX_cont_train = car_weights, cutpoints_list = list(NULL),
                                  shape = fit_shape(n = 32L, p_cont = 1L)), as = "part"),
    quote_of(fits, paste("tX_cat_train: categorical predictor 1 of observation 1 has level code 6, which is not among",
                         "the levels given for it"),
             function(r) fit_with(r, tX_cat_train = car_cylinders, shape = fit_shape(n = 32L))),
    quote_of(fits, "tX_cat_train must not hold NA: categorical predictor 1 of observation 5 is NA",
             function(r) fit_with(r, tX_cat_train = set_at(5, NA))),
    # the structure lists
    quote_of(fits, "cat_levels_list must give the levels of every categorical predictor",
             function(r) fit_with(r, cat_levels_list = NULL)),
    quote_of(c(fits, "drawTree"), "cat_levels_list: expected a whole number, got NA at element 1, entry 3",
             function(r) levels_with(r, list(c(0L, 1L, NA)))),
    quote_of(c(fits, "drawTree"), "got NaN", function(r) levels_with(r, list(c(0, 1, NaN))), as = "part"),
    quote_of(c(fits, "drawTree"), "got Inf at element 1, entry 3 (beyond the range of int)",
             function(r) levels_with(r, list(c(0, 1, Inf))), as = "part"),
    quote_of(fits, paste("cat_levels_list: level code 3 of categorical predictor 1 cannot be written in a tree text;",
                         "with save_trees the codes of a predictor with 3 levels must be 0 to 2 (for the codes 1 to K",
                         "of a factor f, pass as.integer(f) - 1L)"),
             function(r) fit_with(r, cat_levels_list = list(1:3), tX_cat_train = function(x) x + 1L,
                                  tX_cat_test = function(x) x + 1L, save_trees = TRUE)),
    quote_of(fits, "cat_levels_list must have size equal to p_cat!",
             function(r) fit_with(r, cat_levels_list = list(0:2, 0:2))),
    quote_of(fits, "[parse_cat_levels]: p_cat = 1 cat_levels_list.size() = 2",
             function(r) fit_with(r, cat_levels_list = list(0:2, 0:2)), as = "line"),
    quote_of(c(fits, "drawTree"), "cutpoints_list needs to have length p_cont!",
             function(r) if (r == "drawTree") draw_tree_with(cutpoints_list = list(c(-0.5, 0.5)))
                         else fit_with(r, cutpoints_list = list(c(-0.5, 0.5)), shape = fit_shape(p_cont = 4L))),
    quote_of(fits, "p_cont = 4  cutpoints_list.size() = 1",
             function(r) fit_with(r, cutpoints_list = list(c(-0.5, 0.5)), shape = fit_shape(p_cont = 4L)),
             as = "line"),
    quote_of(fits, "[parse_cutpoints]: Not enough cutpoints supplied!",
             function(r) fit_with(r, cutpoints_list = list(0, c(-0.5, 0.5)))),
    quote_of(fits, "Only 1 cutpoints supplied for variable X_cont[,1]",
             function(r) fit_with(r, cutpoints_list = list(0, c(-0.5, 0.5))), as = "line"),
    quote_of(fits, "nest_list: hi_lo_pair must name two categorical predictors",
             function(r) fit_with(r, nest_list = list(list(c(0L, 2L), c(0L, 0L, 1L))))),
    # level graphs
    quote_of(c(fits, "drawTree"), "[graph_partition]: cut_type must be in 1, 2, 3, or 4", cut_type_5_with_a_graph),
    quote_of(c(fits, "drawTree"),
             paste("cut_type = 5, but edge_mat_list gives a level graph for categorical predictor 1; cut_type must be",
                   "1 (spectral), 2, 3 or 4 (spanning-tree cuts)"),
             cut_type_5_with_a_graph, as = "line"),
    quote_of(c(fits, "drawTree"), held_walk_message, walk_held_by_weights),
    quote_of(c(fits, "drawTree"), "may need to increase number of steps allowed for inner loop!", walk_out_of_steps),
    quote_of(c(fits, "drawTree"), out_of_steps_line, walk_out_of_steps, as = "line"),
    quote_of(c(fits, "drawTree"), "could not generate nontrivial graph partition!", spectral_cut_of_far_weights),
    # during the chain
    quote_of(heteroskedastic_fits,
             paste("iteration 6, training observation 10: the noise sd sqrt(exp(eta)) is Inf (log-variance eta =",
                   "710.4103), not a finite positive number; the log-variance ensemble's leaves put it beyond the range",
                   "of double; rescale the outcome or narrow the log-variance ensemble's prior (M * mu0, tau)"),
             noise_sd_overflow),
    quote_of(heteroskedastic_fits, "test observation", test_noise_sd_overflow, as = "part"),
    quote_of(c("single_logit_fit", "single_poisson_fit", heteroskedastic_fits),
             "WARNING! At least one Laplace approximation did not converge. Consider increasing 'max_iter'.",
             function(r) fit_with(r, max_iter = 0L), as = "line"),
    quote_of(c("multi_logit_fit", "multi_poisson_fit"),
             "[compute_m]: WARNING! Laplace approximation did not converge after 500 iterations!",
             unsettled_newton_search, as = "line"),
    # drawTree
    quote_of("drawTree", "tX_cat has 1 column but tX_cont has 32 (one column per observation; is it transposed?)",
             function(r) draw_tree_with(tX_cont = car_weights, tX_cat = function(x) t(car_cylinders(x)))),
    quote_of("drawTree", "tX_cont has 5 columns but tX_cat has 4 (one column per observation; is tX_cont or tX_cat transposed?)",
             function(r) draw_tree_with(tX_cont = matrix(0.5, 2, 5), tX_cat = matrix(0L, 1, 4))),
    quote_of("drawTree", "tX_cont and tX_cat are both empty: drawing trees needs at least one predictor",
             function(r) draw_tree_with(tX_cont = no_cont(), tX_cat = no_cat())),
    quote_of("drawTree", paste("tX_cat: categorical predictor 1 of observation 1 has level code 6, which is not among",
                               "the levels given for it"),
             function(r) draw_tree_with(tX_cont = no_cont(), tX_cat = car_cylinders)),
    quote_of("drawTree", "cat_levels_list must give the levels of every categorical predictor",
             function(r) draw_tree_with(cat_levels_list = NULL)),
    quote_of("drawTree", "tX_cat must not hold NA: categorical predictor 1 of observation 5 is NA",
             function(r) draw_tree_with(tX_cat = set_at(5, NA))),
    quote_of("drawTree", "tX_cont must not hold NaN or NA: predictor 1 of observation 1 is NaN or NA",
             function(r) draw_tree_with(tX_cont = set_at(1, NA))),
    quote_of("drawTree", paste("tX_cont: continuous predictor 1 has no cutpoints (cutpoints_list is NULL), so its",
                               "splits are drawn from [-1, 1], but its values range from 1.513 to 5.424; rescale it",
                               "into [-1, 1] or pass cutpoints for it"),
             function(r) draw_tree_with(tX_cont = car_weights, tX_cat = no_cat())),
    quote_of("drawTree", "element 1 of cutpoints_list is NULL",
             function(r) draw_tree_with(tX_cont = car_weights, tX_cat = no_cat(), cutpoints_list = list(NULL)),
             as = "part"),
    # single_predict and multi_predict
    quote_of(predicts, "Need to supply tX_cont or tX_cat!",
             function(r) predict_with(r, tX_cont = no_cont(), tX_cat = no_cat())),
    quote_of("single_predict", "tX_cat has 1 column but tX_cont has 5 (one column per observation; is it transposed?)",
             function(r) single_predict_with(tX_cont = matrix(0.5, 4, 5), tX_cat = matrix(0L, 5, 1))),
    quote_of("single_predict", "tX_cont has 4 columns but tX_cat has 3 (one column per observation; is tX_cont or tX_cat transposed?)",
             function(r) single_predict_with(tX_cont = matrix(0.5, 2, 4))),
    quote_of("multi_predict", "tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)",
             function(r) multi_predict_with(tZ = rbind(1, rep(0.5, 200)), tX_cont = matrix(0.5, 200, 1), tX_cat = no_cat())),
    quote_of("multi_predict", "tZ has 2 columns but tX_cont and tX_cat have 200 (one column per observation; is it transposed?)",
             function(r) multi_predict_with(tZ = matrix(1, 200, 2), tX_cont = matrix(0.5, 2, 200), tX_cat = matrix(0L, 1, 200))),
    quote_of("multi_predict", "tX_cont has 5 columns but tZ has 200 (one column per observation; is tX_cont or tZ transposed?)",
             function(r) multi_predict_with(tZ = rbind(1, rep(0.5, 200)), tX_cont = matrix(0.5, 2, 5), tX_cat = no_cat())),
    quote_of(predicts, "tree_draws is the result list of a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)",
             function(r) predict_with(r, tree_draws = fit_result)),
    quote_of("single_predict", paste("tree_draws is the result list of a varying-coefficient or heteroskedastic fit, not its",
                                     "trees: pass fit$trees to multi_predict"),
             function(r) single_predict_with(tree_draws = fit_result(list(list(text_cont, text_leaf))))),
    quote_of("multi_predict", "tree_draws is the result list of a single-ensemble fit, not its trees: pass fit$trees to single_predict",
             function(r) multi_predict_with(tree_draws = fit_result(list(c(text_cont, text_leaf))))),
    quote_of(predicts, paste("tree_draws is the result list of a fit that kept no trees (it has no element \"trees\"): fit",
                             "with save_trees = TRUE and pass fit$trees"),
             function(r) predict_with(r, tree_draws = fit_result())),
    quote_of("single_predict", paste0("tree_draws: draw 1 must be a character vector of tree texts, got a list of length 2; ",
                                      to_multi_predict),
             function(r) single_predict_with(tree_draws = list(list(text_cont, text_leaf)))),
    quote_of("single_predict", paste0("; ", pass_trees), function(r) single_predict_with(tree_draws = list(NULL)), as = "part"),
    quote_of("single_predict", paste0("tree_draws: draw 1 holds 50 tree texts but M is 10; give M as in the fit and ", pass_trees),
             trees_other_than_M, as = "line"),
    quote_of("multi_predict", paste0("tree_draws: draw 1, ensemble 1 holds 1 tree text but M[1] is 2; give M as in the fit and ",
                                     pass_trees),
             trees_other_than_M, as = "line"),
    quote_of("multi_predict", paste0("tree_draws: draw 1, ensemble 1 holds 1 tree text but M[1] is 2; ", to_single_predict),
             function(r) multi_predict_with(tree_draws = list(c(text_cont, text_leaf)), M = c(2L, 1L)), as = "line"),
    quote_of("multi_predict", paste0("tree_draws: draw 1 holds 2 elements, not 1 ensembles (one per row of tZ); ", to_single_predict),
             function(r) multi_predict_with(tree_draws = list(c(text_leaf, text_leaf)), tZ = rbind(c(1, 1, 1)), M = c(1L, 1L),
                                            family = "binomial", link = "logit"), as = "line"),
    quote_of("single_predict", "tree_draws: draw 1, tree 1, node 1: cutpoint nan is not a number",
             function(r) single_predict_with(tree_draws = list(c(text_cut_at("nan"), text_leaf)))),
    quote_of("multi_predict", "tree_draws: draw 1, ensemble 2, tree 1, node 1: cutpoint nan is not a number",
             function(r) multi_predict_with(tree_draws = list(list(c(text_cont, text_cat_root), text_cut_at("nan"), text_leaf)))),
    quote_of("single_predict", "mistake in reading in tree",
             function(r) single_predict_with(tree_draws = list(c(text_cont, "1 r 0 0.5 0\n2 m 1 \n")))),
    quote_of("single_predict", "[read_tree]: we didn't read a leaf node with nid3",
             function(r) single_predict_with(tree_draws = list(c(text_cont, "1 r 0 0.5 0\n2 m 1 \n"))), as = "line"),
    quote_of("single_predict", paste0("tree_draws: draw 1, tree 1 cannot be read as a tree text; ", pass_trees),
             function(r) single_predict_with(tree_draws = list(c(0.5, 1))), as = "line"),
    quote_of(predicts, "Unexpected number of tree strings!", trees_other_than_M),
    quote_of("single_predict", "iter = 0 # tree strings = 50", trees_other_than_M, as = "line"),
    quote_of("multi_predict", "iter = 0 # tree strings = 1", trees_other_than_M, as = "line"),
    quote_of(predicts, "Unsupported family and link combination!", unsupported_pair),
    quote_of("single_predict", "Model fit object cointains family = gaussian and link = log", unsupported_pair,
             as = "line"),
    quote_of("multi_predict", "Model fit object cointains family = binomial and link = probit", unsupported_pair,
             as = "line"),
    quote_of("single_predict", paste("tree_draws: draw 1, tree 1, node 1: the rule is on categorical predictor 1, but",
                                     "tX_cat has 0 predictors (rows); the new data must have the predictors of the fit"),
             function(r) single_predict_with(tree_draws = list(text_cat_root), M = 1L, tX_cat = no_cat())),
    quote_of("single_predict", "tX_cont must not hold NaN or NA: predictor 2 of observation 2 is NaN or NA",
             function(r) single_predict_with(tX_cont = set_at(4, NA))),
    quote_of("multi_predict", "tX_cont must not hold NaN or NA: predictor 1 of observation 3 is NaN or NA",
             function(r) multi_predict_with(tX_cont = set_at(5, NA))),
    quote_of(predicts, "tX_cat must not hold NA: categorical predictor 1 of observation 3 is NA",
             function(r) predict_with(r, tX_cat = set_at(3, NA))),
    quote_of("single_predict", paste("tX_cat: predictor 1 of observation 2 has level code 7, outside the levels 0 to 2",
                                     "that the rule at tree_draws: draw 1, tree 4, node 2 knows; the new data must use",
                                     "the level codes of the fit"),
             unknown_level_code),
    quote_of("multi_predict", paste("tX_cat: predictor 1 of observation 2 has level code 7, outside the levels 0 to 2",
                                    "that the rule at tree_draws: draw 1, ensemble 1, tree 4, node 2 knows; the new data",
                                    "must use the level codes of the fit"),
             unknown_level_code),
    quote_of(predicts, "[get_bn]: could not find value of categorical predictor in either left or right cutset!",
             function(r) if (r == "single_predict") single_predict_with(tree_draws = list(text_gap), M = 1L)
                         else multi_predict_with(tree_draws = list(list(text_gap, text_leaf)), M = c(1L, 1L)),
             as = "line"),
    quote_of("single_predict", "character not found in hex_to_str_lookup!",
             function(r) single_predict_with(tree_draws = list(c(text_cont, sub("a", "A", text_cat_root))))),
    quote_of("multi_predict", "M must have one tree count per ensemble read (2: one per row of tZ), got 1",
             function(r) multi_predict_with(M = 2L)),
    quote_of("multi_predict", "Unexpected number of tree ensembles detected", ensembles_other_than_tZ),
    quote_of("multi_predict", "iter = 0 found 2 ensembles.", ensembles_other_than_tZ, as = "line"),
    quote_of("multi_predict", " Expected 1 ensembles", ensembles_other_than_tZ, as = "line"),
    quote_of("multi_predict", "tree_draws: draw 1 must hold 2 ensembles, got 1",
             function(r) multi_predict_with(tree_draws = list(list(text_leaf)), tZ = rbind(c(1, 1, 1)), M = c(1L, 1L),
                                            heteroskedastic = TRUE)),
    quote_of("multi_predict", "tZ must be finite: modifier 1 of observation 3 is NaN, NA or infinite",
             function(r) multi_predict_with(tZ = set_at(5, Inf))),
    quote_of("multi_predict",
             paste("tree_draws: draw 2, observation 1: the noise sd sqrt(exp(eta)) is Inf (log-variance eta =",
                   "2.147484e+09), not a finite positive number; the log-variance ensemble's leaf values put it beyond",
                   "the range of double"),
             function(r) multi_predict_with(tree_draws = function(d) list(d[[1]], replace(d[[1]], 3, "1 m 2147483647 \n")),
                                            heteroskedastic = TRUE)),
    # detect_nesting
    quote_of("detect_nesting", "X_cat: expected a numeric matrix, got a numeric vector of length 24",
             function(r) detect_nesting_with(X_cat = as.vector(matrix(0, 12, 2)))),
    quote_of("detect_nesting", "X_cat: expected a numeric matrix, got a character matrix",
             function(r) detect_nesting_with(X_cat = function(x) as_text(x))),
    quote_of("detect_nesting", "index_offset: expected a single whole number, got an integer vector of length 2",
             function(r) detect_nesting_with(index_offset = 1:2)),
    quote_of("detect_nesting", "X_cat: expected a whole number, got 0.5 at row 2, column 1",
             function(r) detect_nesting_with(X_cat = set_at(2, 0.5))),
    quote_of("detect_nesting", "K: expected a whole number, got 2.5 at element 2",
             function(r) detect_nesting_with(K = c(4, 2.5))),
    quote_of("detect_nesting", "index_offset: expected a whole number, got 0.5",
             function(r) detect_nesting_with(index_offset = 0.5)),
    quote_of("detect_nesting", "K: expected an integer vector, got 3000000000 at element 1 (beyond the range of int)",
             function(r) detect_nesting_with(K = c(3e9, 2))),
    quote_of("detect_nesting", "K must hold one level count per column of X_cat (3), got 2",
             function(r) detect_nesting_with(X_cat = function(x) cbind(x, x[, 2]))),
    quote_of("detect_nesting", "K must hold non-negative level counts, got -1 for column 2",
             function(r) detect_nesting_with(K = c(4L, -1L))),
    quote_of("detect_nesting", "unique(): detected NaN", detect_nesting_with_na),
    quote_of("detect_nesting", "X_cat: column 2 holds NaN or NA at row 2; detect_nesting needs a level code in every row",
             detect_nesting_with_na, as = "line"),
    # rescale_beta and rescale_beta_mean
    quote_of("rescale_beta", "beta_input: expected a numeric array with three dimensions, got a numeric matrix",
             function(r) rescale_with(r, beta_input = function(b) b[1, , ])),
    quote_of("rescale_beta_mean", "beta_input: expected a numeric matrix, got a numeric vector of length 4",
             function(r) rescale_with(r, beta_input = c(0.1, 0.2, 0.3, 0.4))),
    quote_of("rescale_beta_mean", "got an integer array with 3 dimensions",
             function(r) rescale_with(r, beta_input = array(1L, c(1, 2, 3))), as = "part"),
    quote_of(rescales, "y_mean: expected a single number, got a numeric vector of length 2",
             function(r) rescale_with(r, y_mean = c(20, 21))),
    quote_of("rescale_beta", "[rescale_beta]: length(z_col_id) must equal ncol(beta_input)",
             function(r) rescale_with(r, z_col_id = 0:1)),
    quote_of("rescale_beta_mean", "[rescale_beta_mean]: length(z_col_id) must equal ncol(beta_input)",
             function(r) rescale_with(r, z_col_id = 0:1)),
    quote_of(rescales, "z_mean and z_sd must hold at least length(z_col_id) = 3 elements, got 2 and 3",
             function(r) rescale_with(r, z_mean = c(0, 3))),
    quote_of(rescales, "z_col_id must hold non-negative whole numbers, got -1 at element 2",
             function(r) rescale_with(r, z_col_id = c(0L, -1L, 2L))),
    quote_of(rescales, "z_col_id: expected a whole number, got 1.9 at element 2",
             function(r) rescale_with(r, z_col_id = c(0, 1.9, 2))),
    quote_of(rescales, "z_col_id: expected an integer vector, got 2147483648 at element 2 (beyond the range of int)",
             function(r) rescale_with(r, z_col_id = c(0, 2^31, 2))),
    quote_of(rescales, "y_sd: expected a real number, got 1+1i", function(r) rescale_with(r, y_sd = 1+1i)),
    quote_of(rescales, "beta_input must hold at least one coefficient (the intercept), got none",
             function(r) rescale_with(r, beta_input = function(b) if (r == "rescale_beta") b[, , 0, drop = FALSE] else b[, 0, drop = FALSE],
                                      z_col_id = integer(0))),
    quote_of(rescales, "z_sd[2] must be finite and not zero, got 0", function(r) rescale_with(r, z_sd = c(1, 0, 0.5))),
    quote_of(rescales, "y_sd must be finite and not zero", function(r) rescale_with(r, y_sd = 0), as = "part"),
    quote_of(rescales, "y_mean must be a finite number", function(r) rescale_with(r, y_mean = NA), as = "part"),
    quote_of(rescales, "z_mean[2] must be a finite number", function(r) rescale_with(r, z_mean = c(0, Inf, 1)),
             as = "part"),
    quote_of(rescales, "y_sd / z_sd[2] is not a finite number, got 1e+308 / 0.5",
             function(r) rescale_with(r, y_sd = 1e308, z_sd = c(1, 0.5, 0.5))),
    quote_of(rescales, "(y_sd / z_sd[2]) * z_mean[2] is not a finite number, got (2 / 0.01) * 1e+308",
             function(r) rescale_with(r, y_sd = 2, z_mean = c(0, 1e308, 1), z_sd = c(1, 0.01, 0.5)))
  )
)

# ---------------------------------------------------------------------------
# The checks

quote_key <- function(page, text) paste(page, text, sep = "\r")

table_keys <- function(entries) {
  unlist(lapply(entries, function(e) quote_key(e$pages, e$text)))
}

test_that("every text quoted in an Errors section has a call in the table, and every entry is quoted", {
  quotes <- page_quotes()
  expect_setequal(unique(quotes$page), help_routine_names)
  keys <- table_keys(error_quotes)
  expect_false(anyDuplicated(keys) > 0, info = paste(keys[duplicated(keys)], collapse = "\n"))
  quoted <- quote_key(quotes$page, quotes$text)
  missing <- quotes[!quoted %in% keys, c("page", "text")]
  expect_identical(nrow(missing), 0L,
                   info = paste("quoted without a call:", paste(missing$page, missing$text, sep = ": "), collapse = "\n"))
  stale <- setdiff(keys, quoted)
  expect_identical(stale, character(0),
                   info = paste("an entry whose page does not quote its text:", sub("\r", ": ", stale), collapse = "\n"))
})

# What a call did: its error message (NA without an error) and the lines it
# printed.
outcome_of <- function(call, routine) {
  err <- NULL
  printed <- capture.output(invisible(tryCatch(call(routine), error = function(e) err <<- e)))
  list(message = if (is.null(err)) NA_character_ else conditionMessage(err), printed = printed)
}

test_that("every quoted message is the one its routine raises, and every quoted line one it prints", {
  for (entry in error_quotes) {
    for (page in entry$pages) {
      got <- outcome_of(entry$call, page)
      what <- paste0(page, ": ", entry$text)
      switch(entry$as,
             message = expect_identical(got$message, entry$text, info = what),
             part = expect_true(grepl(entry$text, got$message, fixed = TRUE),
                                info = paste0(what, "\n  raised: ", got$message)),
             line = expect_true(entry$text %in% got$printed,
                                info = paste0(what, "\n  printed: ", paste(got$printed, collapse = "\n  "))),
             stop("unknown check ", entry$as))
    }
  }
})

test_that("the baseline calls of the table run without an error", {
  for (r in fits) expect_type(fit_with(r), "list")
  expect_type(draw_tree_with(), "list")
  expect_type(single_predict_with(), "double")
  expect_type(multi_predict_with(), "list")
  expect_type(detect_nesting_with(), "list")
  for (r in rescales) expect_type(rescale_with(r), "double")
})
