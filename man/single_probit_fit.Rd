% Help page of the registered routine _Quorvane_single_probit_fit.
\name{single_probit_fit}
\alias{single_probit_fit}
\alias{_Quorvane_single_probit_fit}
\title{Fit a tree ensemble to a 0/1 outcome with the probit link}
\description{
Fits P(y_i = 1) = pnorm(f(x_i)), where f is a sum of M regression trees over
continuous and categorical predictors, by Markov chain Monte Carlo on
latent normal values. Returns posterior means and draws of the probabilities
at the training (and test) observations, acceptance and split counts, and
on request every kept draw's trees as text for \code{\link{single_predict}}
(family \code{"binomial"}, link \code{"probit"}).
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_single_probit_fit`,
      Y_train, incl_mat,
      tX_cont_train, tX_cat_train, tX_cont_test, tX_cat_test,
      cutpoints_list, cat_levels_list, edge_mat_list, nest_list,
      cut_type, sparse, a_u, b_u, nest_v, nest_v_option, nest_c,
      M, alpha, beta, mu0, tau,
      nd, burn, thin,
      save_samples, save_trees, verbose, print_every)}
}
\arguments{
  \item{Y_train}{integer vector of 0/1 outcomes, one per training observation
    (a numeric 0/1 vector is converted); its length is the number of training
    observations n. Any other value, \code{NA} included, stops the call.}
  \item{incl_mat}{integer matrix with one column and one row per predictor
    (continuous predictors first, then categorical ones), usually
    \code{matrix(1L, p, 1)} for p predictors. It says which categorical
    predictors take part in the nestings (\code{nest_list}), and restricts the
    predictors the trees split on only with \code{nest_v = TRUE}, where a
    categorical predictor whose entry is not 1 is never split on (continuous
    predictors stay available whatever their entries); with
    \code{nest_v = FALSE} every predictor is available. At least p rows are
    needed when there are categorical predictors.}
  \item{tX_cont_train}{numeric matrix, p_cont x n: the continuous predictors
    \emph{transposed}, one row per predictor and one column per training
    observation, i.e. \code{t(X_cont)}. An empty matrix
    (\code{matrix(numeric(0), 0, 0)}) means no continuous predictor. \code{NA}
    and \code{NaN} are refused. Whether a value outside [-1, 1] is accepted
    depends on the predictor's cutpoints: a predictor with cutpoints (a vector
    in its element of \code{cutpoints_list}) may take any other value, large
    or infinite (a rule \code{x < c} places it); one without (\code{cutpoints_list}
    \code{NULL}, or its element \code{NULL}) is split at points drawn from
    [-1, 1], so scale it to [-1, 1]: a training value outside [-1, 1], large or
    infinite, is refused. Test values may lie anywhere, infinite included.}
  \item{tX_cat_train}{integer matrix, p_cat x n: the level codes of the
    categorical predictors, transposed like \code{tX_cont_train}
    (\code{t(X_cat)}). Every code must be one of the levels that
    \code{cat_levels_list} gives for its predictor; codes 0 to K - 1 for a
    predictor with K levels (with \code{save_trees = TRUE} no others), e.g.
    \code{match(x, sort(unique(x))) - 1L} or, for a factor \code{f},
    \code{as.integer(f) - 1L}. An
    empty matrix (\code{matrix(integer(0), 0, 0)}) means no categorical
    predictor.}
  \item{tX_cont_test}{numeric matrix, p_cont x n_test: continuous predictors of
    test observations, transposed, one column per test observation and the rows of
    \code{tX_cont_train}. The trees are evaluated on them at every kept draw
    (the \code{*_test} results); they do not influence the fit. An empty matrix
    for none.}
  \item{tX_cat_test}{integer matrix, p_cat x n_test: the test level codes,
    transposed, as \code{tX_cat_train}; an empty matrix for none.}
  \item{cutpoints_list}{\code{NULL}, or a list with one element per continuous
    predictor: a numeric vector of at least two candidate cutpoints (any
    order, repeats dropped), or \code{NULL} for a predictor whose cutpoints
    are drawn from [-1, 1] (its training values must then lie in
    [-1, 1]). A rule \code{x < c} sends x to the left. Usual:
    about 100 evenly spaced values over the predictor's range, or its
    quantiles. See \link{structure_lists}.}
  \item{cat_levels_list}{\code{NULL} when there is no categorical predictor;
    otherwise a list with one integer vector of level codes per categorical
    predictor, e.g. \code{list(0:2)} for one predictor with three levels
    (\code{NULL} elements are refused). See \link{structure_lists}.}
  \item{edge_mat_list}{\code{NULL}, or a list with one element per categorical
    predictor: \code{NULL} (its levels are split at random), or a level graph
    as a numeric matrix with one row per edge and two columns (level, level)
    or three (level, level, weight). Rules on such a predictor cut the graph
    into connected pieces (\code{cut_type}). See \link{structure_lists}.}
  \item{nest_list}{\code{NULL}, or a list of nestings of one categorical predictor
    within another, each \code{list(hi_lo_pair, mapping)}; \code{detect_nesting}
    finds them in data. See \link{structure_lists}.}
  \item{cut_type}{single integer, 1 to 4: how a rule cuts a level graph: 1 the
    spectral (Fiedler) bisection of the graph, 2 a uniformly chosen edge of a
    random spanning tree, 3 an edge of a random spanning tree chosen to give
    balanced sides, 4 the spectral bisection of a random spanning tree. Read
    only when \code{edge_mat_list} gives a level graph, and then checked
    before any draw; 2 is the usual value.}
  \item{sparse}{\code{TRUE} or \code{FALSE}: redraw the splitting
    probabilities of the predictors (Dirichlet prior) and their sparsity
    parameter u every iteration, so that the trees concentrate on the
    predictors they use. \code{FALSE} keeps every allowed predictor at equal
    probability.}
  \item{a_u, b_u}{positive numbers: the Beta(\code{a_u}, \code{b_u}) prior of
    the sparsity parameter u (the Dirichlet concentration per predictor is
    u / (1 - u)); read only when \code{sparse} is \code{TRUE}. Usual: 0.5
    and 1.}
  \item{nest_v}{\code{TRUE} or \code{FALSE}: draw the predictor of a new rule
    uniformly among those that the nestings allow at the node (see
    \code{nest_v_option}) instead of from the splitting probabilities.
    Usual: \code{FALSE}.}
  \item{nest_v_option}{single integer, 0 to 3, read when \code{nest_v} is
    \code{TRUE}. Below a split on a nested predictor, its descendants may
    split on: 0 the same predictor, 1 it and the predictors nested directly
    in it, 2 it and the predictors it is nested in, 3 all of these. Where no
    ancestor split on one of them, a group of nested predictors offers: 0
    all, 1 the coarsest, 2 the finest, 3 the intermediate ones. Predictors in
    no nesting are always allowed, among those the
    ensemble may split on (see \code{incl_mat}). Usual: 3.}
  \item{nest_c}{\code{TRUE} or \code{FALSE}: the levels available to a rule
    follow the nestings (below a split on a coarse predictor, a fine
    predictor offers only the levels inside the coarse levels on that side).
    The data must then follow every nesting, which is checked. Usual:
    \code{FALSE}.}
  \item{M}{single integer, the number of trees (0 or more); 50 to 200
    are usual.}
  \item{alpha, beta}{numbers: a node at depth d splits with prior probability
    \code{alpha / (1 + d)^beta}; \code{alpha} in [0, 1], \code{beta} 0 or
    more. 0.95 and 2 give trees of two to four leaves mostly.}
  \item{mu0}{number: mean of the normal prior of every leaf value, on the probit
    scale. Usual: 0, or \code{qnorm(mean(Y_train)) / M}.}
  \item{tau}{positive number: standard deviation of that prior. Usual:
    \code{3 / (2 * sqrt(M))}.}
  \item{nd}{single integer, the number of kept draws (at least 1).}
  \item{burn}{single integer, the number of warm-up iterations before the
    first kept draw (0 or more).}
  \item{thin}{single integer: after the warm-up one draw is kept every
    \code{thin} iterations (at least 1). The chain runs
    \code{burn + (nd - 1) * thin + 1} iterations.}
  \item{save_samples}{\code{TRUE} or \code{FALSE}: also return the per-draw
    matrices (the results marked [\code{save_samples}]); the
    posterior means come back either way. They take nd x n doubles each.}
  \item{save_trees}{\code{TRUE} or \code{FALSE}: return the trees of every kept
    draw as text (\code{"trees"}), which the predict routines read to
    evaluate the fit on new data (see \link{tree_text}). The text writes a
    rule's levels by code, so with \code{TRUE} the codes of every categorical
    predictor in \code{cat_levels_list} must be 0 to K - 1.}
  \item{verbose}{\code{TRUE} or \code{FALSE}: print progress lines
    (\samp{  MCMC Iteration: 1 of 1000; Warmup}, \dots, \samp{; Sampling}).}
  \item{print_every}{single integer, at least 1: the interval, in iterations,
    of the progress lines and of the checks for a user interrupt (see
    \sQuote{Interrupts}). 100 is usual.}
}
\details{
  \subsection{Calling}{
    The routine is registered with R as \code{_Quorvane_single_probit_fit}. With the package
    loaded, \code{Quorvane:::`_Quorvane_single_probit_fit`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_single_probit_fit`, ...)} calls it;
    \code{.Call("_Quorvane_single_probit_fit", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"single_probit_fit"} is not found. The 29 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes (a double 3 serves
    as the integer 3, a 0/1 numeric vector as an integer vector); a matrix
    argument must carry dimensions (a plain vector or a data frame is
    refused), and a single value must have length one. A \code{TRUE}/\code{FALSE}
    argument refuses \code{NA}.
  }
  \subsection{Scales and the usual prior}{
    \code{Y_train} holds 0 and 1 as they are. Each observation carries a
    latent normal value with mean f(x) and standard deviation 1 whose sign is
    the outcome; the trees fit the latent values, so the leaf prior
    N(\code{mu0}, \code{tau}^2) is on the probit scale. Usual:
    \code{tau = 3 / (k * sqrt(M))} with k = 2, which keeps the sum of the M
    leaves within +-3 with about 95\% prior probability, and \code{mu0 = 0} or
    \code{qnorm(mean(y)) / M}, which centres the sum at the base rate. There is
    no error variance to draw and no \code{"sigma"} result.
  }
  \subsection{The chain}{
    Every iteration updates each tree in turn (one grow-or-prune
    Metropolis-Hastings step against the rest of the model, then new values
    for all its leaves). Iterations \code{0} to \code{burn - 1} are warm-up;
    afterwards every \code{thin}-th iteration is kept, \code{nd} in all. All
    random numbers come from R's generator: \code{set.seed} reproduces a fit.
  }
  \subsection{Interrupts}{
    A user interrupt (Ctrl-C, or Esc in the R GUI) is honoured at the
    progress marks: at every iteration whose index is a multiple of
    \code{print_every} and at the first sampling iteration, whether or not
    \code{verbose} is set, but not at the last iteration (whose progress line
    only closes the chain). Between marks the chain runs on (only the cuts of a level graph, whose
    walks and spectral solves can take seconds on thousands of levels, check
    as they go), so an interrupt
    waits up to \code{print_every} iterations: at 7 ms per iteration,
    \code{print_every = 5000} delays it by up to 35 seconds. A value of about
    100 keeps the wait short at no measurable cost. An interrupted call
    returns nothing, and R's random-number state is saved where the chain
    stopped.
  }
}
\value{
A named list; a key whose condition (in brackets) fails is left out, not
set to \code{NULL}. Below, n counts the training observations, n_test the
test observations, nd the kept draws, p = p_cont + p_cat the predictors
(continuous first, then categorical), and total_iter = \code{burn + (nd - 1)
* thin + 1} the iterations. Vectors come back as one-column matrices, counts
as doubles.
  \item{fit_train_mean}{n x 1: at each training observation, the posterior mean of the probability \code{pnorm(f(x_i))}. Draw by draw the link-scale fit is turned into the probability and then averaged (the mean of the probabilities, not the probability of the mean).}
  \item{fit_train}{[\code{save_samples}] nd x n: the probability at every kept draw; row d is draw d, column i observation i.}
  \item{fit_test_mean}{[a test set] n_test x 1: as \code{fit_train_mean} for the test observations.}
  \item{fit_test}{[a test set and \code{save_samples}] nd x n_test: as \code{fit_train} for the test observations.}
  \item{total_accept}{total_iter x 1: the number of trees whose grow or prune move was
    accepted in each iteration (0 to M), warm-up included.}
  \item{var_count}{nd x p: row d counts the rules on each predictor in the M trees of
    draw d; columns follow the predictor numbers (continuous, then categorical).}
  \item{trees}{[\code{save_trees}] a list of nd elements, one per kept draw; element d is
    a character vector of the M tree texts of draw d (see \link{tree_text}).
    \code{single_predict} reads it.}
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (28), expecting 29 for '_Quorvane_single_probit_fit'}:
      an argument is missing (R's own message; the count varies).
    \item \code{tX_cont_train: expected a numeric matrix, got a numeric vector of length 24}:
      a plain vector where a matrix belongs (use \code{matrix(...)} or \code{t(...)}); every argument of the
      wrong kind is named this way, with the kind it expects and what it got.
    \item \code{tX_cont_train: expected a numeric matrix, got a data.frame}:
      a data frame where a matrix belongs (use \code{as.matrix}); \samp{got a character matrix} for text.
    \item \code{nd: expected a single whole number, got an integer vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{verbose: expected TRUE or FALSE, got NA}:
      likewise for every \code{TRUE}/\code{FALSE} argument, by its name.
    \item \code{tX_cont_train has 4 columns but Y_train has 27 elements (one column per training observation; is it transposed?)}:
      the predictor matrix is not transposed: it needs one \emph{column} per observation, one per element of \code{Y_train}.
      The observation counts of \code{Y_train}, \code{tX_cont_train} and \code{tX_cat_train} are compared before any
      other shape, and the one that disagrees is named: the odd one out
      (\samp{tX_cat_train has 1 column but Y_train and tX_cont_train have 27 (one column per training observation; is it transposed?)};
      \samp{Y_train has 26 elements but tX_cont_train and tX_cat_train have 27 columns (one per training observation)}),
      or else the matrix whose row count is the other's count. When that does not decide, both are named:
      \samp{Y_train has 26 elements but tX_cont_train has 27 columns (one column per training observation; is tX_cont_train transposed?)}.
    \item \code{tX_cont_test must have 4 rows, one per predictor of tX_cont_train (test observations are its columns), got 3 x 5}:
      a test matrix not transposed, or with other predictors than the training one; likewise \code{tX_cat_test}.
      The test matrices' observation counts are compared first, as the training ones':
      \samp{tX_cont_test has 4 columns but tX_cat_test has 5 (one column per test observation; is it transposed?)}.
    \item \code{a fit with trees needs at least one predictor (tX_cont_train or tX_cat_train)}:
      both predictor matrices are empty.
    \item \code{tX_cont_train must not hold NaN or NA: predictor 2 of observation 7 is NaN or NA}:
      likewise the test matrix; impute or drop such observations.
    \item \code{tX_cont_train: continuous predictor 1 has no cutpoints (cutpoints_list is NULL), so its splits are drawn from [-1, 1], but its values range from 1.513 to 5.424; rescale it into [-1, 1] or pass cutpoints for it}:
      a predictor on its own scale without cutpoints (here a car's weight), whose values would all fall on one side of every split; give it cutpoints in \code{cutpoints_list} or map its training values into [-1, 1]. \samp{element 1 of cutpoints_list is NULL} when only its element is \code{NULL}. Test values may lie anywhere.
    \item \code{tX_cat_train: categorical predictor 1 of observation 1 has level code 6, which is not among the levels given for it}:
      raw values (here 6 cylinders) passed instead of level codes, or a level missing from \code{cat_levels_list}; likewise \code{tX_cat_test}.
    \item \code{cat_levels_list must give the levels of every categorical predictor}:
      \code{cat_levels_list} is \code{NULL} although there are categorical predictors.
    \item \code{cat_levels_list must have size equal to p_cat!}:
      one element per categorical predictor is needed (console line \samp{[parse_cat_levels]: p_cat = 1 cat_levels_list.size() = 2}).
    \item \code{tX_cat_train must not hold NA: categorical predictor 1 of observation 5 is NA}:
      a missing level code; impute or drop such observations. Likewise \code{tX_cat_test}.
    \item \code{cat_levels_list: expected a whole number, got NA at element 1, entry 3}:
      a level code that is \code{NA} or \code{NaN} (\samp{got NaN}); an infinite code or one beyond the range of
      int reads \samp{got Inf at element 1, entry 3 (beyond the range of int)}. Each element of
      \code{cat_levels_list} is the level set of one categorical predictor.
    \item \code{cat_levels_list: level code 3 of categorical predictor 1 cannot be written in a tree text; with save_trees the codes of a predictor with 3 levels must be 0 to 2 (for the codes 1 to K of a factor f, pass as.integer(f) - 1L)}:
      with \code{save_trees = TRUE}, level codes other than 0 to K - 1 (here a factor's codes 1 to 3; the first
      code outside them is named); recode the level list and the data, or fit without \code{save_trees}.
    \item \code{cutpoints_list needs to have length p_cont!}:
      one element per continuous predictor is needed (console line \samp{p_cont = 4  cutpoints_list.size() = 1}).
    \item \code{[parse_cutpoints]: Not enough cutpoints supplied!}:
      an element with a single value (console line \samp{Only 1 cutpoints supplied for variable X_cont[,1]}); give at least two, or \code{NULL}.
    \item \code{incl_mat must have at least 5 rows (one per predictor) and one column, got 4 x 1}:
      with categorical predictors \code{incl_mat} needs a row per predictor.
    \item \code{nest_list: hi_lo_pair must name two categorical predictors}:
      a nesting names a continuous predictor or a number beyond the predictors; more nesting messages in \link{structure_lists}.
    \item \code{edge_mat_list: the edge weights of the level graph of categorical predictor 1 are too far apart for its random walks (cut types 2 to 4): a walk from level 2 would take about 2e+300 steps on average to reach the spanning tree drawn so far, against its limit of 134217728 steps; it is held among levels 2, 3, whose likeliest way out is the edge between levels 2 and 1 (weight 1 beside a total weight of 1e+300 at level 2); use cut_type = 1 (spectral cuts, which need no walks), or edge weights of a narrower spread, such as their logarithms or ranks}:
      edge weights so far apart (here 1e-300, 1 and 1e300 along a path) that a walk of cut types 2 to 4 would not
      reach some levels within its step limit; the call stops as soon as a walk that has run long is found to be held
      (or finds levels so light that walks would not reach them: the message then names those levels).
      A walk that is expected to finish but runs out of steps reads \samp{may need to increase number of steps allowed
      for inner loop!}, after a console line that explains it, such as \samp{edge_mat_list: the edge weights of the
      level graph of categorical predictor 1 are too far apart for its random walks (cut types 2 to 4): a walk from
      level 1 would take about 1e+08 steps on average to reach the spanning tree drawn so far, against its limit of
      134217728 steps; it is held among levels 0, 1, whose likeliest way out is the edge between levels 1 and 2
      (weight 2e-08 beside a total weight of 1 at level 1); use cut_type = 1 (spectral cuts, which need no walks),
      or edge weights of a narrower spread, such as their logarithms or ranks}; a spectral cut of such weights reads
      \samp{could not generate nontrivial graph partition!}. See \link{structure_lists}.
    \item \code{[graph_partition]: cut_type must be in 1, 2, 3, or 4}:
      \code{cut_type} outside 1 to 4 while \code{edge_mat_list} gives a level graph; the console line before it
      names both, e.g.
      \samp{cut_type = 5, but edge_mat_list gives a level graph for categorical predictor 1; cut_type must be 1 (spectral), 2, 3 or 4 (spanning-tree cuts)}.
      Without a level graph \code{cut_type} is not read.
    \item \code{For probit regression, all outcomes must be 1 or 0.}:
      an outcome other than 0 or 1 (\code{NA} included); the console line before it names the first: \samp{ Outcome for observation i = 3 is 2}.
    \item \code{nd must be at least 1, got 0}:
      likewise \samp{thin must be at least 1}, \samp{print_every must be at least 1}, \samp{burn must not be negative}, \samp{M must not be negative}; NA reads \samp{got NA}.
    \item \code{nd: expected a single whole number, got 10000000000 (beyond the range of int)}:
      a count R cannot hold as an integer; likewise for the other counts.
    \item \code{M: expected a whole number, got 0.5}:
      a count or a level code given as a number that is not whole, which R would cut down toward zero
      (\code{M = 0.5} would fit no trees); likewise for every count and flag matrix, with the place named in
      vectors and matrices, e.g. \samp{tX_cat_train: expected a whole number, got 0.7 at row 1, column 3} and \samp{Y_train: expected a whole number, got 0.5 at element 3} for an outcome,
      and for level codes in the structure lists (\link{structure_lists}). Whole numbers held as doubles are read as integers.
    \item \code{alpha: expected a real number, got 0.5+1i}:
      a complex number with an imaginary part where a number belongs; \samp{nd: expected a whole number, got 0+1i}
      where a whole number does.
    \item \code{alpha must be a number in [0, 1]}:
      likewise \samp{beta must be a number, not negative}.
    \item \code{alpha = 1 and beta = 0 give prior trees with infinitely many leaves on average (every node splits); use a smaller alpha or a larger beta}:
      every node would split, in any ensemble; \code{\link{drawTree}} shows the trees a prior gives.
    \item \code{tau must be positive and finite}:
      likewise \samp{mu0 must be finite}, \samp{tau is too large: tau^2 is not a finite number}.
    \item \code{a_u and b_u must be positive and finite when sparse is TRUE}
  }
}
\seealso{
\code{\link{single_predict}} to evaluate the stored trees on new data;
\code{\link{structure_lists}} for the cutpoint, level, graph and nesting lists;
\code{\link{tree_text}} for the stored trees; \code{\link{Quorvane-package}}.
}
\examples{
## Manual (1) or automatic (0) transmission of 32 cars from their weight,
## horsepower and number of cylinders; four cars are held out.
test <- c(3, 12, 19, 31)
train <- setdiff(seq_len(nrow(mtcars)), test)
X <- as.matrix(mtcars[, c("wt", "hp")])
cyl <- matrix(match(mtcars$cyl, c(4, 6, 8)) - 1L)
cuts <- lapply(1:2, function(j) {
  r <- range(X[train, j]); seq(r[1], r[2], length.out = 52)[2:51]
})
M <- 50L
set.seed(11)
fit <- .Call(Quorvane:::`_Quorvane_single_probit_fit`,
  mtcars$am[train], matrix(1L, 3, 1),
  t(X[train, ]), t(cyl[train, , drop = FALSE]),
  t(X[test, ]), t(cyl[test, , drop = FALSE]),
  cuts, list(0:2), NULL, NULL,
  2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,
  M, 0.95, 2, 0, 3 / (2 * sqrt(M)),      # tau: probit-scale sum within +-3
  500L, 500L, 1L,
  TRUE, TRUE, FALSE, 100L)
names(fit)                                 # no "sigma": the latent sd is 1
data.frame(am = mtcars$am[test], p_manual = round(fit$fit_test_mean[, 1], 2),
           row.names = rownames(mtcars)[test])
## the same probabilities from the stored trees
p <- .Call(Quorvane:::`_Quorvane_single_predict`,
  fit$trees, t(X[test, ]), t(cyl[test, , drop = FALSE]), M,
  "binomial", "probit", FALSE, 100L)
all.equal(p, fit$fit_test)
}
\keyword{models}
\keyword{regression}
