/*
 * Runs the Laplace-proposal grow/prune step for one tree, in a single form and an ensemble-r
 * (multi) form. Both forms share every body through a small Form policy passed to the templates.
 * Each tree keeps a laplace_map beside its leaf_map, and update_gen refreshes every entry before
 * choosing grow or prune. ss_grow_gen or ss_prune_gen then adds the would-be leaves' lists and
 * approximations, and the move is scored with independent normal draws from those approximations.
 * The accept or reject step brings both maps back in step with the tree, and draw_mu_gen then sets
 * every leaf from its approximation.
 */
#include "kernels/laplace.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/leaf_moves.h"
#include "kernels/move_terms.h"

namespace {

// The single and the multi (ensemble r) form differ only in which GenModel
// operations they call and in the names their errors carry.
struct single_form {
  // This form holds no state; the names only label the grow and prune bookkeeping errors.
  const char* grow_name() const { return "compute_ss_grow_single"; }
  const char* prune_name() const { return "compute_ss_prune_single"; }
  double mode(GenModel& m, double& mu, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) const {
    return m.proposal_mu_single(mu, nid, ss, di, tpi);
  }
  double sd(GenModel& m, double mu, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) const {
    return m.proposal_var_single(mu, nid, ss, di, tpi);
  }
  double node_lik(GenModel& m, const double& mu, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) const {
    return m.compute_node_lik_single(mu, nid, ss, di, tpi);
  }
};

// Holds a reference to the caller's r, so that int must outlive the form; every GenModel call
// receives that same r.
struct multi_form {
  int& r;
  explicit multi_form(int& r_) : r(r_) {}
  const char* grow_name() const { return "compute_ss_grow_multi"; }
  const char* prune_name() const { return "compute_ss_prune_multi"; }
  double mode(GenModel& m, double& mu, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) const {
    return m.proposal_mu_multi(mu, nid, ss, r, di, tpi);
  }
  double sd(GenModel& m, double mu, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) const {
    return m.proposal_var_multi(mu, nid, ss, r, di, tpi);
  }
  double node_lik(GenModel& m, const double& mu, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) const {
    return m.compute_node_lik_multi(mu, nid, ss, r, di, tpi);
  }
};

// Newton search from `start` over the list of nid, then the sd at the mode.
template <class Form>
laplace_approx approximate(const Form& form, double start, int nid, leaf_map& ss, data_info& di,
                           tree_prior_info& tpi, GenModel& model) {
  // Starts from the default (mu 0, sigma 1) and overwrites both fields; sigma is computed at the
  // returned mode, not at the start.
  laplace_approx la;
  // A local copy, since mode takes mu by reference; the caller's start, often read from a map
  // entry, is never handed to GenModel.
  double mu = start;
  la.mu = form.mode(model, mu, nid, ss, di, tpi);
  la.sigma = form.sd(model, la.mu, nid, ss, di, tpi);
  return la;
}

template <class Form>
void laplace_all(const Form& form, laplace_map& lap_map, leaf_map& ss_train, data_info& di, tree_prior_info& tpi,
                 GenModel& model) {
  // Leaves that are gone from ss_train lose their entries here.
  lap_map.clear();
  for (leaf_map::const_iterator it = ss_train.begin(); it != ss_train.end(); ++it) {
    // operator[] inserts a default entry with mu 0, so the start passed for this fresh map is
    // always 0.
    laplace_approx& la = lap_map[it->first];
    la = approximate(form, la.mu, it->first, ss_train, di, tpi, model);
  }
}

template <class Form>
void ss_grow_gen(const Form& form, leaf_map& ss_train, laplace_map& lap_map, int nx, rule_t& rule, data_info& di,
                 tree_prior_info& tpi, GenModel& model) {
  // Copied into a std::string so the error texts can be built with +; c_str() hands the same name
  // to split_entry.
  const std::string who = form.grow_name();
  // An existing child entry throws here instead of being overwritten.
  if (!growable(ss_train, nx)) throw std::runtime_error("[" + who + "]: something is wrong with ss_train");
  if (!growable(lap_map, nx)) throw std::runtime_error("[" + who + "]: something is wrong with lap_map!");
  const int nxl = 2 * nx, nxr = 2 * nx + 1;
  // Must run before the approximations, which read the children's new lists from ss_train; if
  // routing fails, split_entry removes both child entries and lap_map is left untouched.
  split_entry(ss_train, nx, rule, di, who.c_str());
  // Both children's searches start at the parent's current mode.
  const double start = lap_map[nx].mu;
  lap_map[nxl] = approximate(form, start, nxl, ss_train, di, tpi, model);
  lap_map[nxr] = approximate(form, start, nxr, ss_train, di, tpi, model);
}

template <class Form>
void ss_prune_gen(const Form& form, leaf_map& ss_train, laplace_map& lap_map, int nxl, int nxr, int nx,
                  data_info& di, tree_prior_info& tpi, GenModel& model) {
  const std::string who = form.prune_name();
  if (!prunable(ss_train, nxl, nxr, nx)) throw std::runtime_error("[" + who + "]: something's wrong with ss_train");
  if (!prunable(lap_map, nxl, nxr, nx)) throw std::runtime_error("[" + who + "]: something's wrong with lap_map");
  merge_entry(ss_train, nxl, nxr, nx);
  // merge_entry must run first so nx's list exists; the start is the mean of the children's modes,
  // e.g. modes 0.2 and 0.6 give 0.4.
  const double start = 0.5 * (lap_map[nxl].mu + lap_map[nxr].mu);
  lap_map[nx] = approximate(form, start, nx, ss_train, di, tpi, model);
}

template <class Form>
void grow_gen(const Form& form, tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
              data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  rule_t rule;
  // Draws the leaf and then its rule, so even a leaf too deep to split consumes these draws.
  grow_proposal gp = propose_grow_with_rule(t, ss_train, rule, di_train, tpi, gen);
  int nx = gp.nx;
  if (!can_split(nx)) {
    // children's ids would overflow: rejected after the draws of any grow
    const laplace_approx ax = lap_map[nx];
    gen.normal(ax.mu, ax.sigma);
    gen.normal(ax.mu, ax.sigma);
    gen.log_uniform();
    accept = 0;
    return;
  }
  // Adds entries 2nx and 2nx+1 to ss_train and lap_map; accept_grow or reject_grow below takes the
  // unneeded entries out again.
  ss_grow_gen(form, ss_train, lap_map, nx, rule, di_train, tpi, model);

  const int nxl = 2 * nx, nxr = 2 * nx + 1;
  const laplace_approx al = lap_map[nxl];
  const laplace_approx ar = lap_map[nxr];
  const laplace_approx ax = lap_map[nx];
  // The children's values are drawn independently, left first; they enter only the ratio, never
  // the tree.
  const double v_l = gen.normal(al.mu, al.sigma);
  const double v_r = gen.normal(ar.mu, ar.sigma);
  // The parent's current value, which the reverse prune would have to propose from ax.
  const double x = t.get_ptr(nx)->mu;
  // Log ratio: the new children's likelihoods minus the parent's, plus the log density of
  // proposing x back from nx's approximation, minus the densities of the two forward draws.
  double lik = form.node_lik(model, v_l, nxl, ss_train, di_train, tpi) +
               form.node_lik(model, v_r, nxr, ss_train, di_train, tpi) -
               form.node_lik(model, x, nx, ss_train, di_train, tpi) + log_normal_density(x, ax.mu, ax.sigma) -
               log_normal_density(v_l, al.mu, al.sigma) - log_normal_density(v_r, ar.mu, ar.sigma);

  // accept is 1 only when the tree actually grew.
  if (mh_accept(lik + gp.log_prior_trans, gen)) {
    accept_grow(t, ss_train, ss_test, lap_map, nx, rule, di_train, di_test, tpi);
    accept = 1;
  } else {
    // Removes only the would-be children; nx's entries stay, so both maps again match the
    // unchanged tree.
    reject_grow(ss_train, lap_map, nx);
    accept = 0;
  }
}

template <class Form>
void prune_gen(const Form& form, tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
               data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  // update_gen chooses prune only when the root has children.
  prune_proposal pp = propose_prune(t, tpi, gen);
  // Adds the merged leaf's list and approximation; nx is already a node id, so no can_split check
  // applies.
  ss_prune_gen(form, ss_train, lap_map, pp.nxl, pp.nxr, pp.nx, di_train, tpi, model);

  const laplace_approx ax = lap_map[pp.nx];
  const laplace_approx al = lap_map[pp.nxl];
  const laplace_approx ar = lap_map[pp.nxr];
  // One normal draw for the merged leaf, against two for a grow.
  const double v_x = gen.normal(ax.mu, ax.sigma);
  // Current child values, which the reverse grow would have to propose from al and ar.
  const double y_l = t.get_ptr(pp.nxl)->mu;
  const double y_r = t.get_ptr(pp.nxr)->mu;
  // Mirror of the grow ratio: the merged likelihood minus the children's, plus the reverse
  // densities of y_l and y_r, minus the forward density of v_x.
  double lik = form.node_lik(model, v_x, pp.nx, ss_train, di_train, tpi) -
               form.node_lik(model, y_l, pp.nxl, ss_train, di_train, tpi) -
               form.node_lik(model, y_r, pp.nxr, ss_train, di_train, tpi) + log_normal_density(y_l, al.mu, al.sigma) +
               log_normal_density(y_r, ar.mu, ar.sigma) - log_normal_density(v_x, ax.mu, ax.sigma);

  if (mh_accept(lik + pp.log_prior_trans, gen)) {
    accept = 1;
    accept_prune(t, ss_train, ss_test, lap_map, pp, di_train, di_test, tpi);
  } else {
    accept = 0;
    // Drops only the would-be merged entry, keeping the children's.
    reject_prune(ss_train, lap_map, pp);
  }
}

// Brings every leaf's approximation up to date with the current residuals
// and offsets: a Newton search from the leaf's stored mode, then the sd at the
// new mode. The other trees move between two updates of this one, so an
// approximation from an earlier update no longer fits its leaf.
template <class Form>
void refresh_all(const Form& form, laplace_map& lap_map, leaf_map& ss_train, data_info& di, tree_prior_info& tpi,
                 GenModel& model) {
  // Iterates lap_map's keys, so a leaf present only in ss_train gets no entry here; each search
  // starts from that entry's own stored mu.
  for (laplace_map::iterator it = lap_map.begin(); it != lap_map.end(); ++it)
    it->second = approximate(form, it->second.mu, it->first, ss_train, di, tpi, model);
}

template <class Form>
void update_gen(const Form& form, tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  // Stays 0 unless a move below is accepted and sets it to 1.
  accept = 0;
  refresh_all(form, lap_map, ss_train, di_train, tpi, model);
  const bool one_node = !t.left && !t.right;  // a tree of size 1
  const double u = gen.uniform(0.0, 1.0);
  // A one-node tree always grows, since there is nothing to prune; otherwise grow has probability
  // prob_b, e.g. prob_b 0.5 grows when u < 0.5. The proposals' transition terms use the same rule.
  if (u < (one_node ? 1.0 : tpi.prob_b)) {
    grow_gen(form, t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
  } else {
    prune_gen(form, t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
  }
  // Runs after accept or reject, so lap_map's keys are again the tree's leaves; each leaf gets a
  // fresh draw, including the leaves of a rejected move.
  draw_mu_gen(t, lap_map, gen);
}

}  // namespace

// ---------------------------------------------------------------------------
// Approximations

void compute_laplace_approx_single(laplace_map& lap_map, leaf_map& ss_train, data_info& di, tree_prior_info& tpi,
                                   GenModel& model) {
  laplace_all(single_form(), lap_map, ss_train, di, tpi, model);
}

void compute_laplace_approx_multi(laplace_map& lap_map, leaf_map& ss_train, int& r, data_info& di,
                                  tree_prior_info& tpi, GenModel& model) {
  laplace_all(multi_form(r), lap_map, ss_train, di, tpi, model);
}

void compute_ss_grow_gen_single(leaf_map& ss_train, laplace_map& lap_map, int& nx, rule_t& rule, data_info& di,
                                tree_prior_info& tpi, GenModel& model) {
  ss_grow_gen(single_form(), ss_train, lap_map, nx, rule, di, tpi, model);
}

void compute_ss_grow_gen_multi(leaf_map& ss_train, laplace_map& lap_map, int& nx, rule_t& rule, int& r,
                               data_info& di, tree_prior_info& tpi, GenModel& model) {
  ss_grow_gen(multi_form(r), ss_train, lap_map, nx, rule, di, tpi, model);
}

void compute_ss_prune_gen_single(leaf_map& ss_train, laplace_map& lap_map, int& nxl, int& nxr, int& nx,
                                 data_info& di, tree_prior_info& tpi, GenModel& model) {
  ss_prune_gen(single_form(), ss_train, lap_map, nxl, nxr, nx, di, tpi, model);
}

void compute_ss_prune_gen_multi(leaf_map& ss_train, laplace_map& lap_map, int& nxl, int& nxr, int& nx, int& r,
                                data_info& di, tree_prior_info& tpi, GenModel& model) {
  ss_prune_gen(multi_form(r), ss_train, lap_map, nxl, nxr, nx, di, tpi, model);
}

void draw_mu_gen(tree& t, laplace_map& lap_map, RNG& gen) {
  // Visits keys in increasing node id, so the ids fix the order of the normal draws; leaves
  // missing from lap_map keep their value.
  for (laplace_map::const_iterator it = lap_map.begin(); it != lap_map.end(); ++it) {
    tree::tree_p leaf = t.get_ptr(it->first);
    // A key with no node throws, possibly after some leaves were already redrawn.
    if (!leaf) throw std::runtime_error("[draw_mu_gen]: no leaf with this node id in the tree");
    // sigma goes to normal as the second argument, as in grow_gen and prune_gen.
    leaf->mu = gen.normal(it->second.mu, it->second.sigma);
  }
}

// ---------------------------------------------------------------------------
// Moves

void grow_tree_gen_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                          data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  grow_gen(single_form(), t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void grow_tree_gen_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept, int& r,
                         data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  grow_gen(multi_form(r), t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void prune_tree_gen_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                           data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  prune_gen(single_form(), t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void prune_tree_gen_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept, int& r,
                          data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  prune_gen(multi_form(r), t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void update_tree_gen_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                            data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model,
                            RNG& gen) {
  update_gen(single_form(), t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void update_tree_gen_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, laplace_map& lap_map, int& accept,
                           int& r, data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model,
                           RNG& gen) {
  update_gen(multi_form(r), t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void update_tree_gen_single_old(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, data_info& di_train,
                                data_info& di_test, tree_prior_info& tpi, GenModel& model, RNG& gen) {
  // Each call builds and drops its own map: first a search from 0 per leaf, then update_tree_gen_*
  // refreshes again from those modes before the move.
  laplace_map lap_map;
  compute_laplace_approx_single(lap_map, ss_train, di_train, tpi, model);
  update_tree_gen_single(t, ss_train, ss_test, lap_map, accept, di_train, di_test, tpi, model, gen);
}

void update_tree_gen_multi_old(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r,
                               data_info& di_train, data_info& di_test, tree_prior_info& tpi, GenModel& model,
                               RNG& gen) {
  laplace_map lap_map;
  compute_laplace_approx_multi(lap_map, ss_train, r, di_train, tpi, model);
  update_tree_gen_multi(t, ss_train, ss_test, lap_map, accept, r, di_train, di_test, tpi, model, gen);
}
