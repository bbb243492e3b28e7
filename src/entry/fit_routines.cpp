/*
 * Defines the ten fit .Call routines. Each converter reads Y_train with the reader its likelihood
 * needs and builds a fit_groups whose extras bits choose incl_sigma, tZ, the sigma prior and
 * max_iter. It then reads its tree priors and calls the sampler. Priors are read as single numbers
 * only by single_fit, the single logit and Poisson fits and single_probit_fit; the rest read them
 * as vectors. The name tables are assembled from the shared runs in group_args.h.
 */
#include "entry/group_args.h"
#include "entry/routines.h"
#include "samplers/multi/multi_fit.h"
#include "samplers/multi/multi_fit_heteroskedastic.h"
#include "samplers/multi/multi_gen_fit.h"
#include "samplers/multi/multi_probit_fit.h"
#include "samplers/single/single_fit.h"
#include "samplers/single/single_fit_heteroskedastic.h"
#include "samplers/single/single_gen_fit.h"
#include "samplers/single/single_probit_fit.h"

// The ten fit routines. Each reads its outcome, its tree priors and its
// argument groups (fit_groups), and hands the groups to its sampler. The
// varying-coefficient fits read n_train from tZ_train, not from Y_train.

#define QV_SINGLE_DATA_NAMES "Y_train", "incl_mat", "tX_cont_train", "tX_cat_train", "tX_cont_test", "tX_cat_test"
#define QV_MULTI_DATA_NAMES \
  "Y_train", "incl_mat", "tZ_train", "tX_cont_train", "tX_cat_train", "tZ_test", "tX_cont_test", "tX_cat_test"

namespace {

// Entries name the parameters a1, a2, ... in turn, so 6 + 11 + 5 + 3 + 3 + 4 = 32 names, the count
// given to QV_ENTRY below.
const char* const single_fit_names[] = {QV_SINGLE_DATA_NAMES, QV_STRUCTURE_NAMES, QV_PRIOR_NAMES,
    QV_SIGMA_PRIOR_NAMES, QV_CHAIN_LENGTH_NAMES, QV_CHAIN_OUTPUT_NAMES};

SEXP call_single_fit(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  // The length of Y_train becomes n_train for the design group.
  fit_groups g(a, y.size(), fit_sigma_prior);
  // g is built before this call, so a refused design, structure or chain argument is reported
  // before any prior argument.
  return single_fit(y, g.design, g.structure, read_prior(a), g.sigma_prior, g.chain);
}

// max_iter sits between the chain lengths and the chain outputs, giving 6 + 11 + 5 + 3 + 1 + 4 =
// 30 names.
const char* const single_gen_fit_names[] = {QV_SINGLE_DATA_NAMES, QV_STRUCTURE_NAMES, QV_PRIOR_NAMES,
    QV_CHAIN_LENGTH_NAMES, "max_iter", QV_CHAIN_OUTPUT_NAMES};

// single_logit_fit and single_poisson_fit take the same arguments and differ
// only in the likelihood.
template <single_gen_sampler fit>
SEXP call_single_gen_fit(const entry_args& a) {
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  // fit_newton_cap adds max_iter, and these fits take no sigma prior.
  fit_groups g(a, y.size(), fit_newton_cap);
  return fit(y, g.design, g.structure, read_prior(a), g.chain, g.max_iter);
}

// With neither a sigma prior nor max_iter, this table has 29 names.
const char* const single_probit_fit_names[] = {QV_SINGLE_DATA_NAMES, QV_STRUCTURE_NAMES, QV_PRIOR_NAMES,
    QV_CHAIN_LENGTH_NAMES, QV_CHAIN_OUTPUT_NAMES};

SEXP call_single_probit_fit(const entry_args& a) {
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  fit_groups g(a, y.size(), fit_plain);
  return single_probit_fit(y, g.design, g.structure, read_prior(a), g.chain);
}

// incl_sigma sits between incl_mat and tX_cont_train, so the data names are listed one by one: 7 +
// 11 + 5 + 3 + 1 + 4 = 31.
const char* const single_fit_heteroskedastic_names[] = {"Y_train", "incl_mat", "incl_sigma", "tX_cont_train",
    "tX_cat_train", "tX_cont_test", "tX_cat_test", QV_STRUCTURE_NAMES, QV_PRIOR_NAMES, QV_CHAIN_LENGTH_NAMES,
    "max_iter", QV_CHAIN_OUTPUT_NAMES};

SEXP call_single_fit_heteroskedastic(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  fit_groups g(a, y.size(), fit_variance_flags | fit_newton_cap);
  // This single-ensemble fit still reads its priors with read_ensembles, as vectors.
  return single_fit_heteroskedastic(y, g.design, g.incl_sigma, g.structure, read_ensembles(a), g.chain, g.max_iter);
}

// 8 data names + 11 + 5 + 3 + 3 + 4 = 34, the largest table.
const char* const multi_fit_names[] = {QV_MULTI_DATA_NAMES, QV_STRUCTURE_NAMES, QV_PRIOR_NAMES, QV_SIGMA_PRIOR_NAMES,
    QV_CHAIN_LENGTH_NAMES, QV_CHAIN_OUTPUT_NAMES};

SEXP call_multi_fit(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  // Y_train's length is not passed here, and design.n_train is 0.
  fit_groups g(a, 0, fit_modifiers | fit_sigma_prior);
  return multi_fit(y, g.design, g.modifiers, g.structure, read_ensembles(a), g.sigma_prior, g.chain);
}

const char* const multi_gen_fit_names[] = {QV_MULTI_DATA_NAMES, QV_STRUCTURE_NAMES, QV_PRIOR_NAMES,
    QV_CHAIN_LENGTH_NAMES, "max_iter", QV_CHAIN_OUTPUT_NAMES};

// multi_logit_fit and multi_poisson_fit take the same arguments and differ
// only in the likelihood.
template <multi_gen_sampler fit>
SEXP call_multi_gen_fit(const entry_args& a) {
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  fit_groups g(a, 0, fit_modifiers | fit_newton_cap);
  return fit(y, g.design, g.modifiers, g.structure, read_ensembles(a), g.chain, g.max_iter);
}

const char* const multi_probit_fit_names[] = {QV_MULTI_DATA_NAMES, QV_STRUCTURE_NAMES, QV_PRIOR_NAMES,
    QV_CHAIN_LENGTH_NAMES, QV_CHAIN_OUTPUT_NAMES};

SEXP call_multi_probit_fit(const entry_args& a) {
  Rcpp::IntegerVector y = a.integer_vector("Y_train");
  fit_groups g(a, 0, fit_modifiers);
  return multi_probit_fit(y, g.design, g.modifiers, g.structure, read_ensembles(a), g.chain);
}

// 9 + 11 + 5 + 3 + 1 + 4 = 33 names.
const char* const multi_fit_heteroskedastic_names[] = {"Y_train", "incl_mat", "incl_sigma", "tZ_train",
    "tX_cont_train", "tX_cat_train", "tZ_test", "tX_cont_test", "tX_cat_test", QV_STRUCTURE_NAMES, QV_PRIOR_NAMES,
    QV_CHAIN_LENGTH_NAMES, "max_iter", QV_CHAIN_OUTPUT_NAMES};

SEXP call_multi_fit_heteroskedastic(const entry_args& a) {
  Rcpp::NumericVector y = a.numeric_vector("Y_train");
  fit_groups g(a, 0, fit_variance_flags | fit_modifiers | fit_newton_cap);
  return multi_fit_heteroskedastic(y, g.design, g.incl_sigma, g.modifiers, g.structure, read_ensembles(a), g.chain,
                                   g.max_iter);
}

}  // namespace

// Each count must equal its table's length. The template instantiations give logit and Poisson
// their own routines over one converter each.
QV_ENTRY(single_fit, 32, single_fit_names, call_single_fit)
QV_ENTRY(single_logit_fit, 30, single_gen_fit_names, call_single_gen_fit<single_logit_fit>)
QV_ENTRY(single_poisson_fit, 30, single_gen_fit_names, call_single_gen_fit<single_poisson_fit>)
QV_ENTRY(single_probit_fit, 29, single_probit_fit_names, call_single_probit_fit)
QV_ENTRY(single_fit_heteroskedastic, 31, single_fit_heteroskedastic_names, call_single_fit_heteroskedastic)
QV_ENTRY(multi_fit, 34, multi_fit_names, call_multi_fit)
QV_ENTRY(multi_logit_fit, 32, multi_gen_fit_names, call_multi_gen_fit<multi_logit_fit>)
QV_ENTRY(multi_poisson_fit, 32, multi_gen_fit_names, call_multi_gen_fit<multi_poisson_fit>)
QV_ENTRY(multi_probit_fit, 31, multi_probit_fit_names, call_multi_probit_fit)
QV_ENTRY(multi_fit_heteroskedastic, 33, multi_fit_heteroskedastic_names, call_multi_fit_heteroskedastic)
