/*
 * Registers multi_fit_heteroskedastic: call_multi_fit_heteroskedastic reads the same grouped
 * arguments as multi_fit except the sigma prior, adds the incl_sigma matrix and the max_iter
 * count, and returns what multi_fit_heteroskedastic gives for a numeric response.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/multi/multi_fit_heteroskedastic.h"

namespace {

const char* const multi_fit_heteroskedastic_names[] = {
    "Y_train", "incl_mat", "incl_sigma", "tZ_train", "tX_cont_train", "tX_cat_train", "tZ_test", "tX_cont_test",
    "tX_cat_test", QV_STRUCTURE_NAMES, "M", "alpha", "beta", "mu0", "tau", "nd", "burn", "thin", "max_iter",
    "save_samples", "save_trees", "verbose", "print_every"};

SEXP call_multi_fit_heteroskedastic(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  design_args design = read_design(a, 0);
  Rcpp::IntegerMatrix incl_sigma = a.integer_matrix("incl_sigma");
  modifier_args modifiers = read_modifiers(a);
  structure_args structure = read_structure(a);
  ensemble_args priors = read_ensembles(a);
  chain_args chain = read_chain(a);
  int max_iter = a.whole_number("max_iter");
  return multi_fit_heteroskedastic(y, design, incl_sigma, modifiers, structure, priors, chain, max_iter);
}

}  // namespace

// The names listed here number 22, so the count of 33 leaves 11 to QV_STRUCTURE_NAMES, the same
// share the other entries' counts leave.
QV_ENTRY(multi_fit_heteroskedastic, 33, multi_fit_heteroskedastic_names, call_multi_fit_heteroskedastic)
