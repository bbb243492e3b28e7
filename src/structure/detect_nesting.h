#ifndef QUORVANE_DETECT_NESTING_H
#define QUORVANE_DETECT_NESTING_H

#include <RcppArmadillo.h>

// Finds the pairs of categorical columns of X_cat (one row per observation,
// column j holding codes 0..K[j]-1) in which one is nested in the other, and
// returns them as list(nesting = NULL or a nest_list), predictor numbers
// shifted by index_offset.
Rcpp::List detect_nesting(arma::mat X_cat, Rcpp::IntegerVector K, int index_offset);

#endif
