/*
 * Defines _Quorvane_single_logit_fit and _Quorvane_single_poisson_fit from one reader template
 * that differs only in the sampler it calls. Each routine takes the 30 names of
 * single_gen_fit_names. Both read an integer outcome, the design sized by it, structure, prior,
 * chain settings and max_iter.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/single/single_gen_fit.h"

// _Quorvane_single_logit_fit and _Quorvane_single_poisson_fit take the same
// arguments and differ only in the likelihood.

namespace {

const char* const single_gen_fit_names[] = {"Y_train", "incl_mat", "tX_cont_train", "tX_cat_train", "tX_cont_test",
                                            "tX_cat_test", QV_STRUCTURE_NAMES, "M", "alpha", "beta", "mu0", "tau",
                                            "nd", "burn", "thin", "max_iter", "save_samples", "save_trees",
                                            "verbose", "print_every"};

// fit is fixed at compile time, so each QV_ENTRY below gets its own instance of this reader bound
// to one sampler.
template <single_gen_sampler fit>
SEXP call_single_gen_fit(const entry_args& a) {
  // Here the outcome is read as integers, whereas the Gaussian routines read a numeric vector.
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  design_args design = read_design(a, static_cast<int>(y.size()));
  structure_args structure = read_structure(a);
  prior_args prior = read_prior(a);
  chain_args chain = read_chain(a);
  int max_iter = a.whole_number("max_iter");
  return fit(y, design, structure, prior, chain, max_iter);
}

}  // namespace

QV_ENTRY(single_logit_fit, 30, single_gen_fit_names, call_single_gen_fit<single_logit_fit>)
QV_ENTRY(single_poisson_fit, 30, single_gen_fit_names, call_single_gen_fit<single_poisson_fit>)
