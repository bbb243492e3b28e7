#ifndef QUORVANE_LAPLACE_H
#define QUORVANE_LAPLACE_H

#include <map>

#include "kernels/gen_model.h"
#include "model/ensemble.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"

// Laplace approximation of one leaf value: N(mu, sigma^2).
struct laplace_approx {
  double mu;
  double sigma;
  laplace_approx() : mu(0.0), sigma(1.0) {}
};

// Leaf node id -> its approximation. The sampler owns one per tree; its keys
// are the tree's leaves, the same as those of ss_train.
typedef std::map<int, laplace_approx> laplace_map;

// One grow-or-prune Metropolis-Hastings step with Laplace-approximated leaf
// proposals, then a redraw of every leaf from its approximation. Every leaf's
// approximation in lap_map is first brought up to date with the current
// residuals and offsets (Newton search from its stored mode).
void update_tree_gen_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                            data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model,
                            RNG& gen);
void update_tree_gen_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                           int& r, data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model,
                           RNG& gen);

// The same step with approximations computed afresh for every leaf at entry
// and discarded at exit. No sampler calls these; they stay as the interface's
// form of the step without kept approximations.
void update_tree_gen_single_old(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, data_info& di_train,
                                data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen);
void update_tree_gen_multi_old(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r,
                               data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model,
                               RNG& gen);

// The moves and their leaf bookkeeping on their own. update_tree_gen_* runs
// the shared bodies directly, so only tests call these; they stay as the
// interface.
void grow_tree_gen_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                          data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen);
void grow_tree_gen_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept, int& r,
                         data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen);
void prune_tree_gen_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                           data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen);
void prune_tree_gen_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept, int& r,
                          data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen);

// Empties lap_map, then approximates every leaf of ss_train by a Newton
// search from 0.
void compute_laplace_approx_single(laplace_map& lap_map, leaf_map& ss_train, data_info& di, tree_prior_info& tpi,
                                   GenModel& model);
void compute_laplace_approx_multi(laplace_map& lap_map, leaf_map& ss_train, int& r, data_info& di,
                                  tree_prior_info& tpi, GenModel& model);

// Would-be children 2nx and 2nx+1 of leaf nx: their observation lists and
// approximations (Newton searches from nx's mode).
void compute_ss_grow_gen_single(leaf_map& ss_train, laplace_map& lap_map, int& nx, rule_t& rule, data_info& di,
                                tree_prior_info& tpi, GenModel& model);
void compute_ss_grow_gen_multi(leaf_map& ss_train, laplace_map& lap_map, int& nx, rule_t& rule, int& r,
                               data_info& di, tree_prior_info& tpi, GenModel& model);

// Would-be merged leaf nx of nxl and nxr: its list and approximation (Newton
// search from the mean of the children's modes).
void compute_ss_prune_gen_single(leaf_map& ss_train, laplace_map& lap_map, int& nxl, int& nxr, int& nx,
                                 data_info& di, tree_prior_info& tpi, GenModel& model);
void compute_ss_prune_gen_multi(leaf_map& ss_train, laplace_map& lap_map, int& nxl, int& nxr, int& nx, int& r,
                                data_info& di, tree_prior_info& tpi, GenModel& model);

// Sets every leaf in lap_map to a draw from its approximation, in increasing
// node id.
void draw_mu_gen(tree& t, laplace_map& lap_map, RNG& gen);

#endif
