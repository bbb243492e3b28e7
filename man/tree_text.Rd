% The text form of the stored trees, as the fits write it and the predict
% routines read it.
\name{tree_text}
\alias{tree_text}
\alias{trees}
\title{Stored trees: the tree text format}
\description{
A fit made with \code{save_trees = TRUE} returns every tree of every kept
draw as a character string under \code{"trees"}; \code{\link{single_predict}}
and \code{\link{multi_predict}} read these strings back to evaluate the fit on
new data. This page describes the layout of \code{"trees"}, the text of one
tree, and the family and link that each predict routine accepts. The text
holds the rules and leaf values only: the predictor structure (cutpoints,
level graphs, nestings) is not needed to evaluate a stored tree.
}
\section{Layout of "trees"}{
  A list with one element per kept draw, in the order of the draws:
  \itemize{
    \item \code{single_fit}, \code{single_logit_fit},
      \code{single_poisson_fit}, \code{single_probit_fit}: element d is a
      character vector of the M tree texts of draw d. \code{single_predict}
      reads this layout.
    \item \code{multi_fit}, \code{multi_logit_fit}, \code{multi_poisson_fit},
      \code{multi_probit_fit}: element d is a list of R character vectors,
      vector r holding the M[r] texts of ensemble r (the ensemble of row r of
      \code{tZ_train}).
    \item \code{multi_fit_heteroskedastic}: as above with one more vector,
      the log-variance trees, last; \code{single_fit_heteroskedastic}: a list
      of two vectors, the mean trees and the log-variance trees.
      \code{multi_predict} reads these three layouts.
  }
  Any subset of the draws (\code{fit$trees[1:100]}) is a valid
  \code{tree_draws} argument; \code{saveRDS} keeps a fit's trees for later.
  The fit's whole result list is not: it is refused before any draw is read,
  with \samp{tree_draws is the result list of a fit, not its trees: pass
  fit$trees (the "trees" element of the fit's result)}. Trees of one layout
  given to the routine of the other stop with a console line naming the
  right routine (\samp{... pass that fit's fit$trees to multi_predict}).
}
\section{The text of one tree}{
  One line per node, in pre-order (a node, then its left subtree, then its
  right subtree); fields are separated by single spaces and every line,
  the last included, ends with a newline.
  \tabular{lll}{
    node \tab fields \tab example \cr
    leaf \tab id, \code{m}, value, then a space \tab \code{"2 m -1 "} \cr
    continuous rule \tab id, \code{r}, \code{0}, cutpoint c, predictor v \tab \code{"1 r 0 0.25 0"} \cr
    categorical rule \tab id, \code{r}, \code{1}, predictor v, K, left set, right set, then a space \tab \code{"3 r 1 0 3 a 4 "} \cr
  }
  \itemize{
    \item Node ids: the root is 1, the children of node k are 2k (left) and
      2k + 1 (right).
    \item A continuous rule sends an observation whose value of continuous
      predictor v is below c to the left child, the others to the right; v
      counts from 0 among the continuous predictors (row v + 1 of
      \code{tX_cont}).
    \item A categorical rule sends an observation whose level code of
      categorical predictor v (row v + 1 of \code{tX_cat}) is in the left set
      to the left child and one in the right set to the right; K is the
      number of levels of that predictor. A code outside the levels 0 to
      K - 1 (or negative) that neither set holds is not a level of the fit:
      the call stops with \samp{tX_cat: predictor 1 of observation 2 has
      level code 7, outside the levels 0 to 2 that the rule at tree_draws:
      draw 1, tree 1, node 1 knows; ...}. A code within the levels that is
      in neither set (or in both), possible only in a hand-written text,
      cannot be routed: its value is \code{NaN}, with a console line.
    \item Values and cutpoints are written with up to 32 significant digits,
      so they read back exactly. Leaf values must be finite numbers;
      cutpoints must be numbers: an infinite one, which a fit given infinite
      cutpoints writes (\code{inf}, \code{-inf}), sends every finite value
      the same way (left of \code{inf}, right of \code{-inf}).
    \item Level sets are hexadecimal: \code{K \%/\% 4 + 1} lowercase digits;
      digit i (from 0) holds levels 4i, 4i + 1, 4i + 2 and 4i + 3 as the bit
      values 8, 4, 2 and 1. With K = 3, \{0, 2\} is \code{a} and \{1\} is
      \code{4}; with K = 4, \{0, 1, 2, 3\} is \code{f0} (two digits); with
      K = 10, \{0, 9\} is \code{804}.
  }
  The value of a draw at an observation is the sum, over the draw's trees,
  of the value of the leaf the observation falls in (times the modifier for
  the ensembles of a varying-coefficient fit), which the inverse link then
  maps to the response scale.

  The reader takes the lines in any order and skips blank ones; the first
  value or rule given for a node id counts. A damaged text stops the call
  with one of these messages (a console line before it gives details):
  \itemize{
    \item \code{"mistake in reading in tree"}: a leaf without a value line
      (\samp{[read_tree]: we didn't read a leaf node with nid3}).
    \item \code{"character not found in hex_to_str_lookup!"}: a level set
      with a character that is not a lowercase hexadecimal digit.
    \item \code{"hex_str is of wrong size!"}: a level set whose length does
      not match K.
    \item \code{"tree_draws: draw 1, tree 1, line 3 (counted from 1): leaf
      value inf is not a finite number"}: a leaf value that is NaN, infinite
      or beyond the range of a double (\samp{1e400}).
    \item \code{"tree_draws: draw 1, tree 1, node 1: cutpoint nan is not a
      number"}: a continuous rule whose cutpoint is NaN, which places no
      observation; the node is named, the first such rule in pre-order. In \code{multi_predict} the place reads
      \samp{tree_draws: draw 1, ensemble 2, tree 1, node 3}.
    \item \code{"[read_tree]: malformed tree text: expected a node id"}, and
      other endings after \code{"malformed tree text: "}: a line of no known
      form.
    \item \code{"[birth]: invalid pointer to node!"}: a rule for a node whose
      parent has no rule.
    \item \code{"tree_draws: draw 1, tree 1, node 1: the rule is on continuous
      predictor index -1 as written in the text (indices count from 0; a
      negative one names no predictor); ..."}: a negative predictor index;
      an index beyond the rows of the new data reads \samp{the rule is on
      continuous predictor 3, but tX_cont has 2 predictors (rows)} (counted
      from 1); likewise categorical.
  }
}
\section{Families and links}{
  The predict routines take the family and link of the fit that stored the
  trees; f is the sum of a draw's trees (\code{single_predict}) and eta the
  modifier-weighted sum of its ensembles (\code{multi_predict}):
  \tabular{llll}{
    \code{family} \tab \code{link} \tab \code{single_predict} \tab \code{multi_predict} \code{"fit"} \cr
    \code{"gaussian"} \tab \code{"identity"} \tab f \tab eta \cr
    \code{"binomial"} \tab \code{"logit"} \tab \code{1 / (1 + exp(-f))} \tab \code{1 / (1 + exp(-eta))} \cr
    \code{"binomial"} \tab \code{"probit"} \tab \code{pnorm(f)} \tab refused \cr
    \code{"poisson"} \tab \code{"log"} \tab \code{exp(f)} \tab \code{exp(eta)} \cr
  }
  \tabular{ll}{
    fit \tab pair \cr
    \code{single_fit} \tab \code{"gaussian"}, \code{"identity"} \cr
    \code{single_logit_fit} \tab \code{"binomial"}, \code{"logit"} \cr
    \code{single_probit_fit} \tab \code{"binomial"}, \code{"probit"} \cr
    \code{single_poisson_fit} \tab \code{"poisson"}, \code{"log"} \cr
    \code{single_fit_heteroskedastic} \tab \code{"gaussian"}, \code{"identity"}, \code{heteroskedastic = TRUE} \cr
    \code{multi_fit} \tab \code{"gaussian"}, \code{"identity"} \cr
    \code{multi_fit_heteroskedastic} \tab \code{"gaussian"}, \code{"identity"}, \code{heteroskedastic = TRUE} \cr
    \code{multi_logit_fit} \tab \code{"binomial"}, \code{"logit"} \cr
    \code{multi_poisson_fit} \tab \code{"poisson"}, \code{"log"} \cr
    \code{multi_probit_fit} \tab \code{"gaussian"}, \code{"identity"}, then \code{pnorm} of \code{"fit"} \cr
  }
  The first table of pairs is all there is: any other pair, or a
  capitalised name, stops with \code{"Unsupported family and link
  combination!"}.
}
\seealso{
\code{\link{single_predict}}, \code{\link{multi_predict}}; the fits, e.g.
\code{\link{single_fit}}; \code{\link{structure_lists}} for the level codes.
}
\examples{
## A tree by hand: the root splits continuous predictor 0 at 0.25 (x < 0.25
## goes to node 2); node 3 splits categorical predictor 0, which has 3
## levels, into {0, 2} (hex a) and {1} (hex 4).
tree <- paste0("1 r 0 0.25 0\n",
               "2 m -1 \n",
               "3 r 1 0 3 a 4 \n",
               "6 m 0.5 \n",
               "7 m 2 \n")
cat(tree)
## four observations, one per column: x = 0, 0.5, 0.5, 0.5; levels 0, 0, 1, 2
tX_cont <- matrix(c(0, 0.5, 0.5, 0.5), nrow = 1)
tX_cat <- matrix(c(0L, 0L, 1L, 2L), nrow = 1)
.Call(Quorvane:::`_Quorvane_single_predict`,
  list(tree), tX_cont, tX_cat, 1L, "gaussian", "identity", FALSE, 1L)
## a draw of two trees adds them up; the logit link maps the sum to (0, 1)
two <- list(c(tree, "1 m 1 \n"))
.Call(Quorvane:::`_Quorvane_single_predict`,
  two, tX_cont, tX_cat, 2L, "gaussian", "identity", FALSE, 1L)
.Call(Quorvane:::`_Quorvane_single_predict`,
  two, tX_cont, tX_cat, 2L, "binomial", "logit", FALSE, 1L)

## the hexadecimal level sets: K \%/\% 4 + 1 digits, levels 4i to 4i + 3 in
## digit i + 1 with the bit values 8, 4, 2, 1
hex_levels <- function(levels, K) {
  bits <- integer(4 * (K \%/\% 4 + 1))
  bits[levels + 1] <- 1L
  paste(sprintf("\%x", colSums(matrix(bits, 4) * c(8, 4, 2, 1))), collapse = "")
}
c(hex_levels(c(0, 2), 3), hex_levels(1, 3), hex_levels(0:3, 4), hex_levels(c(0, 9), 10))

## the trees of a fit: a short Gaussian fit on mtcars, cylinders categorical
y_s <- (mtcars$mpg - min(mtcars$mpg)) / diff(range(mtcars$mpg)) - 0.5
cyl <- match(mtcars$cyl, c(4, 6, 8)) - 1L
set.seed(23)
fit <- .Call(Quorvane:::`_Quorvane_single_fit`,
  y_s, matrix(1L, 2, 1), t(mtcars$wt), t(cyl),
  matrix(numeric(0), 0, 0), matrix(integer(0), 0, 0),
  list(seq(1.6, 5.4, by = 0.1)), list(0:2), NULL, NULL,
  2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,
  5L, 0.95, 2, 0, 0.5 / (2 * sqrt(5)), sd(y_s), 3, 0.1 * var(y_s),
  10L, 50L, 1L, FALSE, TRUE, FALSE, 100L)
length(fit$trees)                 # one element per kept draw
cat(fit$trees[[10]], sep = "")    # the five trees of the last draw
}
\keyword{models}
