#ifndef QUORVANE_SINGLE_PREDICT_H
#define QUORVANE_SINGLE_PREDICT_H

#include <Rcpp.h>

#include <string>

// Evaluates stored tree texts (one character vector of M texts per draw) on
// new data and returns the fitted values on the response scale, nd x n.
Rcpp::NumericMatrix single_predict(Rcpp::List tree_draws, Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat,
                                   int M, std::string family, std::string link, bool verbose, int print_every);

#endif
