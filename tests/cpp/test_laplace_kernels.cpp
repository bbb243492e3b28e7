/*
 * Tests the Laplace-approximation kernels of a logit model. Each leaf keeps a laplace_approx (a
 * mode mu and a sigma) in a laplace_map keyed by leaf node id, and that map must stay in step with
 * the tree's leaves. Grown children search from the parent's mode, a pruned parent searches from
 * the mean of the child modes, and every current leaf is refreshed from its stored mode at the
 * start of an update. The replay tests redraw each random number in the kernels' order and rebuild
 * the Metropolis-Hastings ratio to predict acceptance and the new leaf values. Further tests check
 * that the multi form with unit modifiers matches the single form, that the old entry-recomputing
 * form matches, and the error texts and the rejection of a grow at the deepest node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "harness.h"
#include "one_predictor.h"
#include "rules.h"
#include "kernels/gaussian.h"
#include "kernels/laplace.h"
#include "model/draw_rule.h"

namespace {

// The one-predictor records with a 0/1 outcome that is mostly 1 for x > 0
// (or, without signal, 1 for every third observation), the link-scale fit eta
// of the other trees and rp = y - inv_link(eta).
struct gen_fixture : one_predictor_records {
  // The Logit model supplies inv_link, mode searches, proposal variances and node likelihoods.
  Logit model;
  std::vector<double> y, eta, rp, z;

  explicit gen_fixture(int n, int n_test = 0, bool signal = true) : one_predictor_records(n, n_test) {
    for (int i = 0; i < n; ++i) {
      if (signal)
        y.push_back((x[i] > 0) != (i % 7 == 3) ? 1.0 : 0.0);
      else
        y.push_back(i % 3 == 0 ? 1.0 : 0.0);
      // A small, non-constant eta keeps the residuals off the plain y - inv_link(0).
      eta.push_back(0.1 * std::sin(3.0 * i));
      rp.push_back(y.back() - model.inv_link(eta.back()));
      z.push_back(1.0);
    }
    di_train.rp = rp.data();
    di_train.eta = eta.data();
    di_train.z = z.data();
    // tau = 0.8 is also the sigma expected for a child that receives no observations.
    tpi.tau = 0.8;
  }
  // Routing through a one-node tree puts every training observation in node 1.
  leaf_map all_in_root() {
    leaf_map ss;
    tree t;
    tree_traversal(ss, t, di_train);
    return ss;
  }
};

double lnN(double x, double m, double s) { return log_normal_density(x, m, s); }

// Reference approximation: a mode search from start, then the proposal variance at that mode. A
// local copy is passed so the caller's start is left as it is.
laplace_approx approx(GenModel& m, double start, int nid, leaf_map& ss, data_info& di, tree_prior_info& tpi) {
  laplace_approx la;
  double mu = start;
  la.mu = m.proposal_mu_single(mu, nid, ss, di, tpi);
  la.sigma = m.proposal_var_single(la.mu, nid, ss, di, tpi);
  return la;
}

// Beyond the leaf-map check, the laplace_map keys must be exactly the tree's leaf ids, with no
// stale or missing entries.
void expect_in_step(tree& t, leaf_map& ss, laplace_map& lm, int n) {
  expect_leaf_map_in_step(t, ss, n);
  std::vector<tree::tree_p> bots;
  t.get_bots(bots);
  std::set<int> leaves, lkeys;
  for (tree::tree_p b : bots) leaves.insert(b->get_nid());
  for (auto& e : lm) lkeys.insert(e.first);
  EXPECT_EQ(lkeys, leaves);
}

}  // namespace

TEST(LaplaceKernels, SetUpApproximatesEveryLeafFromZero) {
  gen_fixture f(30);
  tree t;
  // The cut at 0.2 turns the root into a nog with leaves 2 and 3.
  t.birth(1, cont_rule(0, 0.2));
  leaf_map ss;
  tree_traversal(ss, t, f.di_train);
  laplace_map lm;
  lm[9] = laplace_approx();  // emptied first
  compute_laplace_approx_single(lm, ss, f.di_train, f.tpi, f.model);
  ASSERT_EQ(lm.size(), 2u);
  for (int nid : {2, 3}) {
    // Every leaf is searched from 0, not from any earlier mode.
    laplace_approx want = approx(f.model, 0.0, nid, ss, f.di_train, f.tpi);
    EXPECT_EQ(lm[nid].mu, want.mu);
    EXPECT_EQ(lm[nid].sigma, want.sigma);
  }
  // the multi form with z = 1 everywhere gives the same
  laplace_map lm_multi;
  int r = 0;
  // The multi form is compared only to 1e-14, because multiplying by z = 1 can still change
  // rounding.
  compute_laplace_approx_multi(lm_multi, ss, r, f.di_train, f.tpi, f.model);
  for (int nid : {2, 3}) {
    EXPECT_NEAR(lm_multi[nid].mu, lm[nid].mu, 1e-14);
    EXPECT_NEAR(lm_multi[nid].sigma, lm[nid].sigma, 1e-14);
  }
}

TEST(LaplaceKernels, GrowChildrenStartFromTheParentModeAndEmptyChildGetsZeroTau) {
  gen_fixture f(20);
  leaf_map ss = f.all_in_root();
  laplace_map lm;
  lm[1].mu = 0.7;  // an old approximation: only its mode is used, as the start
  lm[1].sigma = 0.3;
  int nx = 1;
  rule_t rule = cont_rule(0, 0.05);
  compute_ss_grow_gen_single(ss, lm, nx, rule, f.di_train, f.tpi, f.model);
  // The parent's entry is left untouched by the grow; removing it is left to the caller.
  EXPECT_EQ(lm[1].mu, 0.7);
  EXPECT_EQ(lm[1].sigma, 0.3);
  EXPECT_EQ(ss[1].size(), 20u);
  for (int nid : {2, 3}) {
    // Both children search from the parent's mode 0.7, not from 0.
    laplace_approx want = approx(f.model, 0.7, nid, ss, f.di_train, f.tpi);
    EXPECT_EQ(lm[nid].mu, want.mu);
    EXPECT_EQ(lm[nid].sigma, want.sigma);
  }
  EXPECT_EQ(ss[2].size() + ss[3].size(), 20u);

  // a split that leaves the right child without observations
  leaf_map ss2 = f.all_in_root();
  laplace_map lm2;
  lm2[1].mu = 0.4;
  // The cut at 5.0 sends every observation left, which is what leaves child 3 empty.
  rule_t all_left = cont_rule(0, 5.0);
  compute_ss_grow_gen_single(ss2, lm2, nx, all_left, f.di_train, f.tpi, f.model);
  EXPECT_TRUE(ss2[3].empty());
  // The empty child gets mode 0 and sigma equal to tau = 0.8.
  EXPECT_NEAR(lm2[3].mu, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(lm2[3].sigma, 0.8);
}

TEST(LaplaceKernels, PruneStartsFromTheMeanOfTheChildModes) {
  gen_fixture f(20);
  tree t;
  t.birth(1, cont_rule(0, 0.0));
  leaf_map ss;
  tree_traversal(ss, t, f.di_train);
  laplace_map lm;
  lm[2].mu = -0.4;
  lm[3].mu = 1.0;
  int nxl = 2, nxr = 3, nx = 1;
  // max_iter = 0: the mode stays at its start
  f.tpi.max_iter = 0;
  compute_ss_prune_gen_single(ss, lm, nxl, nxr, nx, f.di_train, f.tpi, f.model);
  // With no iterations, node 1's mode is the start (-0.4 + 1.0)/2 = 0.3.
  EXPECT_DOUBLE_EQ(lm[1].mu, 0.3);
  // The search that did not converge is flagged through tpi.laplace_fail.
  EXPECT_TRUE(f.tpi.laplace_fail);
  std::vector<int> merged = ss[2];
  merged.insert(merged.end(), ss[3].begin(), ss[3].end());
  // The merged leaf lists the left child's observations before the right child's.
  EXPECT_EQ(ss[1], merged);
  EXPECT_EQ(lm[2].mu, -0.4);
  EXPECT_EQ(lm[1].sigma, f.model.proposal_var_single(0.3, 1, ss, f.di_train, f.tpi));
}

// Replays one update of a one-node tree draw by draw: move uniform, leaf
// uniform, the rule's draws, the normal of 2nx, the normal of 2nx+1, the
// log-uniform, then one normal per leaf in increasing node id.
TEST(LaplaceKernels, GrowFollowsTheOrderOfDrawsAndTheRatio) {
  int accepted = 0, rejected = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    // Even seeds use the signal and alpha 0.95, odd seeds use no signal and alpha 0.2, so the run
    // sees both accepted and rejected grows.
    gen_fixture f(24, 5, seed % 2 == 0);
    const double alpha = seed % 2 == 0 ? 0.95 : 0.2;
    f.tpi.alpha = alpha;
    tree t;
    // 0.35 is the current root value, which enters the ratio as the reverse move's value.
    t.mu = 0.35;
    leaf_map ss = f.all_in_root(), ss_test;
    tree_traversal(ss_test, t, f.di_test);
    laplace_map lm;
    compute_laplace_approx_single(lm, ss, f.di_train, f.tpi, f.model);
    // The stored approximations are copied before the update so the replay can repeat the refresh
    // from the same modes.
    laplace_map lm0 = lm;
    int accept = -1;
    RNG gen;
    {
      seeded_rng s(seed);
      update_tree_gen_single(t, ss, ss_test, lm, accept, f.di_train, f.di_test, f.tpi, f.model, gen);
    }

    // replay
    gen_fixture g(24, 5, seed % 2 == 0);
    g.tpi.alpha = alpha;
    tree t2;
    t2.mu = 0.35;
    leaf_map ss2 = g.all_in_root();
    int nx = 1;
    // This scope lasts to the end of the loop body, so every gen call below, including those
    // inside the assertions, continues the replayed stream.
    seeded_rng s(seed);
    gen.uniform(0, 1);  // move: a one-node tree always grows
    gen.uniform(0, 1);  // leaf: the only key
    rule_t rule;
    draw_rule(rule, t2, nx, g.di_train, g.tpi, gen);
    std::vector<int> l, r;
    // Observations with x below the cutpoint go left.
    for (int i : ss2[1]) (g.x[i] < rule.c ? l : r).push_back(i);
    ss2[2] = l;
    ss2[3] = r;
    // the update first brings the root's approximation up to date: a search
    // from its stored mode
    laplace_approx a1 = approx(g.model, lm0[1].mu, 1, ss2, g.di_train, g.tpi);
    // Both children search from the refreshed root mode a1.mu, not from the stale lm0 mode.
    laplace_approx al = approx(g.model, a1.mu, 2, ss2, g.di_train, g.tpi);
    laplace_approx ar = approx(g.model, a1.mu, 3, ss2, g.di_train, g.tpi);
    double v_l = gen.normal(al.mu, al.sigma);
    double v_r = gen.normal(ar.mu, ar.sigma);
    // The log ratio adds the new leaves' likelihoods, subtracts the old leaf's, and adds the
    // proposal density of the old value minus those of the two new values.
    double lik = g.model.compute_node_lik_single(v_l, 2, ss2, g.di_train, g.tpi) +
                 g.model.compute_node_lik_single(v_r, 3, ss2, g.di_train, g.tpi) -
                 g.model.compute_node_lik_single(0.35, 1, ss2, g.di_train, g.tpi) + lnN(0.35, a1.mu, a1.sigma) -
                 lnN(v_l, al.mu, al.sigma) - lnN(v_r, ar.mu, ar.sigma);
    // The prior split probability is alpha at depth 0 and alpha/4 at depth 1 (0.95 gives 0.2375).
    double pd0 = alpha, pd1 = alpha / 4.0;
    // This is the tree-prior change of making the root a nog with two depth-1 leaves, plus the log
    // 0.5 move term the test expects for a grow from a single node.
    double prior_trans = std::log(pd0) + 2 * std::log(1 - pd1) - std::log(1 - pd0) + std::log(0.5);
    double a = gen.log_uniform();
    // The grow is accepted when the log-uniform is at most min(0, ratio).
    bool acc = a <= std::min(0.0, lik + prior_trans);
    ASSERT_EQ(accept, acc ? 1 : 0) << "seed " << seed;
    if (acc) {
      ++accepted;
      ASSERT_EQ(t.get_treesize(), 3);
      EXPECT_EQ(t.rule.c, rule.c);
      // After acceptance, leaf normals are drawn in increasing node id, so node 2's draw comes
      // before node 3's.
      EXPECT_EQ(t.get_ptr(2)->mu, gen.normal(al.mu, al.sigma));
      EXPECT_EQ(t.get_ptr(3)->mu, gen.normal(ar.mu, ar.sigma));
      EXPECT_EQ(lm[2].mu, al.mu);
      EXPECT_EQ(lm[3].sigma, ar.sigma);
      // An accepted grow on predictor 0 raises its use count from 0 to 1.
      EXPECT_EQ(f.var_count[0], 1);
      expect_in_step(t, ss_test, lm, 5);
    } else {
      ++rejected;
      ASSERT_EQ(t.get_treesize(), 1);
      // On rejection the root is redrawn from its refreshed approximation, and the map keeps only
      // node 1.
      EXPECT_EQ(t.mu, gen.normal(a1.mu, a1.sigma));
      EXPECT_EQ(lm[1].mu, a1.mu);
      EXPECT_EQ(lm[1].sigma, a1.sigma);
      EXPECT_EQ(f.var_count[0], 0);
      EXPECT_EQ(ss, g.all_in_root());
      EXPECT_EQ(ss_test.size(), 1u);
      EXPECT_EQ(ss_test[1].size(), 5u);
    }
    expect_in_step(t, ss, lm, 24);
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
}

TEST(LaplaceKernels, PruneFollowsTheOrderOfDrawsAndTheRatio) {
  int accepted = 0, rejected = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    gen_fixture f(24, 6, seed % 2 == 0);
    // Without birth moves, every update is a prune of the root nog.
    f.tpi.prob_b = 0.0;  // a tree with a nog always prunes
    tree t;
    t.birth(1, cont_rule(0, -0.1));
    t.get_ptr(2)->mu = -0.6;
    t.get_ptr(3)->mu = 0.9;
    // The count reflects the existing split on predictor 0, so an accepted prune should bring it
    // back to 0.
    f.var_count[0] = 1;
    leaf_map ss, ss_test;
    tree_traversal(ss, t, f.di_train);
    tree_traversal(ss_test, t, f.di_test);
    laplace_map lm;
    compute_laplace_approx_single(lm, ss, f.di_train, f.tpi, f.model);
    laplace_map lm0 = lm;
    leaf_map ss0 = ss, ss_test0 = ss_test;
    int accept = -1;
    RNG gen;
    {
      seeded_rng s(seed);
      update_tree_gen_single(t, ss, ss_test, lm, accept, f.di_train, f.di_test, f.tpi, f.model, gen);
    }

    // ss2 keeps nodes 2 and 3 and adds their union as node 1, so both children and the parent can
    // be approximated from the same map.
    leaf_map ss2 = ss0;
    ss2[1] = ss0[2];
    ss2[1].insert(ss2[1].end(), ss0[3].begin(), ss0[3].end());
    seeded_rng s(seed);
    gen.uniform(0, 1);  // move
    gen.uniform(0, 1);  // nog: the only one
    // both leaves' approximations are brought up to date first
    laplace_approx a2 = approx(f.model, lm0[2].mu, 2, ss2, f.di_train, f.tpi);
    laplace_approx a3 = approx(f.model, lm0[3].mu, 3, ss2, f.di_train, f.tpi);
    // The parent's search starts from the mean of the two refreshed child modes.
    laplace_approx ax = approx(f.model, 0.5 * (a2.mu + a3.mu), 1, ss2, f.di_train, f.tpi);
    double v_x = gen.normal(ax.mu, ax.sigma);
    double lik = f.model.compute_node_lik_single(v_x, 1, ss2, f.di_train, f.tpi) -
                 f.model.compute_node_lik_single(-0.6, 2, ss2, f.di_train, f.tpi) -
                 f.model.compute_node_lik_single(0.9, 3, ss2, f.di_train, f.tpi) + lnN(-0.6, a2.mu, a2.sigma) +
                 lnN(0.9, a3.mu, a3.sigma) - lnN(v_x, ax.mu, ax.sigma);
    double pd0 = 0.95, pd1 = 0.95 / 4.0;
    // root nog: g' = 1, nbot - 1 = 1, nnog = 1, prob_b = 0
    double prior_trans = std::log(1 - pd0) - (2 * std::log(1 - pd1) + std::log(pd0)) - std::log(1.0);
    double a = gen.log_uniform();
    bool acc = a <= std::min(0.0, lik + prior_trans);
    ASSERT_EQ(accept, acc ? 1 : 0) << "seed " << seed;
    if (acc) {
      ++accepted;
      ASSERT_EQ(t.get_treesize(), 1);
      // An accepted prune draws the root from the parent's approximation and leaves one map entry.
      EXPECT_EQ(t.mu, gen.normal(ax.mu, ax.sigma));
      EXPECT_EQ(lm.size(), 1u);
      EXPECT_EQ(lm[1].mu, ax.mu);
      EXPECT_EQ(f.var_count[0], 0);
      EXPECT_EQ(ss_test.size(), 1u);
      EXPECT_EQ(ss_test[1].size(), 6u);
    } else {
      ++rejected;
      ASSERT_EQ(t.get_treesize(), 3);
      // On rejection both leaves are redrawn from their refreshed approximations, node 2 first.
      EXPECT_EQ(t.get_ptr(2)->mu, gen.normal(a2.mu, a2.sigma));
      EXPECT_EQ(t.get_ptr(3)->mu, gen.normal(a3.mu, a3.sigma));
      EXPECT_EQ(ss, ss0);
      EXPECT_EQ(ss_test, ss_test0);
      EXPECT_EQ(f.var_count[0], 1);
      EXPECT_EQ(lm.size(), 2u);
      EXPECT_EQ(lm[2].mu, a2.mu);
      EXPECT_EQ(lm[3].sigma, a3.sigma);
    }
    expect_in_step(t, ss, lm, 24);
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
}

TEST(LaplaceKernels, KeptLeavesFollowTheOffsetAndMultiMatchesSingleWithUnitModifiers) {
  // many updates while eta moves in between: the lap_map keys follow the
  // tree, and the approximation of a leaf that a move keeps is the search
  // from its previous mode over the current data, not the stale one
  gen_fixture f(40, 7), g(40, 7);
  // Chain f uses the single form and chain g the multi form with r = 0 and z = 1 everywhere.
  tree t, t2;
  leaf_map ss = f.all_in_root(), ss_test, ss2 = g.all_in_root(), ss2_test;
  tree_traversal(ss_test, t, f.di_test);
  tree_traversal(ss2_test, t2, g.di_test);
  laplace_map lm, lm2;
  compute_laplace_approx_single(lm, ss, f.di_train, f.tpi, f.model);
  int r = 0;
  compute_laplace_approx_multi(lm2, ss2, r, g.di_train, g.tpi, g.model);
  RNG gen;
  int kept = 0;
  for (int k = 0; k < 60; ++k) {
    for (int i = 0; i < 40; ++i) {
      // Moving eta and recomputing rp before each update makes the stored approximations stale.
      f.eta[i] += 0.01;
      f.rp[i] = f.y[i] - f.model.inv_link(f.eta[i]);
    }
    // what every current leaf's approximation must become at entry
    laplace_map refreshed;
    // The expected refresh uses the tree and map as they stand before the update changes them.
    for (auto& e : lm) refreshed[e.first] = approx(f.model, e.second.mu, e.first, ss, f.di_train, f.tpi);
    g.eta = f.eta;
    g.rp = f.rp;
    int accept = 0, accept2 = 0;
    // the same stream for both
    {
      seeded_rng s(100 + k);
      update_tree_gen_single(t, ss, ss_test, lm, accept, f.di_train, f.di_test, f.tpi, f.model, gen);
    }
    {
      seeded_rng s(100 + k);
      update_tree_gen_multi(t2, ss2, ss2_test, lm2, accept2, r, g.di_train, g.di_test, g.tpi, g.model, gen);
    }
    ASSERT_EQ(accept, accept2) << "update " << k;
    ASSERT_EQ(t.get_treesize(), t2.get_treesize());
    std::vector<tree::tree_p> b1, b2;
    t.get_bots(b1);
    t2.get_bots(b2);
    // Leaf values are compared to 1e-9, since the multi form's sums can round differently.
    for (std::size_t j = 0; j < b1.size(); ++j) EXPECT_NEAR(b1[j]->mu, b2[j]->mu, 1e-9);
    expect_in_step(t, ss, lm, 40);
    expect_in_step(t, ss_test, lm, 7);
    // Only leaves present both before and after the update are checked; leaves a move replaced
    // have no refreshed reference.
    for (auto& e : lm)
      if (refreshed.count(e.first)) {
        ++kept;
        EXPECT_EQ(e.second.mu, refreshed[e.first].mu);
        EXPECT_EQ(e.second.sigma, refreshed[e.first].sigma);
      }
  }
  // More than 60 matches over 60 updates means kept leaves are checked on average more than once
  // per update.
  EXPECT_GT(kept, 60);
}

TEST(LaplaceKernels, OldFormRecomputesEveryApproximationAtEntry) {
  gen_fixture f(30), g(30);
  tree t, t2;
  t.birth(1, cont_rule(0, 0.3));
  t2.birth(1, cont_rule(0, 0.3));
  leaf_map ss, ss_test, ss2, ss2_test;
  tree_traversal(ss, t, f.di_train);
  tree_traversal(ss2, t2, g.di_train);
  f.var_count[0] = g.var_count[0] = 1;
  int accept = 0, accept2 = 0, r = 0;
  RNG gen;
  {
    seeded_rng s(5);
    laplace_map lm;
    compute_laplace_approx_single(lm, ss, f.di_train, f.tpi, f.model);
    // A map computed just before the call is exactly what the old form builds at entry, so both
    // forms must agree exactly.
    update_tree_gen_single(t, ss, ss_test, lm, accept, f.di_train, f.di_test, f.tpi, f.model, gen);
  }
  {
    seeded_rng s(5);
    update_tree_gen_single_old(t2, ss2, ss2_test, accept2, g.di_train, g.di_test, g.tpi, g.model, gen);
  }
  EXPECT_EQ(accept, accept2);
  EXPECT_EQ(ss, ss2);
  std::vector<tree::tree_p> b1, b2;
  t.get_bots(b1);
  t2.get_bots(b2);
  ASSERT_EQ(b1.size(), b2.size());
  for (std::size_t j = 0; j < b1.size(); ++j) EXPECT_EQ(b1[j]->mu, b2[j]->mu);
  // the multi form runs as well
  tree t3;
  leaf_map ss3 = g.all_in_root(), ss3_test;
  seeded_rng s(6);
  // The old multi form must leave ss3 equal to a fresh routing of the tree it produced.
  update_tree_gen_multi_old(t3, ss3, ss3_test, accept, r, g.di_train, g.di_test, g.tpi, g.model, gen);
  leaf_map routed;
  tree_traversal(routed, t3, g.di_train);
  EXPECT_EQ(ss3, routed);
}

TEST(LaplaceKernels, MapsOutOfStepAndRoutingFailuresRaiseTheirErrors) {
  gen_fixture f(6);
  rule_t rule = cont_rule(0, 0.0);
  int r = 0;
  struct grow_case {
    bool multi;
    std::string name;
  } grows[] = {{false, "compute_ss_grow_single"}, {true, "compute_ss_grow_multi"}};
  for (auto& c : grows) {
    auto call = [&](leaf_map& ss, laplace_map& lm, int nx) {
      if (c.multi)
        compute_ss_grow_gen_multi(ss, lm, nx, rule, r, f.di_train, f.tpi, f.model);
      else
        compute_ss_grow_gen_single(ss, lm, nx, rule, f.di_train, f.tpi, f.model);
    };
    leaf_map ss = f.all_in_root();
    laplace_map lm;
    // An empty laplace_map lacks the parent entry for node 1.
    expect_error([&] { call(ss, lm, 1); }, "[" + c.name + "]: something is wrong with lap_map!");
    leaf_map none;
    lm[1] = laplace_approx();
    // The parent is now approximated but ss_train has no node 1.
    expect_error([&] { call(none, lm, 1); }, "[" + c.name + "]: something is wrong with ss_train");
    // a NaN value cannot be routed; nothing is left behind
    f.x[4] = std::numeric_limits<double>::quiet_NaN();
    std::string out = expect_error([&] { call(ss, lm, 1); },
                                   "[" + c.name + "]: could not assign observation to left or right child in axis-aligned split!");
    // The failure is reported, and neither ss nor lm gains child entries.
    EXPECT_EQ(out, "  i = 4 v = 1  value = nan cutpoint = 0\n");
    EXPECT_EQ(ss.size(), 1u);
    EXPECT_EQ(lm.size(), 1u);
    // x[4] is reset to a routable value because the next case reuses the same fixture.
    f.x[4] = 0.5;
  }
  struct prune_case {
    bool multi;
    std::string name;
  } prunes[] = {{false, "compute_ss_prune_single"}, {true, "compute_ss_prune_multi"}};
  for (auto& c : prunes) {
    auto call = [&](leaf_map& ss, laplace_map& lm) {
      int nxl = 2, nxr = 3, nx = 1;
      if (c.multi)
        compute_ss_prune_gen_multi(ss, lm, nxl, nxr, nx, r, f.di_train, f.tpi, f.model);
      else
        compute_ss_prune_gen_single(ss, lm, nxl, nxr, nx, f.di_train, f.tpi, f.model);
    };
    leaf_map ss;
    ss[2] = {0, 1};
    ss[3] = {2};
    laplace_map lm;
    lm[2] = laplace_approx();
    // Node 3 has no approximation, so the prune fails its lap_map check.
    expect_error([&] { call(ss, lm); }, "[" + c.name + "]: something's wrong with lap_map");
    leaf_map bad = ss;
    // Node 1 is already present before the prune, which is reported as an ss_train error.
    bad[1] = {};
    expect_error([&] { call(bad, lm); }, "[" + c.name + "]: something's wrong with ss_train");
  }
}

TEST(LaplaceKernels, CategoricalRoutingFailurePrintsTheLevelSets) {
  gen_fixture f(4);
  // Observations 0 and 3 have levels 0 and 2 (left), observation 1 has level 1 (right), and
  // observation 2's level 5 is in neither set, so routing stops at i = 2.
  std::vector<int> x_cat = {0, 1, 5, 2};
  f.di_train.p_cat = 1;
  f.di_train.p = 2;
  f.di_train.x_cat = x_cat.data();
  rule_t rule;
  rule.clear();
  rule.is_cat = true;
  rule.v_cat = 0;
  rule.l_vals = {0, 2};
  rule.r_vals = {1};
  leaf_map ss = f.all_in_root();
  laplace_map lm;
  lm[1] = laplace_approx();
  int nx = 1;
  std::string out = expect_error(
      [&] { compute_ss_grow_gen_single(ss, lm, nx, rule, f.di_train, f.tpi, f.model); },
      "[compute_ss_grow_single]: could not assign observation to left or right child in categorical split!");
  EXPECT_EQ(out, "i = 2v = 1  value = 5\nleft values: 0 2\nright values: 1\n");
}

// A leaf whose children's ids would overflow an int is never split: the grow
// is rejected after the draws of any grow (leaf, rule, two normals,
// log-uniform).
TEST(LaplaceKernels, GrowAtTheDeepestNodeIsRejected) {
  gen_fixture f(4);
  tree t;
  int deepest = 1;
  // Each birth splits the leftmost leaf, so the deepest leaf doubles from 1 to 2^30 and the tree
  // gains 2 nodes each time, 61 in all.
  for (int d = 0; d < 30; ++d) {
    t.birth(deepest, cont_rule(0, 0.0));
    deepest *= 2;
  }
  // Children of 2^30 would be 2^31 and 2^31 + 1, past the largest int.
  ASSERT_EQ(deepest, 1073741824);
  leaf_map ss;
  // Only the deepest leaf is in the map, so it is the leaf the grow picks.
  ss[deepest] = {0, 1, 2, 3};
  laplace_map lm;
  compute_laplace_approx_single(lm, ss, f.di_train, f.tpi, f.model);
  leaf_map ss0 = ss, st;
  laplace_map lm0 = lm;
  RNG gen;
  int accept = -1;
  double next;
  {
    seeded_rng s(8);
    grow_tree_gen_single(t, ss, st, lm, accept, f.di_train, f.di_test, f.tpi, f.model, gen);
    // The next uniform shows where the stream stands after the rejected grow.
    next = gen.uniform(0.0, 1.0);
  }
  EXPECT_EQ(accept, 0);
  EXPECT_EQ(ss, ss0);
  ASSERT_EQ(lm.size(), 1u);
  EXPECT_EQ(lm[deepest].mu, lm0[deepest].mu);
  EXPECT_EQ(t.get_treesize(), 61);
  // The grow uses two uniforms, two normals and one exponential, even though it is rejected.
  EXPECT_EQ(next, r_double("set.seed(8); invisible(runif(2)); invisible(rnorm(2)); invisible(rexp(1)); runif(1)"));
}
