/*
 * Registers two entries, multi_logit_fit and multi_poisson_fit, on one names array and one
 * wrapper: call_multi_gen_fit reads an integer response, the grouped arguments and max_iter, and
 * returns what the sampler given as its template argument yields.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/multi/multi_gen_fit.h"

// _Quorvane_multi_logit_fit and _Quorvane_multi_poisson_fit take the same
// arguments and differ only in the likelihood.

namespace {

const char* const multi_gen_fit_names[] = {"Y_train", "incl_mat", "tZ_train", "tX_cont_train", "tX_cat_train",
                                           "tZ_test", "tX_cont_test", "tX_cat_test", QV_STRUCTURE_NAMES, "M",
                                           "alpha", "beta", "mu0", "tau", "nd", "burn", "thin", "max_iter",
                                           "save_samples", "save_trees", "verbose", "print_every"};

// The sampler is a template argument, so each entry gets its own instantiation with the call fixed
// at compile time, and both samplers must accept this same parameter list.
template <multi_gen_sampler fit>
SEXP call_multi_gen_fit(const entry_args& a) {
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  design_args design = read_design(a, 0);
  modifier_args modifiers = read_modifiers(a);
  structure_args structure = read_structure(a);
  ensemble_args priors = read_ensembles(a);
  chain_args chain = read_chain(a);
  int max_iter = a.whole_number("max_iter");
  return fit(y, design, modifiers, structure, priors, chain, max_iter);
}

}  // namespace

QV_ENTRY(multi_logit_fit, 32, multi_gen_fit_names, call_multi_gen_fit<multi_logit_fit>)
QV_ENTRY(multi_poisson_fit, 32, multi_gen_fit_names, call_multi_gen_fit<multi_poisson_fit>)
