% The overview page: what the package holds and how its routines are called.
\name{Quorvane-package}
\alias{Quorvane-package}
\alias{Quorvane}
\docType{package}
\title{Bayesian additive regression trees with structured categorical predictors}
\description{
Quorvane fits ensembles of regression trees (Bayesian additive regression
trees) by Markov chain Monte Carlo, for Gaussian, heteroskedastic Gaussian,
logit, probit and Poisson outcomes, each with one ensemble for the mean or
with varying coefficients (one ensemble per modifier). Categorical
predictors may carry a graph over their levels or be nested in one another.
Fitted ensembles are kept as text and evaluated on new data later.

The package is a native library: sixteen routines registered with R and
called through \code{.Call}. Each has a help page under its own name.
}
\section{The routines}{
  \tabular{ll}{
    Fits, one ensemble \tab \code{\link{single_fit}}, \code{\link{single_fit_heteroskedastic}},
      \code{\link{single_logit_fit}}, \code{\link{single_probit_fit}}, \code{\link{single_poisson_fit}} \cr
    Fits, varying coefficients \tab \code{\link{multi_fit}}, \code{\link{multi_fit_heteroskedastic}},
      \code{\link{multi_logit_fit}}, \code{\link{multi_probit_fit}}, \code{\link{multi_poisson_fit}} \cr
    Prediction from stored trees \tab \code{\link{single_predict}}, \code{\link{multi_predict}} \cr
    Coefficients to raw scales \tab \code{\link{rescale_beta_mean}}, \code{\link{rescale_beta}} \cr
    Prior and structure \tab \code{\link{drawTree}}, \code{\link{detect_nesting}} \cr
  }
  Two more pages describe what several routines share:
  \code{\link{structure_lists}} (cutpoints, levels, level graphs, nestings)
  and \code{\link{tree_text}} (the stored trees and the family and link
  pairs of the predict routines).
}
\section{Calling a routine}{
  Routine \code{name} is registered as \code{_Quorvane_name}. With the
  package loaded, \code{Quorvane:::`_Quorvane_single_fit`} is the registered
  routine, and
  \preformatted{.Call(Quorvane:::`_Quorvane_single_fit`, Y_train, incl_mat, ...)}
  calls it, as does \code{.Call("_Quorvane_single_fit", ..., PACKAGE =
  "Quorvane")}; the bare name \code{"single_fit"} is not found. Arguments
  are positional and all must be given.

  Conventions shared by the routines:
  \itemize{
    \item Design matrices are \emph{transposed}: one row per predictor (or
      modifier) and one column per observation, \code{t(X)}. An empty matrix
      (\code{matrix(numeric(0), 0, 0)}) stands for none. Only
      \code{detect_nesting} takes one row per observation.
    \item Categorical predictors are integer level codes, 0 to K - 1, with
      their levels listed in \code{cat_levels_list}.
    \item The priors are on the scale of the outcome as passed: standardise
      it (each fit's page gives the usual calibration) and transform the
      results back.
    \item The fits and \code{multi_predict} return named lists of matrices
      and arrays (\code{single_predict} a matrix, the rescalings a matrix or
      an array), one row per kept draw where there are draws; the
      per-iteration results (\code{"sigma"}, \code{"total_accept"},
      \code{"sigma_train"}) include the warm-up iterations.
    \item A user interrupt is honoured every \code{print_every} iterations
      of the fits and every \code{print_every} draws of the predict
      routines; otherwise only the cuts of a level graph (in the fits and
      \code{drawTree}) and the reading of stored trees check for one as they
      go.
    \item \code{set.seed} reproduces a fit: all random numbers come from R.
  }
}
\seealso{
\code{\link{single_fit}} for a first worked example (mtcars, with held-out
cars), \code{\link{single_logit_fit}} for a 0/1 outcome,
\code{\link{multi_fit}} and \code{\link{rescale_beta}} for varying
coefficients.
}
\examples{
## the sixteen routines and their numbers of arguments
routines <- getDLLRegisteredRoutines("Quorvane")$.Call
sapply(routines, function(r) r$numParameters)
## a registered routine as an object of the package
Quorvane:::`_Quorvane_single_predict`
}
\keyword{package}
