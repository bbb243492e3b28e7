# Hostile arguments to every routine end in a clear R error, never in a crash.
# One valid baseline argument list per routine (helper-argument-lists.R); each
# case replaces one or two arguments and names the error it expects.

# Cases that every sampler shares: change, expected message.
sampler_cases <- function(d) {
  list(
    list("nd = 0", list(nd = 0L), "nd must be at least 1"),
    list("thin = 0", list(thin = 0L), "thin must be at least 1"),
    list("burn < 0", list(burn = -1L), "burn must not be negative"),
    list("print_every = 0", list(print_every = 0L), "print_every must be at least 1"),
    list("M < 0", list(M = -1L), "M must not be negative"),
    list("nd NA", list(nd = NA_integer_), "nd must be at least 1, got NA", fixed = TRUE),
    list("burn NA", list(burn = NA_integer_), "burn must not be negative, got NA", fixed = TRUE),
    list("print_every NA", list(print_every = NA_integer_), "print_every must be at least 1, got NA", fixed = TRUE),
    list("M NA", list(M = NA_integer_), "M must not be negative, got NA", fixed = TRUE),
    list("iterations beyond int", list(nd = 3L, thin = .Machine$integer.max), "exceed the largest supported count"),
    list("scalar of length two", list(nd = c(2L, 3L)), "nd: expected a single whole number, got an integer vector of length 2", fixed = TRUE),
    list("matrix without dim", list(tX_cont_train = as.vector(d$tXc)), "tX_cont_train: expected a numeric matrix, got a numeric vector of length 24", fixed = TRUE),
    list("wrong type", list(tX_cat_train = matrix("a", 2, 12)), "tX_cat_train: expected an integer matrix, got a character matrix", fixed = TRUE),
    list("too few columns", list(tX_cont_train = d$tXc[, -1]),
         "tX_cont_train has 11 columns but Y_train and tX_cat_train have 12 (one column per training observation; is it transposed?)",
         fixed = TRUE),
    # an untransposed matrix is named before any other shape is read from it
    list("untransposed tX_cont_train", list(tX_cont_train = t(d$tXc)),
         "tX_cont_train has 2 columns but Y_train and tX_cat_train have 12 (one column per training observation; is it transposed?)",
         fixed = TRUE),
    list("untransposed tX_cat_train", list(tX_cat_train = t(d$tXk)),
         "tX_cat_train has 2 columns but Y_train and tX_cont_train have 12 (one column per training observation; is it transposed?)",
         fixed = TRUE),
    list("untransposed tX_cont_test", list(tX_cont_test = t(d$tXc_test)),
         "tX_cont_test has 2 columns but tX_cat_test has 5 (one column per test observation; is it transposed?)", fixed = TRUE),
    list("test rows differ", list(tX_cont_test = d$tXc_test[1, , drop = FALSE]),
         "tX_cont_test must have 2 rows, one per predictor of tX_cont_train (test observations are its columns), got 1 x 5",
         fixed = TRUE),
    list("NaN predictor", list(tX_cont_train = replace(d$tXc, 3, NaN)), "tX_cont_train must not hold NaN or NA: predictor 1 of observation 2"),
    list("NA test predictor", list(tX_cont_test = replace(d$tXc_test, 4, NA)), "tX_cont_test must not hold NaN or NA: predictor 2 of observation 2"),
    list("level code outside its set", list(tX_cat_train = replace(d$tXk, 2, 99L)), "has level code 99, which is not among the levels"),
    list("NA level code", list(tX_cat_test = replace(d$tXk_test, 1, NA_integer_)),
         "tX_cat_test must not hold NA: categorical predictor 1 of observation 1 is NA", fixed = TRUE),
    list("incl_mat too short", list(incl_mat = matrix(1L, 2, 1)), "incl_mat must have at least 4 rows"),
    list("no level list", list(cat_levels_list = NULL), "cat_levels_list must give the levels of every categorical predictor"),
    list("level list too short", list(cat_levels_list = d$levels[1]), "cat_levels_list must have size equal to p_cat!"),
    list("NULL level set", list(cat_levels_list = list(NULL, 0:1)), "cat_levels_list cannot contain null elements"),
    list("cutpoints of wrong length", list(cutpoints_list = list(c(0, 1))), "cutpoints_list needs to have length p_cont!"),
    list("one cutpoint", list(cutpoints_list = list(0.5, c(0, 1))), "Not enough cutpoints supplied!"),
    list("edge matrix with 4 columns", list(edge_mat_list = list(matrix(0, 2, 4), NULL)), "edge_mat must have 2 or 3 columns"),
    list("nesting pair names a continuous predictor", list(nest_list = list(list(c(0L, 3L), c(0L, 0L, 1L, 1L)))),
         "hi_lo_pair must name two categorical predictors"),
    list("nesting element too short", list(nest_list = list(list(c(2L, 3L)))), "nest_list must be a list of nestings"),
    list("nesting as an atomic vector", list(nest_list = c(2L, 3L)), "nest_list: expected NULL or a list, got an integer vector of length 2", fixed = TRUE),
    list("nesting element atomic", list(nest_list = list(c(2L, 3L), c(0L, 0L, 1L, 1L))), "nest_list must be a list of nestings"),
    list("hi_lo_pair of one predictor", list(nest_list = list(list(2L, c(0L, 0L, 1L, 1L)))), "nest_list must be a list of nestings"),
    list("mapping too short", list(nest_list = list(list(c(2L, 3L), c(0L, 0L, 1L)))),
         "Every hi-res value must be mapped to a lo-res value!"),
    list("mapping beyond the lo-res levels", list(nest_list = list(list(c(2L, 3L), c(0L, 0L, 1L, 2L)))),
         "Passed an invalid lo-res value in this mapping!"),
    list("mu0 not a number", list(mu0 = NaN), "mu0 must be finite"),
    list("alpha above 1", list(alpha = 1.5), "alpha must be a number in \\[0, 1\\]"),
    list("alpha negative", list(alpha = -0.1), "alpha must be a number in \\[0, 1\\]"),
    list("alpha NaN", list(alpha = NaN), "alpha must be a number in \\[0, 1\\]"),
    list("beta negative", list(beta = -1), "beta must be a number, not negative"),
    list("beta NA", list(beta = NA_real_), "beta must be a number, not negative"),
    list("tau whose inverse square overflows", list(tau = 1e-200), "tau is too small: 1/tau\\^2 is not a finite number"),
    list("tau whose square overflows", list(tau = 1e160), "tau is too large: tau^2 is not a finite number", fixed = TRUE),
    list("mu0 / tau^2 overflows", list(mu0 = 1e308), "mu0 is too large for tau"),
    list("(mu0 / tau)^2 overflows", list(mu0 = -1e200), "mu0 is too large for tau"),
    list("a_u negative with sparse", list(a_u = -1), "a_u and b_u must be positive and finite when sparse is TRUE"),
    list("b_u zero with sparse", list(b_u = 0), "a_u and b_u must be positive and finite when sparse is TRUE"),
    list("a_u NaN with sparse", list(a_u = NaN), "a_u and b_u must be positive and finite when sparse is TRUE"),
    list("b_u infinite with sparse", list(b_u = Inf), "a_u and b_u must be positive and finite when sparse is TRUE"),
    list("sparse NA", list(sparse = NA), "sparse: expected TRUE or FALSE, got NA"),
    list("nest_v NA", list(nest_v = NA), "nest_v: expected TRUE or FALSE, got NA"),
    list("nest_c NaN", list(nest_c = NaN), "nest_c: expected TRUE or FALSE, got NA"),
    list("save_samples NA", list(save_samples = NA), "save_samples: expected TRUE or FALSE, got NA"),
    list("save_trees NA", list(save_trees = NA), "save_trees: expected TRUE or FALSE, got NA"),
    list("verbose NA", list(verbose = NA), "verbose: expected TRUE or FALSE, got NA"),
    list("flag of length two", list(verbose = c(TRUE, FALSE)), "verbose: expected TRUE or FALSE, got a logical vector of length 2"),
    list("flag as text", list(sparse = "yes"), "sparse: expected TRUE or FALSE, got a character vector of length 1"),
    list("nest_v_option outside 0..3", list(nest_v_option = 5L), "nest_v_option must be in \\{0, 1, 2, 3\\}"),
    list("M beyond memory", list(M = .Machine$integer.max), "not enough memory for M = 2147483647 trees"),
    list("alpha 1 with beta 0", list(alpha = 1, beta = 0),
         paste("alpha = 1 and beta = 0 give prior trees with infinitely many leaves on average (every node splits);",
               "use a smaller alpha or a larger beta"), fixed = TRUE),
    list("alpha 1 with a beta that leaves 2^beta at 1", list(alpha = 1, beta = 1e-300),
         "alpha = 1 and beta = 1e-300 give prior trees with infinitely many leaves", fixed = TRUE),
    list("edge weight zero", list(edge_mat_list = list(matrix(c(0, 1, 0), 1, 3), NULL)),
         paste("edge_mat_list: edge_mat of categorical predictor 1, row 1 (levels 0 and 1): weight 0 is not positive",
               "and finite (predictors and rows counted from 1)"), fixed = TRUE),
    list("edge weight negative", list(edge_mat_list = list(rbind(c(0, 1, 1), c(1, 2, -0.5)), NULL)),
         "edge_mat of categorical predictor 1, row 2 (levels 1 and 2): weight -0.5 is not positive", fixed = TRUE),
    list("edge weight NaN", list(edge_mat_list = list(rbind(c(2, 3, NaN)), NULL)),
         "edge_mat of categorical predictor 1, row 1 (levels 2 and 3): weight nan is not positive", fixed = TRUE),
    list("edge weight infinite", list(edge_mat_list = list(NULL, rbind(c(0, 1, Inf)))),
         "edge_mat of categorical predictor 2, row 1 (levels 0 and 1): weight inf is not positive", fixed = TRUE)
  )
}

bad_input_cases <- function(d) {
  texts <- function(t1) list(c(t1, "1 m 0.25 \n"))
  deep <- paste0(paste0(2^(0:30), " r 0 0.5 0\n", collapse = ""), paste0(c(2^(1:30), 2^(1:30) + 1), " m 1 \n", collapse = ""))
  own <- list(
    list("detect_nesting", "X_cat without dim", list(X_cat = 1:4), "X_cat: expected a numeric matrix, got an integer vector of length 4"),
    list("detect_nesting", "K too short", list(K = 4L), "K must hold one level count per column of X_cat (2), got 1", fixed = TRUE),
    list("detect_nesting", "negative level count", list(K = c(4L, -1L)), "K must hold non-negative level counts, got -1 for column 2"),
    list("detect_nesting", "offset overflows int", list(index_offset = .Machine$integer.max),
         "index_offset puts predictor numbers beyond the range of int, got"),
    list("detect_nesting", "offset NA", list(index_offset = NA_integer_), "index_offset puts predictor numbers"),
    list("single_predict", "no predictor data", list(tX_cont = matrix(numeric(0), 0, 0), tX_cat = matrix(integer(0), 0, 0)),
         "Need to supply tX_cont or tX_cat!"),
    list("single_predict", "matrix without dim", list(tX_cont = as.vector(d$tXc)), "tX_cont: expected a numeric matrix, got a numeric vector of length 24"),
    list("single_predict", "columns differ", list(tX_cat = d$tXk[, 1:3]),
         "tX_cont has 12 columns but tX_cat has 3 (one column per observation; is tX_cont or tX_cat transposed?)", fixed = TRUE),
    list("single_predict", "untransposed tX_cat", list(tX_cat = t(d$tXk)),
         "tX_cat has 2 columns but tX_cont has 12 (one column per observation; is it transposed?)", fixed = TRUE),
    list("single_predict", "print_every = 0", list(print_every = 0L), "print_every must be at least 1, got 0"),
    list("single_predict", "NaN predictor", list(tX_cont = replace(d$tXc, 4, NaN)),
         "tX_cont must not hold NaN or NA: predictor 2 of observation 2 is NaN or NA", fixed = TRUE),
    list("single_predict", "NA predictor", list(tX_cont = replace(d$tXc, 1, NA)),
         "tX_cont must not hold NaN or NA: predictor 1 of observation 1 is NaN or NA", fixed = TRUE),
    list("single_predict", "verbose NA", list(verbose = NA), "verbose: expected TRUE or FALSE, got NA"),
    list("single_predict", "unsupported pair", list(family = "Gaussian"), "Unsupported family and link combination!"),
    list("single_predict", "wrong number of trees", list(M = 3L), "Unexpected number of tree strings!"),
    list("single_predict", "text that is not a tree", list(tree_draws = texts("garbage")), "malformed tree text: expected a node id"),
    list("single_predict", "uppercase hex", list(tree_draws = texts("1 r 1 0 4 C0 30 \n2 m 1 \n3 m 2 \n")),
         "character not found in hex_to_str_lookup!"),
    list("single_predict", "hex string of wrong length", list(tree_draws = texts("1 r 1 0 2147483647 c0 30 \n2 m 1 \n3 m 2 \n")),
         "hex_str is of wrong size!"),
    list("single_predict", "negative K", list(tree_draws = texts("1 r 1 0 -4 c0 30 \n2 m 1 \n3 m 2 \n")), "negative level count"),
    list("single_predict", "leaf without value", list(tree_draws = texts("1 r 0 0.5 0\n2 m 1 \n")), "mistake in reading in tree"),
    list("single_predict", "rule below a leaf", list(tree_draws = texts("1 m 1 \n1073741823 r 0 0.5 0\n")),
         "\\[birth\\]: invalid pointer to node!"),
    list("single_predict", "node ids beyond int", list(tree_draws = texts(deep)), "node is too deep to split"),
    list("single_predict", "continuous predictor beyond the data", list(tree_draws = texts("1 r 0 0.5 99\n2 m 1 \n3 m 2 \n")),
         "the rule is on continuous predictor"),
    list("single_predict", "negative categorical predictor", list(tree_draws = texts("1 r 1 -1 4 c0 30 \n2 m 1 \n3 m 2 \n")),
         "the rule is on categorical predictor"),
    list("single_fit", "sigma_init whose inverse square overflows", list(sigma_init = 1e-200),
         "sigma_init is too small: 1/sigma_init^2 is not a finite number", fixed = TRUE),
    list("single_fit", "nu * lambda overflows", list(nu = 1e308, lambda = 10), "nu * lambda is not a finite number", fixed = TRUE),
    list("drawTree", "nd = 0", list(nd = 0L), "nd must be at least 1, got 0"),
    list("drawTree", "no predictors", list(tX_cont = matrix(numeric(0), 0, 0), tX_cat = matrix(integer(0), 0, 0)),
         "tX_cont and tX_cat are both empty"),
    list("drawTree", "print_every = 0 with verbose", list(verbose = TRUE, print_every = 0L), "print_every must be at least 1 when verbose"),
    list("drawTree", "columns differ", list(tX_cat = d$tXk[, 1:5]),
         "tX_cont has 12 columns but tX_cat has 5 (one column per observation; is tX_cont or tX_cat transposed?)", fixed = TRUE),
    list("drawTree", "NA predictor", list(tX_cont = replace(d$tXc, 1, NA)), "tX_cont must not hold NaN or NA: predictor 1 of observation 1"),
    list("drawTree", "level code outside its set", list(tX_cat = replace(d$tXk, 1, -1L)), "tX_cat: categorical predictor 1 of observation 1 has level code -1"),
    list("drawTree", "prior trees without end", list(alpha = 1, beta = 0), "leaves on average"),
    list("drawTree", "edge weight zero", list(edge_mat_list = list(rbind(c(0, 1, 1), c(1, 3, 0)), NULL)),
         paste("edge_mat_list: edge_mat of categorical predictor 1, row 2 (levels 1 and 3): weight 0 is not positive",
               "and finite (predictors and rows counted from 1)"), fixed = TRUE),
    list("drawTree", "edge weight NaN", list(edge_mat_list = list(NULL, rbind(c(0, 1, NA)))),
         "edge_mat of categorical predictor 2, row 1 (levels 0 and 1): weight nan is not positive", fixed = TRUE),
    list("single_predict", "leaf value nan", list(tree_draws = texts("1 r 0 0.5 0\n2 m nan \n3 m 2 \n")),
         "tree_draws: draw 1, tree 1, line 2 (counted from 1): leaf value nan is not a finite number", fixed = TRUE),
    list("single_predict", "leaf value inf", list(tree_draws = texts("1 m inf \n")),
         "tree_draws: draw 1, tree 1, line 1 (counted from 1): leaf value inf is not a finite number", fixed = TRUE),
    list("single_predict", "leaf value beyond double", list(tree_draws = list(c("1 m 0.25 \n", "1 r 0 0.5 0\n3 m 1 \n2 m 1e400 \n"))),
         "tree_draws: draw 1, tree 2, line 3 (counted from 1): leaf value 1e400 is not a finite number", fixed = TRUE),
    list("drawTree", "nest_v NA", list(nest_v = NA), "nest_v: expected TRUE or FALSE, got NA"),
    list("drawTree", "nest_list atomic", list(nest_list = c(2L, 3L)), "nest_list: expected NULL or a list, got an integer vector of length 2", fixed = TRUE),
    list("drawTree", "level list too short", list(cat_levels_list = d$levels[1]), "cat_levels_list must have size equal to p_cat!"),
    list("drawTree", "nesting pair beyond p", list(nest_list = list(list(c(2L, 9L), c(0L, 0L, 1L, 1L)))),
         "hi_lo_pair must name two categorical predictors"),
    list("drawTree", "edge matrix without dim", list(edge_mat_list = list(c(0, 1, 1, 2), NULL)),
         "edge_mat_list: element 1 must be a numeric matrix of edges (one per row) or NULL", fixed = TRUE)
  )
  max_iter_na <- lapply(c("single_logit_fit", "single_poisson_fit", "single_fit_heteroskedastic", "multi_logit_fit",
                          "multi_poisson_fit", "multi_fit_heteroskedastic"), function(r)
    list(r, "max_iter NA", list(max_iter = NA_integer_), "max_iter must be a whole number, got NA", fixed = TRUE))
  samplers <- c("single_fit", "single_logit_fit", "single_poisson_fit", "single_probit_fit")
  shared <- do.call(c, lapply(samplers, function(r) lapply(sampler_cases(d), function(cs) c(list(r), cs))))
  hetero_base <- bad_inputs_baselines(d)$single_fit_heteroskedastic
  hetero_shared <- lapply(sampler_cases(d), function(cs)
    list("single_fit_heteroskedastic", cs[[1]], heteroskedastic_change(cs[[2]], hetero_base), cs[[3]],
         fixed = isTRUE(cs$fixed)))
  two <- "must have two elements: the mean ensemble's, then the log-variance ensemble's"
  no_int <- matrix(integer(0), 0, 0)
  hetero_own <- lapply(list(
    list("M of length one", list(M = 3L), paste("M", two)),
    list("alpha of length one", list(alpha = 0.95), paste("alpha", two)),
    list("beta of length one", list(beta = 2), paste("beta", two)),
    list("mu0 of length one", list(mu0 = 0), paste("mu0", two)),
    list("tau of length one", list(tau = 0.5), paste("tau", two)),
    list("mean tree count negative", list(M = c(-1L, 2L)), "M must not be negative"),
    list("incl_sigma too short", list(incl_sigma = matrix(1L, 3, 1)),
         "incl_sigma must hold at least one selection flag per predictor \\(4\\)"),
    list("incl_mat too short without categorical predictors",
         list(incl_mat = matrix(1L, 1, 1), tX_cat_train = no_int, tX_cat_test = no_int, nest_v = FALSE,
              nest_list = NULL),
         "incl_mat must hold at least one selection flag per predictor \\(2\\)"),
    list("incl_sigma without dim", list(incl_sigma = rep(1L, 4)), "incl_sigma: expected an integer matrix, got an integer vector of length 4"),
    list("incl_sigma all zero", list(incl_sigma = matrix(0L, 4, 1)), "At least one covariate needed for each ensemble!"),
    list("mean tau zero", list(tau = c(0, 0.5)), "tau must be positive and finite"),
    list("log-variance tau negative", list(tau = c(0.5, -1)), "tau must be positive and finite"),
    list("log-variance tau infinite", list(tau = c(0.5, Inf)), "tau must be positive and finite"),
    list("mean tau NaN", list(tau = c(NaN, 0.5)), "tau must be positive and finite"),
    list("log-variance mu0 infinite", list(mu0 = c(0, -Inf)), "mu0 must be finite"),
    list("mean alpha above 1", list(alpha = c(1.5, 0.95)), "alpha must be a number in \\[0, 1\\]"),
    list("mean beta negative", list(beta = c(-2, 2)), "beta must be a number, not negative"),
    list("mean tau whose inverse square overflows", list(tau = c(1e-200, 0.5)), "tau is too small"),
    list("NaN outcome", list(Y_train = replace(d$y, 4, NaN)), "Y_train must be finite: element 4"),
    list("infinite outcome", list(Y_train = replace(d$y, 1, Inf)), "Y_train must be finite: element 1")
  ), function(cs) c(list("single_fit_heteroskedastic"), cs))
  c(own, max_iter_na, shared, hetero_shared, hetero_own, multi_cases(d))
}

# The varying-coefficient samplers: the shared cases (the training
# observations are counted by tZ_train there) and their own.
multi_cases <- function(d) {
  two <- list(tZ_train = rbind(d$tZ, 1), tZ_test = rbind(d$tZ_test, 1), incl_mat = matrix(1L, 4, 2))
  one_each <- function(name) {
    v <- list(M = c(2L, 2L), alpha = c(0.95, 0.95), beta = c(2, 2), mu0 = c(0, 0), tau = c(0.5, 0.5))
    v[[name]] <- v[[name]][1]
    c(two, v)
  }
  cases <- list(
    list("tZ_train without dim", list(tZ_train = as.vector(d$tZ)), "tZ_train: expected a numeric matrix, got a numeric vector of length 12"),
    list("tZ_test without dim", list(tZ_test = as.vector(d$tZ_test)), "tZ_test: expected a numeric matrix, got a numeric vector of length 5"),
    list("tZ_train columns differ from the predictors", list(tZ_train = d$tZ[, -1, drop = FALSE]),
         "tZ_train has 11 columns but tX_cont_train and tX_cat_train have 12 (one column per training observation; is it transposed?)",
         fixed = TRUE),
    # taken for 12 ensembles, it would blame M
    list("untransposed tZ_train", list(tZ_train = t(d$tZ)),
         "tZ_train has 1 column but tX_cont_train and tX_cat_train have 12 (one column per training observation; is it transposed?)",
         fixed = TRUE),
    list("tZ_test rows differ from tZ_train", list(tZ_test = rbind(d$tZ_test, 1)), "tZ_test must have 1 rows like tZ_train (one per ensemble), got 2", fixed = TRUE),
    list("tZ_test columns differ from the test predictors", list(tZ_test = d$tZ_test[, 1:4, drop = FALSE]),
         "tZ_test has 4 columns but tX_cont_test and tX_cat_test have 5 (one column per test observation; is it transposed?)",
         fixed = TRUE),
    list("no ensembles", list(tZ_train = d$tZ[0, , drop = FALSE]), "tZ_train must have at least one row"),
    list("NaN modifier", list(tZ_train = replace(d$tZ, 3, NaN)), "tZ_train must be finite: modifier 1 of observation 3"),
    list("infinite test modifier", list(tZ_test = replace(d$tZ_test, 2, -Inf)), "tZ_test must be finite: modifier 1 of observation 2"),
    list("M shorter than R", one_each("M"), "M has 1 elements but there are 2 ensembles"),
    list("alpha shorter than R", one_each("alpha"), "alpha has 1 elements but there are 2 ensembles"),
    list("beta shorter than R", one_each("beta"), "beta has 1 elements but there are 2 ensembles"),
    list("mu0 shorter than R", one_each("mu0"), "mu0 has 1 elements but there are 2 ensembles"),
    list("tau shorter than R", one_each("tau"), "tau has 1 elements but there are 2 ensembles"),
    list("incl_mat with fewer than R columns", c(two[1:2], list(M = c(2L, 2L), alpha = c(0.95, 0.95), beta = c(2, 2),
                                                               mu0 = c(0, 0), tau = c(0.5, 0.5))),
         "incl_mat must have at least 4 rows (one per predictor) and 2 columns (one per ensemble), got", fixed = TRUE),
    list("alpha of the second ensemble", c(two, list(M = c(2L, 2L), alpha = c(0.95, 1.5), beta = c(2, 2), mu0 = c(0, 0),
                                                     tau = c(0.5, 0.5))), "alpha must be a number in \\[0, 1\\]"),
    list("beta of the second ensemble", c(two, list(M = c(2L, 2L), alpha = c(0.95, 0.95), beta = c(2, NaN), mu0 = c(0, 0),
                                                    tau = c(0.5, 0.5))), "beta must be a number, not negative"),
    list("mu0 of the second ensemble", c(two, list(M = c(2L, 2L), alpha = c(0.95, 0.95), beta = c(2, 2), mu0 = c(0, 1e308),
                                                   tau = c(0.5, 0.5))), "mu0 is too large for tau"),
    list("tau of the second ensemble", c(two, list(M = c(2L, 2L), alpha = c(0.95, 0.95), beta = c(2, 2), mu0 = c(0, 0),
                                                   tau = c(0.5, 0))), "tau must be positive and finite"),
    list("an ensemble without predictors", list(incl_mat = matrix(0L, 4, 1)), "At least one covariate needed for each ensemble!"),
    list("Y_train shorter than tZ_train", list(Y_train = d$y01[-1]), "Y_train has 11 elements but tZ_train has 12 columns")
  )
  # the varying-coefficient fits count their observations by the modifiers
  fixed_msg <- function(cs) {
    if (cs[[1]] %in% c("too few columns", "untransposed tX_cont_train", "untransposed tX_cat_train"))
      cs[[3]] <- sub("Y_train and", "tZ_train and", cs[[3]], fixed = TRUE)
    if (cs[[1]] == "untransposed tX_cont_test") cs[[3]] <- sub("tX_cat_test has", "tZ_test and tX_cat_test have", cs[[3]], fixed = TRUE)
    cs
  }
  own <- list(
    list("multi_fit", "NaN outcome", list(Y_train = replace(d$y, 2, NaN)), "Y_train must be finite: element 2"),
    list("multi_fit", "infinite outcome", list(Y_train = replace(d$y, 5, Inf)), "Y_train must be finite: element 5"),
    list("multi_fit", "sigma_init 0", list(sigma_init = 0), "sigma_init must be positive and finite"),
    list("multi_fit", "nu negative", list(nu = -1), "nu and lambda must be finite and not negative"),
    list("multi_fit", "sigma_init whose inverse square overflows", list(sigma_init = 1e-200),
         "sigma_init is too small: 1/sigma_init^2 is not a finite number", fixed = TRUE),
    list("multi_fit", "nu * lambda overflows", list(lambda = 1e308), "nu * lambda is not a finite number", fixed = TRUE),
    list("multi_probit_fit", "outcome 2", list(Y_train = replace(d$y01, 4, 2L)), "For probit regression, all outcomes must be 1 or 0"),
    list("multi_probit_fit", "NA outcome", list(Y_train = replace(d$y01, 4, NA)), "For probit regression, all outcomes must be 1 or 0"),
    list("multi_probit_fit", "NA beyond the observations", list(Y_train = c(d$y01, NA)),
         "Y_train has 13 elements but tZ_train has 12 columns (one per training observation)", fixed = TRUE),
    list("multi_logit_fit", "outcome 2", list(Y_train = replace(d$y01, 4, 2L)),
         "Y_train must hold 0 or 1 for logit regression: element 4 is 2"),
    list("multi_logit_fit", "outcome -1", list(Y_train = replace(d$y01, 1, -1L)),
         "Y_train must hold 0 or 1 for logit regression: element 1 is -1"),
    list("multi_logit_fit", "NA outcome", list(Y_train = replace(d$y01, 7, NA)),
         "Y_train must hold 0 or 1 for logit regression: element 7 is NA"),
    list("multi_poisson_fit", "negative count", list(Y_train = replace(d$y01, 3, -2L)),
         "Y_train must hold counts of 0 or more for Poisson regression: element 3 is -2"),
    list("multi_poisson_fit", "NA count", list(Y_train = replace(d$y01, 12, NA)),
         "Y_train must hold counts of 0 or more for Poisson regression: element 12 is NA")
  )
  routines <- c("multi_fit", "multi_probit_fit", "multi_logit_fit", "multi_poisson_fit")
  c(do.call(c, lapply(routines, function(r) lapply(c(lapply(sampler_cases(d), fixed_msg), cases),
                                                   function(cs) c(list(r), cs)))),
    own, multi_heteroskedastic_cases(d, fixed_msg))
}

# The heteroskedastic varying-coefficient fit: R = 1 coefficient ensemble and
# the log-variance ensemble, so its prior vectors have two elements.
multi_heteroskedastic_cases <- function(d, fixed_msg) {
  base <- bad_inputs_baselines(d)$multi_fit_heteroskedastic
  shared <- lapply(lapply(sampler_cases(d), fixed_msg), function(cs)
    list(cs[[1]], heteroskedastic_change(cs[[2]], base), cs[[3]], fixed = isTRUE(cs$fixed)))
  plus_one <- "elements but there are 2 ensembles \\(rows of tZ_train and the log-variance ensemble\\)"
  own <- list(
    list("M of length R", list(M = 2L), paste("M has 1", plus_one)),
    list("alpha of length R", list(alpha = 0.95), paste("alpha has 1", plus_one)),
    list("beta of length R", list(beta = 2), paste("beta has 1", plus_one)),
    list("mu0 of length R", list(mu0 = 0), paste("mu0 has 1", plus_one)),
    list("tau of length R", list(tau = 0.5), paste("tau has 1", plus_one)),
    list("two ensembles, vectors of two", list(tZ_train = rbind(d$tZ, 1), tZ_test = rbind(d$tZ_test, 1),
                                               incl_mat = matrix(1L, 4, 2)),
         "M has 2 elements but there are 3 ensembles"),
    list("incl_sigma too short", list(incl_sigma = matrix(1L, 3, 1)),
         "incl_sigma must hold at least one selection flag per predictor \\(4\\)"),
    list("incl_sigma without dim", list(incl_sigma = rep(1L, 4)), "incl_sigma: expected an integer matrix, got an integer vector of length 4"),
    list("incl_sigma all zero", list(incl_sigma = matrix(0L, 4, 1)), "At least one covariate needed for each ensemble!"),
    list("log-variance tau zero", list(tau = c(0.5, 0)), "tau must be positive and finite"),
    list("log-variance tau infinite", list(tau = c(0.5, Inf)), "tau must be positive and finite"),
    list("log-variance tree count negative", list(M = c(2L, -1L)), "M must not be negative"),
    list("log-variance mu0 NaN", list(mu0 = c(0, NaN)), "mu0 must be finite"),
    list("NaN outcome", list(Y_train = replace(d$y, 4, NaN)), "Y_train must be finite: element 4"),
    list("Y_train shorter than tZ_train", list(Y_train = d$y[-1]), "Y_train has 11 elements but tZ_train has 12 columns"),
    list("tZ_train without dim", list(tZ_train = as.vector(d$tZ)), "tZ_train: expected a numeric matrix, got a numeric vector of length 12"),
    list("NaN modifier", list(tZ_train = replace(d$tZ, 3, NaN)), "tZ_train must be finite: modifier 1 of observation 3"),
    list("incl_mat without predictors", list(incl_mat = matrix(0L, 4, 1)), "At least one covariate needed for each ensemble!")
  )
  lapply(c(shared, own), function(cs) c(list("multi_fit_heteroskedastic"), cs))
}

test_that("hostile arguments end in a clear error", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  # a sanitized build aborts on an allocation it cannot serve instead of failing it
  asan <- grepl("libasan", Sys.getenv("LD_PRELOAD"))
  for (cs in bad_input_cases(d)) {
    if (asan && grepl("beyond memory", cs[[2]])) next
    set.seed(3)
    out <- capture.output(expect_error(call_with(base, cs[[1]], cs[[3]]), cs[[4]], fixed = isTRUE(cs$fixed),
                                       info = paste(cs[[1]], cs[[2]], sep = ": ")))
  }
})

test_that("the baselines themselves run", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  for (routine in names(base)) {
    set.seed(3)
    out <- capture.output(v <- call_with(base, routine, list()))
    expect_false(is.null(v), info = routine)
  }
})

# Continuous predictors are routed by comparison, so infinite values have a
# place in every routine: a fit on data holding them predicts, from its own
# stored trees, exactly its test fits.
test_that("infinite predictors are fitted and predicted as drawTree routes them", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  inf_train <- replace(d$tXc, c(1, 6, 11), c(Inf, -Inf, Inf))
  inf_test <- replace(d$tXc_test, c(2, 3), c(-Inf, Inf))
  # splits at given cutpoints: without them the training values must lie in [-1, 1]
  cuts <- rep(list(seq(-0.8, 0.8, by = 0.2)), 2)
  change <- list(tX_cont_train = inf_train, tX_cont_test = inf_test, cutpoints_list = cuts, nd = 4L, burn = 5L, M = 3L)
  set.seed(5)
  fit <- call_with(base, "single_fit", change)
  expect_true(all(is.finite(fit$fit_train)) && all(is.finite(fit$fit_test)))
  pred <- call_with(base, "single_predict", list(tree_draws = fit$trees, tX_cont = inf_test, tX_cat = d$tXk_test, M = 3L))
  expect_equal(pred, fit$fit_test, tolerance = 1e-12)
  set.seed(5)
  mfit <- call_with(base, "multi_fit", change)
  mpred <- qv_multi_predict(mfit$trees, d$tZ_test, inf_test, d$tXk_test, 3L)
  expect_equal(mpred$fit, mfit$fit_test, tolerance = 1e-12)
  expect_error(qv_multi_predict(mfit$trees, d$tZ_test, replace(inf_test, 5, NaN), d$tXk_test, 3L),
               "tX_cont must not hold NaN or NA: predictor 1 of observation 3 is NaN or NA", fixed = TRUE)
  expect_error(qv_multi_predict(mfit$trees, d$tZ_test, inf_test, d$tXk_test, 3L, heteroskedastic = NA),
               "heteroskedastic: expected TRUE or FALSE, got NA", fixed = TRUE)
})

# nest_v without categorical predictors: nothing to nest, so the split
# variable is drawn among the continuous predictors, the same draws as with
# nest_v off (drawTree agrees: see its tests).
test_that("nest_v without categorical predictors fits as without nest_v", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  no_int <- matrix(integer(0), 0, 0)
  cont_only <- list(tX_cat_train = no_int, tX_cat_test = no_int, incl_mat = matrix(1L, 2, 1), cat_levels_list = NULL,
                    sparse = FALSE, nest_c = FALSE, nd = 3L, burn = 5L)
  for (routine in c("single_fit", "single_probit_fit", "multi_fit")) {
    for (nest_list in list(NULL, list())) {
      set.seed(9)
      with_nest <- call_with(base, routine, c(cont_only, list(nest_v = TRUE, nest_list = nest_list)))
      set.seed(9)
      without <- call_with(base, routine, c(cont_only, list(nest_v = FALSE, nest_list = NULL)))
      expect_identical(with_nest, without, info = routine)
    }
  }
})

# a_u and b_u are read only by sparse splitting: with sparse off any value
# passes and leaves the fit unchanged.
test_that("a_u and b_u are checked only when sparse is on", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  set.seed(2)
  odd <- call_with(base, "single_fit", list(sparse = FALSE, a_u = -1, b_u = NaN))
  set.seed(2)
  plain <- call_with(base, "single_fit", list(sparse = FALSE))
  expect_identical(odd, plain)
})

# Limits of the priors are the last values that still give finite fits.
test_that("prior values at the edge of the checks still fit", {
  d <- bad_inputs_data()
  base <- bad_inputs_baselines(d)
  for (change in list(list(alpha = 0), list(alpha = 1, beta = 2), list(beta = 0, alpha = 0.5), list(tau = 1e-150),
                      list(mu0 = 1e150, tau = 1), list(sigma_init = 1e-150), list(nu = 0, lambda = 1e308))) {
    set.seed(4)
    fit <- call_with(base, "single_fit", change)
    expect_false(any(is.nan(fit$fit_train)), info = paste(names(change), collapse = ","))
  }
})
