#ifndef QUORVANE_SINGLE_GEN_FIT_H
#define QUORVANE_SINGLE_GEN_FIT_H

#include <Rcpp.h>

#include "samplers/sampler_args.h"

// One ensemble of M trees on the link scale with Laplace-approximated leaf
// updates: P(y = 1) = 1 / (1 + exp(-f)) (logit) or E(y) = exp(f) (Poisson).
// Both take the same arguments and differ only in the likelihood; max_iter
// caps the steps of the Newton searches.
typedef Rcpp::List (*single_gen_sampler)(Rcpp::IntegerVector Y_train, const design_args& design,
                                         const structure_args& structure, const prior_args& prior,
                                         const chain_args& chain, int max_iter);

Rcpp::List single_logit_fit(Rcpp::IntegerVector Y_train, const design_args& design, const structure_args& structure,
                            const prior_args& prior, const chain_args& chain, int max_iter);

Rcpp::List single_poisson_fit(Rcpp::IntegerVector Y_train, const design_args& design,
                              const structure_args& structure, const prior_args& prior, const chain_args& chain,
                              int max_iter);

#endif
