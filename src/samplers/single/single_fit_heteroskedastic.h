#ifndef QUORVANE_SINGLE_FIT_HETEROSKEDASTIC_H
#define QUORVANE_SINGLE_FIT_HETEROSKEDASTIC_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Gaussian outcome whose error variance varies by observation: a mean
// ensemble of M[0] trees and a log-variance ensemble of M[1] trees,
// y_i = f(x_i) + e_i, e_i ~ N(0, exp(g(x_i))). Element 0 of M, alpha, beta,
// mu0 and tau belongs to the mean ensemble, element 1 to the log-variance
// ensemble; incl_mat and incl_sigma flag the predictors each may split on.
Rcpp::List single_fit_heteroskedastic(Rcpp::NumericVector Y_train, const design_args& design,
                                      Rcpp::IntegerMatrix incl_sigma, const structure_args& structure,
                                      const ensemble_args& priors, const chain_args& chain, int max_iter);

#endif
