#ifndef QUORVANE_MULTI_FIT_HETEROSKEDASTIC_H
#define QUORVANE_MULTI_FIT_HETEROSKEDASTIC_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Varying coefficients with a Gaussian error whose variance varies by
// observation: y_i = sum over r of z_ri * beta_r(x_i) + e_i, e_i ~ N(0,
// exp(h(x_i))). Ensembles 0..R-1 are the coefficient functions (one per row
// of tZ), ensemble R the log-variance function h; element R of M, alpha,
// beta, mu0 and tau belongs to it, and incl_sigma flags its predictors.
Rcpp::List multi_fit_heteroskedastic(Rcpp::NumericVector Y_train, const design_args& design,
                                     Rcpp::IntegerMatrix incl_sigma, const modifier_args& modifiers,
                                     const structure_args& structure, const ensemble_args& priors,
                                     const chain_args& chain, int max_iter);

#endif
