#ifndef QUORVANE_MULTI_FIT_H
#define QUORVANE_MULTI_FIT_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Gaussian outcome with a common error variance and varying coefficients:
// y_i = sum over r of z_ri * beta_r(x_i) + e_i, one ensemble per row of tZ.
Rcpp::List multi_fit(Rcpp::NumericVector Y_train, const design_args& design, const modifier_args& modifiers,
                     const structure_args& structure, const ensemble_args& priors,
                     const sigma_prior_args& sigma_prior, const chain_args& chain);

#endif
