#ifndef QUORVANE_GROUP_ARGS_H
#define QUORVANE_GROUP_ARGS_H

#include "entry/entry_args.h"
#include "samplers/sampler_args.h"

// One reader per argument group of the samplers: each reads its group's
// arguments by name and kind (entry_args) into the group's struct.

// Runs of argument names that several routines share, in the order the
// routines take them.
#define QV_STRUCTURE_NAMES                                                                                      \
  "cutpoints_list", "cat_levels_list", "edge_mat_list", "nest_list", "cut_type", "sparse", "a_u", "b_u", "nest_v", \
      "nest_v_option", "nest_c"
#define QV_PRIOR_NAMES "M", "alpha", "beta", "mu0", "tau"
#define QV_SIGMA_PRIOR_NAMES "sigma_init", "nu", "lambda"
#define QV_CHAIN_LENGTH_NAMES "nd", "burn", "thin"
#define QV_CHAIN_OUTPUT_NAMES "save_samples", "save_trees", "verbose", "print_every"

// incl_mat, tX_cont_train, tX_cat_train, tX_cont_test, tX_cat_test; n_train
// as given.
design_args read_design(const entry_args& a, int n_train);

// tZ_train, tZ_test.
modifier_args read_modifiers(const entry_args& a);

// The eleven structure arguments; without `sparse_prior` (drawTree) sparse,
// a_u and b_u are not arguments and sparse splitting is off.
structure_args read_structure(const entry_args& a, bool sparse_prior = true);

// nd, burn, thin, save_samples, save_trees, verbose, print_every.
chain_args read_chain(const entry_args& a);

// M (a whole number), alpha, beta, mu0, tau (numbers).
prior_args read_prior(const entry_args& a);

// M (an integer vector), alpha, beta, mu0, tau (numeric vectors).
ensemble_args read_ensembles(const entry_args& a);

// sigma_init, nu, lambda.
sigma_prior_args read_sigma_prior(const entry_args& a);

// What a fit routine takes besides its outcome, its tree priors and the
// groups every fit has (design, structure, chain).
enum fit_extras {
  fit_plain = 0,
  fit_modifiers = 1,       // tZ_train, tZ_test (the varying-coefficient fits)
  fit_variance_flags = 2,  // incl_sigma (the heteroskedastic fits)
  fit_sigma_prior = 4,     // sigma_init, nu, lambda (the Gaussian fits)
  fit_newton_cap = 8       // max_iter (the Laplace-approximated fits)
};

// The groups of a fit routine other than its outcome and tree priors, read
// in this order: design (n_train as given), incl_sigma, modifiers,
// structure, sigma prior, chain, max_iter; the extras only where `extras`
// has them.
struct fit_groups {
  design_args design;
  Rcpp::IntegerMatrix incl_sigma;
  modifier_args modifiers;
  structure_args structure;
  sigma_prior_args sigma_prior;
  chain_args chain;
  int max_iter;
  fit_groups(const entry_args& a, R_xlen_t n_train, int extras);
};

#endif
