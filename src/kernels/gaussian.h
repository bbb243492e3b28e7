#ifndef QUORVANE_GAUSSIAN_H
#define QUORVANE_GAUSSIAN_H

#include <cmath>
#include <map>

#include "model/ensemble.h"
#include "model/node_pool.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"

// Conjugate normal posterior of one leaf value: N(m / P, 1 / P).
struct jump_post {
  double P;
  double m;
  jump_post() : P(1.0), m(0.0) {}
};

typedef std::map<int, jump_post, std::less<int>, pooled_allocator<std::pair<const int, jump_post> > > jump_post_map;

// One grow-or-prune Metropolis-Hastings step against the partial residual,
// then a redraw of every leaf value. Only tests call these two (the samplers
// use backfit_tree_* below); they stay as the kernels' step interface.
void update_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, double& sigma,
                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);
void update_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r, double& sigma,
                       data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);

// The samplers' form of update_tree_single / update_tree_multi: di_train.rp
// holds the full residual (outcome minus the fit of every tree) rather than
// the partial one. The kernel reads the partial residual as rp plus the
// tree's current contribution and, after the leaf draws, leaves rp as the
// full residual of the moved tree. Same draws, and the same rp to the last
// bit, as adding the tree's fit into rp, calling update_tree_*, and taking the
// new fit out; one pass over the observations fewer.
//
// fit_sum, when given, also receives the moved tree's new fit (unweighted by
// any modifier): its new leaf value is added to fit_sum[i] of every training
// observation i of the leaf. A pass over an ensemble's trees in order then
// leaves there the same sums as adding the trees' fits one tree after
// another.
void backfit_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, double& sigma,
                         data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                         double* fit_sum = 0);
// z2_over_var, when given, lists every training observation's
// z_{r,i} * z_{r,i} / (sigma * sigma) (modifier_weights), so that a pass over
// an ensemble's trees forms them once; the draws are the same.
void backfit_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r, double& sigma,
                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                        const double* z2_over_var = 0, double* fit_sum = 0);
// weights[i] = z * z / (sigma * sigma) with z = di.z[i*R + r], i = 0..n-1.
void modifier_weights(const data_info& di, int r, double sigma, double* weights);

// Each part of a move on its own. The moves run the shared bodies of
// conjugate_moves.h, so only tests call these; they stay as the interface.
void grow_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                      double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);
void grow_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept, int& r,
                     double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);
void prune_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                       double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);
void prune_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept, int& r,
                      double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen);

void compute_jump_posterior_single(jump_post_map& jp_map, leaf_map& ss_train, double& sigma, data_info& di,
                                   tree_prior_info& tpi);
void compute_jump_posterior_multi(jump_post_map& jp_map, leaf_map& ss_train, int& r, double& sigma, data_info& di,
                                  tree_prior_info& tpi);
void compute_ss_grow_single(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, double& sigma,
                            data_info& di, tree_prior_info& tpi);
void compute_ss_grow_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, int& r, double& sigma,
                           data_info& di, tree_prior_info& tpi);
void compute_ss_prune_single(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx, double& sigma,
                             data_info& di, tree_prior_info& tpi);
void compute_ss_prune_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx, int& r,
                            double& sigma, data_info& di, tree_prior_info& tpi);

// Leaf-map bookkeeping without posteriors (used on the test map, and by the
// other kernel families).
void compute_ss_grow(leaf_map& ss, int& nx, rule_t& rule, data_info& di);
void compute_ss_prune(leaf_map& ss, int& nxl, int& nxr, int& nx);

double compute_lil(int& nid, jump_post_map& jp_map);
// The same quantity for one posterior: 0.5 * m^2 / P - 0.5 * log(P).
inline double leaf_lil(const jump_post& jp) { return 0.5 * jp.m * jp.m / jp.P - 0.5 * std::log(jp.P); }
void draw_mu(tree& t, jump_post_map& jp_map, RNG& gen);

#endif
