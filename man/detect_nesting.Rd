% Help page of the registered routine _Quorvane_detect_nesting.
\name{detect_nesting}
\alias{detect_nesting}
\alias{_Quorvane_detect_nesting}
\title{Find nested pairs among categorical predictors}
\description{
Tests every pair of categorical predictors of a data set for nesting (each
level of a fine predictor lies within one level of a coarse one, as towns
within regions) and returns the pairs found as a \code{nest_list}.
}
\usage{
\special{.Call(Quorvane:::`_Quorvane_detect_nesting`,
      X_cat, K, index_offset)}
}
\arguments{
  \item{X_cat}{numeric or integer matrix, n x p_cat, \emph{not} transposed: one row per
    observation and one column per categorical predictor, holding level codes
    0 to K - 1.}
  \item{K}{integer vector: the number of levels of each column.}
  \item{index_offset}{single integer added to the column numbers (counted from 0) in the
    result: pass the number of continuous predictors of the fit, so that the
    result names predictors by their numbers in the fit.}
}
\details{
  \subsection{Calling}{
    The routine is registered with R as \code{_Quorvane_detect_nesting}. With the package
    loaded, \code{Quorvane:::`_Quorvane_detect_nesting`} is that registered routine, so
    \code{.Call(Quorvane:::`_Quorvane_detect_nesting`, ...)} calls it;
    \code{.Call("_Quorvane_detect_nesting", ..., PACKAGE = "Quorvane")} does too, while the
    bare name \code{"detect_nesting"} is not found. The 3 arguments are
    positional and all of them must be given, in the order above.

    Numbers are converted to the type each argument takes (a double 3 serves
    as the integer 3, a 0/1 numeric vector as an integer vector); a matrix
    argument must carry dimensions (a plain vector or a data frame is
    refused), and a single value must have length one. A \code{TRUE}/\code{FALSE}
    argument refuses \code{NA}.
  }
  \subsection{What is tested}{
    Every pair of columns: the one with more levels (on a tie, the first) is
    nested in the other when each of its levels occurs with exactly one level
    of the other and every level of the other occurs. Every nested pair is
    reported, also those implied by others. When any column lacks one of its
    codes 0 to K - 1 the result is \code{NULL}, as it is with fewer than two
    columns.
  }
}
\value{
A list with one element, \code{nesting}: \code{NULL}, or a list with one
element per nested pair, each a list of two integer vectors: the
\code{hi_lo_pair} \code{c(fine, coarse)} (column numbers from 0 plus
\code{index_offset}) and the \code{mapping}, whose element h + 1 is the level
of the coarse predictor that holds level h of the fine one. \code{$nesting}
is a \code{nest_list} for the fits and \code{drawTree} (see
\link{structure_lists}).
}
\section{Errors}{
  The messages met most often, each with its usual cause (numbers in the
  messages vary with the call):
  \itemize{
    \item \code{Incorrect number of arguments (2), expecting 3 for '_Quorvane_detect_nesting'}:
      an argument is missing (R's own message; the count varies).
    \item \code{X_cat: expected a numeric matrix, got a numeric vector of length 24}:
      a plain vector where a matrix belongs (use \code{matrix(...)} or \code{t(...)}); every argument of the
      wrong kind is named this way, with the kind it expects and what it got.
    \item \code{X_cat: expected a numeric matrix, got a character matrix}:
      text where numbers belong.
    \item \code{index_offset: expected a single whole number, got an integer vector of length 2}:
      a vector (or \code{NULL}) where a single value belongs.
    \item \code{X_cat: expected a whole number, got 0.5 at row 2, column 1}:
      a level code that is not a whole number (a complex number with an imaginary part likewise); likewise
      \samp{K: expected a whole number, got 2.5 at element 2} and \samp{index_offset: expected a whole number, got 0.5}.
      Codes held as doubles are compared as whole numbers; a number beyond the range of int in \code{K} or
      \code{index_offset} reads \samp{K: expected an integer vector, got 3000000000 at element 1 (beyond the range of int)}.
    \item \code{K must hold one level count per column of X_cat (3), got 2}
    \item \code{K must hold non-negative level counts, got -1 for column 2}
    \item \code{unique(): detected NaN}:
      a level code that is \code{NA} or \code{NaN} in a column tested as the coarse one of a pair; the console line
      before it names the place, e.g. \samp{X_cat: column 2 holds NaN or NA at row 2; detect_nesting needs a level code
      in every row}. Drop or impute such rows first.
  }
}
\seealso{
\code{\link{structure_lists}}; \code{\link{drawTree}}; \code{\link{single_fit}}.
}
\examples{
## The makers of the mtcars cars lie within countries; the number of
## cylinders lies within neither.
maker <- sub(" .*", "", rownames(mtcars))
country <- c(Mazda = "Japan", Datsun = "Japan", Honda = "Japan", Toyota = "Japan",
             Merc = "Europe", Fiat = "Europe", Porsche = "Europe", Lotus = "Europe",
             Ferrari = "Europe", Maserati = "Europe", Volvo = "Europe")[maker]
country[is.na(country)] <- "US"
codes <- function(v) match(v, sort(unique(v))) - 1L   # level codes 0, 1, ...
X_cat <- cbind(maker = codes(maker), country = codes(country),
               cyl = codes(mtcars$cyl))                # one row per car
K <- c(length(unique(maker)), 3L, 3L)
## with two continuous predictors in the fit, these are predictors 2, 3, 4
found <- .Call(Quorvane:::`_Quorvane_detect_nesting`, X_cat, K, 2L)
str(found)
## entry h + 1 of the mapping is the country code of maker code h
pair <- found$nesting[[1]]
data.frame(maker = sort(unique(maker)),
           country = sort(unique(country))[pair[[2]] + 1])[1:5, ]
## found$nesting is a nest_list for the fits and drawTree (see
## structure_lists); a code that never occurs gives no nesting at all
.Call(Quorvane:::`_Quorvane_detect_nesting`, X_cat[maker != "Volvo", ], K, 2L)
}
\keyword{manip}
