/*
 * Runs every tree move of the mean ensemble under a per-observation Gaussian variance by handing
 * the shared bodies of conjugate_moves.h a term object built around a variance policy. The two
 * helpers below build terms whose policy reads each observation's variance from the log-variance
 * fit in di. The backfit entry points can instead take a caller-filled variance array through
 * listed_variance. That array is produced by log_variances_to_variances, so one eta yields one
 * list that many backfit calls can share. The kernels only read eta and never change it.
 */
#include "kernels/heteroskedastic.h"

#include "kernels/conjugate_moves.h"

// Only the variance policy differs from the Gaussian kernels: every body is
// in conjugate_moves.h.

namespace {
// Builds the single-form terms from di's log-variance fit. Each move below passes di_train here,
// never di_test, so the weights always come from the training fit.
single_terms<log_variance_fit> hetero_single(data_info& di, const tree_prior_info& tpi) {
  return single_terms<log_variance_fit>(log_variance_fit(di), di, tpi);
}
// Builds the multi-form terms, passing r on so they work on coordinate r of the multi form.
multi_terms<log_variance_fit> hetero_multi(int r, data_info& di, const tree_prior_info& tpi) {
  return multi_terms<log_variance_fit>(log_variance_fit(di), r, di, tpi);
}
}  // namespace

// Fills jp_map for the leaves in ss_train with the shared body, using the heteroskedastic weights.
void compute_jump_posterior_heteroskedastic_single(jump_post_map& jp_map, leaf_map& ss_train, data_info& di,
                                                   tree_prior_info& tpi) {
  fill_jump_posteriors(jp_map, ss_train, hetero_single(di, tpi));
}

void compute_jump_posterior_heteroskedastic_multi(jump_post_map& jp_map, leaf_map& ss_train, int& r, data_info& di,
                                                  tree_prior_info& tpi) {
  fill_jump_posteriors(jp_map, ss_train, hetero_multi(r, di, tpi));
}

// Grow and prune pass true as the template flag, as update_tree_* does; the backfit forms below
// pass false.
void compute_ss_grow_heteroskedastic_single(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule,
                                            data_info& di, tree_prior_info& tpi) {
  grow_posteriors<true>(ss_train, jp_map, nx, rule, hetero_single(di, tpi));
}

void compute_ss_grow_heteroskedastic_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, int& r,
                                           data_info& di, tree_prior_info& tpi) {
  grow_posteriors<true>(ss_train, jp_map, nx, rule, hetero_multi(r, di, tpi));
}

void compute_ss_prune_heteroskedastic_single(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx,
                                             data_info& di, tree_prior_info& tpi) {
  prune_posteriors<true>(ss_train, jp_map, nxl, nxr, nx, hetero_single(di, tpi));
}

void compute_ss_prune_heteroskedastic_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx,
                                            int& r, data_info& di, tree_prior_info& tpi) {
  prune_posteriors<true>(ss_train, jp_map, nxl, nxr, nx, hetero_multi(r, di, tpi));
}

// Runs the whole grow move; ss_test and di_test go to the shared body, but the variance terms come
// from the training data only.
void grow_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                      int& accept, data_info& di_train, data_info& di_test, tree_prior_info& tpi,
                                      RNG& gen) {
  grow_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, hetero_single(di_train, tpi));
}

void grow_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                     int& accept, int& r, data_info& di_train, data_info& di_test,
                                     tree_prior_info& tpi, RNG& gen) {
  grow_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, hetero_multi(r, di_train, tpi));
}

void prune_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                       int& accept, data_info& di_train, data_info& di_test, tree_prior_info& tpi,
                                       RNG& gen) {
  prune_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, hetero_single(di_train, tpi));
}

void prune_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                      int& accept, int& r, data_info& di_train, data_info& di_test,
                                      tree_prior_info& tpi, RNG& gen) {
  prune_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, hetero_multi(r, di_train, tpi));
}

// The step form, which passes true as the template flag. backfit_tree_heteroskedastic_single runs
// the same body with false, for the case where di_train.rp holds the full residual.
void update_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept,
                                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  update_conjugate<true>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen, hetero_single(di_train, tpi));
}

void update_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r,
                                       data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  update_conjugate<true>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen, hetero_multi(r, di_train, tpi));
}

void backfit_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept,
                                         data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                                         const double* variance) {
  // A non-null list is used as is, so it must hold an entry for every training observation and
  // must have been formed from the current eta. With a null list the variances are read from
  // di_train's fit, which gives the same draws but recomputes them on every call.
  if (variance) {
    update_conjugate<false>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen,
                            single_terms<listed_variance>(listed_variance(variance), di_train, tpi));
  } else {
    update_conjugate<false>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen, hetero_single(di_train, tpi));
  }
}

void backfit_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r,
                                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                                        const double* variance) {
  // The multi form of the same choice between a listed and a fitted variance; r goes to the terms
  // object in both branches.
  if (variance) {
    update_conjugate<false>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen,
                            multi_terms<listed_variance>(listed_variance(variance), r, di_train, tpi));
  } else {
    update_conjugate<false>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen,
                            hetero_multi(r, di_train, tpi));
  }
}

// Writes variance[0..n-1], where each entry is the value the fitted policy gives for observation
// i; with n <= 0 nothing is written. The caller owns both arrays, each of which needs at least n
// entries.
void log_variances_to_variances(const double* eta, int n, double* variance) {
  log_variance_fit var(eta);
  for (int i = 0; i < n; ++i) variance[i] = var(i);
}
