#ifndef QUORVANE_MULTI_PREDICT_H
#define QUORVANE_MULTI_PREDICT_H

#include <Rcpp.h>

#include <string>

// Evaluates the stored trees of a varying-coefficient fit (per draw, one list
// of texts per modifier row, and with `heteroskedastic` the log-variance
// ensemble after them) on new data. Returns "fit" (nd x n), "raw_beta"
// (nd x n x R) and, with `heteroskedastic`, "sigma" (nd x n).
Rcpp::List multi_predict(Rcpp::List tree_draws, Rcpp::NumericMatrix tZ, Rcpp::NumericMatrix tX_cont,
                         Rcpp::IntegerMatrix tX_cat, Rcpp::IntegerVector M, std::string family, std::string link,
                         bool heteroskedastic, bool verbose, int print_every);

#endif
