#include <Rcpp.h>

#include "entry/flag_arg.h"
#include "entry/routines.h"
#include "samplers/multi/multi_gen_fit.h"

// _Quorvane_multi_logit_fit and _Quorvane_multi_poisson_fit take the same
// arguments and differ only in the function they wrap.
#define QV_MULTI_GEN_ENTRY(fn)                                                                                          \
  extern "C" SEXP _Quorvane_##fn(                                                                                       \
      SEXP Y_trainSEXP, SEXP incl_matSEXP, SEXP tZ_trainSEXP, SEXP tX_cont_trainSEXP, SEXP tX_cat_trainSEXP,            \
      SEXP tZ_testSEXP, SEXP tX_cont_testSEXP, SEXP tX_cat_testSEXP, SEXP cutpoints_listSEXP,                           \
      SEXP cat_levels_listSEXP, SEXP edge_mat_listSEXP, SEXP nest_listSEXP, SEXP cut_typeSEXP, SEXP sparseSEXP,         \
      SEXP a_uSEXP, SEXP b_uSEXP, SEXP nest_vSEXP, SEXP nest_v_optionSEXP, SEXP nest_cSEXP, SEXP MSEXP,                 \
      SEXP alphaSEXP, SEXP betaSEXP, SEXP mu0SEXP, SEXP tauSEXP, SEXP ndSEXP, SEXP burnSEXP, SEXP thinSEXP,             \
      SEXP max_iterSEXP, SEXP save_samplesSEXP, SEXP save_treesSEXP, SEXP verboseSEXP, SEXP print_everySEXP) {          \
    BEGIN_RCPP                                                                                                          \
    Rcpp::RObject rcpp_result_gen;                                                                                      \
    Rcpp::RNGScope rcpp_rngScope_gen;                                                                                   \
    Rcpp::traits::input_parameter<Rcpp::IntegerVector>::type Y_train(Y_trainSEXP);                                      \
    Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type incl_mat(incl_matSEXP);                                    \
    Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tZ_train(tZ_trainSEXP);                                    \
    Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tX_cont_train(tX_cont_trainSEXP);                          \
    Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type tX_cat_train(tX_cat_trainSEXP);                            \
    Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tZ_test(tZ_testSEXP);                                      \
    Rcpp::traits::input_parameter<Rcpp::NumericMatrix>::type tX_cont_test(tX_cont_testSEXP);                            \
    Rcpp::traits::input_parameter<Rcpp::IntegerMatrix>::type tX_cat_test(tX_cat_testSEXP);                              \
    Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type cutpoints_list(cutpoints_listSEXP);                \
    Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type cat_levels_list(cat_levels_listSEXP);              \
    Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type edge_mat_list(edge_mat_listSEXP);                  \
    Rcpp::traits::input_parameter<Rcpp::Nullable<Rcpp::List> >::type nest_list(nest_listSEXP);                          \
    Rcpp::traits::input_parameter<int>::type cut_type(cut_typeSEXP);                                                    \
    bool sparse = flag_arg(sparseSEXP, "sparse");                                                       \
    Rcpp::traits::input_parameter<double>::type a_u(a_uSEXP);                                                           \
    Rcpp::traits::input_parameter<double>::type b_u(b_uSEXP);                                                           \
    bool nest_v = flag_arg(nest_vSEXP, "nest_v");                                                       \
    Rcpp::traits::input_parameter<int>::type nest_v_option(nest_v_optionSEXP);                                          \
    bool nest_c = flag_arg(nest_cSEXP, "nest_c");                                                       \
    Rcpp::traits::input_parameter<Rcpp::IntegerVector>::type M(MSEXP);                                                 \
    Rcpp::traits::input_parameter<Rcpp::NumericVector>::type alpha(alphaSEXP);                                          \
    Rcpp::traits::input_parameter<Rcpp::NumericVector>::type beta(betaSEXP);                                            \
    Rcpp::traits::input_parameter<Rcpp::NumericVector>::type mu0(mu0SEXP);                                              \
    Rcpp::traits::input_parameter<Rcpp::NumericVector>::type tau(tauSEXP);                                              \
    Rcpp::traits::input_parameter<int>::type nd(ndSEXP);                                                                \
    Rcpp::traits::input_parameter<int>::type burn(burnSEXP);                                                            \
    Rcpp::traits::input_parameter<int>::type thin(thinSEXP);                                                            \
    Rcpp::traits::input_parameter<int>::type max_iter(max_iterSEXP);                                                    \
    bool save_samples = flag_arg(save_samplesSEXP, "save_samples");                                           \
    bool save_trees = flag_arg(save_treesSEXP, "save_trees");                                               \
    bool verbose = flag_arg(verboseSEXP, "verbose");                                                     \
    Rcpp::traits::input_parameter<int>::type print_every(print_everySEXP);                                              \
    rcpp_result_gen = Rcpp::wrap(fn(Y_train, incl_mat, tZ_train, tX_cont_train, tX_cat_train, tZ_test, tX_cont_test,    \
                                    tX_cat_test, cutpoints_list, cat_levels_list, edge_mat_list, nest_list, cut_type,   \
                                    sparse, a_u, b_u, nest_v, nest_v_option, nest_c, M, alpha, beta, mu0, tau, nd,      \
                                    burn, thin, max_iter, save_samples, save_trees, verbose, print_every));             \
    return rcpp_result_gen;                                                                                             \
    END_RCPP                                                                                                            \
  }

QV_MULTI_GEN_ENTRY(multi_logit_fit)
QV_MULTI_GEN_ENTRY(multi_poisson_fit)
