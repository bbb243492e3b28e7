/*
 * Defines the .Call routine _Quorvane_multi_predict. Its ten R arguments are looked up by name,
 * checked and converted by the reader for each one's kind, and passed in order to multi_predict,
 * whose result goes back to R.
 */
#include "entry/entry_args.h"
#include "entry/multi_predict.h"
#include "entry/routines.h"

namespace {

const char* const multi_predict_names[] = {"tree_draws", "tZ",   "tX_cont",         "tX_cat",  "M",
                                           "family",     "link", "heteroskedastic", "verbose", "print_every"};

SEXP call_multi_predict(const entry_args& a) {
  Rcpp::List tree_draws = a.tree_draws("tree_draws");
  Rcpp::NumericMatrix tZ = a.numeric_matrix("tZ");
  Rcpp::NumericMatrix tX_cont = a.numeric_matrix("tX_cont");
  Rcpp::IntegerMatrix tX_cat = a.integer_matrix("tX_cat");
  // M is read here as an integer vector, where the single-ensemble routine reads one whole number.
  Rcpp::IntegerVector M = a.integer_vector("M");
  std::string family = a.string("family");
  std::string link = a.string("link");
  bool heteroskedastic = a.flag("heteroskedastic");
  bool verbose = a.flag("verbose");
  int print_every = a.whole_number("print_every");
  return multi_predict(tree_draws, tZ, tX_cont, tX_cat, M, family, link, heteroskedastic, verbose, print_every);
}

}  // namespace

QV_ENTRY(multi_predict, 10, multi_predict_names, call_multi_predict)
