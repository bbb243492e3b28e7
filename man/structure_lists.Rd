% The optional lists that describe the predictors beyond the design
% matrices: cutpoints, levels, level graphs and nestings.
\name{structure_lists}
\alias{structure_lists}
\alias{cutpoints_list}
\alias{cat_levels_list}
\alias{edge_mat_list}
\alias{nest_list}
\title{Predictor structure: cutpoints, levels, level graphs and nestings}
\description{
Four optional lists tell the fits (\code{single_fit} and the other nine) and
\code{drawTree} more about the predictors than the design matrices do: the
candidate cutpoints of each continuous predictor (\code{cutpoints_list}),
the level codes of each categorical predictor (\code{cat_levels_list}), a
graph over the levels of a categorical predictor (\code{edge_mat_list}), and
nestings of one categorical predictor within another (\code{nest_list}).
Each may be \code{NULL}, except that categorical predictors need their
level list.
}
\section{Predictor numbers}{
  The continuous predictors are the rows of \code{tX_cont_train}, the
  categorical ones the rows of \code{tX_cat_train}. Overall, predictors are
  numbered from 0, the continuous ones first: row k of
  \code{tX_cont_train} is predictor k - 1, and row k of \code{tX_cat_train}
  is predictor p_cont + k - 1, p_cont being the number of continuous
  predictors. These numbers index the
  rows of \code{incl_mat}, the columns of \code{"var_count"}, and the
  predictors of \code{nest_list}.
}
\section{cutpoints_list}{
  \code{NULL}, or a list with exactly one element per continuous predictor,
  in row order. An element is a numeric vector of at least two candidate
  cutpoints (any order; repeats are dropped; no \code{NA}), or \code{NULL}.
  A rule on the predictor picks one of its cutpoints c that is still
  between the bounds its ancestors set, and sends values below c to the
  left. Without cutpoints (the list or its element \code{NULL}) c is drawn
  uniformly from [-1, 1] (narrowed by the ancestors), so such a predictor
  must be scaled to [-1, 1]: training values outside it (which would all
  fall on one side of every split) are refused, naming the predictor and
  its range. Test and new data may lie anywhere; a value is routed by
  comparison with c. Usual: about 100 evenly spaced values over
  the range of the training values, \code{seq(min, max, length.out = 102)[2:101]},
  or quantiles for skewed predictors.

  Messages: \code{"cutpoints_list needs to have length p_cont!"} (console
  line \samp{p_cont = 4  cutpoints_list.size() = 1});
  \code{"[parse_cutpoints]: Not enough cutpoints supplied!"} (console line
  \samp{Only 1 cutpoints supplied for variable X_cont[,1]});
  \code{"cutpoints_list must not hold NaN or NA: the cutpoints of continuous predictor 1 do"};
  \code{"cutpoints_list: element 2 must be a numeric vector of cutpoints or NULL"};
  \code{"cutpoints_list: expected a real number, got 0.5+1i at element 1, entry 2"}
  (a complex number with an imaginary part; likewise in the other lists);
  \code{"tX_cont_train: continuous predictor 1 has no cutpoints (cutpoints_list is NULL), so its splits are drawn from [-1, 1], but its values range from 1.513 to 5.424; rescale it into [-1, 1] or pass cutpoints for it"}
  (\code{tX_cont} in \code{drawTree}; \samp{element 1 of cutpoints_list is NULL} when only its element is).
}
\section{cat_levels_list}{
  A list with exactly one element per categorical predictor, in row order:
  an integer vector of the level codes that the predictor's row of
  \code{tX_cat_train} uses, e.g. \code{0:(K - 1)} for K levels. Every code
  in the data (test data included) must be in it, and the data must not hold
  \code{NA}. The codes are whole numbers within the range of int:
  \code{NA}, \code{NaN}, infinite codes and codes beyond that range are
  refused when the list is read, naming the element (the predictor) and the
  entry, since R's conversion would turn them into \code{NA}, a code never
  given. Codes 0 to K - 1 (K distinct codes) are the natural choice, and with
  \code{save_trees = TRUE} they are required, since the stored trees write
  level sets by code over 0 to K - 1 (\link{tree_text}): any other code is
  refused, the first in ascending order named; a factor \code{f} gives them
  as \code{as.integer(f) - 1L}. Without tree texts any codes serve.
  \code{NULL} is accepted only when there is no categorical predictor.

  Messages: \code{"cat_levels_list must give the levels of every
  categorical predictor"}; \code{"cat_levels_list must have size equal to
  p_cat!"} (console line \samp{[parse_cat_levels]: p_cat = 1
  cat_levels_list.size() = 2}); \code{"cat_levels_list cannot contain null
  elements"}; \code{"tX_cat_train: categorical predictor 1 of observation 1
  has level code 6, which is not among the levels given for it"};
  \code{"tX_cat_train must not hold NA: categorical predictor 1 of
  observation 5 is NA"} (\code{tX_cat_test}, and \code{tX_cat} in
  \code{drawTree} and the predict routines, likewise); with
  \code{save_trees}, \code{"cat_levels_list: level code 7 of categorical
  predictor 1 cannot be written in a tree text; with save_trees the codes
  of a predictor with 3 levels must be 0 to 2 (for the codes 1 to K of a
  factor f, pass as.integer(f) - 1L)"}; \code{"cat_levels_list: expected a
  whole number, got 2.5 at element 1, entry 3"} (a code given as a number
  that is not whole, which R would cut down to 2; whole numbers held as
  doubles are read as integers, here and in the other lists);
  \code{"cat_levels_list: expected a whole number, got NA at element 1,
  entry 3"} (likewise \samp{got NaN}); \code{"cat_levels_list: expected a
  whole number, got Inf at element 1, entry 3 (beyond the range of int)"}
  (likewise \samp{got 2147483648}, \samp{got -2147483648}).
}
\section{edge_mat_list}{
  \code{NULL}, or a list with exactly one element per categorical
  predictor: \code{NULL} for a predictor whose levels are split at random
  (each level goes left or right with probability 1/2, both sides
  non-empty), or a level graph: a numeric matrix with one row per edge and
  two columns (level code, level code; weight 1) or three (level code,
  level code, weight). The graph is undirected. Where a predictor has a
  graph, a rule on it splits the levels still available at the node along
  the graph: when they fall into several connected pieces, whole pieces go
  to either side; when they form one piece, the cut follows \code{cut_type}
  (1 spectral bisection, 2 a random edge of a random spanning tree, 3 a
  balanced edge of one, 4 spectral bisection of one). With any level graph
  given (an element with at least one edge), \code{cut_type} must be 1 to
  4, checked before any draw:
  \code{"[graph_partition]: cut_type must be in 1, 2, 3, or 4"}, after the
  console line \samp{cut_type = 5, but edge_mat_list gives a level graph for categorical predictor 1; cut_type must be 1 (spectral), 2, 3 or 4 (spanning-tree cuts)};
  without one it is not read. With two available
  levels the smaller goes left, graph or not. Graphs suit levels with a
  neighbourhood: map regions (neighbouring areas), ordered levels (a path).

  Graphs of several pieces: while more than one piece is available at a
  node, a split only moves whole pieces, and no walk or spectral cut runs
  there, whatever \code{cut_type}. The root of every tree offers all the
  levels, so on a map with islands the root never cuts the mainland, and
  a walk or spectral cut runs only at nodes left with one piece; a fit then
  gains little from the graph. A map with islands is best joined into one
  piece before fitting: an edge from each island to its nearest level (the
  examples below do this).

  Cost: cut type 1 needs no walk. Cut types 2, 3 and 4 first draw a random
  spanning tree of the available levels by loop-erased random walks, whose
  length grows with the square of the number of levels along a chain. On a
  path of 3,000 levels one split took 0.5 to 0.7 s of CPU time under cut
  type 4 and 0.57 s under cut type 2 (0.065 s on a path of 1,000 levels;
  runs on a machine shared with other jobs, load 6 to 14), against
  about a millisecond under cut type 1; on a 55 x 55 grid (3,025 levels,
  four neighbours each) it took about 8 ms under each of cut types 2 to 4.
  Maps, whose levels have a handful of neighbours each, fall near the grid;
  long chains of levels (ordered levels with thousands of steps) are the
  costly case, where cut type 1 serves best. The figures are the CPU time
  of a \code{drawTree} call whose trees are a root or a single split of all
  the levels (\code{alpha = 0.5}, \code{beta = 60}), less that of the same
  call without splits, per split (about 200 splits in 400 trees):
  \preformatted{K <- 3000
path <- cbind(0:(K - 2), 1:(K - 1))
codes <- matrix(as.integer(round(seq(0, K - 1, length.out = 50))), 1)
draw <- function(alpha) .Call(Quorvane:::`_Quorvane_drawTree`,
  matrix(numeric(0), 0, 0), codes, matrix(1L, 1, 1), NULL, list(0:(K - 1)),
  list(path), NULL, 4L, FALSE, 3L, FALSE, alpha, 60, 400L, FALSE, 100L)
cpu <- function(e) sum(system.time(e)[c("user.self", "sys.self")])
set.seed(1); t0 <- cpu(draw(0))
set.seed(1); t1 <- cpu(r <- draw(0.5))
(t1 - t0) / sum(r$varcounts)                 # seconds per split
}

  The level codes of both ends must be whole numbers: an end such as 0.9 is
  refused, not cut down to 0. Weights must be positive and finite. A walk
  steps along an edge with probability proportional to its weight; its
  step limit grows with the ratio of the largest vertex weight (the sum of
  a level's edge weights) to the smallest edge weight among the levels it
  covers, so that walks over very unequal weights (shared border lengths,
  flows, similarities) finish, only later. Only the ratios of the weights
  matter: tiny weights (all 1e-50, say) behave like the same weights scaled
  up; a level whose weights sum beyond the largest double is refused when
  the list is read (divide all the weights by a common factor):
  \code{"edge_mat_list: the weights of the edges at level 1 of categorical
  predictor 1 sum beyond the largest double; divide the weights by a common
  factor (only their ratios matter)"}. The limit is at most 2^27 = 134,217,728 steps (several seconds of
  walking) on graphs of up to 237 levels, and 10 n^3 steps on n levels
  beyond. A walk that has taken 2^20 steps, and again at every doubling,
  works out its expected number of steps to the tree (which needs no random
  numbers, so walks that finish draw as before). When that is beyond its
  limit, or when some levels (at least one in a hundred of those walked)
  carry so little of the total edge weight that a walk would need more
  than the limit on average to reach one of them (as every walk must when a
  spanning tree is begun there), the call stops at once, naming the
  predictor, the levels that hold the walk and their likeliest way out, or
  the light levels, and what to do: cut type 1 needs no walk; or give the
  edges weights of a narrower spread, such as their logarithms or ranks.
  For weights 1e-300, 1 and 1e300 along a path:
  \code{"edge_mat_list: the edge weights of the level graph of categorical
  predictor 1 are too far apart for its random walks (cut types 2 to 4): a
  walk from level 2 would take about 2e+300 steps on average to reach the
  spanning tree drawn so far, against its limit of 134217728 steps; it is
  held among levels 2, 3, whose likeliest way out is the edge between
  levels 2 and 1 (weight 1 beside a total weight of 1e+300 at level 2); use
  cut_type = 1 (spectral cuts, which need no walks), or edge weights of a
  narrower spread, such as their logarithms or ranks"}; for weights 1, 1e6
  and 1e12: \samp{level 0 (1 of the 4 levels walked) carries so little of
  the total edge weight (level 0: 1 of 2.000002e+12) that a walk would take
  more than its limit of 134217728 steps on average to reach it, as it must
  when a spanning tree is begun there}. Paths whose weights rise steadily
  (2^k along 60 levels, 1.05^k along 1,000) or that cross a light bridge
  (1e-9 between levels of weight 1) stop this way within a second. A walk
  that is expected to finish within its limit but runs out of it anyway
  stops the call with \code{"may need to increase number of steps allowed
  for inner loop!"}, after a console line with the same explanation.
  On small
  graphs a walk over weights within a factor of a million of each other
  takes well under a second. On large graphs such weights make the walks
  far longer without stopping them: on the US county map (3,076 levels,
  the islands joined to their nearest county; 9,120 edges) with weights
  10^U(-3, 3), one partition of all the levels under cut types 2 to 4 took
  a median of 0.14 to 0.16 s of CPU time (0.08 to 0.67 s over 40 draws),
  against 0.033 s with equal weights, and a \code{single_fit} of 2,000
  observations (M = 50, 100 + 100 iterations) took 350 s under cut type 3,
  540 s under cut type 4 and 1,570 s under cut type 2, against 15 to 18 s
  with equal weights (one seed each; a machine shared with other jobs,
  load 5 to 10). Its longest walks were expected to take some 5.7e8 steps,
  well within their limit of 2.9e11, so nothing stops them: cut type 1
  (0.09 s a partition there) or weights of a narrower spread, such as their
  logarithms or ranks, cost far less. A spectral cut (cut types 1 and 4) cannot
  resolve weights more than 2^52 apart (the digits of a double): it then
  fails with
  \code{"could not generate nontrivial graph partition!"}, after a console
  line that gives the range of the weights, e.g. \samp{[graph_partition]:
  the edge weights among these levels range from 1e-300 to 1e+300 (the
  largest sum at a level: 1e+300): weights so far apart are beyond what the
  cuts of a level graph resolve; give the edges weights of a narrower range
  (see edge_mat_list)}. Messages: \code{"edge_mat_list: expected a whole number, got 0.9 at
  element 1, row 1, column 1"}; \code{"edge_mat_list must
  have length equal to p_cat!"}; \code{"[parse_graphs]: edge_mat must have
  2 or 3 columns"}; \code{"edge_mat_list: edge_mat of categorical predictor
  1, row 2 (levels 1 and 3): weight 0 is not positive and finite (predictors
  and rows counted from 1)"}.
}
\section{nest_list}{
  \code{NULL}, or a list of nestings. A nesting says that every level of a
  fine categorical predictor lies within one level of a coarse one (towns
  within regions, makers within countries); it is a list of two integer
  vectors:
  \itemize{
    \item \code{hi_lo_pair}: \code{c(fine, coarse)}, the overall predictor
      numbers (see \sQuote{Predictor numbers}) of the two categorical
      predictors;
    \item \code{mapping}: one element per level of the fine predictor;
      element h + 1 is the coarse level that holds fine level h.
  }
  \code{\link{detect_nesting}} finds every such pair in data and returns
  them in this form (pass the number of continuous predictors as its
  \code{index_offset}). Nestings matter only with the options of the fits:
  \code{nest_c = TRUE} makes the levels available to a rule follow the
  nestings (the data must then respect every nesting), and
  \code{nest_v = TRUE} draws the predictor of a rule among those the
  nestings allow at the node (\code{nest_v_option}). Only the categorical
  predictors with a 1 in \code{incl_mat} (column r for ensemble r) take part
  in an ensemble's nestings. In the varying-coefficient fits and the
  heteroskedastic ones an ensemble never splits on a predictor its column
  leaves out, nested or not; the log-variance ensemble of a heteroskedastic
  fit follows \code{incl_sigma} the same way. In \code{single_fit},
  \code{single_logit_fit}, \code{single_poisson_fit},
  \code{single_probit_fit} and \code{drawTree}, \code{incl_mat} restricts
  the splits only with \code{nest_v = TRUE}: a categorical predictor it
  leaves out is then never split on, while the continuous predictors stay
  available. With
  \code{nest_v = TRUE} and \code{nest_list = NULL} there are no nestings:
  every selected predictor is a lone one.

  Messages: \code{"nest_list must be a list of nestings,
  each a list of a hi_lo_pair (two predictor numbers) and a mapping"};
  \code{"nest_list: hi_lo_pair must name two categorical
  predictors"}; \code{"Every hi-res value must be mapped to a lo-res
  value!"} (a mapping of the wrong length); \code{"nest_list: expected a
  whole number, got 0.5 at element 1, mapping entry 4"} (likewise
  \samp{hi_lo_pair entry 2}); \code{"Passed an invalid lo-res
  value in this mapping!"} (a coarse level beyond the coarse predictor's
  levels); with \code{nest_c}, \code{"tX_cat_train: observation 3 has level
  2 of categorical predictor 1 and level 1 of categorical predictor 2, which
  element 1 of nest_list does not nest together (nest_c needs data that
  follow every nesting)"}.
}
\seealso{
\code{\link{single_fit}}, \code{\link{multi_fit}} and the other fits;
\code{\link{drawTree}}; \code{\link{detect_nesting}}; \code{\link{tree_text}}.
}
\examples{
## mtcars with two continuous predictors (disp, hp) and three categorical
## ones: cylinders (4, 6, 8: ordered), maker and its country.
maker <- sub(" .*", "", rownames(mtcars))
country <- c(Mazda = "Japan", Datsun = "Japan", Honda = "Japan", Toyota = "Japan",
             Merc = "Europe", Fiat = "Europe", Porsche = "Europe", Lotus = "Europe",
             Ferrari = "Europe", Maserati = "Europe", Volvo = "Europe")[maker]
country[is.na(country)] <- "US"
codes <- function(v) match(v, sort(unique(v))) - 1L
X_cont <- as.matrix(mtcars[, c("disp", "hp")])
X_cat <- cbind(cyl = codes(mtcars$cyl), maker = codes(maker), country = codes(country))
K <- c(3L, length(unique(maker)), 3L)
## overall predictor numbers: disp 0, hp 1, cyl 2, maker 3, country 4

## cutpoints: one numeric vector per continuous predictor
cutpoints_list <- lapply(1:2, function(j) quantile(X_cont[, j], (1:19) / 20, names = FALSE))
## levels: one integer vector of codes per categorical predictor
cat_levels_list <- lapply(K, function(k) seq_len(k) - 1L)
## level graphs: cylinders on a path 4 - 6 - 8 (codes 0 - 1 - 2); none else
edge_mat_list <- list(rbind(c(0, 1), c(1, 2)), NULL, NULL)
## nestings: maker (predictor 3) within country (predictor 4); entry h + 1
## of the mapping is the country of maker h
nest_list <- .Call(Quorvane:::`_Quorvane_detect_nesting`, X_cat, K, 2L)$nesting
str(nest_list)

## a short fit that uses all four lists (nest_c: a split on the country
## limits the makers below it to that country's makers)
y_s <- (mtcars$mpg - min(mtcars$mpg)) / diff(range(mtcars$mpg)) - 0.5
M <- 20L
set.seed(24)
fit <- .Call(Quorvane:::`_Quorvane_single_fit`,
  y_s, matrix(1L, 5, 1), t(X_cont), t(X_cat),
  matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0),
  cutpoints_list, cat_levels_list, edge_mat_list, nest_list,
  2L, FALSE, 0.5, 1, FALSE, 3L, TRUE,
  M, 0.95, 2, 0, 0.5 / (2 * sqrt(M)), sd(y_s), 3, 0.1 * var(y_s),
  200L, 100L, 1L, FALSE, TRUE, FALSE, 100L)
setNames(colMeans(fit$var_count), c("disp", "hp", colnames(X_cat)))

## with the path graph a rule on cylinders keeps 6 next to 4 or 8: its
## level sets (tree text, see tree_text) are {4 | 6, 8} = "8 6" or
## {4, 6 | 8} = "c 2", never {4, 8 | 6} = "a 4"; below an earlier split on
## cylinders only two levels remain ("8 4" or "4 2")
lines <- unlist(strsplit(unlist(fit$trees), "\n"))
table(sub("^[0-9]+ r 1 0 3 ", "", grep("^[0-9]+ r 1 0 3 ", lines, value = TRUE)))

## A map with an island: a 3 x 3 mainland (codes 0-8, neighbours share a
## side) and an island of two regions (codes 9, 10) off its east coast.
xy <- rbind(cbind(rep(0:2, 3), rep(0:2, each = 3)), c(4, 0), c(5, 0))
near <- as.matrix(dist(xy)) == 1
edges <- which(near & upper.tri(near), arr.ind = TRUE) - 1L   # level codes
## the pieces of a level graph: each level labelled by the smallest code
## of its piece
pieces <- function(edges, K) {
  id <- seq_len(K) - 1L
  repeat {
    before <- id
    for (e in seq_len(nrow(edges))) {
      a <- edges[e, 1] + 1L; b <- edges[e, 2] + 1L
      id[a] <- id[b] <- min(id[a], id[b])
    }
    if (identical(id, before)) return(id)
  }
}
## an edge from every other piece to its nearest level in the largest piece
join_pieces <- function(edges, xy) {
  id <- pieces(edges, nrow(xy))
  main <- as.integer(names(which.max(table(id))))
  d <- as.matrix(dist(xy))
  for (p in setdiff(unique(id), main)) {
    from <- which(id == p); to <- which(id == main)
    k <- which(d[from, to, drop = FALSE] == min(d[from, to]), arr.ind = TRUE)[1, ]
    edges <- rbind(edges, c(from[k[1]], to[k[2]]) - 1L)
  }
  edges
}
table(pieces(edges, 11))          # two pieces: 9 and 2 levels
joined <- join_pieces(edges, xy)
tail(joined, 1)                   # the new edge: island level 9 to mainland level 2
table(pieces(joined, 11))         # one piece

## one split per tree (alpha = 1, beta = 60), one observation per region:
## the share of trees in which the opposite corners 0 and 8 of the mainland
## stay together. With the island, every split sends it one way and the
## whole mainland the other; joined, the mainland is cut too.
share <- function(edge_mat) {
  .Call(Quorvane:::`_Quorvane_drawTree`,
    matrix(numeric(0), 0, 0), matrix(0:10, nrow = 1), matrix(1L, 1, 1),
    NULL, list(0:10), list(edge_mat), NULL, 2L, FALSE, 3L, FALSE,
    1, 60, 200L, FALSE, 100L)$kernel[1, 9]
}
set.seed(3)
c(island = share(edges), joined = share(joined))
}
\keyword{models}
