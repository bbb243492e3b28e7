% Help page of the registered routine _Quorvane_multi_predict.
\name{multi_predict}
\alias{multi_predict}
\alias{_Quorvane_multi_predict}
\title{Evaluate stored trees of a varying-coefficient or heteroskedastic fit on new data}
\description{
Reads the tree texts that a varying-coefficient fit (or
\code{single_fit_heteroskedastic}) stored (\code{save_trees = TRUE}),
evaluates every draw's ensembles on new observations and returns the draws
of the fitted values, of the coefficient functions and, for a
heteroskedastic fit, of the standard deviations.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_multi_predict`,
      tree_draws, tZ, tX_cont, tX_cat, M,
      family, link, heteroskedastic, verbose, print_every)}
}
\arguments{
  \item{tree_draws}{the \code{"trees"} element of a varying-coefficient or heteroskedastic
    fit made with \code{save_trees = TRUE}: a list with one element per draw,
    each a list of character vectors, vector r holding the tree texts of
    ensemble r (the log-variance ensemble last). See \link{tree_text}. The
    fit's whole result list is refused (pass \code{fit$trees}), and the
    trees of a single-ensemble fit, whose draws are character vectors, stop
    with a line naming \code{\link{single_predict}}.}
  \item{tZ}{numeric matrix, R x n: the modifiers of the new observations,
    transposed (one row per coefficient ensemble, one column per observation),
    standardised as in the fit. Its row count R is the number of coefficient
    ensembles read. For the trees of \code{single_fit_heteroskedastic}: a row of
    ones, \code{matrix(1, 1, n)}. Every value finite: \code{NA}, \code{NaN}
    and infinite values are refused, as the fits refuse them.}
  \item{tX_cont}{numeric matrix, p_cont x n: the continuous predictors of the new
    observations \emph{transposed}, one row per predictor (in the order of the
    fit) and one column per new observation: \code{t(X_new)}. An empty matrix
    when the fit had none. \code{NA} and \code{NaN} are refused.}
  \item{tX_cat}{integer matrix, p_cat x n: the level codes of the new observations,
    transposed like \code{tX_cont}, coded as in the fit. An empty matrix when
    the fit had no categorical predictor. \code{NA} is refused, and so is a
    code outside the levels 0 to K - 1 that a stored rule on its predictor
    knows, when such a rule meets it.}
  \item{M}{integer vector: the number of trees of each ensemble (the fit's
    \code{M}), R values, or R + 1 with the log-variance ensemble.}
  \item{family, link}{character strings: the fit's family and link (see \sQuote{Families and links}).}
  \item{heteroskedastic}{\code{TRUE} or \code{FALSE}: \code{TRUE} also reads the
    log-variance ensemble after the R coefficient ensembles and returns
    \code{"sigma"} (for the Gaussian family; with the logit and log links
    \code{"sigma"} stays zero).}
  \item{verbose}{\code{TRUE} or \code{FALSE}: print progress lines (\samp{  Iteration: 1 of 500}, \dots).}
  \item{print_every}{single integer, at least 1: the interval, in draws, of progress lines and interrupt checks.}
}
\details{
  \subsection{Calling}{
    The routine is registered with R as \code{_Quorvane_multi_predict}. With the package
    loaded, \code{Quorvane:::`_Quorvane_multi_predict`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_multi_predict`, ...)} calls it;
    \code{.Call("_Quorvane_multi_predict", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"multi_predict"} is not found. The 10 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes (a double 3 serves
    as the integer 3, a 0/1 numeric vector as an integer vector); a matrix
    argument must carry dimensions (a plain vector or a data frame is
    refused), and a single value must have length one. A \code{TRUE}/\code{FALSE}
    argument refuses \code{NA}.
  }
  \subsection{Families and links}{
    For every draw, ensemble r gives beta_r at each new observation, and
    eta = \code{sum(tZ[, j] * beta(x_j))} goes through the inverse link:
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
    Results are on the scales the fit worked on: undo the standardisation of
    the outcome for \code{"fit"} and \code{"sigma"}, and map \code{"raw_beta"}
    to the raw scales with \code{\link{rescale_beta}}. The new predictors and
    modifiers must be given as in the fit (same order, scaling and codes).
  }
  \subsection{Interrupts}{
    A user interrupt (Ctrl-C, or Esc in the R GUI) is honoured at every draw
    whose index is a multiple of \code{print_every} (whether or not
    \code{verbose} is set) and after every few thousand lines of tree text
    read. An interrupted call returns nothing.
  }
}
\value{
A named list:
  \item{fit}{nd x n: the fitted value of draw d at new observation j on the
    response scale (see \sQuote{Families and links}).}
  \item{raw_beta}{nd x n x R array: \code{[d, j, r]} is beta_r(x_j) at draw d,
    the output of ensemble r before it is multiplied by its modifier, on the
    link scale of the fit.}
  \item{sigma}{[\code{heteroskedastic}] nd x n: the standard deviation of draw d at
    observation j.}
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (9), expecting 10 for '_Quorvane_multi_predict'}:
      an argument is missing (R's own message; the count varies).
    \item \code{tX_cont: expected a numeric matrix, got a numeric vector of length 24}:
      a plain vector where a matrix belongs (use \code{matrix(...)} or \code{t(...)}); every argument of the
      wrong kind is named this way, with the kind it expects and what it got.
    \item \code{tX_cont: expected a numeric matrix, got a data.frame}:
      a data frame where a matrix belongs (use \code{as.matrix}); \samp{got a character matrix} for text.
    \item \code{print_every: expected a single whole number, got an integer vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{M: expected a whole number, got 2.5 at element 1}:
      a count or a level code given as a number that is not whole, which R would cut down toward zero; likewise
      \code{print_every} and the codes of \code{tX_cat}, with the place named:
      \samp{tX_cat: expected a whole number, got 0.7 at row 1, column 3}. A number beyond the range of int reads
      \samp{M: expected an integer vector, got 10000000000 at element 1 (beyond the range of int)}.
    \item \code{tZ: expected a real number, got 0.5+1i at row 1, column 2}:
      a complex number with an imaginary part where a number belongs.
    \item \code{heteroskedastic: expected TRUE or FALSE, got NA}:
      likewise for every \code{TRUE}/\code{FALSE} argument, by its name.
    \item \code{Need to supply tX_cont or tX_cat!}:
      both predictor matrices are empty.
    \item \code{tX_cont has 1 column but tZ has 200 (one column per observation; is it transposed?)}:
      the observation counts (columns) of \code{tZ}, \code{tX_cont} and \code{tX_cat} are compared before any other
      shape, and the one that disagrees is named: the odd one out
      (\samp{tZ has 2 columns but tX_cont and tX_cat have 200 (one column per observation; is it transposed?)}),
      or else the matrix whose row count is the other's column count (an untransposed one); both when that does not
      decide, as for matrices that describe different observations:
      \samp{tX_cont has 5 columns but tZ has 200 (one column per observation; is tX_cont or tZ transposed?)}.
    \item \samp{tree_draws is the result list of a fit, not its trees: pass fit$trees (the "trees" element of the fit's result)}:
      the whole result of a fit where its \code{"trees"} belong; refused before any draw is read. For a
      single-ensemble fit it reads
      \samp{tree_draws is the result list of a single-ensemble fit, not its trees: pass fit$trees to single_predict},
      and for a fit made without \code{save_trees}
      \samp{tree_draws is the result list of a fit that kept no trees (it has no element "trees"): fit with save_trees = TRUE and pass fit$trees}.
    \item \code{M must have one tree count per ensemble read (2: one per row of tZ), got 1}
    \item \code{Unexpected number of tree ensembles detected}:
      with the logit or log link, the draws hold another number of ensembles than \code{tZ} has rows (the trees
      of a single-ensemble fit, say: use \code{single_predict}); with the Gaussian family and
      \code{heteroskedastic}, fewer than R or more than R + 1 (without \code{heteroskedastic}, ensembles beyond
      the R rows of \code{tZ} are not read); console lines \samp{iter = 0 found 2 ensembles.},
      \samp{ Expected 1 ensembles} and a line with the draw from 1 and what to pass, for the trees of a single-ensemble fit:
      \samp{tree_draws: draw 1 holds 2 elements, not 1 ensembles (one per row of tZ); draw 1 is a character vector of tree texts, as a single-ensemble fit stores its draws: pass that fit's fit$trees to single_predict}.
    \item \code{tree_draws: draw 1 must hold 2 ensembles, got 1}:
      \code{heteroskedastic = TRUE} for trees without a log-variance ensemble, or, with the Gaussian family,
      fewer ensembles than \code{tZ} has rows.
    \item \code{Unexpected number of tree strings!}:
      an element of \code{M} is not the tree count of its ensemble, or, with the Gaussian family, the trees of a
      single-ensemble fit were passed (use \code{single_predict}); console lines \samp{iter = 0 # tree strings = 1} and one with the draw from 1, the ensemble, the count against \code{M} and what to pass:
      \samp{tree_draws: draw 1, ensemble 1 holds 1 tree text but M[1] is 2; give M as in the fit and pass fit$trees (the "trees" element of the fit's result) as tree_draws: a single-ensemble fit's trees go to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict};
      for the trees of a single-ensemble fit
      \samp{tree_draws: draw 1, ensemble 1 holds 1 tree text but M[1] is 2; draw 1 is a character vector of tree texts, as a single-ensemble fit stores its draws: pass that fit's fit$trees to single_predict}.
    \item \code{Unsupported family and link combination!}:
      a pair not in the table, \code{("binomial", "probit")} included; console line \samp{Model fit object cointains family = binomial and link = probit}.
    \item \code{tZ must be finite: modifier 1 of observation 3 is NaN, NA or infinite}:
      the fits refuse such modifiers with the same words.
    \item \code{tree_draws: draw 1, ensemble 2, tree 1, node 1: cutpoint nan is not a number}:
      a continuous rule whose cutpoint is \code{NaN}; a damaged or hand-written text. In the log-variance ensemble it
      would make every sd \code{NaN}. An infinite cutpoint (a fit given infinite cutpoints writes them) sends every
      value the same way.
    \item \code{tX_cont must not hold NaN or NA: predictor 1 of observation 3 is NaN or NA}
    \item \code{tX_cat must not hold NA: categorical predictor 1 of observation 3 is NA}:
      a missing level code; it is refused before any draw is read.
    \item \code{tX_cat: predictor 1 of observation 2 has level code 7, outside the levels 0 to 2 that the rule at tree_draws: draw 1, ensemble 1, tree 4, node 2 knows; the new data must use the level codes of the fit}:
      a level code (here 7, or a negative one) that the fit never had: raw values instead of the fit's codes, or a level new since the fit. Refused when a stored rule on that predictor meets it; a code within the rule's levels that is in neither of its sets (a hand-written text) still gives \code{NaN} and the console line \samp{[get_bn]: could not find value of categorical predictor in either left or right cutset!}.
    \item \samp{tree_draws: draw 2, observation 1: the noise sd sqrt(exp(eta)) is Inf (log-variance eta = 2.147484e+09), not a finite positive number; the log-variance ensemble's leaf values put it beyond the range of double}:
      with \code{heteroskedastic}, the log-variance ensemble of a draw sums to more than about 709.78 (or less than about -708) at an observation, so its sd is infinite or 0; a damaged or hand-written text.
  }
  The comparison of the observation counts catches an untransposed matrix
  unless every matrix given is untransposed alike; the trees themselves
  cannot tell one.
}
\seealso{
\code{\link{multi_fit}} and the other varying-coefficient fits;
\code{\link{single_fit_heteroskedastic}}; \code{\link{rescale_beta}};
\code{\link{single_predict}}; \code{\link{tree_text}}.
}
\examples{
## y = beta0(x) + beta1(x) * z + noise: an intercept and a slope on the
## modifier z, both changing with the predictor x.
set.seed(3)
n <- 500
x <- runif(n, -1, 1)
z <- rnorm(n, 10, 3)
beta0 <- 2 + 3 * (x > 0)
beta1 <- 1 - x
y <- beta0 + beta1 * z + rnorm(n)

## standardise the outcome and the modifier; the intercept's modifier is 1
y_mean <- mean(y); y_sd <- sd(y)
z_mean <- mean(z); z_sd <- sd(z)
tZ <- rbind(1, (z - z_mean) / z_sd)         # 2 x n: one row per ensemble
y_s <- (y - y_mean) / y_sd

M <- c(50L, 50L)
nu <- 3
no_cat <- matrix(integer(0), 0, 0)
no_test <- matrix(numeric(0), 0, 0)
set.seed(4)
fit <- .Call(Quorvane:::`_Quorvane_multi_fit`,
  y_s, matrix(1L, 1, 2),                    # both ensembles may split on x
  tZ, t(x), no_cat,                         # tZ_train, tX_cont_train, tX_cat_train
  no_test, no_test, no_cat,                 # no test set
  NULL, NULL, NULL, NULL,
  2L, FALSE, 0.5, 1, FALSE, 3L, FALSE,
  M, c(0.95, 0.95), c(2, 2), c(0, 0), 1 / sqrt(M),
  1, nu, qchisq(0.1, nu) / nu,              # sigma_init, nu, lambda
  500L, 500L, 1L, FALSE, TRUE, FALSE, 100L)
## new observations: x = -0.5 and 0.5 at z = 10; modifiers standardised
## as in the fit and transposed (2 x 2), predictors transposed (1 x 2)
x_new <- c(-0.5, 0.5)
z_new <- c(10, 10)
tZ_new <- rbind(1, (z_new - z_mean) / z_sd)
pred <- .Call(Quorvane:::`_Quorvane_multi_predict`,
  fit$trees, tZ_new, t(x_new), no_cat,
  M, "gaussian", "identity", FALSE, FALSE, 100L)
str(pred)
## fitted means on the y scale, against the truth 2 + 1.5 * 10 and 5 + 0.5 * 10
y_mean + y_sd * colMeans(pred$fit)
## the coefficients of every draw on the raw scales
b <- .Call(Quorvane:::`_Quorvane_rescale_beta`,
  pred$raw_beta, y_mean, y_sd, c(0, z_mean), c(1, z_sd), 0:1)
apply(b[, , 2], 2, quantile, c(0.05, 0.5, 0.95))     # slope: truth 1.5 and 0.5
}
\keyword{models}
\keyword{regression}
