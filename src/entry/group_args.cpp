/*
 * Builds each argument group of the samplers from entry_args, one reader per group, and assembles
 * a fit routine's groups in fit_groups. The readers check as they go, so the first refused
 * argument, in the order read, stops the routine with its message.
 */
#include "entry/group_args.h"

// Braced lists are read left to right: each group converts its arguments in
// the order the routines take them.

design_args read_design(const entry_args& a, int n_train) {
  return design_args{n_train, a.integer_matrix("incl_mat"), a.numeric_matrix("tX_cont_train"),
                     a.integer_matrix("tX_cat_train"), a.numeric_matrix("tX_cont_test"),
                     a.integer_matrix("tX_cat_test")};
}

modifier_args read_modifiers(const entry_args& a) {
  return modifier_args{a.numeric_matrix("tZ_train"), a.numeric_matrix("tZ_test")};
}

structure_args read_structure(const entry_args& a, bool sparse_prior) {
  // without a sparse prior: sparse off, a_u and b_u never read
  return structure_args{a.optional_list("cutpoints_list"), a.optional_list("cat_levels_list"),
                        a.optional_list("edge_mat_list"),  a.optional_list("nest_list"),
                        a.whole_number("cut_type"),        sparse_prior ? a.flag("sparse") : false,
                        sparse_prior ? a.number("a_u") : 1.0, sparse_prior ? a.number("b_u") : 1.0,
                        a.flag("nest_v"), a.whole_number("nest_v_option"), a.flag("nest_c")};
}

chain_args read_chain(const entry_args& a) {
  return chain_args{a.whole_number("nd"), a.whole_number("burn"), a.whole_number("thin"), a.flag("save_samples"),
                    a.flag("save_trees"), a.flag("verbose"), a.whole_number("print_every")};
}

prior_args read_prior(const entry_args& a) {
  return prior_args{a.whole_number("M"), a.number("alpha"), a.number("beta"), a.number("mu0"), a.number("tau")};
}

ensemble_args read_ensembles(const entry_args& a) {
  return ensemble_args{a.integer_vector("M"), a.numeric_vector("alpha"), a.numeric_vector("beta"),
                       a.numeric_vector("mu0"), a.numeric_vector("tau")};
}

sigma_prior_args read_sigma_prior(const entry_args& a) {
  return sigma_prior_args{a.number("sigma_init"), a.number("nu"), a.number("lambda")};
}

// The extra groups start default-constructed and are filled in the body only where extras has
// their bit. For example, fit_variance_flags | fit_newton_cap (10) reads incl_sigma and max_iter
// but leaves modifiers and sigma_prior empty.
fit_groups::fit_groups(const entry_args& a, R_xlen_t n_train, int extras)
    : design(read_design(a, static_cast<int>(n_train))), sigma_prior(), chain(), max_iter(0) {
  // Reading in the body rather than in the initializer list places each extra between the fixed
  // groups, in the position its names take.
  if (extras & fit_variance_flags) incl_sigma = a.integer_matrix("incl_sigma");
  if (extras & fit_modifiers) modifiers = read_modifiers(a);
  structure = read_structure(a);
  if (extras & fit_sigma_prior) sigma_prior = read_sigma_prior(a);
  chain = read_chain(a);
  // Without fit_newton_cap, max_iter stays 0.
  if (extras & fit_newton_cap) max_iter = a.whole_number("max_iter");
}
