/*
 * Registers _Quorvane_single_fit via QV_ENTRY with 32 arguments named by single_fit_names.
 * call_single_fit reads the outcome first, then the design, tree structure, leaf prior, sigma
 * prior and chain settings, and passes them all to single_fit.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/single/single_fit.h"

namespace {

const char* const single_fit_names[] = {"Y_train", "incl_mat", "tX_cont_train", "tX_cat_train", "tX_cont_test",
                                        "tX_cat_test", QV_STRUCTURE_NAMES, "M", "alpha", "beta", "mu0", "tau",
                                        "sigma_init", "nu", "lambda", "nd", "burn", "thin", "save_samples",
                                        "save_trees", "verbose", "print_every"};

SEXP call_single_fit(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  // The design is read against y's length, so the outcome fixes the number of training
  // observations the design must have.
  design_args design = read_design(a, static_cast<int>(y.size()));
  structure_args structure = read_structure(a);
  prior_args prior = read_prior(a);
  sigma_prior_args sigma_prior = read_sigma_prior(a);
  chain_args chain = read_chain(a);
  return single_fit(y, design, structure, prior, sigma_prior, chain);
}

}  // namespace

QV_ENTRY(single_fit, 32, single_fit_names, call_single_fit)
