#ifndef QUORVANE_HETEROSKEDASTIC_H
#define QUORVANE_HETEROSKEDASTIC_H

#include "kernels/gaussian.h"
#include "model/ensemble.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"

// Moves of a mean-ensemble tree when observation i has its own error
// standard deviation sigma_i = sqrt(exp(eta_i)), eta being the log-variance
// fit held in di_train.eta (read only). Step for step the Gaussian kernels,
// with observation i weighted by 1/sigma_i^2 instead of 1/sigma^2; the error
// texts are theirs.

// Only tests call these two (the samplers use backfit_tree_heteroskedastic_*);
// they stay as the kernels' step interface.
void update_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept,
                                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);
void update_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r,
                                       data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);

// The samplers' forms, with di_train.rp holding the full residual (see
// backfit_tree_single in kernels/gaussian.h). variance, when given, lists
// every training observation's sigma_i * sigma_i as formed from the current
// eta (log_variances_to_variances), so that a pass over many trees forms
// them once; the draws are the same.
void backfit_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept,
                                         data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                                         const double* variance = 0);
void backfit_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r,
                                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                                        const double* variance = 0);

// variance[i] = sigma_i * sigma_i with sigma_i = sqrt(exp(eta[i])), the
// weight the heteroskedastic kernels give observation i.
void log_variances_to_variances(const double* eta, int n, double* variance);

// Each part of a move on its own. The moves run the shared bodies of
// conjugate_moves.h, so only tests call these; they stay as the interface.
void grow_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                      int& accept, data_info& di_train, data_info& di_test, tree_prior_info& tpi,
                                      RNG& gen);
void grow_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                     int& accept, int& r, data_info& di_train, data_info& di_test,
                                     tree_prior_info& tpi, RNG& gen);
void prune_tree_heteroskedastic_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                       int& accept, data_info& di_train, data_info& di_test, tree_prior_info& tpi,
                                       RNG& gen);
void prune_tree_heteroskedastic_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map,
                                      int& accept, int& r, data_info& di_train, data_info& di_test,
                                      tree_prior_info& tpi, RNG& gen);

void compute_jump_posterior_heteroskedastic_single(jump_post_map& jp_map, leaf_map& ss_train, data_info& di,
                                                   tree_prior_info& tpi);
void compute_jump_posterior_heteroskedastic_multi(jump_post_map& jp_map, leaf_map& ss_train, int& r, data_info& di,
                                                  tree_prior_info& tpi);
void compute_ss_grow_heteroskedastic_single(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule,
                                            data_info& di, tree_prior_info& tpi);
void compute_ss_grow_heteroskedastic_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, int& r,
                                           data_info& di, tree_prior_info& tpi);
void compute_ss_prune_heteroskedastic_single(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx,
                                             data_info& di, tree_prior_info& tpi);
void compute_ss_prune_heteroskedastic_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx,
                                            int& r, data_info& di, tree_prior_info& tpi);

#endif
