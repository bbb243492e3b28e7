% Help page of the registered routine _Quorvane_rescale_beta.
\name{rescale_beta}
\alias{rescale_beta}
\alias{_Quorvane_rescale_beta}
\title{Map coefficient draws of a varying-coefficient fit to the raw scales}
\description{
Maps the draws of the coefficient functions estimated on a standardised
outcome and standardised modifiers (\code{"beta_train"} or \code{"beta_test"}
of a varying-coefficient fit, or \code{"raw_beta"} of \code{multi_predict})
back to the raw scales of the outcome and the modifiers, draw by draw.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_rescale_beta`,
      beta_input, y_mean, y_sd,
      z_mean, z_sd, z_col_id)}
}
\arguments{
  \item{beta_input}{numeric array, nd x n x q: draws x observations x coefficients, the
    intercept first, e.g. \code{fit$beta_train}. It must have three
    dimensions.}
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
    The routine is registered with R as \code{_Quorvane_rescale_beta}. With the package
    loaded, \code{Quorvane:::`_Quorvane_rescale_beta`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_rescale_beta`, ...)} calls it;
    \code{.Call("_Quorvane_rescale_beta", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"rescale_beta"} is not found. The 6 arguments are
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
A numeric array of nd x n x \code{(max(z_col_id) + 1)}: the draws of the
coefficients on the raw scales, the intercept first. The mean over the draws
equals \code{rescale_beta_mean} of the mean.
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (5), expecting 6 for '_Quorvane_rescale_beta'}:
      an argument is missing (R's own message; the count varies).
    \item \code{beta_input: expected a numeric array with three dimensions, got a numeric matrix}:
      a matrix or vector where the three-way array belongs.
    \item \code{y_mean: expected a single number, got a numeric vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{[rescale_beta]: length(z_col_id) must equal ncol(beta_input)}:
      one element of \code{z_col_id} per input coefficient (slice: the third dimension).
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
\code{\link{rescale_beta_mean}}; \code{\link{multi_fit}}; \code{\link{multi_predict}}.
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
  500L, 500L, 1L, TRUE, FALSE, FALSE, 100L)
dim(fit$beta_train)                         # draws x observations x coefficients

## every draw of both coefficients on the raw scales of y and z
b <- .Call(Quorvane:::`_Quorvane_rescale_beta`,
  fit$beta_train, y_mean, y_sd, c(0, z_mean), c(1, z_sd), 0:1)
dim(b)
## 90\% bands of the slope at x near -0.5 and 0.5, against the truth 1 - x
i <- c(which.min(abs(x + 0.5)), which.min(abs(x - 0.5)))
rbind(x = x[i], truth = beta1[i], apply(b[, i, 2], 2, quantile, c(0.05, 0.95)))
## the mean of the rescaled draws is the rescaled mean
b_mean <- .Call(Quorvane:::`_Quorvane_rescale_beta_mean`,
  fit$beta_train_mean, y_mean, y_sd, c(0, z_mean), c(1, z_sd), 0:1)
all.equal(apply(b, c(2, 3), mean), b_mean)
}
\keyword{models}
\keyword{regression}
