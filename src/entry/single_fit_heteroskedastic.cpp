/*
 * Registers _Quorvane_single_fit_heteroskedastic with 31 arguments. Its reader follows the same
 * order as single_fit's reader, with two additions: the inclusion matrix incl_sigma and max_iter.
 * Priors for both ensembles come through read_ensembles.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/single/single_fit_heteroskedastic.h"

namespace {

const char* const single_fit_heteroskedastic_names[] = {
    "Y_train", "incl_mat", "incl_sigma", "tX_cont_train", "tX_cat_train", "tX_cont_test", "tX_cat_test",
    QV_STRUCTURE_NAMES, "M", "alpha", "beta", "mu0", "tau", "nd", "burn", "thin", "max_iter", "save_samples",
    "save_trees", "verbose", "print_every"};

SEXP call_single_fit_heteroskedastic(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  design_args design = read_design(a, static_cast<int>(y.size()));
  Rcpp::IntegerMatrix incl_sigma = a.integer_matrix("incl_sigma");
  structure_args structure = read_structure(a);
  // read_ensembles replaces the leaf and sigma prior readers here; sigma_init, nu and lambda are
  // not among this routine's argument names.
  ensemble_args priors = read_ensembles(a);
  chain_args chain = read_chain(a);
  // max_iter is read as a whole number apart from the chain settings.
  int max_iter = a.whole_number("max_iter");
  return single_fit_heteroskedastic(y, design, incl_sigma, structure, priors, chain, max_iter);
}

}  // namespace

QV_ENTRY(single_fit_heteroskedastic, 31, single_fit_heteroskedastic_names, call_single_fit_heteroskedastic)
