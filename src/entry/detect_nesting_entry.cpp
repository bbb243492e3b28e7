#include <RcppArmadillo.h>

#include "entry/routines.h"
#include "structure/detect_nesting.h"

extern "C" SEXP _Quorvane_detect_nesting(SEXP X_catSEXP, SEXP KSEXP, SEXP index_offsetSEXP) {
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  Rcpp::RNGScope rcpp_rngScope_gen;
  Rcpp::traits::input_parameter<arma::mat>::type X_cat(X_catSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerVector>::type K(KSEXP);
  Rcpp::traits::input_parameter<int>::type index_offset(index_offsetSEXP);
  rcpp_result_gen = Rcpp::wrap(detect_nesting(X_cat, K, index_offset));
  return rcpp_result_gen;
  END_RCPP
}
