#ifndef QUORVANE_CONJUGATE_MOVES_H
#define QUORVANE_CONJUGATE_MOVES_H

// The grow, prune and update bodies of the kernels whose leaf values have a
// conjugate normal posterior (the Gaussian kernels and the heteroskedastic
// mean-ensemble kernels). The kernels differ only in the error variance of
// an observation, given by a variance policy, and in the modifier weighting
// of the multi form; everything else (move choice, routing, leaf-map
// bookkeeping, acceptance ratio, leaf draws) is written once here.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/gaussian.h"
#include "kernels/leaf_moves.h"
#include "kernels/leaf_split.h"
#include "kernels/move_terms.h"

// ---------------------------------------------------------------------------
// Variance policies: the error variance of observation i.

// One error standard deviation for every observation.
struct common_variance {
  double sigma2;
  double precision;  // 1.0 / sigma2, the same number at every observation
  explicit common_variance(double sigma) : sigma2(sigma * sigma), precision(1.0 / sigma2) {}
  double operator()(int) const { return sigma2; }
  double inverse(int) const { return precision; }
};

// Whether every observation's 1/var is the same number (then set in step).
template <class Var>
bool constant_inverse(const Var&, double&) {
  return false;
}
inline bool constant_inverse(const common_variance& v, double& step) {
  step = v.precision;
  return true;
}

// sigma_i = sqrt(exp(eta_i)) from the current log-variance fit, formed afresh
// at every use; the variance is sigma_i * sigma_i.
struct log_variance_fit {
  const double* eta;
  explicit log_variance_fit(const data_info& di) : eta(di.eta) {}
  explicit log_variance_fit(const double* eta_) : eta(eta_) {}
  double operator()(int i) const {
    double s = std::sqrt(std::exp(eta[i]));
    return s * s;
  }
  double inverse(int i) const { return 1.0 / (*this)(i); }
};

// The variances sigma_i * sigma_i of log_variance_fit, computed once for
// every observation while eta stays as it is (the numbers are the same).
struct listed_variance {
  const double* v;
  explicit listed_variance(const double* variances) : v(variances) {}
  double operator()(int i) const { return v[i]; }
  double inverse(int i) const { return 1.0 / v[i]; }
};

// ---------------------------------------------------------------------------
// Observation terms of a leaf posterior. Each starts at P = 1/tau^2,
// m = mu0/tau^2 and adds the observations one at a time in list order.
//
// Two ways to read an observation's partial residual (the outcome minus the
// fit of every other tree): as rp[i] itself, when the caller has added the
// tree's fit back into rp before the update (Partial = true, the kernels'
// interface), or as rp[i] plus the tree's current contribution, when rp holds
// the full residual (Partial = false, the samplers' backfitting pass: one pass
// fewer, the same floating-point sums). In the second case the kernel also
// takes the new fit out of rp after the leaf draws.

// The prior terms a leaf posterior starts from: P = 1/tau^2, m = mu0/tau^2.
inline jump_post leaf_prior(const tree_prior_info& tpi) {
  jump_post jp;
  double tau2 = tpi.tau * tpi.tau;
  jp.P = 1.0 / tau2;
  jp.m = tpi.mu0 / tau2;
  return jp;
}

// Two doubles worked on at once; each lane is rounded as the scalar
// operation would be, so a pair of divisions gives the two scalar quotients
// at about the cost of one.
typedef double double_pair __attribute__((vector_size(16)));

// What both forms build on their terms_of<Partial>(i, mu, dP, dm), what
// observation i adds to P and to m, and terms_of2, the same for two
// observations at once: one observation's terms, the terms of a list of
// observations in list order, and a leaf's posterior from the prior.
template <class Terms>
struct list_terms {
  template <bool Partial>
  void add_one(jump_post& jp, int i, double mu) const {
    double dP, dm;
    static_cast<const Terms&>(*this).template terms_of<Partial>(i, mu, dP, dm);
    jp.P += dP;
    jp.m += dm;
  }
  // Adds the terms of obs, in order; with Keep, also writes each
  // observation's terms to dP_out[k], dm_out[k]. Without WithP only the m
  // terms are added (and kept): the caller knows P from the count.
  template <bool Partial, bool Keep, bool WithP = true>
  void add_list(jump_post& jp, const std::vector<int>& obs, double mu, double* dP_out, double* dm_out) const {
    const Terms& self = static_cast<const Terms&>(*this);
    double P = jp.P, m = jp.m;
    const std::size_t n = obs.size();
    const int* o = obs.data();
    std::size_t k = 0;
    for (; k + 1 < n; k += 2) {
      double_pair dP, dm;
      self.template terms_of2<Partial>(o[k], o[k + 1], mu, dP, dm);
      if (Keep && WithP) {
        dP_out[k] = dP[0];
        dP_out[k + 1] = dP[1];
      }
      if (Keep) {
        dm_out[k] = dm[0];
        dm_out[k + 1] = dm[1];
      }
      if (WithP) P += dP[0];
      m += dm[0];
      if (WithP) P += dP[1];
      m += dm[1];
    }
    if (k < n) {
      double dP, dm;
      self.template terms_of<Partial>(o[k], mu, dP, dm);
      if (Keep && WithP) dP_out[k] = dP;
      if (Keep) dm_out[k] = dm;
      if (WithP) P += dP;
      m += dm;
    }
    jp.P = P;
    jp.m = m;
  }
  template <bool Partial>
  void add(jump_post& jp, const std::vector<int>& obs, double mu) const {
    add_list<Partial, false>(jp, obs, mu, 0, 0);
  }
  template <bool Partial>
  void add_keep(jump_post& jp, const std::vector<int>& obs, double mu, double* dP_out, double* dm_out) const {
    add_list<Partial, true>(jp, obs, mu, dP_out, dm_out);
  }
  jump_post leaf(const std::vector<int>& obs) const {
    jump_post jp = static_cast<const Terms&>(*this).start();
    add<true>(jp, obs, 0.0);
    return jp;
  }
};

// Single form: each observation adds 1/var to P and rp/var to m.
template <class Var>
struct single_terms : list_terms<single_terms<Var> > {
  Var var;
  data_info& di;
  const tree_prior_info& tpi;
  single_terms(Var v, data_info& d, const tree_prior_info& t) : var(v), di(d), tpi(t) {}
  static const char* grow_name() { return "compute_ss_grow_single"; }
  static const char* prune_name() { return "compute_ss_prune_single"; }
  jump_post start() const { return leaf_prior(tpi); }
  bool constant_precision(double& step) const { return constant_inverse(var, step); }
  // adds observation i, whose leaf currently has value mu (read only when
  // !Partial)
  template <bool Partial>
  void terms_of(int i, double mu, double& dP, double& dm) const {
    double r = Partial ? di.rp[i] : di.rp[i] + mu;
    dP = var.inverse(i);
    dm = r / var(i);
  }
  template <bool Partial>
  void terms_of2(int i, int j, double mu, double_pair& dP, double_pair& dm) const {
    double_pair r = {di.rp[i], di.rp[j]};
    if (!Partial) r += mu;
    dP = double_pair{var.inverse(i), var.inverse(j)};
    dm = r / double_pair{var(i), var(j)};
  }
  // the tree's value at these observations changes from old to new (and,
  // when fit_sum is given, new_mu is added to it at each of them)
  void settle(const std::vector<int>& obs, std::size_t from, std::size_t to, double old_mu, double new_mu,
              double* fit_sum = 0) const {
    double* rp = di.rp;
    const int* o = obs.data();
    std::size_t k = from;
    if (fit_sum) {
      for (; k < to; ++k) {
        const int i = o[k];
        rp[i] = (rp[i] + old_mu) - new_mu;
        fit_sum[i] += new_mu;
      }
      return;
    }
    for (; k + 1 < to; k += 2) {
      const int i = o[k], j = o[k + 1];  // two different observations
      double_pair v = {rp[i], rp[j]};
      v = (v + old_mu) - new_mu;
      rp[i] = v[0];
      rp[j] = v[1];
    }
    if (k < to) rp[o[k]] = (rp[o[k]] + old_mu) - new_mu;
  }
};

// Multi form, ensemble r: each observation adds z*z/var to P and z*rp/var to
// m, with z = z[i*R + r]; the tree contributes z*mu to its fit.
template <class Var>
struct multi_terms : list_terms<multi_terms<Var> > {
  Var var;
  int r;
  data_info& di;
  const tree_prior_info& tpi;
  multi_terms(Var v, int r_, data_info& d, const tree_prior_info& t) : var(v), r(r_), di(d), tpi(t) {}
  static const char* grow_name() { return "compute_ss_grow_multi"; }
  static const char* prune_name() { return "compute_ss_prune_multi"; }
  jump_post start() const { return leaf_prior(tpi); }
  bool constant_precision(double&) const { return false; }
  // z_i * z_i / var_i of every observation, when the caller lists them (the
  // same numbers, formed once for a pass over many trees); else null
  const double* z2_over_var = 0;
  template <bool Partial>
  void terms_of(int i, double mu, double& dP, double& dm) const {
    double zi = di.z[static_cast<long>(i) * di.R + r];
    double s2 = var(i);
    double res = Partial ? di.rp[i] : di.rp[i] + zi * mu;
    dP = z2_over_var ? z2_over_var[i] : zi * zi / s2;
    dm = zi * res / s2;
  }
  template <bool Partial>
  void terms_of2(int i, int j, double mu, double_pair& dP, double_pair& dm) const {
    const double_pair z = {di.z[static_cast<long>(i) * di.R + r], di.z[static_cast<long>(j) * di.R + r]};
    const double_pair s2 = {var(i), var(j)};
    double_pair res = {di.rp[i], di.rp[j]};
    if (!Partial) res += z * mu;
    dP = z2_over_var ? double_pair{z2_over_var[i], z2_over_var[j]} : z * z / s2;
    dm = z * res / s2;
  }
  void settle(const std::vector<int>& obs, std::size_t from, std::size_t to, double old_mu, double new_mu,
              double* fit_sum = 0) const {
    double* rp = di.rp;
    const double* z = di.z;
    const long R = di.R;
    for (std::size_t k = from; k < to; ++k) {
      int i = obs[k];
      double zi = z[i * R + r];
      rp[i] = (rp[i] + zi * old_mu) - zi * new_mu;
      if (fit_sum) fit_sum[i] += new_mu;
    }
  }
};

// ---------------------------------------------------------------------------
// Posteriors and bookkeeping

// The terms of every observation of a tree's leaves, kept from the pass that
// built the leaf posteriors: P[k], m[k] for the k-th observation in the leaf
// maps' order (leaves by increasing node id, each leaf's list in order).
struct kept_terms {
  const double* P;
  const double* m;
  // When every observation adds the same P term: P_after[k] is a leaf's P
  // after k observations (the prior's P plus k terms, added one at a time).
  const double* P_after;
  // where the observations of leaf nid start in that order
  static std::size_t offset(const leaf_map& ss_train, int nid) {
    std::size_t at = 0;
    for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end() && it->first < nid; ++it)
      at += it->second.size();
    return at;
  }
};

// Adds the kept terms P[0..n-1], m[0..n-1] to jp, in order (only the m
// terms when P is null).
void add_kept_terms(jump_post& jp, const double* P, const double* m, std::size_t n);

// Empties jp_map, then one entry per key of ss_train in increasing order.
// With keep_P and keep_m, also writes every observation's terms there (room
// for all of ss_train's observations); with P_after as well (see kept_terms),
// a leaf's P is read from its size and only the m terms are kept.
template <bool Partial, class Terms>
void fill_jump_posteriors(jump_post_map& jp_map, const leaf_map& ss_train, tree& t, const Terms& terms,
                          double* keep_P = 0, double* keep_m = 0, const double* P_after = 0) {
  jp_map.clear();
  std::size_t at = 0;
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it) {
    jump_post jp = terms.start();
    const double mu = Partial ? 0.0 : t.get_ptr(it->first)->mu;
    if (keep_m && P_after) {
      terms.template add_list<Partial, true, false>(jp, it->second, mu, 0, keep_m + at);
      jp.P = P_after[it->second.size()];
      at += it->second.size();
    } else if (keep_m) {
      terms.template add_keep<Partial>(jp, it->second, mu, keep_P + at, keep_m + at);
      at += it->second.size();
    } else {
      terms.template add<Partial>(jp, it->second, mu);
    }
    jp_map.insert(jp_map.end(), std::make_pair(it->first, jp));
  }
}

template <class Terms>
void fill_jump_posteriors(jump_post_map& jp_map, const leaf_map& ss_train, const Terms& terms) {
  jp_map.clear();
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it)
    jp_map.insert(jp_map.end(), std::make_pair(it->first, terms.leaf(it->second)));
}

// Routes the observations of leaf nx (current value mu_nx), in list order,
// to the would-be children, appending each to left or right and adding its
// terms to that child's posterior (jl, jr start from the prior).
// x where the mask is all ones, +0.0 where it is zero (adding +0.0 leaves a
// sum as it is).
inline double masked(double x, std::uint64_t mask) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  b &= mask;
  std::memcpy(&x, &b, sizeof b);
  return x;
}

template <bool Partial, class Terms>
void route_children(const std::vector<int>& obs, const rule_t& rule, const Terms& terms, double mu_nx,
                    std::vector<int>& left, std::vector<int>& right, jump_post& jl, jump_post& jr,
                    const kept_terms* kept = 0) {
  const jump_post prior = terms.start();
  double Pl = prior.P, ml = prior.m, Pr = prior.P, mr = prior.m;
  const std::size_t n = obs.size();
  left.resize(n);
  right.resize(n);
  int* l = left.data();
  int* r = right.data();
  std::size_t nl = 0, nr = 0;
  const rule_router router(rule, terms.di, terms.grow_name());
  // No branch on the side: each observation is written to both lists, only
  // its side's count advances, and the other child's sums add +0.0.
  auto place = [&](int i, int s, double dP, double dm) {
    place_on_side(l, r, nl, nr, i, s);
    const std::uint64_t right_mask = 0 - static_cast<std::uint64_t>(s);
    Pl += masked(dP, ~right_mask);
    ml += masked(dm, ~right_mask);
    Pr += masked(dP, right_mask);
    mr += masked(dm, right_mask);
  };
  const int* o = obs.data();
  std::size_t k = 0;
  if (kept && kept->P_after) {
    // the m terms were formed by the posterior pass of this update, and the
    // P sums follow from the children's sizes
    for (; k < n; ++k) {
      const int i = o[k];
      const int s = router.side(i);
      place_on_side(l, r, nl, nr, i, s);
      const std::uint64_t right_mask = 0 - static_cast<std::uint64_t>(s);
      ml += masked(kept->m[k], ~right_mask);
      mr += masked(kept->m[k], right_mask);
    }
    Pl = kept->P_after[nl];
    Pr = kept->P_after[nr];
  } else if (kept) {
    // the terms were formed by the posterior pass of this update
    for (; k < n; ++k) {
      const int i = o[k];
      place(i, router.side(i), kept->P[k], kept->m[k]);
    }
  }
  for (; k + 1 < n; k += 2) {
    const int i = o[k], j = o[k + 1];
    const int si = router.side(i), sj = router.side(j);
    double_pair dP, dm;
    terms.template terms_of2<Partial>(i, j, mu_nx, dP, dm);
    place(i, si, dP[0], dm[0]);
    place(j, sj, dP[1], dm[1]);
  }
  if (k < n) {
    const int i = o[k];
    const int si = router.side(i);
    double dP, dm;
    terms.template terms_of<Partial>(i, mu_nx, dP, dm);
    place(i, si, dP, dm);
  }
  left.resize(nl);
  right.resize(nr);
  jl.P = Pl;
  jl.m = ml;
  jr.P = Pr;
  jr.m = mr;
}

// Would-be children 2nx and 2nx+1 of leaf nx (current value mu_nx) in
// ss_train and jp_map.
template <bool Partial, class Terms>
void grow_posteriors(leaf_map& ss_train, jump_post_map& jp_map, int nx, const rule_t& rule, const Terms& terms,
                     double mu_nx = 0.0) {
  if (!growable(ss_train, nx))
    throw std::runtime_error(std::string("[") + terms.grow_name() + "]: something is wrong with ss_train");
  if (!growable(jp_map, nx))
    throw std::runtime_error(std::string("[") + terms.grow_name() + "]: something is wrong with jp_map!");
  std::vector<int>& left = ss_train[2 * nx];
  std::vector<int>& right = ss_train[2 * nx + 1];
  jump_post jl, jr;
  try {
    route_children<Partial>(ss_train[nx], rule, terms, mu_nx, left, right, jl, jr);
  } catch (...) {
    ss_train.erase(2 * nx);
    ss_train.erase(2 * nx + 1);
    throw;
  }
  jp_map[2 * nx] = jl;
  jp_map[2 * nx + 1] = jr;
}

// Would-be merged leaf nx of nxl and nxr (current values mu_l, mu_r) in
// ss_train and jp_map.
template <bool Partial, class Terms>
void prune_posteriors(leaf_map& ss_train, jump_post_map& jp_map, int nxl, int nxr, int nx, const Terms& terms,
                      double mu_l = 0.0, double mu_r = 0.0) {
  if (!prunable(ss_train, nxl, nxr, nx))
    throw std::runtime_error(std::string("[") + terms.prune_name() + "]: something's wrong with ss_train");
  if (!prunable(jp_map, nxl, nxr, nx))
    throw std::runtime_error(std::string("[") + terms.prune_name() + "]: something's wrong with jp_map");
  merge_entry(ss_train, nxl, nxr, nx);
  jump_post jp = terms.start();
  terms.template add<Partial>(jp, ss_train[nxl], mu_l);
  terms.template add<Partial>(jp, ss_train[nxr], mu_r);
  jp_map[nx] = jp;
}

// Part of a leaf's log integrated likelihood that compute_lil leaves out.
inline double lil_constant(const tree_prior_info& tpi) {
  return -std::log(tpi.tau) - 0.5 * (tpi.mu0 / tpi.tau) * (tpi.mu0 / tpi.tau);
}

// ---------------------------------------------------------------------------
// Moves

// What an accepted move changed, for taking the tree's new fit out of a full
// residual: the values the new leaves' observations had before the move.
struct conjugate_move {
  enum kind_t { NONE, GROW, PRUNE } kind;
  int nx;
  double mu_nx;             // grow: the split leaf's value
  double mu_l, mu_r;        // prune: the removed leaves' values
  std::size_t n_left;       // prune: observations of the left one
  conjugate_move() : kind(NONE), nx(0), mu_nx(0.0), mu_l(0.0), mu_r(0.0), n_left(0) {}
};

template <bool Partial, class Terms>
void grow_conjugate(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                    data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, const Terms& terms,
                    conjugate_move* moved = 0, const kept_terms* kept = 0) {
  rule_t rule;
  grow_proposal gp = propose_grow_with_rule(t, ss_train, rule, di_train, tpi, gen);
  int nx = gp.nx;
  if (!can_split(nx)) {
    gen.log_uniform();
    accept = 0;
    return;
  }
  const double mu_nx = Partial ? 0.0 : t.get_ptr(nx)->mu;
  // The would-be children live in working lists until the move is accepted.
  if (!growable(ss_train, nx))
    throw std::runtime_error(std::string("[") + terms.grow_name() + "]: something is wrong with ss_train");
  if (!growable(jp_map, nx))
    throw std::runtime_error(std::string("[") + terms.grow_name() + "]: something is wrong with jp_map!");
  kernel_scratch own;
  kernel_scratch& lists = tpi.scratch ? *tpi.scratch : own;
  jump_post jl, jr;
  kept_terms leaf_terms = {0, 0, 0};
  if (kept) {
    const std::size_t at = kept_terms::offset(ss_train, nx);
    leaf_terms.P = kept->P + at;
    leaf_terms.m = kept->m + at;
    leaf_terms.P_after = kept->P_after;
  }
  route_children<Partial>(ss_train[nx], rule, terms, mu_nx, lists.left, lists.right, jl, jr,
                          kept ? &leaf_terms : 0);
  int nxl = 2 * nx, nxr = 2 * nx + 1;
  double lik = leaf_lil(jl) + leaf_lil(jr) - compute_lil(nx, jp_map) + lil_constant(tpi);
  if (mh_accept(lik + gp.log_prior_trans, gen)) {
    ss_train[nxl] = lists.left;
    ss_train[nxr] = lists.right;
    jp_map[nxl] = jl;
    jp_map[nxr] = jr;
    accept_grow(t, ss_train, ss_test, jp_map, nx, rule, di_train, di_test, tpi);
    accept = 1;
    if (moved) {
      moved->kind = conjugate_move::GROW;
      moved->nx = nx;
      moved->mu_nx = mu_nx;
    }
  } else {
    accept = 0;
  }
}

template <bool Partial, class Terms>
void prune_conjugate(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                     data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, const Terms& terms,
                     conjugate_move* moved = 0, const kept_terms* kept = 0) {
  prune_proposal pp = propose_prune(t, tpi, gen);
  const double mu_l = Partial ? 0.0 : t.get_ptr(pp.nxl)->mu;
  const double mu_r = Partial ? 0.0 : t.get_ptr(pp.nxr)->mu;
  // The would-be merged leaf's list is built only when the move is accepted.
  if (!prunable(ss_train, pp.nxl, pp.nxr, pp.nx))
    throw std::runtime_error(std::string("[") + terms.prune_name() + "]: something's wrong with ss_train");
  if (!prunable(jp_map, pp.nxl, pp.nxr, pp.nx))
    throw std::runtime_error(std::string("[") + terms.prune_name() + "]: something's wrong with jp_map");
  jump_post jx = terms.start();
  if (kept) {
    // nxl's observations and then nxr's, adjacent in the kept order
    const std::size_t at = kept_terms::offset(ss_train, pp.nxl);
    const std::size_t count = ss_train[pp.nxl].size() + ss_train[pp.nxr].size();
    add_kept_terms(jx, kept->P_after ? 0 : kept->P + at, kept->m + at, count);
    if (kept->P_after) jx.P = kept->P_after[count];
  } else {
    terms.template add<Partial>(jx, ss_train[pp.nxl], mu_l);
    terms.template add<Partial>(jx, ss_train[pp.nxr], mu_r);
  }
  double lik = leaf_lil(jx) - compute_lil(pp.nxl, jp_map) - compute_lil(pp.nxr, jp_map) - lil_constant(tpi);
  if (mh_accept(lik + pp.log_prior_trans, gen)) {
    accept = 1;
    merge_entry(ss_train, pp.nxl, pp.nxr, pp.nx);
    jp_map[pp.nx] = jx;
    if (moved) {
      moved->kind = conjugate_move::PRUNE;
      moved->nx = pp.nx;
      moved->mu_l = mu_l;
      moved->mu_r = mu_r;
      moved->n_left = ss_train[pp.nxl].size();
    }
    accept_prune(t, ss_train, ss_test, jp_map, pp, di_train, di_test, tpi);
  } else {
    accept = 0;
  }
}

// draw_mu over jp_map (every leaf of the moved tree, increasing node id, one
// normal each) while taking the tree's new fit out of the full residual:
// each observation's old contribution is added back and the new one taken
// out, (rp + old) - new, exactly as a separate add and subtract would do.
template <class Terms>
void draw_mu_settle(tree& t, jump_post_map& jp_map, leaf_map& ss_train, RNG& gen, const Terms& terms,
                    const conjugate_move& moved, double* fit_sum = 0) {
  leaf_map::const_iterator ss = ss_train.begin();
  for (jump_post_map::const_iterator it = jp_map.begin(); it != jp_map.end(); ++it, ++ss) {
    tree::tree_p leaf = t.get_ptr(it->first);
    if (!leaf || ss == ss_train.end() || ss->first != it->first)
      throw std::runtime_error("[draw_mu]: no leaf with this node id in the tree");
    const jump_post& jp = it->second;
    const double new_mu = gen.normal(jp.m / jp.P, std::sqrt(1.0 / jp.P));
    const std::vector<int>& obs = ss->second;
    const int nid = it->first;
    if (moved.kind == conjugate_move::GROW && nid / 2 == moved.nx) {
      terms.settle(obs, 0, obs.size(), moved.mu_nx, new_mu, fit_sum);
    } else if (moved.kind == conjugate_move::PRUNE && nid == moved.nx) {
      terms.settle(obs, 0, moved.n_left, moved.mu_l, new_mu, fit_sum);
      terms.settle(obs, moved.n_left, obs.size(), moved.mu_r, new_mu, fit_sum);
    } else {
      terms.settle(obs, 0, obs.size(), leaf->mu, new_mu, fit_sum);
    }
    leaf->mu = new_mu;
  }
}

// One grow-or-prune step, then a redraw of every leaf. Partial = true: rp
// holds the partial residual without this tree. Partial = false: rp holds the
// full residual; the tree's fit is read on the fly and the new fit taken out
// after the draws, so rp leaves the call as the full residual again, and
// fit_sum (when given) receives the new leaf value of every observation.
template <bool Partial, class Terms>
void update_conjugate(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, data_info& di_train,
                      data_info& di_test, tree_prior_info& tpi, RNG& gen, const Terms& terms,
                      double* fit_sum = 0) {
  accept = 0;
  const bool one_node = !t.left && !t.right;  // a tree of size 1
  jump_post_map jp_map;
  // every observation's terms are kept from the posterior pass, so that the
  // proposal sums them instead of forming them again
  kernel_scratch own;
  kernel_scratch& keep = tpi.scratch ? *tpi.scratch : own;
  std::size_t count = 0;
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it) count += it->second.size();
  if (keep.terms_P.size() < count) {
    keep.terms_P.resize(count);
    keep.terms_m.resize(count);
  }
  kept_terms kept = {keep.terms_P.data(), keep.terms_m.data(), 0};
  double step;
  if (terms.constant_precision(step)) {
    // the P of a leaf of k observations, for every k up to the tree's count
    // (formed again when the precision or the prior changes)
    const double start = terms.start().P;
    std::vector<double>& table = keep.P_after;
    if (table.size() < count + 1 || !(keep.P_after_start == start) || !(keep.P_after_step == step)) {
      table.resize(std::max(table.size(), count + 1));
      table[0] = start;
      for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] + step;
      keep.P_after_start = start;
      keep.P_after_step = step;
    }
    kept.P_after = table.data();
  }
  fill_jump_posteriors<Partial>(jp_map, ss_train, t, terms, keep.terms_P.data(), keep.terms_m.data(), kept.P_after);
  conjugate_move moved;
  double u = gen.uniform(0.0, 1.0);
  if (u < (one_node ? 1.0 : tpi.prob_b)) {
    grow_conjugate<Partial>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, terms, &moved, &kept);
  } else {
    prune_conjugate<Partial>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen, terms, &moved, &kept);
  }
  if (Partial) {
    draw_mu(t, jp_map, gen);
  } else {
    draw_mu_settle(t, jp_map, ss_train, gen, terms, moved, fit_sum);
  }
}

#endif
