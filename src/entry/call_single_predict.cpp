#include <Rcpp.h>

#include "entry/flag_arg.h"
#include "entry/routines.h"
#include "entry/single_predict.h"

extern "C" SEXP _Quorvane_single_predict(SEXP tree_drawsSEXP, SEXP tX_contSEXP, SEXP tX_catSEXP, SEXP MSEXP,
                                         SEXP familySEXP, SEXP linkSEXP, SEXP verboseSEXP, SEXP print_everySEXP) {
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  Rcpp::RNGScope rcpp_rngScope_gen;
  Rcpp::traits::input_parameter<Rcpp::List>::type tree_draws(tree_drawsSEXP);
  Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tX_cont(tX_contSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type tX_cat(tX_catSEXP);
  Rcpp::traits::input_parameter<int>::type M(MSEXP);
  Rcpp::traits::input_parameter<std::string>::type family(familySEXP);
  Rcpp::traits::input_parameter<std::string>::type link(linkSEXP);
  bool verbose = flag_arg(verboseSEXP, "verbose");
  Rcpp::traits::input_parameter<int>::type print_every(print_everySEXP);
  rcpp_result_gen = Rcpp::wrap(single_predict(tree_draws, tX_cont, tX_cat, M, family, link, verbose, print_every));
  return rcpp_result_gen;
  END_RCPP
}
