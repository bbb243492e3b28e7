#include <Rcpp.h>

#include "entry/multi_predict.h"
#include "entry/routines.h"

extern "C" SEXP _Quorvane_multi_predict(SEXP tree_drawsSEXP, SEXP tZSEXP, SEXP tX_contSEXP, SEXP tX_catSEXP,
                                        SEXP MSEXP, SEXP familySEXP, SEXP linkSEXP, SEXP heteroskedasticSEXP,
                                        SEXP verboseSEXP, SEXP print_everySEXP) {
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  Rcpp::RNGScope rcpp_rngScope_gen;
  Rcpp::traits::input_parameter<Rcpp::List>::type tree_draws(tree_drawsSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tZ(tZSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tX_cont(tX_contSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type tX_cat(tX_catSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerVector>::type M(MSEXP);
  Rcpp::traits::input_parameter<std::string>::type family(familySEXP);
  Rcpp::traits::input_parameter<std::string>::type link(linkSEXP);
  Rcpp::traits::input_parameter<bool>::type heteroskedastic(heteroskedasticSEXP);
  Rcpp::traits::input_parameter<bool>::type verbose(verboseSEXP);
  Rcpp::traits::input_parameter<int>::type print_every(print_everySEXP);
  rcpp_result_gen = Rcpp::wrap(
      multi_predict(tree_draws, tZ, tX_cont, tX_cat, M, family, link, heteroskedastic, verbose, print_every));
  return rcpp_result_gen;
  END_RCPP
}
