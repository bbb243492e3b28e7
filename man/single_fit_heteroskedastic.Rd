% Help page of the registered routine _Quorvane_single_fit_heteroskedastic.
\name{single_fit_heteroskedastic}
\alias{single_fit_heteroskedastic}
\alias{_Quorvane_single_fit_heteroskedastic}
\title{Fit a tree ensemble with a tree-modelled noise level}
\description{
Fits y_i = f(x_i) + e_i with e_i ~ N(0, sigma_i^2) and
log(sigma_i^2) = g(x_i), where f (the mean) and g (the log variance) are
each a sum of regression trees over continuous and categorical predictors,
by Markov chain Monte Carlo (the log-variance leaves with Laplace-approximated
updates). Returns posterior means and draws of f and of every sigma_i at the
training (and test) observations, acceptance and split counts, and on
request the trees of both ensembles as text for
\code{\link{multi_predict}}.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_single_fit_heteroskedastic`,
      Y_train, incl_mat, incl_sigma,
      tX_cont_train, tX_cat_train, tX_cont_test, tX_cat_test,
      cutpoints_list, cat_levels_list, edge_mat_list, nest_list,
      cut_type, sparse, a_u, b_u, nest_v, nest_v_option, nest_c,
      M, alpha, beta, mu0, tau,
      nd, burn, thin, max_iter,
      save_samples, save_trees, verbose, print_every)}
}
\arguments{
  \item{Y_train}{numeric vector, one outcome per training observation; its length is
    the number of training observations n. No \code{NA}, \code{NaN} or infinite
    value. Centre and scale it first (see \sQuote{Scales and the usual
    prior}).}
  \item{incl_mat}{integer matrix holding at least one entry per predictor, usually
    \code{matrix(1L, p, 1)}: entry j is 1 when the mean ensemble may split on
    predictor j (continuous first, then categorical); at least one must be 1.
    Its first column also carries the mean ensemble's nesting structures
    (\code{nest_list}); the log-variance ensemble's hold the categorical
    predictors that \code{incl_sigma} selects and, when a second column is
    present, that column selects too.}
  \item{incl_sigma}{integer matrix holding at least one entry per predictor
    (usually \code{matrix(1L, p, 1)}): entry j is 1 when the log-variance ensemble may split on
    predictor j (continuous first, then categorical). At least one entry
    must be 1.}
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
  \item{M}{integer vector of two: the number of mean trees, then of log-variance
    trees, e.g. \code{c(200L, 50L)}.}
  \item{alpha, beta}{numeric vectors of two (mean ensemble, then log-variance ensemble):
    a node at depth d splits with prior probability \code{alpha / (1 + d)^beta}.
    Usual: \code{c(0.95, 0.95)} and \code{c(2, 2)}.}
  \item{mu0}{numeric vector of two: the means of the normal leaf priors, for the mean
    trees on the scale of \code{Y_train}, for the log-variance trees on the
    log-variance scale. Usual: \code{c(0, 0)}. \code{M[2] * mu0[2]}, the prior
    mean of the log-variance, must lie in [-700, 700], so that the noise
    variance it implies is a finite, non-zero number.}
  \item{tau}{numeric vector of two: the standard deviations of the leaf priors.
    Usual: \code{diff(range(Y_train)) / (4 * sqrt(M[1]))} and
    \code{1 / sqrt(M[2])}.}
  \item{nd}{single integer, the number of kept draws (at least 1).}
  \item{burn}{single integer, the number of warm-up iterations before the
    first kept draw (0 or more).}
  \item{thin}{single integer: after the warm-up one draw is kept every
    \code{thin} iterations (at least 1). The chain runs
    \code{burn + (nd - 1) * thin + 1} iterations.}
  \item{max_iter}{single integer: the most Newton steps of each Laplace approximation
    of a log-variance leaf; when one has not settled after that many steps, the fit goes on
    with its last step and prints
    \samp{WARNING! At least one Laplace approximation did not converge.
    Consider increasing 'max_iter'.} once after the last iteration. 100 is
    usual.}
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
    The routine is registered with R as \code{_Quorvane_single_fit_heteroskedastic}. With the package
    loaded, \code{Quorvane:::`_Quorvane_single_fit_heteroskedastic`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_single_fit_heteroskedastic`, ...)} calls it;
    \code{.Call("_Quorvane_single_fit_heteroskedastic", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"single_fit_heteroskedastic"} is not found. The 31 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes (a double 3 serves
    as the integer 3, a 0/1 numeric vector as an integer vector); a matrix
    argument must carry dimensions (a plain vector or a data frame is
    refused), and a single value must have length one. A \code{TRUE}/\code{FALSE}
    argument refuses \code{NA}.
  }
  \subsection{Scales and the usual prior}{
    Two ensembles: the mean trees add up to f(x), the log-variance trees to
    log(sigma(x)^2); both start at 0, so every sigma_i starts at 1 on the
    scale of \code{Y_train}. Centre the outcome and divide it by a rough
    noise level s, \code{y_s = (y - mean(y)) / s} (\code{sd(y)}, or better the
    sigma of a short Gaussian fit, so that the log variances stay near 0).
    Usual priors: for the mean trees \code{mu0 = 0} and
    \code{tau = diff(range(y_s)) / (4 * sqrt(M[1]))}, as in
    \code{\link{single_fit}}; for the log-variance trees \code{mu0 = 0} and
    \code{tau = 1 / sqrt(M[2])}, which lets sigma move by a factor of about
    e either way with 95\% prior probability. Results on the raw scale:
    \code{mean(y) + s * f} and \code{s * sigma}.
  }
  \subsection{The chain}{
    Every iteration updates each tree in turn (one grow-or-prune
    Metropolis-Hastings step against the rest of the model, then new values
    for all its leaves), the mean trees first, then the log-variance trees. Iterations \code{0} to \code{burn - 1} are warm-up;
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
  \item{fit_train_mean}{n x 1: posterior mean of f(x_i) at each training observation.}
  \item{sigma_train_mean}{n x 1: posterior mean of sigma_i, the standard deviation of observation i.}
  \item{sigma_train}{[\code{save_samples}] total_iter x n: sigma_i after \emph{every}
    iteration, warm-up included (row \code{burn + (d - 1) * thin + 1} belongs to
    kept draw d).}
  \item{fit_train}{[\code{save_samples}] nd x n: f(x_i) at every kept draw.}
  \item{fit_test_mean, sigma_test_mean}{[a test set] n_test x 1 each: the same means for the test observations.}
  \item{fit_test, sigma_test}{[a test set and \code{save_samples}] nd x n_test each: per kept draw.}
  \item{total_accept}{total_iter x 2: accepted grow or prune moves in each iteration,
    warm-up included; column 1 counts the mean trees, column 2 the
    log-variance trees.}
  \item{var_count}{nd x p x 2 array: \code{[d, j, 1]} counts the rules on predictor j
    in the mean trees of draw d, \code{[d, j, 2]} those in the log-variance
    trees.}
  \item{trees}{[\code{save_trees}] a list of nd elements; element d is a list of two
    character vectors, the M[1] mean tree texts and the M[2] log-variance tree
    texts of draw d. \code{\link{multi_predict}} reads it with \code{tZ} a row
    of ones and \code{heteroskedastic = TRUE} (see the examples).}
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (30), expecting 31 for '_Quorvane_single_fit_heteroskedastic'}:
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
    \item \samp{M must have two elements: the mean ensemble's, then the log-variance ensemble's, got 1}:
      likewise \code{alpha}, \code{beta}, \code{mu0}, \code{tau}.
    \item \code{At least one covariate needed for each ensemble!}:
      \code{incl_mat} or \code{incl_sigma} selects no predictor; the console line before it names the ensemble (0 mean, 1 log-variance): \samp{Ensemble r = 1 no covariates detected!}.
    \item \code{incl_sigma must hold at least one selection flag per predictor (4)}:
      likewise \code{incl_mat}.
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
    \item \code{Y_train must be finite: element 3 is NaN, NA or infinite}:
      drop or impute such outcomes.
    \item \code{nd must be at least 1, got 0}:
      likewise \samp{thin must be at least 1}, \samp{print_every must be at least 1}, \samp{burn must not be negative}, \samp{M must not be negative}; NA reads \samp{got NA}.
    \item \code{nd: expected a single whole number, got 10000000000 (beyond the range of int)}:
      a count R cannot hold as an integer; likewise for the other counts.
    \item \code{M: expected a whole number, got 2.5 at element 1}:
      a count or a level code given as a number that is not whole, which R would cut down toward zero
      (\code{M = 0.5} would fit no trees); likewise for every count and flag matrix, with the place named in
      vectors and matrices, e.g. \samp{tX_cat_train: expected a whole number, got 0.7 at row 1, column 3},
      and for level codes in the structure lists (\link{structure_lists}). Whole numbers held as doubles are read as integers.
    \item \code{alpha: expected a real number, got 0.5+1i at element 2}:
      a complex number with an imaginary part where a number belongs; \samp{nd: expected a whole number, got 0+1i}
      where a whole number does.
    \item \code{alpha must be a number in [0, 1]}:
      likewise \samp{beta must be a number, not negative}.
    \item \code{alpha = 1 and beta = 0 give prior trees with infinitely many leaves on average (every node splits); use a smaller alpha or a larger beta}:
      every node would split, in any ensemble; \code{\link{drawTree}} shows the trees a prior gives.
    \item \code{max_iter must be a whole number, got NA}
    \item \code{tau must be positive and finite}:
      likewise \samp{mu0 must be finite}, \samp{tau is too large: tau^2 is not a finite number}.
    \item \samp{mu0: the log-variance ensemble's prior mean log-variance M * mu0 must lie in [-700, 700] (so that the noise variance exp(M * mu0) is a finite, non-zero number), got M = 200 and mu0 = 4 (M * mu0 = 800)}:
      the log-variance trees' prior would put the noise variance beyond the range of double (exp overflows above about 709.78 and gives 0 below about -708). Keep \code{M * mu0} of the log-variance ensemble within [-700, 700]; the usual value is 0, with the outcome scaled so that its noise sd is near 1.
    \item \samp{iteration 6, training observation 10: the noise sd sqrt(exp(eta)) is Inf (log-variance eta = 710.4103), not a finite positive number; the log-variance ensemble's leaves put it beyond the range of double; rescale the outcome or narrow the log-variance ensemble's prior (M * mu0, tau)}:
      during the chain the log-variance fit of an observation left the range of double (an outcome on a scale like 1e150, or a very wide log-variance prior); \samp{test observation} when it happens on the test data. Nothing is returned.
    \item \code{a_u and b_u must be positive and finite when sparse is TRUE}
  }
  Not an error: \samp{WARNING! At least one Laplace approximation did not
  converge. Consider increasing 'max_iter'.} is printed after the last
  iteration when a log-variance Newton search had not settled after \code{max_iter}
  steps; the results
  stand.
}
\seealso{
\code{\link{single_fit}} for a common noise level;
\code{\link{multi_fit_heteroskedastic}} for varying coefficients;
\code{\link{multi_predict}}; \code{\link{structure_lists}}; \code{\link{Quorvane-package}}.
}
\examples{
## Noise whose standard deviation grows with x: sd = 0.2 at x = -1 up to
## about 1.5 at x = 1; the mean is sin(3 x).
set.seed(7)
n <- 500
x <- runif(n, -1, 1)
sd_true <- exp(x)*0.55
y <- sin(3 * x) + rnorm(n, 0, sd_true)

y_center <- mean(y); y_scale <- sd(y)
y_s <- (y - y_center) / y_scale
x_test <- c(-0.8, 0, 0.8)
M <- c(50L, 20L)                      # mean trees, log-variance trees
set.seed(8)
fit <- .Call(Quorvane:::`_Quorvane_single_fit_heteroskedastic`,
  y_s, matrix(1L, 1, 1), matrix(1L, 1, 1),     # incl_mat, incl_sigma
  t(x), matrix(integer(0), 0, 0),
  t(x_test), matrix(integer(0), 0, 0),
  NULL, NULL, NULL, NULL,
  2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,
  M, c(0.95, 0.95), c(2, 2), c(0, 0),
  c(diff(range(y_s)) / (4 * sqrt(M[1])), 1 / sqrt(M[2])),   # tau of each ensemble
  500L, 500L, 1L, 100L,                          # nd, burn, thin, max_iter
  TRUE, TRUE, FALSE, 100L)
names(fit)
## the standard deviation at the test points against the truth
rbind(x = x_test, truth = exp(x_test)*0.55, fitted = y_scale * fit$sigma_test_mean[, 1])
## and the mean
rbind(truth = sin(3 * x_test), fitted = y_center + y_scale * fit$fit_test_mean[, 1])
dim(fit$sigma_train)            # every iteration, warm-up included
## the stored trees predict the same standard deviations
pred <- .Call(Quorvane:::`_Quorvane_multi_predict`,
  fit$trees, matrix(1, 1, 3), t(x_test), matrix(integer(0), 0, 0),
  M, "gaussian", "identity", TRUE, FALSE, 100L)
all.equal(pred$sigma, fit$sigma_test)
all.equal(pred$fit, fit$fit_test)
}
\keyword{models}
\keyword{regression}
