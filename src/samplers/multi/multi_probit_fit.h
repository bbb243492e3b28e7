#ifndef QUORVANE_MULTI_PROBIT_FIT_H
#define QUORVANE_MULTI_PROBIT_FIT_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Outcome coded 0/1 with a probit link and varying coefficients:
// P(y_i = 1) = Phi(sum over r of z_ri * beta_r(x_i)), through latent
// unit-variance normal values.
Rcpp::List multi_probit_fit(Rcpp::IntegerVector Y_train, const design_args& design, const modifier_args& modifiers,
                            const structure_args& structure, const ensemble_args& priors, const chain_args& chain);

#endif
