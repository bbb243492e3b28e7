% Help page of the registered routine _Quorvane_rescale_beta_mean.
\name{rescale_beta_mean}
\alias{rescale_beta_mean}
\alias{_Quorvane_rescale_beta_mean}
\title{Map coefficient estimates of a varying-coefficient fit to the raw scales}
\description{
Maps a matrix of coefficient functions estimated on a standardised outcome
and standardised modifiers (\code{"beta_train_mean"} or
\code{"beta_test_mean"} of a varying-coefficient fit) back to the raw scales
of the outcome and the modifiers.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_rescale_beta_mean`,
      beta_input, y_mean, y_sd,
      z_mean, z_sd, z_col_id)}
}
\arguments{
  \item{beta_input}{numeric matrix, n x q: one row per observation and one column per
    coefficient, the intercept first, e.g. \code{fit$beta_train_mean}.}
  \item{y_mean, y_sd}{numbers: the centre and scale used to standardise the outcome,
    \code{y_s = (y - y_mean) / y_sd}.}
  \item{z_mean, z_sd}{numeric vectors with an element per input coefficient: the centre and
    scale of each modifier, \code{z_s = (z - z_mean[k]) / z_sd[k]}; the first
    elements (the intercept's) are not read, give 0 and 1.}
  \item{z_col_id}{integer vector with an element per input coefficient: element k (k
    from 2) is the output coefficient, counted \emph{from 0}, that input
    coefficient k adds into; the first element only widens the output. Usual:
    \code{0:(q - 1)} (each coefficient to itself). Several input coefficients
    may add into one output coefficient, e.g. when one raw modifier entered
    the fit as several rows.}
}
\details{
  \subsection{Calling}{
    The routine is registered with R as \code{_Quorvane_rescale_beta_mean}. With the package
    loaded, \code{Quorvane:::`_Quorvane_rescale_beta_mean`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_rescale_beta_mean`, ...)} calls it;
    \code{.Call("_Quorvane_rescale_beta_mean", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"rescale_beta_mean"} is not found. The 6 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes; a matrix or array
    argument must carry its dimensions, and a single value must have length
    one.
  }
  \subsection{What is computed}{
    A fit with standardised outcome and modifiers, y_s = b_0(x) + sum over k of
    z_s,k b_k(x), is the same model as y = B_0(x) + sum over k of z_k B_k(x) with
    \code{B_k = y_sd / z_sd[k] * b_k} (added into output coefficient
    \code{z_col_id[k]}) and
    \code{B_0 = y_mean + y_sd * b_0 - sum over k of y_sd * z_mean[k] / z_sd[k] * b_k}.
    The first coefficient must be the intercept (a row of ones in
    \code{tZ_train}). A zero in \code{z_sd} (a modifier that was constant)
    is an error, not infinite or \code{NaN} coefficients: \code{y_sd} and
    the elements of \code{z_sd} from the second on must be finite and not
    zero, \code{y_mean} and those of \code{z_mean} finite, and the factors
    \code{y_sd / z_sd[k]} and \code{y_sd / z_sd[k] * z_mean[k]} finite
    numbers (see \sQuote{Errors}). The computation is quick and makes no
    interrupt check.
  }
}
\value{
A numeric matrix of n rows and \code{max(z_col_id) + 1} columns: the
coefficients on the raw scales, the intercept first. An output column that no
input coefficient names stays 0.
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (5), expecting 6 for '_Quorvane_rescale_beta_mean'}:
      an argument is missing (R's own message; the count varies).
    \item \code{beta_input: expected a numeric matrix, got a numeric vector of length 4}:
      a plain vector where a matrix belongs (use \code{matrix(...)}); every argument of the
      wrong kind is named this way, with the kind it expects and what it got (\samp{got an integer array with 3 dimensions}
      for draws: use \code{rescale_beta}).
    \item \code{y_mean: expected a single number, got a numeric vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{[rescale_beta_mean]: length(z_col_id) must equal ncol(beta_input)}:
      one element of \code{z_col_id} per input coefficient (column).
    \item \code{z_mean and z_sd must hold at least length(z_col_id) = 3 elements, got 2 and 3}
    \item \code{z_col_id must hold non-negative whole numbers, got -1 at element 2}
    \item \code{z_col_id: expected a whole number, got 1.9 at element 2}:
      a coefficient number that is not whole, which R would cut down toward zero; one beyond the range of int reads
      \samp{z_col_id: expected an integer vector, got 2147483648 at element 2 (beyond the range of int)}.
    \item \code{y_sd: expected a real number, got 1+1i}:
      a complex number with an imaginary part where a number belongs; likewise for every other number.
    \item \code{beta_input must hold at least one coefficient (the intercept), got none}
    \item \code{z_sd[2] must be finite and not zero, got 0}:
      a modifier that is constant in the data has no scale to undo; likewise
      \samp{y_sd must be finite and not zero}, \samp{y_mean must be a finite number},
      \samp{z_mean[2] must be a finite number}.
    \item \code{y_sd / z_sd[2] is not a finite number, got 1e+308 / 0.5}:
      a scale factor y_sd / z_sd[k] beyond the largest double: a huge \code{y_sd} or a tiny \code{z_sd[k]}; likewise
      \samp{(y_sd / z_sd[2]) * z_mean[2] is not a finite number, got (2 / 0.01) * 1e+308} for the centring term.
  }
}
\seealso{
\code{\link{rescale_beta}} for the per-draw array; \code{\link{multi_fit}}.
}
\examples{
## Coefficients of a fit on standardised scales, y_s = (y - 20) / 5 and
## z_s = (z - 3) / 2: two observations (rows), intercept and slope (columns)
b_s <- rbind(c(0.1, 0.4),
             c(-0.2, 0.8))
b <- .Call(Quorvane:::`_Quorvane_rescale_beta_mean`,
  b_s, 20, 5, c(0, 3), c(1, 2), 0:1)
b
## by hand: slope y_sd / z_sd * b1, intercept y_mean + y_sd * b0 - slope * z_mean
cbind(20 + 5 * b_s[, 1] - 5 / 2 * 3 * b_s[, 2], 5 / 2 * b_s[, 2])
## both give the same fitted value, e.g. at z = 4
z <- 4
all.equal(b[, 1] + b[, 2] * z, 20 + 5 * (b_s[, 1] + b_s[, 2] * (z - 3) / 2))

## z_col_id adds several input coefficients into one output coefficient:
## here input columns 2 and 3 (ids 1 and 1) both belong to the raw slope
b3 <- .Call(Quorvane:::`_Quorvane_rescale_beta_mean`,
  cbind(b_s, b_s[, 2]), 20, 5, c(0, 3, 3), c(1, 2, 2), c(0L, 1L, 1L))
b3
}
\keyword{models}
\keyword{regression}
