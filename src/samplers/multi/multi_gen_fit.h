#ifndef QUORVANE_MULTI_GEN_FIT_H
#define QUORVANE_MULTI_GEN_FIT_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// Varying coefficients on the link scale with Laplace-approximated leaf
// updates: f_i = sum over r of z_ri * beta_r(x_i), P(y_i = 1) = 1 / (1 +
// exp(-f_i)) (logit) or E(y_i) = exp(f_i) (Poisson). Both take the same
// arguments and differ only in the likelihood.
typedef Rcpp::List (*multi_gen_sampler)(Rcpp::IntegerVector Y_train, const design_args& design,
                                        const modifier_args& modifiers, const structure_args& structure,
                                        const ensemble_args& priors, const chain_args& chain, int max_iter);

Rcpp::List multi_logit_fit(Rcpp::IntegerVector Y_train, const design_args& design, const modifier_args& modifiers,
                           const structure_args& structure, const ensemble_args& priors, const chain_args& chain,
                           int max_iter);

Rcpp::List multi_poisson_fit(Rcpp::IntegerVector Y_train, const design_args& design, const modifier_args& modifiers,
                             const structure_args& structure, const ensemble_args& priors, const chain_args& chain,
                             int max_iter);

#endif
