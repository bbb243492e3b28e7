/*
 * Tests the tree moves of the Gaussian sampler: grow and prune proposal terms, leaf and nog
 * choice, the Metropolis-Hastings test, and the Gaussian leaf posteriors and log integrated
 * likelihood. They also cover how grow and prune keep the training and test leaf maps, and the
 * jump-posterior map, in step with the tree, and which inputs make these routines throw.
 * seeded_rng and r_doubles check that each routine consumes random draws in exactly the order R's
 * generator would produce them for the same seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "harness.h"
#include "one_predictor.h"
#include "rules.h"
#include "kernels/gaussian.h"
#include "kernels/move_terms.h"

namespace {

// The one-predictor records plus a residual that jumps at x = 0, and room
// for a categorical predictor and modifiers where a test adds them.
struct kernel_fixture : one_predictor_records {
  std::vector<int> x_cat;
  // Residual per training observation: -2 where x < 0, otherwise 2. This sets every expected P and
  // m below.
  std::vector<double> rp;
  // Modifiers laid out as z[i*R + r]. A test that fills it must point di_train.z at it again.
  std::vector<double> z;
  std::vector<std::set<int> > cat_levels;
  std::vector<std::vector<edge> > edges;

  // di_train.rp keeps a raw pointer into rp, so rp must not grow after construction or the pointer
  // dangles.
  explicit kernel_fixture(int n, int n_test = 0) : one_predictor_records(n, n_test) {
    for (int i = 0; i < n; ++i) rp.push_back(x[i] < 0 ? -2.0 : 2.0);
    di_train.rp = rp.data();
  }
};

leaf_map one_leaf_map(int nid, std::vector<int> obs) {
  leaf_map m;
  m[nid] = obs;
  return m;
}

std::vector<int> iota(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

// Prior probability that a node at depth d splits, alpha / (1 + d)^beta. Used as the reference for
// the expected log-prior ratios.
double p_split(const tree_prior_info& tpi, int d) { return tpi.alpha / std::pow(1.0 + d, tpi.beta); }

}  // namespace

TEST(MoveTerms, GrowFromOneNodeTree) {
  kernel_fixture f(4);
  tree t;
  leaf_map ss = one_leaf_map(1, iota(4));
  RNG gen;
  seeded_rng s(1);
  grow_proposal gp = propose_grow(t, ss, f.tpi, gen);
  EXPECT_EQ(gp.nx, 1);
  // The grow ratio replaces one leaf at depth 0 by a split node with two depth-1 leaves. From a
  // one-node tree grow is the only move, and the reverse prune picks the single nog with
  // probability 1 - prob_b.
  double prior = std::log(p_split(f.tpi, 0)) + 2 * std::log(1 - p_split(f.tpi, 1)) - std::log(1 - p_split(f.tpi, 0));
  EXPECT_NEAR(gp.log_prior_trans, prior + std::log(1 - f.tpi.prob_b), 1e-14);
}

TEST(MoveTerms, GrowCountsNogsAfterTheSplit) {
  kernel_fixture f(4);
  f.tpi.prob_b = 0.3;
  tree t;  // root split, node 2 split: leaves 4, 5, 3; one nog (2)
  t.birth(1, cont_rule(0, 0.0));
  t.birth(2, cont_rule(0, -0.5));
  RNG gen;
  seeded_rng s(2);
  struct {
    int nx, depth, nnog_after;
  } cases[] = {{3, 1, 2}, {4, 2, 1}, {5, 2, 1}};
  for (auto& c : cases) {
    leaf_map ss = one_leaf_map(c.nx, {});
    grow_proposal gp = propose_grow(t, ss, f.tpi, gen);
    EXPECT_EQ(gp.nx, c.nx);
    int d = c.depth;
    double prior = std::log(p_split(f.tpi, d)) + 2 * std::log(1 - p_split(f.tpi, d + 1)) - std::log(1 - p_split(f.tpi, d));
    // Reverse prune (1 - prob_b) / nogs after the grow, over forward grow prob_b / 3 leaves before
    // it.
    double trans = std::log(1 - 0.3) - std::log(c.nnog_after) - (std::log(0.3) - std::log(3.0));
    EXPECT_NEAR(gp.log_prior_trans, prior + trans, 1e-14) << "leaf " << c.nx;
  }
}

TEST(MoveTerms, PruneTerms) {
  kernel_fixture f(4);
  RNG gen;
  seeded_rng s(3);
  {  // the only nog of a three-node tree
    tree t;
    t.birth(1, cont_rule(0, 0.0));
    prune_proposal pp = propose_prune(t, f.tpi, gen);
    EXPECT_EQ(pp.nx, 1);
    EXPECT_EQ(pp.nxl, 2);
    EXPECT_EQ(pp.nxr, 3);
    double prior = std::log(1 - p_split(f.tpi, 0)) - (2 * std::log(1 - p_split(f.tpi, 1)) + std::log(p_split(f.tpi, 0)));
    // Pruning down to a single node: the reverse grow is certain, and the forward prune chose one
    // of one nog with probability 1 - prob_b.
    EXPECT_NEAR(pp.log_prior_trans, prior - std::log(1 - f.tpi.prob_b), 1e-14);
  }
  {  // a nog below the root: g' = prob_b, nbot = 3, nnog = 1
    tree t;
    t.birth(1, cont_rule(0, 0.0));
    t.birth(3, cont_rule(0, 0.5));
    prune_proposal pp = propose_prune(t, f.tpi, gen);
    EXPECT_EQ(pp.nx, 3);
    double prior = std::log(1 - p_split(f.tpi, 1)) - (2 * std::log(1 - p_split(f.tpi, 2)) + std::log(p_split(f.tpi, 1)));
    // Reverse grow 0.5 times 1/2, since the pruned tree has two leaves, over forward prune 0.5
    // times 1/1, since there is one nog.
    double trans = std::log(0.5) - std::log(2.0) - (std::log(0.5) - std::log(1.0));
    EXPECT_NEAR(pp.log_prior_trans, prior + trans, 1e-14);
  }
}

TEST(MoveTerms, LeafAndNogChoicesFollowTheUniformDraw) {
  kernel_fixture f(4);
  tree t;
  t.birth(1, cont_rule(0, 0.0));
  t.birth(2, cont_rule(0, -0.5));
  t.birth(3, cont_rule(0, 0.5));  // leaves 4 5 6 7, nogs 2 3
  leaf_map ss;
  for (int k = 4; k <= 7; ++k) ss[k] = {};
  RNG gen;
  std::vector<double> u;
  std::vector<int> leaves, nogs;
  {
    seeded_rng s(11);
    for (int k = 0; k < 20; ++k) leaves.push_back(propose_grow(t, ss, f.tpi, gen).nx);
    for (int k = 0; k < 20; ++k) nogs.push_back(propose_prune(t, f.tpi, gen).nx);
  }
  u = r_doubles("set.seed(11); runif(40)");
  // Each proposal uses one uniform: a grow takes leaf 4 + floor(4u), and a prune takes nog 2 +
  // floor(2u) from the next twenty draws.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(leaves[k], 4 + static_cast<int>(std::floor(4 * u[k])));
  for (int k = 0; k < 20; ++k) EXPECT_EQ(nogs[k], 2 + static_cast<int>(std::floor(2 * u[20 + k])));
}

TEST(MoveTerms, MetropolisHastingsTest) {
  RNG gen;
  std::vector<int> got;
  double next;
  {
    seeded_rng s(5);
    // A move is accepted when an exponential draw, negated, is at most the log ratio. So 0 and 5
    // always pass, -inf never does, and NaN is rejected.
    got.push_back(mh_accept(std::numeric_limits<double>::quiet_NaN(), gen));
    got.push_back(mh_accept(0.0, gen));
    got.push_back(mh_accept(5.0, gen));
    got.push_back(mh_accept(-std::numeric_limits<double>::infinity(), gen));
    got.push_back(mh_accept(-0.7, gen));
    next = gen.uniform(0.0, 1.0);
  }
  std::vector<double> a = r_doubles("set.seed(5); -rexp(5)");
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 1);
  EXPECT_EQ(got[2], 1);
  EXPECT_EQ(got[3], 0);
  EXPECT_EQ(got[4], a[4] <= -0.7 ? 1 : 0);
  // every test, the NaN one included, consumed exactly one draw
  EXPECT_EQ(next, r_double("set.seed(5); invisible(rexp(5)); runif(1)"));
}

TEST(MoveTerms, VarCountIndex) {
  rule_t r = cont_rule(2, 0.1);
  // A continuous rule counts at its own predictor index. A categorical rule counts after the
  // p_cont continuous slots: 3 + 1 = 4.
  EXPECT_EQ(var_count_index(r, 3), 2);
  r.is_cat = true;
  r.v_cat = 1;
  EXPECT_EQ(var_count_index(r, 3), 4);
}

TEST(GaussianKernel, LeafPosteriors) {
  kernel_fixture f(6);
  f.tpi.tau = 0.5;
  f.tpi.mu0 = 0.3;
  double sigma = 2.0;
  leaf_map ss;
  ss[2] = {0, 1, 2};
  ss[3] = {};
  jump_post_map jp;
  compute_jump_posterior_single(jp, ss, sigma, f.di_train, f.tpi);
  ASSERT_EQ(jp.size(), 2u);
  // tau = 0.5 gives prior precision 4 and prior term mu0 / tau^2 = 1.2. Each of the three
  // residuals of -2 adds 1/sigma^2 = 0.25 to P and -2/4 to m.
  EXPECT_DOUBLE_EQ(jp[2].P, 4.0 + 3.0 / 4.0);
  EXPECT_DOUBLE_EQ(jp[2].m, 0.3 / 0.25 + (-2.0 * 3) / 4.0);
  // a leaf without observations keeps its prior
  EXPECT_DOUBLE_EQ(jp[3].P, 4.0);
  EXPECT_DOUBLE_EQ(jp[3].m, 1.2);
  int three = 3;
  // The log integrated likelihood of a leaf is 0.5 m^2 / P - 0.5 log P. For the prior-only leaf 3
  // that is 0.5 * 1.44 / 4 - 0.5 log 4.
  EXPECT_NEAR(compute_lil(three, jp), 0.5 * 0.09 / 0.25 + std::log(0.5), 1e-14);
  int two = 2;
  EXPECT_NEAR(compute_lil(two, jp), 0.5 * jp[2].m * jp[2].m / jp[2].P - 0.5 * std::log(jp[2].P), 1e-14);
  int nine = 9;
  // A node missing from the jump-posterior map throws instead of returning a value.
  expect_error([&] { compute_lil(nine, jp); }, "[compute_lil]: Did not find element for node in jp_map");
}

TEST(GaussianKernel, MultiFormWeightsByModifier) {
  kernel_fixture f(4);
  f.di_train.R = 2;
  f.z = {1.0, 0.0, 2.0, 0.0, 3.0, 1.0, 4.0, 0.0};  // z[i*R + r]
  f.di_train.z = f.z.data();
  double sigma = 1.0;
  leaf_map ss = one_leaf_map(1, iota(4));
  jump_post_map jp;
  int r = 1;
  // With R = 2 and r = 1, the modifiers read are z[1], z[3], z[5] and z[7] = 0, 0, 1, 0.
  compute_jump_posterior_multi(jp, ss, r, sigma, f.di_train, f.tpi);
  // only observation 2 has a non-zero modifier in row 1
  EXPECT_DOUBLE_EQ(jp[1].P, 1.0 + 1.0);
  EXPECT_DOUBLE_EQ(jp[1].m, f.rp[2]);
  r = 0;
  compute_jump_posterior_multi(jp, ss, r, sigma, f.di_train, f.tpi);
  // r = 0 reads modifiers 1, 2, 3, 4, so P = 1 + sum z^2 and m = sum z * rp with residuals -2, -2,
  // 2, 2.
  EXPECT_DOUBLE_EQ(jp[1].P, 1.0 + 1 + 4 + 9 + 16);
  EXPECT_DOUBLE_EQ(jp[1].m, -2.0 * 1 - 2.0 * 2 + 2.0 * 3 + 2.0 * 4);
  // all modifiers zero: the prior alone, wherever the observations go
  f.z.assign(8, 0.0);
  rule_t rule = cont_rule(0, 0.1);
  int nx = 1;
  compute_ss_grow_multi(ss, jp, nx, rule, r, sigma, f.di_train, f.tpi);
  EXPECT_EQ(ss[2].size() + ss[3].size(), 4u);
  for (int k : {2, 3}) {
    EXPECT_DOUBLE_EQ(jp[k].P, 1.0);
    EXPECT_DOUBLE_EQ(jp[k].m, 0.0);
  }
}

TEST(GaussianKernel, GrowAndPruneBookkeeping) {
  kernel_fixture f(8, 5);
  double sigma = 1.0;
  leaf_map ss = one_leaf_map(1, iota(8));
  jump_post_map jp;
  compute_jump_posterior_single(jp, ss, sigma, f.di_train, f.tpi);
  rule_t rule = cont_rule(0, 0.0);
  int nx = 1;
  // Growing keeps the parent's entry in ss. Each child's P = 1 + 4 and m = 4 * (plus or minus 2).
  compute_ss_grow_single(ss, jp, nx, rule, sigma, f.di_train, f.tpi);
  EXPECT_EQ(ss[1], iota(8));
  EXPECT_EQ(ss[2], std::vector<int>({0, 1, 2, 3}));
  EXPECT_EQ(ss[3], std::vector<int>({4, 5, 6, 7}));
  EXPECT_DOUBLE_EQ(jp[2].P, 5.0);
  EXPECT_DOUBLE_EQ(jp[2].m, -8.0);
  EXPECT_DOUBLE_EQ(jp[3].m, 8.0);
  // merging lists nxl's observations, then nxr's
  leaf_map m;
  m[4] = {5, 1};
  m[5] = {0, 7};
  int l = 4, r = 5, p = 2;
  compute_ss_prune(m, l, r, p);
  EXPECT_EQ(m[2], std::vector<int>({5, 1, 0, 7}));
  EXPECT_EQ(m.size(), 3u);
  // test map
  leaf_map st = one_leaf_map(1, iota(5));
  // The test map is split by the same rule: two test points fall left of 0 and three fall right.
  compute_ss_grow(st, nx, rule, f.di_test);
  EXPECT_EQ(st[2], std::vector<int>({0, 1}));
  EXPECT_EQ(st[3], std::vector<int>({2, 3, 4}));
}

TEST(GaussianKernel, BookkeepingErrors) {
  kernel_fixture f(4);
  double sigma = 1.0;
  rule_t rule = cont_rule(0, 0.0);
  int nx = 1, two = 2, three = 3, r = 0;
  f.z.assign(4, 1.0);
  f.di_train.z = f.z.data();
  leaf_map ss = one_leaf_map(2, {0});
  jump_post_map jp;
  jp[1] = jump_post();
  // ss lacks node nx, so each grow variant refuses before it changes anything.
  expect_error([&] { compute_ss_grow_single(ss, jp, nx, rule, sigma, f.di_train, f.tpi); },
               "[compute_ss_grow_single]: something is wrong with ss_train");
  expect_error([&] { compute_ss_grow_multi(ss, jp, nx, rule, r, sigma, f.di_train, f.tpi); },
               "[compute_ss_grow_multi]: something is wrong with ss_train");
  expect_error([&] { compute_ss_grow(ss, nx, rule, f.di_train); }, "[compute_ss_grow]: something is wrong with ss_train");
  ss = one_leaf_map(1, iota(4));
  // jp already holds child 2, so the grow must throw rather than overwrite, and ss keeps its
  // single entry.
  jp[2] = jump_post();
  expect_error([&] { compute_ss_grow_single(ss, jp, nx, rule, sigma, f.di_train, f.tpi); },
               "[compute_ss_grow_single]: something is wrong with jp_map!");
  expect_error([&] { compute_ss_grow_multi(ss, jp, nx, rule, r, sigma, f.di_train, f.tpi); },
               "[compute_ss_grow_multi]: something is wrong with jp_map!");
  EXPECT_EQ(ss.size(), 1u);

  leaf_map sp;
  sp[2] = {0};
  jump_post_map jq;
  // sp lacks the right child 3, so each prune variant throws. Once sp holds both, jq lacking node
  // 3 still throws.
  expect_error([&] { compute_ss_prune_single(sp, jq, two, three, nx, sigma, f.di_train, f.tpi); },
               "[compute_ss_prune_single]: something's wrong with ss_train");
  expect_error([&] { compute_ss_prune_multi(sp, jq, two, three, nx, r, sigma, f.di_train, f.tpi); },
               "[compute_ss_prune_multi]: something's wrong with ss_train");
  expect_error([&] { compute_ss_prune(sp, two, three, nx); }, "[compute_ss_prune]: something's wrong with ss_train");
  sp[3] = {1};
  jq[2] = jump_post();
  expect_error([&] { compute_ss_prune_single(sp, jq, two, three, nx, sigma, f.di_train, f.tpi); },
               "[compute_ss_prune_single]: something's wrong with jp_map");
  expect_error([&] { compute_ss_prune_multi(sp, jq, two, three, nx, r, sigma, f.di_train, f.tpi); },
               "[compute_ss_prune_multi]: something's wrong with jp_map");
}

TEST(GaussianKernel, RoutingErrors) {
  kernel_fixture f(4);
  // A NaN predictor value satisfies neither side of a continuous cut, so the grow cannot route
  // observation 2.
  f.x[2] = std::numeric_limits<double>::quiet_NaN();
  double sigma = 1.0;
  int nx = 1, r = 0;
  rule_t rule = cont_rule(0, 0.25);
  {
    leaf_map ss = one_leaf_map(1, iota(4));
    jump_post_map jp;
    jp[1] = jump_post();
    std::string out = expect_error([&] { compute_ss_grow_single(ss, jp, nx, rule, sigma, f.di_train, f.tpi); },
                                   "[compute_ss_grow_single]: could not assign observation to left or right child in "
                                   "axis-aligned split!");
    // The console line reports the predictor as 1 for rule predictor 0. The expected text is
    // pinned exactly.
    EXPECT_EQ(out, "  i = 2 v = 1  value = nan cutpoint = 0.25\n");
    // a failed split leaves both maps as they were
    EXPECT_EQ(ss, one_leaf_map(1, iota(4)));
    EXPECT_EQ(jp.size(), 1u);
    f.z.assign(4, 1.0);
    f.di_train.z = f.z.data();
    ss = one_leaf_map(1, iota(4));
    expect_error([&] { compute_ss_grow_multi(ss, jp, nx, rule, r, sigma, f.di_train, f.tpi); },
                 "[compute_ss_grow_multi]: could not assign observation to left or right child in axis-aligned split!");
    ss = one_leaf_map(1, iota(4));
    expect_error([&] { compute_ss_grow(ss, nx, rule, f.di_train); },
                 "[compute_ss_grow]: could not assign observation to left or right child in axis-aligned split!");
    EXPECT_EQ(ss, one_leaf_map(1, iota(4)));
  }
  {
    std::vector<int> codes = {0, 1, 2, 5};
    data_info di = f.di_train;
    di.p_cont = 0;
    di.p_cat = 1;
    di.x_cont = 0;
    di.x_cat = codes.data();
    rule_t cr;
    cr.clear();
    cr.is_cat = true;
    cr.l_vals = {0, 2};
    // Code 2 is in both sets and so is ambiguous. Once r_vals drops 2, code 5 fails instead
    // because it is in neither set.
    cr.r_vals = {1, 2};
    leaf_map ss = one_leaf_map(1, iota(4));
    jump_post_map jp;
    jp[1] = jump_post();
    std::string out = expect_error([&] { compute_ss_grow_single(ss, jp, nx, cr, sigma, di, f.tpi); },
                                   "[compute_ss_grow_single]: could not assign observation to left or right child in "
                                   "categorical split!");
    EXPECT_EQ(out, "i = 2v = 1  value = 2\nleft values: 0 2\nright values: 1 2\n");
    cr.r_vals = {1};
    ss = one_leaf_map(1, iota(4));
    out = expect_error([&] { compute_ss_grow(ss, nx, cr, di); },
                       "[compute_ss_grow]: could not assign observation to left or right child in categorical split!");
    EXPECT_EQ(out, "i = 3v = 1  value = 5\nleft values: 0 2\nright values: 1\n");
  }
}

// alpha = 0: every grow is rejected. The draws are the move uniform, the leaf
// uniform, the cutpoint, the log-uniform and the leaf's normal, in that order.
TEST(GaussianKernel, RejectedGrowKeepsMapsAndFollowsDrawOrder) {
  kernel_fixture f(6, 3);
  // alpha = 0 makes every split prior zero, so the grow log ratio is -inf and the MH test rejects
  // it.
  f.tpi.alpha = 0.0;
  f.tpi.tau = 0.5;
  tree t;
  t.mu = 0.7;
  leaf_map ss = one_leaf_map(1, iota(6));
  leaf_map st = one_leaf_map(1, iota(3));
  leaf_map ss0 = ss, st0 = st;
  RNG gen;
  int accept = -1;
  double sigma = 1.5;
  {
    seeded_rng s(42);
    update_tree_single(t, ss, st, accept, sigma, f.di_train, f.di_test, f.tpi, gen);
  }
  EXPECT_EQ(accept, 0);
  EXPECT_EQ(ss, ss0);
  EXPECT_EQ(st, st0);
  EXPECT_EQ(t.get_treesize(), 1);
  EXPECT_EQ(f.var_count[0], 0);
  // The rejected move is still followed by a leaf draw from N(m/P, 1/P). Here P = 1/0.25 +
  // 6/1.5^2, m sums rp / 2.25, and the normal is the fifth draw of the R sequence.
  double P = 4.0 + 6.0 / 2.25;
  double m = 0.0;
  for (double v : f.rp) m += v / 2.25;
  std::vector<double> draws = r_doubles("set.seed(42); c(runif(2), runif(1, -1, 1), -rexp(1), rnorm(1))");
  EXPECT_NEAR(t.mu, m / P + std::sqrt(1.0 / P) * draws[4], 1e-12);
}

// Many updates on data with a strong step: moves are accepted and both leaf
// maps and the split counts stay in step with the tree.
TEST(GaussianKernel, MapsStayInStepOverManyUpdates) {
  kernel_fixture f(40, 17);
  tree t;
  leaf_map ss = one_leaf_map(1, iota(40));
  leaf_map st = one_leaf_map(1, iota(17));
  RNG gen;
  double sigma = 0.5;
  int accepted = 0, grown = 0;
  seeded_rng s(7);
  for (int k = 0; k < 300; ++k) {
    int accept = 0;
    int before = t.get_treesize();
    update_tree_single(t, ss, st, accept, sigma, f.di_train, f.di_test, f.tpi, gen);
    accepted += accept;
    if (t.get_treesize() > before) ++grown;
    // A tree changes size exactly when a move is accepted, so acceptance is read from the size.
    EXPECT_EQ(accept == 1, t.get_treesize() != before);
    expect_leaf_map_in_step(t, ss, 40);
    expect_leaf_map_in_step(t, st, 17);
    // Every split uses predictor 0, and a binary tree of size s has s/2 internal nodes.
    EXPECT_EQ(f.var_count[0], t.get_treesize() / 2);
    // every training observation sits in the leaf its predictor routes it to
    for (leaf_map::iterator it = ss.begin(); it != ss.end(); ++it)
      for (int i : it->second) EXPECT_EQ(t.get_bn(&f.x[i], 0)->get_nid(), it->first);
  }
  EXPECT_GT(accepted, 5);
  EXPECT_GT(grown, 2);
}

// A leaf whose children's ids would overflow an int is never split: the grow
// is rejected after the usual draws (leaf, rule, log-uniform).
TEST(GaussianKernel, GrowAtTheDeepestNodeIsRejected) {
  kernel_fixture f(4);
  tree t;
  int deepest = 1;
  for (int d = 0; d < 30; ++d) {
    t.birth(deepest, cont_rule(0, 0.0));
    // Thirty births down the leftmost chain give a deepest leaf of 2^30 and a tree size of 1 +
    // 2*30 = 61. That leaf's children would be 2^31, past the int range.
    deepest *= 2;
  }
  ASSERT_EQ(deepest, 1073741824);
  leaf_map ss = one_leaf_map(deepest, iota(4));
  jump_post_map jp;
  double sigma = 1.0;
  compute_jump_posterior_single(jp, ss, sigma, f.di_train, f.tpi);
  leaf_map ss0 = ss;
  leaf_map st;
  RNG gen;
  int accept = -1;
  double next;
  {
    seeded_rng s(8);
    grow_tree_single(t, ss, st, jp, accept, sigma, f.di_train, f.di_test, f.tpi, gen);
    next = gen.uniform(0.0, 1.0);
  }
  EXPECT_EQ(accept, 0);
  EXPECT_EQ(ss, ss0);
  EXPECT_EQ(jp.size(), 1u);
  EXPECT_EQ(t.get_treesize(), 61);
  // The rejected grow consumed two uniforms and one exponential, so the next uniform matches R
  // after those draws.
  EXPECT_EQ(next, r_double("set.seed(8); invisible(runif(2)); invisible(rexp(1)); runif(1)"));
}
