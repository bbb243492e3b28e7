/*
 * Defines _Quorvane_detect_nesting. X_cat is read as a double matrix whose every entry must be
 * whole, then passed with K and index_offset to detect_nesting.
 */
#include "entry/dense_args.h"
#include "entry/routines.h"
#include "structure/detect_nesting.h"

namespace {

const char* const detect_nesting_names[] = {"X_cat", "K", "index_offset"};

SEXP call_detect_nesting(const entry_args& a) {
  arma::mat X_cat = dense_matrix(a, "X_cat", true);
  Rcpp::IntegerVector K = a.integer_vector("K");
  int index_offset = a.whole_number("index_offset");
  return detect_nesting(X_cat, K, index_offset);
}

}  // namespace

QV_ENTRY(detect_nesting, 3, detect_nesting_names, call_detect_nesting)
