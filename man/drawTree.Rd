% Help page of the registered routine _Quorvane_drawTree.
\name{drawTree}
\alias{drawTree}
\alias{_Quorvane_drawTree}
\title{Summarise the partitions that the tree prior induces}
\description{
Draws trees from the tree prior over given observations, with the same
predictor structure (cutpoints, levels, level graphs, nestings) as the fits,
and summarises the partition of the observations that each tree makes: its
leaves, leaf sizes, splits per predictor, and how often two observations
share a leaf. It shows what \code{alpha} and \code{beta} mean for a data set
before any fit.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_drawTree`,
      tX_cont, tX_cat, incl_mat,
      cutpoints_list, cat_levels_list, edge_mat_list, nest_list,
      cut_type, nest_v, nest_v_option, nest_c,
      alpha, beta, nd, verbose, print_every)}
}
\arguments{
  \item{tX_cont}{numeric matrix, p_cont x n: continuous predictors, transposed (one
    column per observation). An empty matrix, or one of a single element,
    means none. The trees are summarised by how they split these observations:
    a predictor without cutpoints is split at points drawn from [-1, 1], so
    its values must lie in [-1, 1].}
  \item{tX_cat}{integer matrix, p_cat x n: level codes, transposed. An empty matrix,
    or one of a single element, means none.}
  \item{incl_mat}{integer matrix with one row per predictor, e.g.
    \code{matrix(1L, p, 1)}: its first column says which categorical predictors
    take part in the nestings. It restricts the predictors drawn only with
    \code{nest_v = TRUE}, where a categorical predictor whose entry is not 1
    is never drawn (continuous predictors stay available whatever their
    entries); with \code{nest_v = FALSE} every predictor is drawn.}
  \item{cutpoints_list}{\code{NULL}, or a list with one element per continuous
    predictor: a numeric vector of at least two candidate cutpoints (any
    order, repeats dropped), or \code{NULL} for a predictor whose cutpoints
    are drawn from [-1, 1] (its values in \code{tX_cont} must then lie in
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
    trees may split on (see \code{incl_mat}). Usual: 3.}
  \item{nest_c}{\code{TRUE} or \code{FALSE}: the levels available to a rule
    follow the nestings (below a split on a coarse predictor, a fine
    predictor offers only the levels inside the coarse levels on that side).
    The data must then follow every nesting, which is checked. Usual:
    \code{FALSE}.}
  \item{alpha, beta}{numbers: a node at depth d splits with prior probability
    \code{alpha / (1 + d)^beta}; \code{alpha} in [0, 1], \code{beta} 0 or
    more. 0.95 and 2 give trees of two to four leaves mostly.}
  \item{nd}{single integer, at least 1: the number of trees drawn.}
  \item{verbose}{\code{TRUE} or \code{FALSE}: print progress lines (\samp{  Drawing tree 1 of 1000}, \dots).}
  \item{print_every}{single integer: the interval of progress lines (at least 1 when \code{verbose}).}
}
\details{
  \subsection{Calling}{
    The routine is registered with R as \code{_Quorvane_drawTree}. With the package
    loaded, \code{Quorvane:::`_Quorvane_drawTree`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_drawTree`, ...)} calls it;
    \code{.Call("_Quorvane_drawTree", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"drawTree"} is not found. The 16 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes (a double 3 serves
    as the integer 3, a 0/1 numeric vector as an integer vector); a matrix
    argument must carry dimensions (a plain vector or a data frame is
    refused), and a single value must have length one. A \code{TRUE}/\code{FALSE}
    argument refuses \code{NA}.
  }
  \subsection{What is drawn}{
    Each tree is grown from the prior: a node at depth d splits with
    probability \code{alpha / (1 + d)^beta}, on a predictor drawn with equal
    probability (or through the nestings with \code{nest_v}), at a cutpoint or
    level split drawn as in the fits. No outcome is involved. The call makes
    no interrupt check of its own; only the cuts of a level graph, whose walks
    and spectral solves can take seconds on thousands of levels, check for a
    user interrupt as they go. Priors whose trees would grow without bound (more
    than 10,000 leaves on average, or a chance above one in a million of
    passing depth 30) are refused. The kernel takes n x n doubles: 800 MB for
    n = 10,000.
  }
}
\value{
A named list:
  \item{num_leafs}{integer vector of nd: the number of leaves of each tree.}
  \item{num_singletons}{integer vector of nd: leaves holding exactly one observation.}
  \item{num_empty}{integer vector of nd: leaves holding no observation.}
  \item{max_leaf_size, min_leaf_size}{integer vectors of nd: the largest and the
    smallest number of observations in a leaf.}
  \item{kernel}{n x n: entry \code{[a, b]} is the share of the trees in which
    observations a and b share a leaf; the diagonal entry \code{[a, a]} is the
    share in which a shares its leaf with at least one other observation.}
  \item{varcounts}{nd x p: row d counts the rules on each predictor (continuous
    first, then categorical) in tree d.}
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (15), expecting 16 for '_Quorvane_drawTree'}:
      an argument is missing (R's own message; the count varies).
    \item \code{tX_cont: expected a numeric matrix, got a numeric vector of length 24}:
      a plain vector where a matrix belongs (use \code{matrix(...)} or \code{t(...)}); every argument of the
      wrong kind is named this way, with the kind it expects and what it got.
    \item \code{tX_cont: expected a numeric matrix, got a data.frame}:
      a data frame where a matrix belongs (use \code{as.matrix}); \samp{got a character matrix} for text.
    \item \code{nd: expected a single whole number, got an integer vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{verbose: expected TRUE or FALSE, got NA}:
      likewise for every \code{TRUE}/\code{FALSE} argument, by its name.
    \item \code{tX_cat has 1 column but tX_cont has 32 (one column per observation; is it transposed?)}:
      an untransposed matrix, named when its row count is the other's column count; both are named when that
      does not decide: \samp{tX_cont has 5 columns but tX_cat has 4 (one column per observation; is tX_cont or tX_cat transposed?)}.
    \item \code{tX_cont and tX_cat are both empty: drawing trees needs at least one predictor}
    \item \code{tX_cat: categorical predictor 1 of observation 1 has level code 6, which is not among the levels given for it}:
      raw values instead of level codes.
    \item \code{cat_levels_list must give the levels of every categorical predictor}
    \item \code{tX_cat must not hold NA: categorical predictor 1 of observation 5 is NA}:
      a missing level code; impute or drop such observations.
    \item \code{cat_levels_list: expected a whole number, got NA at element 1, entry 3}:
      a level code that is \code{NA} or \code{NaN} (\samp{got NaN}); an infinite code or one beyond the range of
      int reads \samp{got Inf at element 1, entry 3 (beyond the range of int)}. Each element of
      \code{cat_levels_list} is the level set of one categorical predictor.
    \item \code{tX_cont must not hold NaN or NA: predictor 1 of observation 1 is NaN or NA}
    \item \code{tX_cont: continuous predictor 1 has no cutpoints (cutpoints_list is NULL), so its splits are drawn from [-1, 1], but its values range from 1.513 to 5.424; rescale it into [-1, 1] or pass cutpoints for it}:
      a predictor on its own scale without cutpoints: every prior split would leave all its observations on one side. Give cutpoints or map the values into [-1, 1]; \samp{element 1 of cutpoints_list is NULL} when only its element is \code{NULL}.
    \item \code{alpha = 1 and beta = 0 give prior trees with 1.26765e+30 leaves on average (at most 10000 allowed); use a smaller alpha or a larger beta}
    \item \code{nd must be at least 1, got 0}:
      likewise \samp{print_every must be at least 1 when verbose is TRUE, got 0}.
    \item \code{nd: expected a single whole number, got 10000000000 (beyond the range of int)}:
      a count R cannot hold as an integer.
    \item \code{nd: expected a whole number, got 2.5}:
      a count or a level code given as a number that is not whole, which R would cut down toward zero; likewise
      for the other counts, and for the codes of \code{tX_cat} and the flags of \code{incl_mat} with the place named,
      e.g. \samp{tX_cat: expected a whole number, got 0.7 at row 1, column 3}, and for level codes in the
      structure lists (\link{structure_lists}). Whole numbers held as doubles are read as integers.
    \item \code{alpha: expected a real number, got 0.5+1i}:
      a complex number with an imaginary part where a number belongs; \samp{nd: expected a whole number, got 0+1i}
      where a whole number does.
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
    \item \code{cutpoints_list needs to have length p_cont!}:
      and the other messages of the structure lists (see \link{structure_lists}).
  }
}
\seealso{
\code{\link{structure_lists}}; \code{\link{single_fit}}.
}
\examples{
## What the tree prior does to the 32 cars of mtcars, before any fit
X_cont <- as.matrix(mtcars[, c("disp", "hp", "wt")])
cyl <- match(mtcars$cyl, c(4, 6, 8)) - 1L
cuts <- lapply(1:3, function(j) quantile(X_cont[, j], (1:19) / 20, names = FALSE))
draw <- function(alpha, beta, nd = 1000L) {
  .Call(Quorvane:::`_Quorvane_drawTree`,
    t(X_cont), t(cyl), matrix(1L, 4, 1),
    cuts, list(0:2), NULL, NULL,
    2L, FALSE, 3L, FALSE,                 # cut_type, nest_v, nest_v_option, nest_c
    alpha, beta, nd, FALSE, 100L)
}
set.seed(21)
prior <- draw(0.95, 2)
names(prior)
table(prior$num_leafs)                    # leaves per tree
mean(prior$max_leaf_size)                 # cars in the largest leaf
colMeans(prior$varcounts)                 # splits per predictor (disp, hp, wt, cyl)
## share of trees in which two cars share a leaf: the two Mazdas (rows 1
## and 2) almost always, a Mazda and the Cadillac Fleetwood (row 15) less
round(prior$kernel[c(1, 2, 15), c(1, 2, 15)], 2)
## a deeper prior: more leaves, fewer cars per leaf
set.seed(21)
deep <- draw(0.95, 0.5)
c(mean(prior$num_leafs), mean(deep$num_leafs))
}
\keyword{models}
\keyword{regression}
