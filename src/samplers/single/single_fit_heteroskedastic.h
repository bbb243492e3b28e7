#ifndef QUORVANE_SINGLE_FIT_HETEROSKEDASTIC_H
#define QUORVANE_SINGLE_FIT_HETEROSKEDASTIC_H

#include <Rcpp.h>

// Gaussian outcome whose error variance varies by observation: a mean
// ensemble of M[0] trees and a log-variance ensemble of M[1] trees,
// y_i = f(x_i) + e_i, e_i ~ N(0, exp(g(x_i))). Element 0 of M, alpha, beta,
// mu0 and tau belongs to the mean ensemble, element 1 to the log-variance
// ensemble; incl_mat and incl_sigma flag the predictors each may split on.
Rcpp::List single_fit_heteroskedastic(Rcpp::NumericVector Y_train, Rcpp::IntegerMatrix incl_mat,
                                      Rcpp::IntegerMatrix incl_sigma, Rcpp::NumericMatrix tX_cont_train,
                                      Rcpp::IntegerMatrix tX_cat_train, Rcpp::NumericMatrix tX_cont_test,
                                      Rcpp::IntegerMatrix tX_cat_test, Rcpp::Nullable<Rcpp::List> cutpoints_list,
                                      Rcpp::Nullable<Rcpp::List> cat_levels_list,
                                      Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list,
                                      int cut_type, bool sparse, double a_u, double b_u, bool nest_v,
                                      int nest_v_option, bool nest_c, Rcpp::IntegerVector M,
                                      Rcpp::NumericVector alpha, Rcpp::NumericVector beta, Rcpp::NumericVector mu0,
                                      Rcpp::NumericVector tau, int nd, int burn, int thin, int max_iter,
                                      bool save_samples, bool save_trees, bool verbose, int print_every);

#endif
