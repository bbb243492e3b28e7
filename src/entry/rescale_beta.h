#ifndef QUORVANE_RESCALE_BETA_H
#define QUORVANE_RESCALE_BETA_H

#include <RcppArmadillo.h>

// Coefficient functions fitted on a standardised outcome and standardised
// modifiers, mapped back to the raw scales. Coefficient 0 is the intercept;
// input coefficient k >= 1 is rescaled by y_sd / z_sd[k] and added into
// output coefficient z_col_id[k]; the intercept absorbs y_mean and the
// centring of every modifier. The output has max(z_col_id) + 1 coefficients.

// beta_input: n x q (one column per coefficient).
arma::Mat<double> rescale_beta_mean(arma::Mat<double> beta_input, double y_mean, double y_sd,
                                    Rcpp::NumericVector z_mean, Rcpp::NumericVector z_sd,
                                    Rcpp::IntegerVector z_col_id);

// beta_input: nd x n x q (one slice per coefficient).
arma::Cube<double> rescale_beta(arma::Cube<double> beta_input, double y_mean, double y_sd, Rcpp::NumericVector z_mean,
                                Rcpp::NumericVector z_sd, Rcpp::IntegerVector z_col_id);

#endif
