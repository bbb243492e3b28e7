#ifndef QUORVANE_MULTI_GEN_FIT_H
#define QUORVANE_MULTI_GEN_FIT_H

#include <Rcpp.h>

// Varying coefficients on the link scale with Laplace-approximated leaf
// updates: f_i = sum over r of z_ri * beta_r(x_i), P(y_i = 1) = 1 / (1 +
// exp(-f_i)) (logit) or E(y_i) = exp(f_i) (Poisson). Both take the same
// arguments and differ only in the likelihood.
Rcpp::List multi_logit_fit(Rcpp::IntegerVector Y_train, Rcpp::IntegerMatrix incl_mat, Rcpp::NumericMatrix tZ_train,
                           Rcpp::NumericMatrix tX_cont_train, Rcpp::IntegerMatrix tX_cat_train,
                           Rcpp::NumericMatrix tZ_test, Rcpp::NumericMatrix tX_cont_test,
                           Rcpp::IntegerMatrix tX_cat_test, Rcpp::Nullable<Rcpp::List> cutpoints_list,
                           Rcpp::Nullable<Rcpp::List> cat_levels_list, Rcpp::Nullable<Rcpp::List> edge_mat_list,
                           Rcpp::Nullable<Rcpp::List> nest_list, int cut_type, bool sparse, double a_u, double b_u,
                           bool nest_v, int nest_v_option, bool nest_c, Rcpp::IntegerVector M,
                           Rcpp::NumericVector alpha, Rcpp::NumericVector beta, Rcpp::NumericVector mu0,
                           Rcpp::NumericVector tau, int nd, int burn, int thin, int max_iter, bool save_samples,
                           bool save_trees, bool verbose, int print_every);

Rcpp::List multi_poisson_fit(Rcpp::IntegerVector Y_train, Rcpp::IntegerMatrix incl_mat, Rcpp::NumericMatrix tZ_train,
                             Rcpp::NumericMatrix tX_cont_train, Rcpp::IntegerMatrix tX_cat_train,
                             Rcpp::NumericMatrix tZ_test, Rcpp::NumericMatrix tX_cont_test,
                             Rcpp::IntegerMatrix tX_cat_test, Rcpp::Nullable<Rcpp::List> cutpoints_list,
                             Rcpp::Nullable<Rcpp::List> cat_levels_list, Rcpp::Nullable<Rcpp::List> edge_mat_list,
                             Rcpp::Nullable<Rcpp::List> nest_list, int cut_type, bool sparse, double a_u, double b_u,
                             bool nest_v, int nest_v_option, bool nest_c, Rcpp::IntegerVector M,
                             Rcpp::NumericVector alpha, Rcpp::NumericVector beta, Rcpp::NumericVector mu0,
                             Rcpp::NumericVector tau, int nd, int burn, int thin, int max_iter, bool save_samples,
                             bool save_trees, bool verbose, int print_every);

#endif
