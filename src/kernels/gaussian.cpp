#include "kernels/gaussian.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "kernels/leaf_moves.h"
#include "kernels/leaf_split.h"
#include "kernels/move_terms.h"
#include "model/console.h"
#include "model/draw_rule.h"

// ---------------------------------------------------------------------------
// Routing shared with the other kernel families

void routing_failure(const rule_t& rule, int i, const data_info& di, const char* who) {
  if (!rule.is_cat) {
    double x = di.x_cont[static_cast<long>(i) * di.p_cont + rule.v_aa];
    console_line() << "  i = " << i << " v = " << rule.v_aa + 1 << "  value = " << x << " cutpoint = " << rule.c;
    throw std::runtime_error(std::string("[") + who +
                             "]: could not assign observation to left or right child in axis-aligned split!");
  }
  int k = di.x_cat[static_cast<long>(i) * di.p_cat + rule.v_cat];
  console_line() << "i = " << i << "v = " << rule.v_cat + 1 << "  value = " << k;
  {
    console_line line;
    line << "left values:";
    for (int lv : rule.l_vals) line << " " << lv;
  }
  {
    console_line line;
    line << "right values:";
    for (int rv : rule.r_vals) line << " " << rv;
  }
  throw std::runtime_error(std::string("[") + who +
                           "]: could not assign observation to left or right child in categorical split!");
}

void split_leaf_list(const std::vector<int>& obs, std::vector<int>& left, std::vector<int>& right, const rule_t& rule,
                     const data_info& di, const char* who) {
  for (int i : obs) {
    if (goes_right(rule, i, di, who)) {
      right.push_back(i);
    } else {
      left.push_back(i);
    }
  }
}

namespace {

// Conjugate posterior of a leaf from its observation list, terms added one
// observation at a time in list order.
jump_post leaf_posterior_single(const std::vector<int>& obs, double sigma, const data_info& di,
                                const tree_prior_info& tpi) {
  jump_post jp;
  double tau2 = tpi.tau * tpi.tau;
  double sigma2 = sigma * sigma;
  double w = 1.0 / sigma2;
  jp.P = 1.0 / tau2;
  jp.m = tpi.mu0 / tau2;
  const double* rp = di.rp;
  for (int i : obs) {
    jp.P += w;
    jp.m += rp[i] / sigma2;
  }
  return jp;
}

jump_post leaf_posterior_multi(const std::vector<int>& obs, int r, double sigma, const data_info& di,
                               const tree_prior_info& tpi) {
  jump_post jp;
  double tau2 = tpi.tau * tpi.tau;
  double sigma2 = sigma * sigma;
  jp.P = 1.0 / tau2;
  jp.m = tpi.mu0 / tau2;
  const double* rp = di.rp;
  const double* z = di.z;
  const long R = di.R;
  for (int i : obs) {
    double zi = z[i * R + r];
    jp.P += zi * zi / sigma2;
    jp.m += zi * rp[i] / sigma2;
  }
  return jp;
}

// Part of a leaf's log integrated likelihood that compute_lil leaves out.
double lil_constant(const tree_prior_info& tpi) { return -std::log(tpi.tau) - 0.5 * (tpi.mu0 / tpi.tau) * (tpi.mu0 / tpi.tau); }

}  // namespace

// ---------------------------------------------------------------------------
// Posteriors

void compute_jump_posterior_single(jump_post_map& jp_map, leaf_map& ss_train, double& sigma, data_info& di,
                                   tree_prior_info& tpi) {
  jp_map.clear();
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it)
    jp_map.insert(jp_map.end(), std::make_pair(it->first, leaf_posterior_single(it->second, sigma, di, tpi)));
}

void compute_jump_posterior_multi(jump_post_map& jp_map, leaf_map& ss_train, int& r, double& sigma, data_info& di,
                                  tree_prior_info& tpi) {
  jp_map.clear();
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it)
    jp_map.insert(jp_map.end(), std::make_pair(it->first, leaf_posterior_multi(it->second, r, sigma, di, tpi)));
}

double compute_lil(int& nid, jump_post_map& jp_map) {
  jump_post_map::const_iterator it = jp_map.find(nid);
  if (it == jp_map.end()) throw std::runtime_error("[compute_lil]: Did not find element for node in jp_map");
  const jump_post& jp = it->second;
  return 0.5 * jp.m * jp.m / jp.P - 0.5 * std::log(jp.P);
}

void draw_mu(tree& t, jump_post_map& jp_map, RNG& gen) {
  for (jump_post_map::const_iterator it = jp_map.begin(); it != jp_map.end(); ++it) {
    tree::tree_p leaf = t.get_ptr(it->first);
    if (!leaf) throw std::runtime_error("[draw_mu]: no leaf with this node id in the tree");
    const jump_post& jp = it->second;
    leaf->mu = gen.normal(jp.m / jp.P, std::sqrt(1.0 / jp.P));
  }
}

// ---------------------------------------------------------------------------
// Leaf-map bookkeeping

void compute_ss_grow(leaf_map& ss, int& nx, rule_t& rule, data_info& di) {
  if (!growable(ss, nx)) throw std::runtime_error("[compute_ss_grow]: something is wrong with ss_train");
  split_entry(ss, nx, rule, di, "compute_ss_grow");
}

void compute_ss_prune(leaf_map& ss, int& nxl, int& nxr, int& nx) {
  if (!prunable(ss, nxl, nxr, nx)) throw std::runtime_error("[compute_ss_prune]: something's wrong with ss_train");
  merge_entry(ss, nxl, nxr, nx);
}

void compute_ss_grow_single(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, double& sigma,
                            data_info& di, tree_prior_info& tpi) {
  if (!growable(ss_train, nx)) throw std::runtime_error("[compute_ss_grow_single]: something is wrong with ss_train");
  if (!growable(jp_map, nx)) throw std::runtime_error("[compute_ss_grow_single]: something is wrong with jp_map!");
  split_entry(ss_train, nx, rule, di, "compute_ss_grow_single");
  jp_map[2 * nx] = leaf_posterior_single(ss_train[2 * nx], sigma, di, tpi);
  jp_map[2 * nx + 1] = leaf_posterior_single(ss_train[2 * nx + 1], sigma, di, tpi);
}

void compute_ss_grow_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, int& r, double& sigma,
                           data_info& di, tree_prior_info& tpi) {
  if (!growable(ss_train, nx)) throw std::runtime_error("[compute_ss_grow_multi]: something is wrong with ss_train");
  if (!growable(jp_map, nx)) throw std::runtime_error("[compute_ss_grow_multi]: something is wrong with jp_map!");
  split_entry(ss_train, nx, rule, di, "compute_ss_grow_multi");
  jp_map[2 * nx] = leaf_posterior_multi(ss_train[2 * nx], r, sigma, di, tpi);
  jp_map[2 * nx + 1] = leaf_posterior_multi(ss_train[2 * nx + 1], r, sigma, di, tpi);
}

void compute_ss_prune_single(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx, double& sigma,
                             data_info& di, tree_prior_info& tpi) {
  if (!prunable(ss_train, nxl, nxr, nx))
    throw std::runtime_error("[compute_ss_prune_single]: something's wrong with ss_train");
  if (!prunable(jp_map, nxl, nxr, nx)) throw std::runtime_error("[compute_ss_prune_single]: something's wrong with jp_map");
  merge_entry(ss_train, nxl, nxr, nx);
  jp_map[nx] = leaf_posterior_single(ss_train[nx], sigma, di, tpi);
}

void compute_ss_prune_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx, int& r,
                            double& sigma, data_info& di, tree_prior_info& tpi) {
  if (!prunable(ss_train, nxl, nxr, nx))
    throw std::runtime_error("[compute_ss_prune_multi]: something's wrong with ss_train");
  if (!prunable(jp_map, nxl, nxr, nx)) throw std::runtime_error("[compute_ss_prune_multi]: something's wrong with jp_map");
  merge_entry(ss_train, nxl, nxr, nx);
  jp_map[nx] = leaf_posterior_multi(ss_train[nx], r, sigma, di, tpi);
}

// ---------------------------------------------------------------------------
// Moves
//
// The single and the multi form differ only in how the would-be leaves'
// posteriors are formed: `children(nx, rule)` splits nx in ss_train and
// jp_map, `merged(pp)` merges pp.nxl and pp.nxr into pp.nx.

namespace {

template <class Children>
void grow_gaussian(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                   data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, Children children) {
  grow_proposal gp = propose_grow(t, ss_train, tpi, gen);
  int nx = gp.nx;
  rule_t rule;
  rule.clear();
  draw_rule(rule, t, nx, di_train, tpi, gen);
  if (!can_split(nx)) {
    gen.log_uniform();
    accept = 0;
    return;
  }
  children(nx, rule);
  int nxl = 2 * nx, nxr = 2 * nx + 1;
  double lik = compute_lil(nxl, jp_map) + compute_lil(nxr, jp_map) - compute_lil(nx, jp_map) + lil_constant(tpi);
  if (mh_accept(lik + gp.log_prior_trans, gen)) {
    accept_grow(t, ss_train, ss_test, jp_map, nx, rule, di_train, di_test, tpi);
    accept = 1;
  } else {
    reject_grow(ss_train, jp_map, nx);
    accept = 0;
  }
}

template <class Merged>
void prune_gaussian(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                    data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, Merged merged) {
  prune_proposal pp = propose_prune(t, tpi, gen);
  merged(pp);
  double lik = compute_lil(pp.nx, jp_map) - compute_lil(pp.nxl, jp_map) - compute_lil(pp.nxr, jp_map) -
               lil_constant(tpi);
  if (mh_accept(lik + pp.log_prior_trans, gen)) {
    accept = 1;
    accept_prune(t, ss_train, ss_test, jp_map, pp, di_train, di_test, tpi);
  } else {
    accept = 0;
    reject_prune(ss_train, jp_map, pp);
  }
}

}  // namespace

void grow_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                      double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  grow_gaussian(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, [&](int& nx, rule_t& rule) {
    compute_ss_grow_single(ss_train, jp_map, nx, rule, sigma, di_train, tpi);
  });
}

void grow_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept, int& r,
                     double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  grow_gaussian(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, [&](int& nx, rule_t& rule) {
    compute_ss_grow_multi(ss_train, jp_map, nx, rule, r, sigma, di_train, tpi);
  });
}

void prune_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                       double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  prune_gaussian(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, [&](prune_proposal& pp) {
    compute_ss_prune_single(ss_train, jp_map, pp.nxl, pp.nxr, pp.nx, sigma, di_train, tpi);
  });
}

void prune_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept, int& r,
                      double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  prune_gaussian(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, [&](prune_proposal& pp) {
    compute_ss_prune_multi(ss_train, jp_map, pp.nxl, pp.nxr, pp.nx, r, sigma, di_train, tpi);
  });
}

void update_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, double& sigma,
                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  accept = 0;
  int size = t.get_treesize();
  jump_post_map jp_map;
  compute_jump_posterior_single(jp_map, ss_train, sigma, di_train, tpi);
  double u = gen.uniform(0.0, 1.0);
  if (u < (size == 1 ? 1.0 : tpi.prob_b)) {
    grow_tree_single(t, ss_train, ss_test, jp_map, accept, sigma, di_train, di_test, tpi, gen);
  } else {
    prune_tree_single(t, ss_train, ss_test, jp_map, accept, sigma, di_train, di_test, tpi, gen);
  }
  draw_mu(t, jp_map, gen);
}

void update_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r, double& sigma,
                       data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  accept = 0;
  int size = t.get_treesize();
  jump_post_map jp_map;
  compute_jump_posterior_multi(jp_map, ss_train, r, sigma, di_train, tpi);
  double u = gen.uniform(0.0, 1.0);
  if (u < (size == 1 ? 1.0 : tpi.prob_b)) {
    grow_tree_multi(t, ss_train, ss_test, jp_map, accept, r, sigma, di_train, di_test, tpi, gen);
  } else {
    prune_tree_multi(t, ss_train, ss_test, jp_map, accept, r, sigma, di_train, di_test, tpi, gen);
  }
  draw_mu(t, jp_map, gen);
}
