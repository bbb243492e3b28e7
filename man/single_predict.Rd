% Help page of the registered routine _Quorvane_single_predict.
\name{single_predict}
\alias{single_predict}
\alias{_Quorvane_single_predict}
\title{Evaluate stored trees of a single-ensemble fit on new data}
\description{
Reads the tree texts that a single-ensemble fit stored
(\code{save_trees = TRUE}), evaluates every draw's ensemble on new
observations and returns the draws of the fitted values on the response
scale.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_single_predict`,
      tree_draws, tX_cont, tX_cat, M,
      family, link, verbose, print_every)}
}
\arguments{
  \item{tree_draws}{the \code{"trees"} element of a single-ensemble fit
    (\code{single_fit}, \code{single_logit_fit}, \code{single_poisson_fit},
    \code{single_probit_fit}) made with \code{save_trees = TRUE}: a list with
    one element per draw, each a character vector of M tree texts (see
    \link{tree_text}). Any subset of its draws will do. The fit's whole
    result list is refused (pass \code{fit$trees}), and so are the trees of
    a varying-coefficient or heteroskedastic fit, whose draws are lists of
    ensembles (they go to \code{\link{multi_predict}}).}
  \item{tX_cont}{numeric matrix, p_cont x n: the continuous predictors of the new
    observations \emph{transposed}, one row per predictor (in the order of the
    fit) and one column per new observation: \code{t(X_new)}. An empty matrix
    when the fit had none. \code{NA} and \code{NaN} are refused.}
  \item{tX_cat}{integer matrix, p_cat x n: the level codes of the new observations,
    transposed like \code{tX_cont}, coded as in the fit. An empty matrix when
    the fit had no categorical predictor. \code{NA} is refused, and so is a
    code outside the levels 0 to K - 1 that a stored rule on its predictor
    knows, when such a rule meets it.}
  \item{M}{single integer: the number of trees of every draw (the fit's \code{M}).}
  \item{family, link}{character strings: the fit's family and link (see
    \sQuote{Families and links}).}
  \item{verbose}{\code{TRUE} or \code{FALSE}: print progress lines
    (\samp{  Iteration: 1 of 500}, \dots).}
  \item{print_every}{single integer, at least 1: the interval, in draws, of progress lines and interrupt checks.}
}
\details{
  \subsection{Calling}{
    The routine is registered with R as \code{_Quorvane_single_predict}. With the package
    loaded, \code{Quorvane:::`_Quorvane_single_predict`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_single_predict`, ...)} calls it;
    \code{.Call("_Quorvane_single_predict", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"single_predict"} is not found. The 8 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes (a double 3 serves
    as the integer 3, a 0/1 numeric vector as an integer vector); a matrix
    argument must carry dimensions (a plain vector or a data frame is
    refused), and a single value must have length one. A \code{TRUE}/\code{FALSE}
    argument refuses \code{NA}.
  }
  \subsection{Families and links}{
    Each draw's M trees are added up to f at every new observation, and f
    goes through the inverse link of the pair:
  \tabular{llll}{
    \code{family} \tab \code{link} \tab \code{single_predict} \tab \code{multi_predict} \code{"fit"} \cr
    \code{"gaussian"} \tab \code{"identity"} \tab f \tab eta \cr
    \code{"binomial"} \tab \code{"logit"} \tab \code{1 / (1 + exp(-f))} \tab \code{1 / (1 + exp(-eta))} \cr
    \code{"binomial"} \tab \code{"probit"} \tab \code{pnorm(f)} \tab refused \cr
    \code{"poisson"} \tab \code{"log"} \tab \code{exp(f)} \tab \code{exp(eta)} \cr
  }
  The pair to give is the one of the fit that stored the trees:
  \code{single_fit} \code{("gaussian", "identity")},
  \code{single_logit_fit} \code{("binomial", "logit")},
  \code{single_probit_fit} \code{("binomial", "probit")},
  \code{single_poisson_fit} \code{("poisson", "log")};
  \code{multi_fit}, \code{single_fit_heteroskedastic} and
  \code{multi_fit_heteroskedastic} \code{("gaussian", "identity")},
  \code{multi_logit_fit} \code{("binomial", "logit")},
  \code{multi_poisson_fit} \code{("poisson", "log")}, and
  \code{multi_probit_fit} \code{("gaussian", "identity")} followed by
  \code{pnorm} of \code{"fit"}. The strings are compared exactly (lower case).
  }
  \subsection{Scales}{
    The values come back on the scale the fit worked on: for a Gaussian fit
    to a standardised outcome, undo the standardisation (e.g.
    \code{min(y) + (max(y) - min(y)) * (f + 0.5)}). The new predictors must be
    given as in the fit: the same predictors in the same order, the same
    scaling, the same level codes.
  }
  \subsection{Interrupts}{
    A user interrupt (Ctrl-C, or Esc in the R GUI) is honoured at every draw
    whose index is a multiple of \code{print_every} (whether or not
    \code{verbose} is set) and after every few thousand lines of tree text
    read. An interrupted call returns nothing.
  }
}
\value{
A numeric matrix of nd rows and n columns, nd being the number of draws
in \code{tree_draws}: entry \code{[d, j]} is the value of draw d at new
observation j on the response scale (see \sQuote{Families and links}).
\code{colMeans} gives the posterior mean of each observation; for the test
observations of the fit, the matrix equals the fit's \code{"fit_test"}.
}
\section{Warning}{
  With both predictor matrices given, their observation counts (columns) are
  compared first and an untransposed one is named. With one matrix alone the
  trees cannot tell an untransposed one: passed \code{X_new} (one row per
  observation) where \code{t(X_new)} belongs, \code{single_predict} reads its
  rows as predictors and its columns as observations; when there are at least
  as many new observations as predictors it returns a plausible matrix of the
  wrong size and values, with no error. Check before calling that
  \code{nrow(tX_cont)} is the number of continuous predictors of the fit and
  \code{ncol(tX_cont)} the number of new observations.
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (7), expecting 8 for '_Quorvane_single_predict'}:
      an argument is missing (R's own message; the count varies).
    \item \code{tX_cont: expected a numeric matrix, got a numeric vector of length 24}:
      a plain vector where a matrix belongs (use \code{matrix(...)} or \code{t(...)}); every argument of the
      wrong kind is named this way, with the kind it expects and what it got.
    \item \code{tX_cont: expected a numeric matrix, got a data.frame}:
      a data frame where a matrix belongs (use \code{as.matrix}); \samp{got a character matrix} for text.
    \item \code{M: expected a single whole number, got an integer vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{M: expected a whole number, got 2.5}:
      a count or a level code given as a number that is not whole, which R would cut down toward zero; likewise
      \code{print_every}, and the codes of \code{tX_cat} with the place named:
      \samp{tX_cat: expected a whole number, got 0.7 at row 1, column 3}. A number beyond the range of int reads
      \samp{M: expected a single whole number, got 10000000000 (beyond the range of int)}.
    \item \code{tX_cont: expected a real number, got 0.5+1i at row 1, column 2}:
      a complex number with an imaginary part where a number belongs.
    \item \code{verbose: expected TRUE or FALSE, got NA}:
      likewise for every \code{TRUE}/\code{FALSE} argument, by its name.
    \item \code{Need to supply tX_cont or tX_cat!}:
      both predictor matrices are empty.
    \item \code{tX_cat has 1 column but tX_cont has 5 (one column per observation; is it transposed?)}:
      an untransposed matrix, named when its row count is the other's column count (see \sQuote{Warning});
      when that does not decide, both are named:
      \samp{tX_cont has 4 columns but tX_cat has 3 (one column per observation; is tX_cont or tX_cat transposed?)}.
    \item \samp{tree_draws is the result list of a fit, not its trees: pass fit$trees (the "trees" element of the fit's result)}:
      the whole result of a fit where its \code{"trees"} belong; refused before any draw is read. For a
      varying-coefficient or heteroskedastic fit it reads
      \samp{tree_draws is the result list of a varying-coefficient or heteroskedastic fit, not its trees: pass fit$trees to multi_predict},
      and for a fit made without \code{save_trees}
      \samp{tree_draws is the result list of a fit that kept no trees (it has no element "trees"): fit with save_trees = TRUE and pass fit$trees}.
    \item \samp{tree_draws: draw 1 must be a character vector of tree texts, got a list of length 2; draw 1 is a list (one element per ensemble), as a varying-coefficient or heteroskedastic fit stores its draws: pass that fit's fit$trees to multi_predict}:
      the trees of a varying-coefficient or heteroskedastic fit; a draw of another kind (numbers, \code{NULL}) ends
      \samp{; pass fit$trees (the "trees" element of the fit's result) as tree_draws: a single-ensemble fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict}.
    \item \code{Unexpected number of tree strings!}:
      \code{M} is not the number of trees in a draw, or \code{tree_draws} is not a single-ensemble fit's \code{"trees"}; the console lines before it give the draw (from 0) and the count found, then the draw from 1, the count against \code{M} and what to pass: \samp{iter = 0 # tree strings = 50} and
      \samp{tree_draws: draw 1 holds 50 tree texts but M is 10; give M as in the fit and pass fit$trees (the "trees" element of the fit's result) as tree_draws: a single-ensemble fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict}.
    \item \code{Unsupported family and link combination!}:
      a pair not in the table; the console line before it repeats it: \samp{Model fit object cointains family = gaussian and link = log}.
    \item \code{tree_draws: draw 1, tree 1, node 1: the rule is on categorical predictor 1, but tX_cat has 0 predictors (rows); the new data must have the predictors of the fit}:
      fewer predictor rows than the fit had, or none of a kind the trees split on (an empty
      \code{tX_cat} for a fit with categorical predictors); likewise continuous.
    \item \code{tX_cont must not hold NaN or NA: predictor 2 of observation 2 is NaN or NA}
    \item \code{tX_cat must not hold NA: categorical predictor 1 of observation 3 is NA}:
      a missing level code; it is refused before any draw is read.
    \item \code{tX_cat: predictor 1 of observation 2 has level code 7, outside the levels 0 to 2 that the rule at tree_draws: draw 1, tree 4, node 2 knows; the new data must use the level codes of the fit}:
      a level code (here 7, or a negative one) that the fit never had: raw values instead of the fit's codes, or a level new since the fit. Refused when a stored rule on that predictor meets it; a code within the rule's levels that is in neither of its sets (a hand-written text) still gives \code{NaN} and the console line \samp{[get_bn]: could not find value of categorical predictor in either left or right cutset!}.
    \item \code{print_every must be at least 1, got 0}
    \item \code{tree_draws: draw 1, tree 1, node 1: cutpoint nan is not a number}:
      a continuous rule whose cutpoint is \code{NaN}, which would place no observation; a damaged or hand-written
      text. An infinite cutpoint (a fit given infinite cutpoints writes them) sends every value the same way.
    \item \code{mistake in reading in tree}:
      a leaf without a value line (console line \samp{[read_tree]: we didn't read a leaf node with nid3}); when the draw
      held numbers rather than texts, a further console line says what to pass:
      \samp{tree_draws: draw 1, tree 1 cannot be read as a tree text; pass fit$trees (the "trees" element of the fit's result) as tree_draws: a single-ensemble fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict}.
    \item \code{character not found in hex_to_str_lookup!}:
      a damaged tree text; \link{tree_text} lists the messages of the reader.
  }
}
\seealso{
\code{\link{single_fit}}, \code{\link{single_logit_fit}}, \code{\link{single_poisson_fit}},
\code{\link{single_probit_fit}}; \code{\link{multi_predict}} for the other fits;
\code{\link{tree_text}}.
}
\examples{
## A Gaussian fit to 27 cars of mtcars (cyl categorical), its trees kept,
## then predictions for the five held-out cars from those trees.
test <- c(1, 8, 15, 22, 29)
train <- setdiff(seq_len(nrow(mtcars)), test)
X <- as.matrix(mtcars[, c("disp", "hp", "wt", "qsec")])
cyl <- matrix(match(mtcars$cyl, c(4, 6, 8)) - 1L)   # level codes 0, 1, 2
y <- mtcars$mpg[train]
y_min <- min(y); y_max <- max(y)
y_s <- (y - y_min) / (y_max - y_min) - 0.5           # outcome in [-0.5, 0.5]
cuts <- lapply(1:4, function(j) {
  r <- range(X[train, j]); seq(r[1], r[2], length.out = 102)[2:101]
})
M <- 50L
no_cont <- matrix(numeric(0), 0, 0)
no_cat <- matrix(integer(0), 0, 0)
set.seed(2)
fit <- .Call(Quorvane:::`_Quorvane_single_fit`,
  y_s, matrix(1L, 5, 1), t(X[train, ]), t(cyl[train, , drop = FALSE]),
  no_cont, no_cat,                                      # no test set
  cuts, list(0:2), NULL, NULL, 2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,
  M, 0.95, 2, 0, 0.5 / (2 * sqrt(M)),
  sd(y_s), 3, var(y_s) * qchisq(0.1, 3) / 3,
  400L, 400L, 1L, FALSE, TRUE, FALSE, 100L)
length(fit$trees)                                       # one element per kept draw
length(fit$trees[[1]])                                  # M tree texts each

## new data, transposed: one row per predictor, one column per car
tX_new <- t(X[test, ])
tC_new <- t(cyl[test, , drop = FALSE])
stopifnot(nrow(tX_new) == ncol(X), ncol(tX_new) == length(test))
f <- .Call(Quorvane:::`_Quorvane_single_predict`,
  fit$trees, tX_new, tC_new, M, "gaussian", "identity", FALSE, 100L)
dim(f)                                                  # draws x cars
mpg_draws <- y_min + (y_max - y_min) * (f + 0.5)

## predictive draws add the noise of each kept draw: its sigma is in row
## burn + (d - 1) * thin + 1 of "sigma", which also holds the warm-up rows
sigma_kept <- (y_max - y_min) * fit$sigma[400 + seq_len(400), 1]
pred_draws <- mpg_draws + sigma_kept * matrix(rnorm(length(f)), nrow(f))
round(data.frame(mpg = mtcars$mpg[test],
                 mean = colMeans(mpg_draws),
                 lower = apply(pred_draws, 2, quantile, 0.05),
                 upper = apply(pred_draws, 2, quantile, 0.95),
                 row.names = rownames(mtcars)[test]), 1)
}
\keyword{models}
\keyword{regression}
