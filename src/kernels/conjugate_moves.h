#ifndef QUORVANE_CONJUGATE_MOVES_H
#define QUORVANE_CONJUGATE_MOVES_H

// The grow, prune and update bodies of the kernels whose leaf values have a
// conjugate normal posterior (the Gaussian kernels and the heteroskedastic
// mean-ensemble kernels). The kernels differ only in the error variance of
// an observation, given by a variance policy, and in the modifier weighting
// of the multi form; everything else (move choice, routing, leaf-map
// bookkeeping, acceptance ratio, leaf draws) is written once here.

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/gaussian.h"
#include "kernels/leaf_moves.h"
#include "kernels/move_terms.h"
#include "model/draw_rule.h"

// ---------------------------------------------------------------------------
// Variance policies: the error variance of observation i.

// One error standard deviation for every observation.
struct common_variance {
  double sigma2;
  explicit common_variance(double sigma) : sigma2(sigma * sigma) {}
  double operator()(int) const { return sigma2; }
};

// sigma_i = sqrt(exp(eta_i)) from the current log-variance fit, formed afresh
// at every use; the variance is sigma_i * sigma_i.
struct log_variance_fit {
  const double* eta;
  explicit log_variance_fit(const data_info& di) : eta(di.eta) {}
  double operator()(int i) const {
    double s = std::sqrt(std::exp(eta[i]));
    return s * s;
  }
};

// ---------------------------------------------------------------------------
// Observation terms of a leaf posterior. Each starts at P = 1/tau^2,
// m = mu0/tau^2 and adds the observations one at a time in list order.

// The prior terms a leaf posterior starts from: P = 1/tau^2, m = mu0/tau^2.
inline jump_post leaf_prior(const tree_prior_info& tpi) {
  jump_post jp;
  double tau2 = tpi.tau * tpi.tau;
  jp.P = 1.0 / tau2;
  jp.m = tpi.mu0 / tau2;
  return jp;
}

// Single form: each observation adds 1/var to P and rp/var to m.
template <class Var>
struct single_terms {
  Var var;
  data_info& di;
  const tree_prior_info& tpi;
  single_terms(Var v, data_info& d, const tree_prior_info& t) : var(v), di(d), tpi(t) {}
  static const char* grow_name() { return "compute_ss_grow_single"; }
  static const char* prune_name() { return "compute_ss_prune_single"; }
  jump_post leaf(const std::vector<int>& obs) const {
    jump_post jp = leaf_prior(tpi);
    const double* rp = di.rp;
    for (int i : obs) {
      double s2 = var(i);
      jp.P += 1.0 / s2;
      jp.m += rp[i] / s2;
    }
    return jp;
  }
};

// Multi form, ensemble r: each observation adds z*z/var to P and z*rp/var to
// m, with z = z[i*R + r].
template <class Var>
struct multi_terms {
  Var var;
  int r;
  data_info& di;
  const tree_prior_info& tpi;
  multi_terms(Var v, int r_, data_info& d, const tree_prior_info& t) : var(v), r(r_), di(d), tpi(t) {}
  static const char* grow_name() { return "compute_ss_grow_multi"; }
  static const char* prune_name() { return "compute_ss_prune_multi"; }
  jump_post leaf(const std::vector<int>& obs) const {
    jump_post jp = leaf_prior(tpi);
    const double* rp = di.rp;
    const double* z = di.z;
    const long R = di.R;
    for (int i : obs) {
      double zi = z[i * R + r];
      double s2 = var(i);
      jp.P += zi * zi / s2;
      jp.m += zi * rp[i] / s2;
    }
    return jp;
  }
};

// ---------------------------------------------------------------------------
// Posteriors and bookkeeping

// Empties jp_map, then one entry per key of ss_train in increasing order.
template <class Terms>
void fill_jump_posteriors(jump_post_map& jp_map, const leaf_map& ss_train, const Terms& terms) {
  jp_map.clear();
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it)
    jp_map.insert(jp_map.end(), std::make_pair(it->first, terms.leaf(it->second)));
}

// Would-be children 2nx and 2nx+1 of leaf nx in ss_train and jp_map.
template <class Terms>
void grow_posteriors(leaf_map& ss_train, jump_post_map& jp_map, int nx, const rule_t& rule, const Terms& terms) {
  if (!growable(ss_train, nx))
    throw std::runtime_error(std::string("[") + terms.grow_name() + "]: something is wrong with ss_train");
  if (!growable(jp_map, nx))
    throw std::runtime_error(std::string("[") + terms.grow_name() + "]: something is wrong with jp_map!");
  split_entry(ss_train, nx, rule, terms.di, terms.grow_name());
  jp_map[2 * nx] = terms.leaf(ss_train[2 * nx]);
  jp_map[2 * nx + 1] = terms.leaf(ss_train[2 * nx + 1]);
}

// Would-be merged leaf nx of nxl and nxr in ss_train and jp_map.
template <class Terms>
void prune_posteriors(leaf_map& ss_train, jump_post_map& jp_map, int nxl, int nxr, int nx, const Terms& terms) {
  if (!prunable(ss_train, nxl, nxr, nx))
    throw std::runtime_error(std::string("[") + terms.prune_name() + "]: something's wrong with ss_train");
  if (!prunable(jp_map, nxl, nxr, nx))
    throw std::runtime_error(std::string("[") + terms.prune_name() + "]: something's wrong with jp_map");
  merge_entry(ss_train, nxl, nxr, nx);
  jp_map[nx] = terms.leaf(ss_train[nx]);
}

// Part of a leaf's log integrated likelihood that compute_lil leaves out.
inline double lil_constant(const tree_prior_info& tpi) {
  return -std::log(tpi.tau) - 0.5 * (tpi.mu0 / tpi.tau) * (tpi.mu0 / tpi.tau);
}

// ---------------------------------------------------------------------------
// Moves

template <class Terms>
void grow_conjugate(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                    data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, const Terms& terms) {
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
  grow_posteriors(ss_train, jp_map, nx, rule, terms);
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

template <class Terms>
void prune_conjugate(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                     data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, const Terms& terms) {
  prune_proposal pp = propose_prune(t, tpi, gen);
  prune_posteriors(ss_train, jp_map, pp.nxl, pp.nxr, pp.nx, terms);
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

// One grow-or-prune step, then a redraw of every leaf.
template <class Terms>
void update_conjugate(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, data_info& di_train,
                      data_info& di_test, tree_prior_info& tpi, RNG& gen, const Terms& terms) {
  accept = 0;
  int size = t.get_treesize();
  jump_post_map jp_map;
  fill_jump_posteriors(jp_map, ss_train, terms);
  double u = gen.uniform(0.0, 1.0);
  if (u < (size == 1 ? 1.0 : tpi.prob_b)) {
    grow_conjugate(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, terms);
  } else {
    prune_conjugate(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, terms);
  }
  draw_mu(t, jp_map, gen);
}

#endif
