/*
 * Checks that the heteroskedastic tree kernels match the Gaussian kernels with sigma = 1 when
 * every log-variance is zero. It also checks that a log-variance eta_i weights observation i by
 * exp(-eta_i) in the leaf sums P and m, and by z*z and z*rp in the multi form, when computing jump
 * posteriors, growing and pruning. Each test builds a hetero_fixture, whose vectors the data_info
 * pointers read in place. Random draws are run inside a seeded_rng scope so they can be replayed,
 * or checked against R streams through r_doubles. The error tests expect the same message texts as
 * the Gaussian kernels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "harness.h"
#include "one_predictor.h"
#include "rules.h"
#include "kernels/gaussian.h"
#include "kernels/heteroskedastic.h"

namespace {

// One predictor, a residual with a step at x = 0 plus a wiggle, a
// log-variance fit (all zero unless a test sets it) and two modifier rows.
struct hetero_fixture : one_predictor_records {
  // rp is the residual, eta the per-observation log-variance, and z holds two modifier rows stored
  // observation-major, so row r of observation i is z[2*i + r] (observation 3, row 1 is z[7]).
  std::vector<double> rp, eta, z;

  // di_train points straight into rp, eta and z, so tests that edit these vectors element by
  // element change what the kernels read.
  explicit hetero_fixture(int n, int n_test = 0) : one_predictor_records(n, n_test) {
    for (int i = 0; i < n; ++i) {
      // The step of plus or minus 1.5 at x = 0 gives a split at 0 a clear gain, so the chains
      // accept some grows.
      rp.push_back((x[i] < 0 ? -1.5 : 1.5) + 0.3 * std::sin(7.0 * i));
      z.push_back(1.0 + 0.5 * std::cos(3.0 * i));  // row 0
      z.push_back(0.5 + (i % 3));                   // row 1
    }
    // Zero log-variance makes every sigma_i equal 1, which is the case the equivalence tests
    // depend on.
    eta.assign(n, 0.0);
    // R = 2 tells the kernels there are two modifier rows per observation, matching the layout of
    // z.
    di_train.R = 2;
    di_train.rp = rp.data();
    di_train.eta = eta.data();
    di_train.z = z.data();
    // The test records get the same row count only when there are any.
    if (n_test > 0) di_test.R = 2;
  }
};

// Lists the observation indices 0..n-1, so iota(3) is {0, 1, 2}.
std::vector<int> iota(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// Builds a leaf map with a single entry, usually node 1 holding every observation.
leaf_map one_leaf_map(int nid, std::vector<int> obs) {
  leaf_map m;
  m[nid] = obs;
  return m;
}

// Same shape, rules and leaf values, bit for bit.
void expect_same_tree(const tree& a, const tree& b) {
  // Compares the nodes in get_nodes order; mu is compared exactly, since both chains should do the
  // same arithmetic on the same draws.
  std::vector<tree::tree_cp> na, nb;
  a.get_nodes(na);
  b.get_nodes(nb);
  ASSERT_EQ(na.size(), nb.size());
  for (std::size_t k = 0; k < na.size(); ++k) {
    EXPECT_EQ(na[k]->get_nid(), nb[k]->get_nid());
    EXPECT_EQ(na[k]->get_ntype(), nb[k]->get_ntype());
    EXPECT_EQ(na[k]->rule.v_aa, nb[k]->rule.v_aa);
    EXPECT_EQ(na[k]->rule.c, nb[k]->rule.c);
    EXPECT_EQ(na[k]->mu, nb[k]->mu) << "node " << na[k]->get_nid();
  }
}

// Signature shared by the Gaussian and heteroskedastic update wrappers, so expect_same_chains can
// call either one.
typedef std::function<void(tree&, leaf_map&, leaf_map&, int&, hetero_fixture&, RNG&)> one_update;

// Runs the two kernels side by side from the same seed on two copies of the
// records, comparing after every update.
void expect_same_chains(const one_update& gaussian, const one_update& hetero, int seed_offset) {
  const int n = 60, n_test = 23;
  hetero_fixture fg(n, n_test), fh(n, n_test);
  tree tg, th;
  // Both chains start from a one-node tree with every training and test record in node 1.
  leaf_map sg = one_leaf_map(1, iota(n)), sh = sg;
  leaf_map tg_test = one_leaf_map(1, iota(n_test)), th_test = tg_test;
  RNG gen;
  int accepted = 0;
  // Each of the 150 updates reseeds both sides with 1000 + seed_offset + k, so the two kernels see
  // the same stream.
  for (int k = 0; k < 150; ++k) {
    int ag = -1, ah = -1;
    {
      seeded_rng s(1000 + seed_offset + k);
      gaussian(tg, sg, tg_test, ag, fg, gen);
    }
    {
      seeded_rng s(1000 + seed_offset + k);
      hetero(th, sh, th_test, ah, fh, gen);
    }
    ASSERT_EQ(ag, ah) << "update " << k;
    accepted += ah;
    expect_same_tree(tg, th);
    ASSERT_EQ(sg, sh);
    ASSERT_EQ(tg_test, th_test);
    ASSERT_EQ(fg.var_count, fh.var_count);
    // the log-variance fit is read, never written
    for (double e : fh.eta) ASSERT_EQ(e, 0.0);
  }
  // These guards keep the comparison from passing on a chain that never moves: some updates must
  // be accepted and the tree must grow.
  EXPECT_GT(accepted, 5);
  EXPECT_GT(th.get_treesize(), 1);
}

}  // namespace

// The Gaussian side gets sigma = 1 explicitly, while the heteroskedastic side takes its scale from
// eta, which is all zero.
TEST(HeteroskedasticKernel, ZeroLogVarianceIsTheGaussianKernelWithUnitSigma) {
  expect_same_chains(
      [](tree& t, leaf_map& ss, leaf_map& st, int& a, hetero_fixture& f, RNG& gen) {
        double sigma = 1.0;
        update_tree_single(t, ss, st, a, sigma, f.di_train, f.di_test, f.tpi, gen);
      },
      [](tree& t, leaf_map& ss, leaf_map& st, int& a, hetero_fixture& f, RNG& gen) {
        update_tree_heteroskedastic_single(t, ss, st, a, f.di_train, f.di_test, f.tpi, gen);
      },
      0);
}

// Both modifier rows are tried. An offset of 500*(r0+1) gives seeds 1500..1649 and 2000..2149,
// apart from the single-form seeds 1000..1149.
TEST(HeteroskedasticKernel, ZeroLogVarianceIsTheGaussianKernelWithUnitSigmaMultiForm) {
  for (int r0 : {0, 1}) {
    expect_same_chains(
        [r0](tree& t, leaf_map& ss, leaf_map& st, int& a, hetero_fixture& f, RNG& gen) {
          double sigma = 1.0;
          int r = r0;
          update_tree_multi(t, ss, st, a, r, sigma, f.di_train, f.di_test, f.tpi, gen);
        },
        [r0](tree& t, leaf_map& ss, leaf_map& st, int& a, hetero_fixture& f, RNG& gen) {
          int r = r0;
          update_tree_heteroskedastic_multi(t, ss, st, a, r, f.di_train, f.di_test, f.tpi, gen);
        },
        500 * (r0 + 1));
  }
}

// The posteriors with eta = 0 are those of the Gaussian kernels with
// sigma = 1; adding log 4 to one observation's eta (doubling its sigma)
// quarters its weight in P and in m, in every operation that forms them.
TEST(HeteroskedasticKernel, DoublingOneSigmaQuartersItsWeight) {
  // With tau = 0.5 the prior precision is 1/tau^2 = 4, so the sums start at P = 4 and m = mu0*4 =
  // 0.8.
  hetero_fixture f(8);
  f.tpi.tau = 0.5;
  f.tpi.mu0 = 0.2;
  const int k = 5;  // right of x = 0
  leaf_map ss = one_leaf_map(1, iota(8));
  jump_post_map base, quartered, gauss;
  double one = 1.0;
  compute_jump_posterior_single(gauss, ss, one, f.di_train, f.tpi);
  compute_jump_posterior_heteroskedastic_single(base, ss, f.di_train, f.tpi);
  EXPECT_EQ(base[1].P, gauss[1].P);
  EXPECT_EQ(base[1].m, gauss[1].m);
  // Adding log 4 multiplies sigma_k^2 by 4, so k's weight falls from 1 to 0.25. P then drops by
  // 0.75 and m by 0.75*rp[k].
  f.eta[k] += std::log(4.0);
  compute_jump_posterior_heteroskedastic_single(quartered, ss, f.di_train, f.tpi);
  EXPECT_NEAR(base[1].P - quartered[1].P, 0.75, 1e-12);
  EXPECT_NEAR(base[1].m - quartered[1].m, 0.75 * f.rp[k], 1e-12);

  // grow: only the child holding k changes
  rule_t rule = cont_rule(0, 0.0);
  int nx = 1;
  jump_post_map grown = quartered;
  // A cut at 0 sends observations 4..7 to child 3. Child 2 holds 0..3, each of weight 1, so its P
  // is 4 + 4 = 8.
  compute_ss_grow_heteroskedastic_single(ss, grown, nx, rule, f.di_train, f.tpi);
  EXPECT_EQ(ss[3], std::vector<int>({4, 5, 6, 7}));
  double P3 = 4.0, m3 = 0.8;
  for (int i : {4, 5, 6, 7}) {
    double w = (i == k) ? 0.25 : 1.0;
    P3 += w;
    m3 += w * f.rp[i];
  }
  EXPECT_NEAR(grown[3].P, P3, 1e-12);
  EXPECT_NEAR(grown[3].m, m3, 1e-12);
  EXPECT_DOUBLE_EQ(grown[2].P, 4.0 + 4.0);
  // prune: the merged leaf weighs k by 1/4 as the root did
  ss.erase(1);
  grown.erase(1);
  int two = 2, three = 3;
  // The merged leaf lists child 2's observations before child 3's, which gives back 0..7 in order.
  compute_ss_prune_heteroskedastic_single(ss, grown, two, three, nx, f.di_train, f.tpi);
  EXPECT_EQ(ss[1], iota(8));
  EXPECT_NEAR(grown[1].P, quartered[1].P, 1e-12);
  EXPECT_NEAR(grown[1].m, quartered[1].m, 1e-12);

  // multi form: z*z/sigma_k^2 and z*rp/sigma_k^2
  int r = 0;
  jump_post_map mb, mq;
  // eta[k] is reset and then set to log 4, so the only difference between mb and mq is observation
  // k's weight.
  f.eta[k] = 0.0;
  compute_jump_posterior_heteroskedastic_multi(mb, ss, r, f.di_train, f.tpi);
  f.eta[k] = std::log(4.0);
  compute_jump_posterior_heteroskedastic_multi(mq, ss, r, f.di_train, f.tpi);
  double zk = f.z[k * 2 + r];
  EXPECT_NEAR(mb[1].P - mq[1].P, 0.75 * zk * zk, 1e-12);
  EXPECT_NEAR(mb[1].m - mq[1].m, 0.75 * zk * f.rp[k], 1e-12);
}

// In the multi form an observation with z = 0 adds nothing, whatever its
// log-variance and wherever it is routed.
TEST(HeteroskedasticKernel, ZeroModifierAddsNothing) {
  // Varying log-variances make sure the z = 0 result does not depend on eta being uniform.
  hetero_fixture f(6);
  for (int i = 0; i < 6; ++i) f.eta[i] = -1.0 + 0.4 * i;
  int r = 1;
  const int k = 3;
  leaf_map ss = one_leaf_map(1, iota(6));
  jump_post_map with, without;
  compute_jump_posterior_heteroskedastic_multi(with, ss, r, f.di_train, f.tpi);
  // For k = 3, eta is -1 + 1.2 = 0.2, so s*s = exp(0.2) is the variance the removed contribution
  // is divided by.
  double zk = f.z[k * 2 + r], rpk = f.rp[k], s = std::sqrt(std::exp(f.eta[k]));
  // With z set to 0, the extreme eta and rp given to k must leave no trace in P or m.
  f.z[k * 2 + r] = 0.0;
  f.eta[k] = 9.0;
  f.rp[k] = 1e6;
  compute_jump_posterior_heteroskedastic_multi(without, ss, r, f.di_train, f.tpi);
  EXPECT_NEAR(with[1].P - without[1].P, zk * zk / (s * s), 1e-12);
  EXPECT_NEAR(with[1].m - without[1].m, zk * rpk / (s * s), 1e-12);
  // all modifiers zero: both children keep the prior
  f.z.assign(12, 0.0);
  rule_t rule = cont_rule(0, 0.1);
  int nx = 1;
  // The split routes all 6 observations, but with every z zero neither child gains anything beyond
  // the prior.
  compute_ss_grow_heteroskedastic_multi(ss, without, nx, rule, r, f.di_train, f.tpi);
  EXPECT_EQ(ss[2].size() + ss[3].size(), 6u);
  for (int c : {2, 3}) {
    EXPECT_DOUBLE_EQ(without[c].P, 1.0);
    EXPECT_DOUBLE_EQ(without[c].m, 0.0);
  }
}

// A leaf without training observations is drawn from its prior N(mu0, tau^2).
// alpha = 0 rejects the grow; the draws are the move and leaf uniforms, the
// cutpoint, the log-uniform and the leaf's normal.
TEST(HeteroskedasticKernel, EmptyLeafDrawsFromThePrior) {
  // alpha = 0 gives the grow no prior chance, so the update always rejects it and only redraws the
  // leaf.
  hetero_fixture f(5);
  for (int i = 0; i < 5; ++i) f.eta[i] = 0.3 * i;
  f.tpi.alpha = 0.0;
  f.tpi.tau = 0.4;
  f.tpi.mu0 = -0.7;
  for (bool multi : {false, true}) {
    tree t;
    // The starting value 3.0 shows that the leaf is overwritten by the prior draw rather than
    // kept.
    t.mu = 3.0;
    leaf_map ss = one_leaf_map(1, {});
    leaf_map st;
    RNG gen;
    int accept = -1, r = 1;
    {
      seeded_rng s(21);
      if (multi) {
        update_tree_heteroskedastic_multi(t, ss, st, accept, r, f.di_train, f.di_test, f.tpi, gen);
      } else {
        update_tree_heteroskedastic_single(t, ss, st, accept, f.di_train, f.di_test, f.tpi, gen);
      }
    }
    EXPECT_EQ(accept, 0);
    EXPECT_EQ(t.get_treesize(), 1);
    EXPECT_EQ(ss, one_leaf_map(1, {}));
    // draws[4] is the rnorm after the two move/leaf uniforms, the cutpoint uniform and the
    // log-uniform. The leaf is mu0 + tau*draws[4].
    std::vector<double> draws = r_doubles("set.seed(21); c(runif(2), runif(1, -1, 1), -rexp(1), rnorm(1))");
    EXPECT_NEAR(t.mu, -0.7 + 0.4 * draws[4], 1e-12);
  }
}

// The leaf values are drawn from N(m/P, 1/P) with the weighted sums.
TEST(HeteroskedasticKernel, RejectedGrowRedrawsTheLeafFromTheWeightedPosterior) {
  hetero_fixture f(6, 3);
  // sigma_i^2 = 0.5 + i, so the weights run from 2 for i = 0 down to 1/5.5 for i = 5.
  for (int i = 0; i < 6; ++i) f.eta[i] = std::log(0.5 + i);
  f.tpi.alpha = 0.0;
  tree t;
  leaf_map ss = one_leaf_map(1, iota(6));
  leaf_map st = one_leaf_map(1, iota(3));
  RNG gen;
  int accept = -1;
  {
    seeded_rng s(4);
    update_tree_heteroskedastic_single(t, ss, st, accept, f.di_train, f.di_test, f.tpi, gen);
  }
  // The prior contributes P = 1 and m = 0 here, and each observation adds its weight and its
  // weighted residual.
  double P = 1.0, m = 0.0;
  for (int i = 0; i < 6; ++i) {
    P += 1.0 / (0.5 + i);
    m += f.rp[i] / (0.5 + i);
  }
  std::vector<double> draws = r_doubles("set.seed(4); c(runif(2), runif(1, -1, 1), -rexp(1), rnorm(1))");
  EXPECT_NEAR(t.mu, m / P + std::sqrt(1.0 / P) * draws[4], 1e-12);
  // A rejected grow leaves the test records in node 1.
  EXPECT_EQ(st, one_leaf_map(1, iota(3)));
}

// The error texts are those of the Gaussian kernels.
TEST(HeteroskedasticKernel, ErrorsCarryTheGaussianTexts) {
  hetero_fixture f(4);
  rule_t rule = cont_rule(0, 0.0);
  int nx = 1, two = 2, three = 3, r = 0;
  // The map has only node 2 and no parent entry, so growing node 1 fails the ss_train check.
  leaf_map bad = one_leaf_map(2, {0});
  jump_post_map jp;
  jp[1] = jump_post();
  expect_error([&] { compute_ss_grow_heteroskedastic_single(bad, jp, nx, rule, f.di_train, f.tpi); },
               "[compute_ss_grow_single]: something is wrong with ss_train");
  expect_error([&] { compute_ss_grow_heteroskedastic_multi(bad, jp, nx, rule, r, f.di_train, f.tpi); },
               "[compute_ss_grow_multi]: something is wrong with ss_train");
  leaf_map ss = one_leaf_map(1, iota(4));
  // The jump map now holds child 2 as well as the parent, which the grow reports as a jp_map
  // error.
  jp[2] = jump_post();
  expect_error([&] { compute_ss_grow_heteroskedastic_single(ss, jp, nx, rule, f.di_train, f.tpi); },
               "[compute_ss_grow_single]: something is wrong with jp_map!");
  expect_error([&] { compute_ss_grow_heteroskedastic_multi(ss, jp, nx, rule, r, f.di_train, f.tpi); },
               "[compute_ss_grow_multi]: something is wrong with jp_map!");

  // The prune needs both children in ss_train, and only node 2 is present.
  leaf_map sp = one_leaf_map(2, {0});
  jump_post_map jq;
  expect_error([&] { compute_ss_prune_heteroskedastic_single(sp, jq, two, three, nx, f.di_train, f.tpi); },
               "[compute_ss_prune_single]: something's wrong with ss_train");
  expect_error([&] { compute_ss_prune_heteroskedastic_multi(sp, jq, two, three, nx, r, f.di_train, f.tpi); },
               "[compute_ss_prune_multi]: something's wrong with ss_train");
  // ss_train is now complete, but the jump map lacks child 3.
  sp[3] = {1};
  jq[2] = jump_post();
  expect_error([&] { compute_ss_prune_heteroskedastic_single(sp, jq, two, three, nx, f.di_train, f.tpi); },
               "[compute_ss_prune_single]: something's wrong with jp_map");
  expect_error([&] { compute_ss_prune_heteroskedastic_multi(sp, jq, two, three, nx, r, f.di_train, f.tpi); },
               "[compute_ss_prune_multi]: something's wrong with jp_map");

  // A NaN compares false against any cutpoint, so observation 1 goes to neither child.
  f.x[1] = std::numeric_limits<double>::quiet_NaN();
  rule = cont_rule(0, 0.25);
  jump_post_map jr;
  jr[1] = jump_post();
  ss = one_leaf_map(1, iota(4));
  std::string out = expect_error(
      [&] { compute_ss_grow_heteroskedastic_single(ss, jr, nx, rule, f.di_train, f.tpi); },
      "[compute_ss_grow_single]: could not assign observation to left or right child in axis-aligned split!");
  EXPECT_EQ(out, "  i = 1 v = 1  value = nan cutpoint = 0.25\n");
  // After the routing error, ss_train is left as it was, with no partial children.
  EXPECT_EQ(ss, one_leaf_map(1, iota(4)));
  expect_error([&] { compute_ss_grow_heteroskedastic_multi(ss, jr, nx, rule, r, f.di_train, f.tpi); },
               "[compute_ss_grow_multi]: could not assign observation to left or right child in axis-aligned split!");
}
