#include <Rcpp.h>

#include "entry/prior_summary.h"
#include "entry/flag_arg.h"
#include "entry/routines.h"

extern "C" SEXP _Quorvane_drawTree(SEXP tX_contSEXP, SEXP tX_catSEXP, SEXP incl_matSEXP, SEXP cutpoints_listSEXP,
                                   SEXP cat_levels_listSEXP, SEXP edge_mat_listSEXP, SEXP nest_listSEXP,
                                   SEXP cut_typeSEXP, SEXP nest_vSEXP, SEXP nest_v_optionSEXP, SEXP nest_cSEXP,
                                   SEXP alphaSEXP, SEXP betaSEXP, SEXP ndSEXP, SEXP verboseSEXP,
                                   SEXP print_everySEXP) {
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  Rcpp::RNGScope rcpp_rngScope_gen;
  Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tX_cont(tX_contSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type tX_cat(tX_catSEXP);
  Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type incl_mat(incl_matSEXP);
  Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type cutpoints_list(cutpoints_listSEXP);
  Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type cat_levels_list(cat_levels_listSEXP);
  Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type edge_mat_list(edge_mat_listSEXP);
  Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type nest_list(nest_listSEXP);
  Rcpp::traits::input_parameter<int>::type cut_type(cut_typeSEXP);
  bool nest_v = flag_arg(nest_vSEXP, "nest_v");
  Rcpp::traits::input_parameter<int>::type nest_v_option(nest_v_optionSEXP);
  bool nest_c = flag_arg(nest_cSEXP, "nest_c");
  Rcpp::traits::input_parameter<double>::type alpha(alphaSEXP);
  Rcpp::traits::input_parameter<double>::type beta(betaSEXP);
  Rcpp::traits::input_parameter<int>::type nd(ndSEXP);
  bool verbose = flag_arg(verboseSEXP, "verbose");
  Rcpp::traits::input_parameter<int>::type print_every(print_everySEXP);
  rcpp_result_gen = Rcpp::wrap(drawTree(tX_cont, tX_cat, incl_mat, cutpoints_list, cat_levels_list, edge_mat_list,
                                        nest_list, cut_type, nest_v, nest_v_option, nest_c, alpha, beta, nd, verbose,
                                        print_every));
  return rcpp_result_gen;
  END_RCPP
}
