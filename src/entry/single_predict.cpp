/*
 * Predicts from a single-ensemble fit. The new data are checked and a fit's result list is
 * refused. One stored_ensemble, reused across draws, then evaluates each draw's M tree texts, and
 * row i of the nd x n result holds the inverse link of every observation's fit at draw i.
 */
#include "entry/single_predict.h"

#include <vector>

#include "entry/stored_trees.h"

Rcpp::NumericMatrix single_predict(Rcpp::List tree_draws, Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat,
                                   int M, std::string family, std::string link, bool verbose, int print_every) {
  Rcpp::RNGScope scope;
  data_info di = prediction_data(tX_cont, tX_cat, print_every);
  const int nd = tree_draws.size();
  std::vector<double> fit(di.n, 0.0);
  Rcpp::NumericMatrix result(nd, di.n);
  inverse_link inv(family, link, true);
  // false marks the caller as single_predict, so a multi fit's result list is sent to
  // multi_predict.
  refuse_fit_result(tree_draws, false);
  stored_ensemble ensemble(di);
  for (int i = 0; i < nd; ++i) {
    mark_draw(i, nd, print_every, verbose);
    SEXP draw = tree_draws[i];
    ensemble.evaluate(draw, M, i, fit, draw);
    for (int j = 0; j < di.n; ++j) result(i, j) = inv(fit[j]);
  }
  return result;
}
