#ifndef QUORVANE_MULTI_FIT_HETEROSKEDASTIC_H
#define QUORVANE_MULTI_FIT_HETEROSKEDASTIC_H

#include <Rcpp.h>

// Varying coefficients with a Gaussian error whose variance varies by
// observation: y_i = sum over r of z_ri * beta_r(x_i) + e_i, e_i ~ N(0,
// exp(h(x_i))). Ensembles 0..R-1 are the coefficient functions (one per row
// of tZ), ensemble R the log-variance function h; element R of M, alpha,
// beta, mu0 and tau belongs to it, and incl_sigma flags its predictors.
Rcpp::List multi_fit_heteroskedastic(
    Rcpp::NumericVector Y_train, Rcpp::IntegerMatrix incl_mat, Rcpp::IntegerMatrix incl_sigma,
    Rcpp::NumericMatrix tZ_train, Rcpp::NumericMatrix tX_cont_train, Rcpp::IntegerMatrix tX_cat_train,
    Rcpp::NumericMatrix tZ_test, Rcpp::NumericMatrix tX_cont_test, Rcpp::IntegerMatrix tX_cat_test,
    Rcpp::Nullable<Rcpp::List> cutpoints_list, Rcpp::Nullable<Rcpp::List> cat_levels_list,
    Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list, int cut_type, bool sparse,
    double a_u, double b_u, bool nest_v, int nest_v_option, bool nest_c, Rcpp::IntegerVector M,
    Rcpp::NumericVector alpha, Rcpp::NumericVector beta, Rcpp::NumericVector mu0, Rcpp::NumericVector tau, int nd,
    int burn, int thin, int max_iter, bool save_samples, bool save_trees, bool verbose, int print_every);

#endif
