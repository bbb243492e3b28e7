/*
 * Registers the multi_fit entry: call_multi_fit reads each argument from entry_args by a name in
 * multi_fit_names, bundles them with the group_args readers and returns what multi_fit gives for a
 * numeric response.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/multi/multi_fit.h"

namespace {

const char* const multi_fit_names[] = {"Y_train", "incl_mat", "tZ_train", "tX_cont_train", "tX_cat_train",
                                       "tZ_test", "tX_cont_test", "tX_cat_test", QV_STRUCTURE_NAMES, "M", "alpha",
                                       "beta", "mu0", "tau", "sigma_init", "nu", "lambda", "nd", "burn", "thin",
                                       "save_samples", "save_trees", "verbose", "print_every"};

SEXP call_multi_fit(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  design_args design = read_design(a, 0);
  modifier_args modifiers = read_modifiers(a);
  structure_args structure = read_structure(a);
  ensemble_args priors = read_ensembles(a);
  // Only this entry of the four reads a sigma prior; the other three name no sigma_init, nu or
  // lambda.
  sigma_prior_args sigma_prior = read_sigma_prior(a);
  chain_args chain = read_chain(a);
  return multi_fit(y, design, modifiers, structure, priors, sigma_prior, chain);
}

}  // namespace

QV_ENTRY(multi_fit, 34, multi_fit_names, call_multi_fit)
