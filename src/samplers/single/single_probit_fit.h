#ifndef QUORVANE_SINGLE_PROBIT_FIT_H
#define QUORVANE_SINGLE_PROBIT_FIT_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Outcome coded 0/1 with a probit link, one ensemble of M trees, through
// latent unit-variance normal values.
Rcpp::List single_probit_fit(Rcpp::IntegerVector Y_train, const design_args& design,
                             const structure_args& structure, const prior_args& prior, const chain_args& chain);

#endif
