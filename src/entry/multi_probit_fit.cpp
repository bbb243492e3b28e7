/*
 * Registers multi_probit_fit: call_multi_probit_fit reads an integer response and the grouped
 * arguments, with neither a sigma prior nor max_iter, and returns what multi_probit_fit gives.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/multi/multi_probit_fit.h"

namespace {

const char* const multi_probit_fit_names[] = {"Y_train", "incl_mat", "tZ_train", "tX_cont_train", "tX_cat_train",
                                              "tZ_test", "tX_cont_test", "tX_cat_test", QV_STRUCTURE_NAMES, "M",
                                              "alpha", "beta", "mu0", "tau", "nd", "burn", "thin", "save_samples",
                                              "save_trees", "verbose", "print_every"};

SEXP call_multi_probit_fit(const entry_args& a) {
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  design_args design = read_design(a, 0);
  modifier_args modifiers = read_modifiers(a);
  structure_args structure = read_structure(a);
  ensemble_args priors = read_ensembles(a);
  chain_args chain = read_chain(a);
  return multi_probit_fit(y, design, modifiers, structure, priors, chain);
}

}  // namespace

// The 20 names listed plus the 11 that the other entries' counts leave to QV_STRUCTURE_NAMES make
// the count of 31.
QV_ENTRY(multi_probit_fit, 31, multi_probit_fit_names, call_multi_probit_fit)
