#ifndef QUORVANE_SINGLE_PROBIT_FIT_H
#define QUORVANE_SINGLE_PROBIT_FIT_H

#include <Rcpp.h>

#include <vector>

#include "model/rng.h"

// Outcome coded 0/1 with a probit link, one ensemble of M trees, through
// latent unit-variance normal values.
Rcpp::List single_probit_fit(Rcpp::IntegerVector Y_train, Rcpp::IntegerMatrix incl_mat,
                             Rcpp::NumericMatrix tX_cont_train, Rcpp::IntegerMatrix tX_cat_train,
                             Rcpp::NumericMatrix tX_cont_test, Rcpp::IntegerMatrix tX_cat_test,
                             Rcpp::Nullable<Rcpp::List> cutpoints_list, Rcpp::Nullable<Rcpp::List> cat_levels_list,
                             Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list,
                             int cut_type, bool sparse, double a_u, double b_u, bool nest_v, int nest_v_option,
                             bool nest_c, int M, double alpha, double beta, double mu0, double tau, int nd, int burn,
                             int thin, bool save_samples, bool save_trees, bool verbose, int print_every);

// Prints the console line about outcome y of observation i (0-based) and
// raises the error for an outcome that is neither 0 nor 1.
typedef void (*bad_outcome_report)(int i, int y);

// Starting latent values of the first n outcomes (also written into
// residual): checks that each of them is 0 or 1 (`bad` reports the first
// that is not) and draws around the normal quantile of the mean of all
// elements of Y_train.
void probit_start(const Rcpp::IntegerVector& Y_train, int n, bad_outcome_report bad, std::vector<double>& latent,
                  std::vector<double>& residual, RNG& gen);
// The same over every element of Y_train, with single_probit_fit's report.
void probit_start(Rcpp::IntegerVector& Y_train, std::vector<double>& latent, std::vector<double>& residual, RNG& gen);

// One redraw of every latent value given the current fit latent - residual;
// residual follows so that the fit is unchanged.
void probit_latent_step(const int* y, std::vector<double>& latent, std::vector<double>& residual, RNG& gen);

#endif
