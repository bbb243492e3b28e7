#ifndef QUORVANE_SINGLE_FIT_H
#define QUORVANE_SINGLE_FIT_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Gaussian outcome with a common error variance, one ensemble of M trees.
Rcpp::List single_fit(Rcpp::NumericVector Y_train, const design_args& design, const structure_args& structure,
                      const prior_args& prior, const sigma_prior_args& sigma_prior, const chain_args& chain);

#endif
