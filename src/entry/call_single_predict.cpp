/*
 * Defines _Quorvane_single_predict, which reads its eight R arguments by name and kind and
 * forwards them to single_predict.
 */
#include "entry/entry_args.h"
#include "entry/routines.h"
#include "entry/single_predict.h"

namespace {

// These names label the routine's SEXP parameters a1 to a8 in turn, and QV_ENTRY checks that there
// are exactly eight.
const char* const single_predict_names[] = {"tree_draws", "tX_cont", "tX_cat", "M",
                                            "family", "link", "verbose", "print_every"};

SEXP call_single_predict(const entry_args& a) {
  Rcpp::List tree_draws = a.tree_draws("tree_draws");
  Rcpp::NumericMatrix tX_cont = a.numeric_matrix("tX_cont");
  Rcpp::IntegerMatrix tX_cat = a.integer_matrix("tX_cat");
  int M = a.whole_number("M");
  std::string family = a.string("family");
  std::string link = a.string("link");
  bool verbose = a.flag("verbose");
  int print_every = a.whole_number("print_every");
  return single_predict(tree_draws, tX_cont, tX_cat, M, family, link, verbose, print_every);
}

}  // namespace

QV_ENTRY(single_predict, 8, single_predict_names, call_single_predict)
