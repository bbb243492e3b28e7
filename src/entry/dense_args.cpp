/*
 * Reads dense numeric arguments into Armadillo objects. They pass the same type, shape and number
 * checks entry_args uses, and a faulty number is reported by row, column and slice.
 */
#include "entry/dense_args.h"

arma::mat dense_matrix(const entry_args& a, const char* name, bool whole) {
  SEXP x = a[name];
  if (!numeric_like(x) || !Rf_isMatrix(x)) refuse_argument(name, "a numeric matrix", x);
  check_numbers(x, name, whole, 0, place_by_dims);
  return Rcpp::as<arma::mat>(x);
}

arma::cube dense_cube(const entry_args& a, const char* name) {
  SEXP x = a[name];
  if (!numeric_like(x) || Rf_length(Rf_getAttrib(x, R_DimSymbol)) != 3)
    refuse_argument(name, "a numeric array with three dimensions", x);
  check_numbers(x, name, false, 0, place_by_dims);
  return Rcpp::as<arma::cube>(x);
}
