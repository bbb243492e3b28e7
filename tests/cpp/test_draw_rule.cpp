#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "rules.h"
#include "model/draw_rule.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"
#include "structure/graph.h"

namespace {

// Owns everything a prior record points at: p_cont continuous predictors
// without cutpoints, p_cat categorical ones with levels 0..3 and no graph,
// every categorical predictor its own nesting component, uniform theta.
struct prior_setup {
  std::vector<std::set<double> > cutpoints;
  std::vector<std::set<int> > cat_levels;
  std::vector<std::vector<edge> > edges;
  std::vector<hi_lo_map> hi_lo;
  edge_map nest_in;
  edge_map nest_out;
  std::map<int, std::set<int> > nest_components;
  std::vector<double> theta;
  std::vector<int> var_count;
  data_info di;
  tree_prior_info tpi;

  prior_setup(int p_cont, int p_cat)
      : cutpoints(p_cont), cat_levels(p_cat, std::set<int>{0, 1, 2, 3}), edges(p_cat),
        theta(p_cont + p_cat, 1.0 / (p_cont + p_cat)), var_count(p_cont + p_cat, 0) {
    for (int k = 0; k < p_cat; ++k) {
      nest_in[k];
      nest_out[k];
      nest_components[k] = std::set<int>{k};
    }
    di.n = 0;
    di.R = 1;
    di.p_cont = p_cont;
    di.p_cat = p_cat;
    di.p = p_cont + p_cat;
    tpi.cutpoints = &cutpoints;
    tpi.cat_levels = &cat_levels;
    tpi.edges = &edges;
    tpi.hi_lo_map_vec = &hi_lo;
    tpi.nest_in = &nest_in;
    tpi.nest_out = &nest_out;
    tpi.nest_components = &nest_components;
    tpi.nest_v = false;
    tpi.nest_c = false;
    tpi.theta = &theta;
    tpi.var_count = &var_count;
  }

  rule_t draw(tree& t, int nid, RNG& gen) {
    rule_t rule;
    draw_rule(rule, t, nid, di, tpi, gen);
    return rule;
  }
};

// R versions of the categorical draw and of a continuous-only prior tree.
void define_r_helpers() {
  r_eval(
      "qv_categorical <- function(w) {"
      "  if (length(w) <= 1) return(0); best <- -100; res <- 0;"
      "  for (i in seq_along(w)) { v <- log(w[i]) - log(rexp(1)); if (v > best) { res <- i - 1; best <- v } };"
      "  res }");
  // Leaves left to right with their ranges per predictor; returns the
  // ranges and values of the final leaves as a matrix (one row per leaf:
  // lo_1..lo_p, hi_1..hi_p, mu).
  r_eval(
      "qv_draw_tree <- function(p, alpha, beta, mu0, tau) {"
      "  leaves <- list(list(depth = 0, lo = rep(-1, p), hi = rep(1, p))); prev <- 0; passes <- 0;"
      "  repeat {"
      "    md <- max(prev, sapply(leaves, function(l) l$depth)); ps <- alpha / (1 + md)^beta;"
      "    out <- list(); splits <- 0;"
      "    for (lf in leaves) {"
      "      if (lf$depth == md && runif(1) < ps) {"
      "        v <- qv_categorical(rep(1 / p, p)) + 1; lo <- lf$lo[v]; hi <- lf$hi[v];"
      "        if (lo >= hi) { lo <- -1; hi <- 1 };"
      "        cc <- runif(1, lo, hi); l <- lf; r <- lf; l$depth <- md + 1; r$depth <- md + 1;"
      "        l$hi[v] <- min(lf$hi[v], cc); r$lo[v] <- max(lf$lo[v], cc);"
      "        out <- c(out, list(l, r)); splits <- splits + 1"
      "      } else out <- c(out, list(lf))"
      "    };"
      "    leaves <- out; passes <- passes + 1; if (splits == 0 || passes >= 100) break; prev <- md"
      "  };"
      "  t(sapply(leaves, function(l) c(l$lo, l$hi, rnorm(1, mu0, tau)))) }");
}

// Expected number of leaves of a prior tree, following the pass structure
// of draw_tree (at most 100 passes, so nothing splits at depth 100).
double expected_leaves(double alpha, double beta) {
  double e = 1.0;
  for (int d = 99; d >= 0; --d) {
    double p = alpha / std::pow(1.0 + d, beta);
    e = (1.0 - p) + 2.0 * p * e;
  }
  return e;
}

}  // namespace

// ---------------------------------------------------------------- cutpoints

TEST(DrawRule, CutpointAtRootAvoidsTheOuterCutpoints) {
  prior_setup s(2, 0);
  s.cutpoints[0] = {0.1, 0.2, 0.3, 0.4};
  s.theta = {1.0, 0.0};
  RNG gen;
  tree t;
  std::map<double, int> seen;
  {
    seeded_rng seed(11);
    for (int i = 0; i < 400; ++i) {
      rule_t r = s.draw(t, 1, gen);
      EXPECT_FALSE(r.is_cat);
      EXPECT_EQ(r.v_aa, 0);
      ++seen[r.c];
    }
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[0.2], 150);
  EXPECT_GT(seen[0.3], 150);
}

TEST(DrawRule, CutpointDrawsFollowRsGenerator) {
  // Two continuous predictors: two exponential draws choose the predictor,
  // then one uniform chooses among the candidates {0.2, 0.3}.
  prior_setup s(2, 0);
  s.cutpoints[0] = {0.1, 0.2, 0.3, 0.4};
  s.cutpoints[1] = {0.1, 0.2, 0.3, 0.4};
  define_r_helpers();
  RNG gen;
  tree t;
  std::vector<double> got;
  double next;
  {
    seeded_rng seed(5);
    for (int i = 0; i < 20; ++i) {
      rule_t r = s.draw(t, 1, gen);
      got.push_back(r.v_aa);
      got.push_back(r.c);
    }
    next = gen.uniform(0.0, 1.0);
  }
  std::vector<double> want = r_doubles(
      "set.seed(5); out <- c(); for (i in 1:20) { v <- qv_categorical(c(0.5, 0.5));"
      "  out <- c(out, v, c(0.2, 0.3)[floor(2 * runif(1)) + 1]) }; c(out, runif(1))");
  got.push_back(next);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << "at " << i;
}

TEST(DrawRule, CutpointCandidatesNarrowedByAncestors) {
  // Root splits at 0.2 (node 3 lies right of it), node 3 at 0.3 (node 6 lies
  // left of it): node 6 is confined to [0.2, 0.3], no cutpoint lies strictly
  // inside, so all four are candidates. Node 6 split at 0.1 sends node 12 to
  // [0.2, 0.1]: the bounds are reset and the candidates are {0.2, 0.3}.
  prior_setup s(1, 0);
  s.cutpoints[0] = {0.1, 0.2, 0.3, 0.4};
  tree t;
  t.birth(1, cont_rule(0, 0.2));
  t.birth(3, cont_rule(0, 0.3));
  t.birth(6, cont_rule(0, 0.1));
  RNG gen;
  std::map<double, int> at6, at12, at7;
  {
    seeded_rng seed(3);
    for (int i = 0; i < 400; ++i) {
      ++at6[s.draw(t, 6, gen).c];
      ++at12[s.draw(t, 12, gen).c];
      ++at7[s.draw(t, 7, gen).c];  // right of 0.3, below 0.4: [0.3, 0.4] -> all four
    }
  }
  EXPECT_EQ(at6.size(), 4u);
  for (auto& kv : at6) EXPECT_GT(kv.second, 60) << kv.first;
  EXPECT_EQ(at7.size(), 4u);
  ASSERT_EQ(at12.size(), 2u);
  EXPECT_GT(at12[0.2], 150);
  EXPECT_GT(at12[0.3], 150);
}

TEST(DrawRule, TwoCutpointsAreBothCandidatesAtTheRoot) {
  prior_setup s(1, 0);
  s.cutpoints[0] = {-2.0, 5.0};
  RNG gen;
  tree t;
  std::map<double, int> seen;
  {
    seeded_rng seed(4);
    for (int i = 0; i < 200; ++i) ++seen[s.draw(t, 1, gen).c];
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[-2.0], 60);
  EXPECT_GT(seen[5.0], 60);
}

TEST(DrawRule, CutpointOutsideTheSetIsReported) {
  prior_setup s(1, 0);
  s.cutpoints[0] = {0.1, 0.2, 0.3, 0.4};
  tree t;
  t.birth(1, cont_rule(0, 0.25));
  rule_t rule = cont_rule(0, 0.0);
  int nid = 2;
  RNG gen;
  std::string out = expect_error([&] { draw_aa_cutpoint(rule, t, nid, s.di, s.tpi, gen); },
                                 "we should never have a c that is outside the pre-defined set of cutpoints!");
  EXPECT_EQ(out,
            "[draw_rule]: attempting to select a cutpoint from given set\n"
            "  lower bound is: 0.1 count in set is 1\n"
            "  upper bound is: 0.25 count in set is 0\n"
            "rule.v_aa = 0 nid = 2\n"
            "tree size:3\n"
            "id.1  axis-aligned split on X_cont[,1] at c = 0.25\n"
            "id.2  mu: 0\n"
            "id.3  mu: 0\n");
}

TEST(DrawRule, ContinuousRangeWithoutCutpointsMatchesR) {
  // One predictor, so no draw chooses it. Node 2 lies left of 0.5: uniform
  // on (-1, 0.5). Node 6 lies right of 0.5 and left of 0.2: the empty range
  // is reset to (-1, 1). The root draws on (-1, 1).
  prior_setup s(1, 0);
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  t.birth(3, cont_rule(0, 0.2));
  RNG gen;
  std::vector<double> got;
  tree root;
  {
    seeded_rng seed(21);
    for (int i = 0; i < 50; ++i) {
      got.push_back(s.draw(t, 2, gen).c);
      got.push_back(s.draw(t, 6, gen).c);
      got.push_back(s.draw(root, 1, gen).c);
    }
  }
  std::vector<double> want =
      r_doubles("set.seed(21); out <- c(); for (i in 1:50) out <- c(out, runif(1, -1, 0.5), runif(1, -1, 1), runif(1, -1, 1)); out");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]);
  for (std::size_t i = 0; i < got.size(); i += 3) {
    EXPECT_GT(got[i], -1.0);
    EXPECT_LT(got[i], 0.5);
  }
}

// -------------------------------------------------------------- categorical

TEST(DrawRule, SingleReachableLevelFallsBackToAllLevels) {
  // The root sends level 1 left; at node 2 only {1} is reachable, so the
  // rule is drawn over all four levels: four uniforms per attempt.
  for (bool nest_c : {false, true}) {
    prior_setup s(0, 1);
    s.tpi.nest_c = nest_c;
    tree t;
    t.birth(1, cat_rule(0, {1}, {0, 2, 3}));
    RNG gen;
    std::vector<double> got;
    {
      seeded_rng seed(8);
      for (int i = 0; i < 30; ++i) {
        rule_t r = s.draw(t, 2, gen);
        EXPECT_TRUE(r.is_cat);
        EXPECT_EQ(r.v_cat, 0);
        EXPECT_FALSE(r.l_vals.empty());
        EXPECT_FALSE(r.r_vals.empty());
        std::set<int> all(r.l_vals);
        all.insert(r.r_vals.begin(), r.r_vals.end());
        EXPECT_EQ(all, (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(r.l_vals.size() + r.r_vals.size(), 4u);
        for (int lv : r.l_vals) got.push_back(lv);
        got.push_back(-1);
      }
      got.push_back(gen.uniform(0.0, 1.0));
    }
    std::vector<double> want = r_doubles(
        "set.seed(8); out <- c(); for (i in 1:30) { repeat { u <- runif(4); l <- (0:3)[u <= 0.5];"
        "  if (length(l) > 0 && length(l) < 4) break }; out <- c(out, l, -1) }; c(out, runif(1))");
    ASSERT_EQ(got.size(), want.size()) << "nest_c " << nest_c;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]);
  }
}

TEST(DrawRule, ReachableLevelsComeFromTheNearestAncestor) {
  // Root sends {0, 1, 2} left; node 2 is confined to those three levels.
  prior_setup s(0, 1);
  tree t;
  t.birth(1, cat_rule(0, {0, 1, 2}, {3}));
  RNG gen;
  seeded_rng seed(9);
  for (int i = 0; i < 100; ++i) {
    rule_t r = s.draw(t, 2, gen);
    std::set<int> all(r.l_vals);
    all.insert(r.r_vals.begin(), r.r_vals.end());
    EXPECT_EQ(all, (std::set<int>{0, 1, 2}));
    EXPECT_FALSE(r.l_vals.empty());
    EXPECT_FALSE(r.r_vals.empty());
  }
}

TEST(DrawRule, PredictorWithOneLevel) {
  prior_setup s(0, 1);
  s.cat_levels[0] = {5};
  RNG gen;
  tree t;
  double next;
  rule_t r;
  {
    seeded_rng seed(2);
    r = s.draw(t, 1, gen);
    next = gen.uniform(0.0, 1.0);
  }
  EXPECT_EQ(r.l_vals, (std::set<int>{5}));
  EXPECT_TRUE(r.r_vals.empty());
  EXPECT_DOUBLE_EQ(next, r_double("set.seed(2); runif(1)"));  // nothing was drawn
}

TEST(DrawRule, TwoLevelsSplitWithoutADrawEvenWithAGraph) {
  prior_setup s(0, 1);
  s.cat_levels[0] = {3, 7};
  s.edges[0] = {edge(3, 7, 1.0)};
  RNG gen;
  tree t;
  double next;
  rule_t r;
  {
    seeded_rng seed(2);
    r = s.draw(t, 1, gen);
    next = gen.uniform(0.0, 1.0);
  }
  EXPECT_EQ(r.l_vals, (std::set<int>{3}));
  EXPECT_EQ(r.r_vals, (std::set<int>{7}));
  EXPECT_DOUBLE_EQ(next, r_double("set.seed(2); runif(1)"));
}

TEST(DrawRule, ThreeOrMoreLevelsGiveTwoNonEmptySides) {
  prior_setup s(0, 1);
  s.cat_levels[0] = {0, 1, 2, 3, 4};
  RNG gen;
  tree t;
  std::vector<int> left_count(5, 0);
  const int draws = 2000;
  {
    seeded_rng seed(12);
    for (int i = 0; i < draws; ++i) {
      rule_t r = s.draw(t, 1, gen);
      ASSERT_FALSE(r.l_vals.empty());
      ASSERT_FALSE(r.r_vals.empty());
      ASSERT_EQ(r.l_vals.size() + r.r_vals.size(), 5u);
      for (int lv : r.l_vals) ++left_count[lv];
    }
  }
  // Conditioned on both sides being non-empty each level is still on the
  // left with probability 1/2.
  for (int lv = 0; lv < 5; ++lv) EXPECT_NEAR(left_count[lv] / double(draws), 0.5, 4 * std::sqrt(0.25 / draws));
}

TEST(PartitionLevels, Messages) {
  prior_setup s(0, 2);
  s.cat_levels[1] = {0, 1, 2};
  RNG gen;
  rule_t rule = cat_rule(1, {}, {});
  std::set<int> one{1};
  std::string out = expect_error([&] { partition_levels(rule, one, s.tpi, gen); },
                                 "[partitoin_levels]: ensure variable is categorical and levels are provided!");
  EXPECT_EQ(out, "[partition_levels]: Trying categorical rule on X[1] but could not find levels for this variable.\n");

  std::set<int> none;
  out = expect_error([&] { partition_levels(rule, none, s.tpi, gen); },
                     "[partition_levels]: no available levels provided...");
  EXPECT_EQ(out, "");
}

TEST(PartitionLevels, GivesUpAfterAThousandOneSidedAttempts) {
  // A generator whose every uniform draw is 0.25 puts every level left.
  r_eval(
      "local({ d <- tempfile('qvrng'); dir.create(d); f <- file.path(d, 'constunif.c');"
      "  writeLines(c('static double value = 0.25;', 'double *user_unif_rand(void) { return &value; }'), f);"
      "  system2(file.path(R.home('bin'), 'R'), c('CMD', 'SHLIB', shQuote(f)), stdout = FALSE, stderr = FALSE);"
      "  .qv_const_dll <<- dyn.load(sub('[.]c$', .Platform$dynlib.ext, f)); RNGkind('user-supplied') })");
  prior_setup s(0, 1);
  RNG gen;
  rule_t rule = cat_rule(0, {}, {});
  std::set<int> avail{0, 1, 2};
  std::string out;
  {
    seeded_rng seed(1);
    EXPECT_DOUBLE_EQ(gen.uniform(0.0, 1.0), 0.25);
    out = expect_error([&] { partition_levels(rule, avail, s.tpi, gen); },
                       "[partition_levels]: failed to generate valid categorical split in 1000 attempts");
  }
  r_eval("RNGkind('Mersenne-Twister'); dyn.unload(.qv_const_dll[['path']]); set.seed(1)");
  EXPECT_EQ(out, " number of avail_levels: 3\n");
}

// ------------------------------------------------------ choice of predictor

TEST(DrawRule, NestVChoosesUniformlyAmongAllowedPredictors) {
  // theta favours predictor 0 strongly and rules out predictor 1; under
  // nest_v the allowed predictors 0 and 2 (a lone categorical predictor is
  // always allowed) are equally likely.
  prior_setup s(2, 1);
  s.theta = {0.98, 0.0, 0.02};
  s.tpi.nest_v = true;
  define_r_helpers();
  RNG gen;
  tree t;
  std::vector<double> got;
  int n0 = 0, n2 = 0;
  const int draws = 1000;
  {
    seeded_rng seed(31);
    for (int i = 0; i < draws; ++i) {
      rule_t r = s.draw(t, 1, gen);
      int j = r.is_cat ? 2 + r.v_cat : r.v_aa;
      ASSERT_NE(j, 1);
      if (j == 0) ++n0;
      if (j == 2) ++n2;
      if (i < 20) got.push_back(j);
    }
  }
  EXPECT_NEAR(n0 / double(draws), 0.5, 4 * std::sqrt(0.25 / draws));
  EXPECT_EQ(n0 + n2, draws);
  // The first draws follow R's generator: three exponentials for the
  // predictor, then the cutpoint's uniform or the partition's uniforms.
  std::vector<double> want = r_doubles(
      "set.seed(31); out <- c(); for (i in 1:20) { j <- qv_categorical(c(1, 0, 1)); out <- c(out, j);"
      "  if (j == 0) runif(1, -1, 1) else repeat { u <- runif(4); if (any(u <= 0.5) && any(u > 0.5)) break } }; out");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]);
}

TEST(DrawRule, NestVWithNothingAllowedChoosesPredictorZero) {
  prior_setup s(3, 0);
  s.theta = {0.0, 0.0, 0.0};
  s.tpi.nest_v = true;
  RNG gen;
  tree t;
  rule_t r;
  {
    seeded_rng seed(6);
    r = s.draw(t, 1, gen);
  }
  EXPECT_FALSE(r.is_cat);
  EXPECT_EQ(r.v_aa, 0);
  EXPECT_DOUBLE_EQ(r.c, r_double("set.seed(6); rexp(3); runif(1, -1, 1)"));
}

TEST(DrawRule, ThetaDrawSkipsZeroWeights) {
  prior_setup s(1, 2);
  s.theta = {0.0, 0.0, 1.0};
  RNG gen;
  tree t;
  seeded_rng seed(7);
  for (int i = 0; i < 50; ++i) {
    rule_t r = s.draw(t, 1, gen);
    EXPECT_TRUE(r.is_cat);
    EXPECT_EQ(r.v_cat, 1);
  }
}

// -------------------------------------------------------------- prior trees

TEST(DrawTree, AlphaZeroLeavesASingleLeafDrawnFromTheLeafPrior) {
  prior_setup s(2, 0);
  s.tpi.alpha = 0.0;
  s.tpi.mu0 = 3.0;
  s.tpi.tau = 2.0;
  s.var_count = {5, 5};
  tree t;
  t.birth(1, cont_rule(0, 0.1));  // discarded first
  RNG gen;
  {
    seeded_rng seed(14);
    draw_tree(t, s.di, s.tpi, gen);
  }
  EXPECT_EQ(t.get_treesize(), 1);
  EXPECT_DOUBLE_EQ(t.mu, r_double("set.seed(14); runif(1); rnorm(1, 3, 2)"));
  EXPECT_EQ(s.var_count, (std::vector<int>{5, 5}));
}

TEST(DrawTree, DrawsFollowRsGenerator) {
  // Two continuous predictors without cutpoints: per leaf at the deepest
  // level one uniform, then for a split two exponentials and one uniform;
  // leaf values last, left to right.
  prior_setup s(2, 0);
  s.tpi.alpha = 0.95;
  s.tpi.beta = 1.0;
  s.tpi.mu0 = -1.0;
  s.tpi.tau = 0.5;
  define_r_helpers();
  RNG gen;
  tree t;
  for (int seed_value : {1, 2, 3, 4, 5, 6}) {
    std::vector<double> got;
    int leaves;
    {
      seeded_rng seed(seed_value);
      std::fill(s.var_count.begin(), s.var_count.end(), 0);
      draw_tree(t, s.di, s.tpi, gen);
      std::vector<tree::tree_p> bots;
      t.get_bots(bots);
      leaves = static_cast<int>(bots.size());
      for (int k = 0; k < 4; ++k) {
        for (tree::tree_p b : bots) {
          int v = k % 2;
          double lo = -1.0, hi = 1.0;
          b->get_rg_aa(v, lo, hi);
          got.push_back(k < 2 ? lo : hi);
        }
      }
      for (tree::tree_p b : bots) got.push_back(b->mu);
    }
    EXPECT_EQ(s.var_count[0] + s.var_count[1], leaves - 1);
    // R returns one row per leaf; compare column by column.
    std::vector<double> want = r_doubles("set.seed(" + std::to_string(seed_value) +
                                         "); as.vector(qv_draw_tree(2, 0.95, 1, -1, 0.5))");
    ASSERT_EQ(got.size(), want.size()) << "seed " << seed_value;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << "seed " << seed_value;
  }
}

TEST(DrawTree, MeanNumberOfLeavesFollowsThePrior) {
  struct prior_case {
    double alpha, beta;
    int seed;
  };
  for (const prior_case& pc : {prior_case{0.95, 2.0, 101}, prior_case{0.8, 0.5, 202}, prior_case{0.5, 1.0, 303}}) {
    prior_setup s(1, 0);
    s.tpi.alpha = pc.alpha;
    s.tpi.beta = pc.beta;
    RNG gen;
    tree t;
    const int draws = 20000;
    double sum = 0.0, sum_sq = 0.0;
    {
      seeded_rng seed(pc.seed);
      for (int i = 0; i < draws; ++i) {
        s.var_count[0] = 0;
        draw_tree(t, s.di, s.tpi, gen);
        int leaves = t.get_nbots();
        ASSERT_EQ(s.var_count[0], leaves - 1);
        sum += leaves;
        sum_sq += double(leaves) * leaves;
      }
    }
    double mean = sum / draws;
    double se = std::sqrt((sum_sq / draws - mean * mean) / draws);
    EXPECT_NEAR(mean, expected_leaves(pc.alpha, pc.beta), 4 * se) << "alpha " << pc.alpha << " beta " << pc.beta;
  }
}

TEST(DrawRule, LevelGraphSplitsComeFromGraphPartition) {
  // With a level graph and three or more available levels the partition is
  // graph_partition's, drawn right after the predictor.
  for (int cut_type : {1, 2, 3, 4}) {
    prior_setup s(1, 1);
    s.cat_levels[0] = {0, 1, 2, 3, 4};
    s.edges[0] = {edge(0, 1, 1.0), edge(1, 2, 1.0), edge(2, 3, 1.0), edge(3, 4, 1.0)};
    s.tpi.cut_type = cut_type;
    s.theta = {0.0, 1.0};
    RNG gen;
    tree t;
    for (int seed_value = 1; seed_value <= 10; ++seed_value) {
      rule_t r;
      {
        seeded_rng seed(seed_value);
        r = s.draw(t, 1, gen);
      }
      std::set<int> l, rr;
      {
        seeded_rng seed(seed_value);
        std::vector<double> theta{0.0, 1.0};
        gen.categorical(theta);
        std::set<int> avail{0, 1, 2, 3, 4};
        graph_partition(l, rr, s.edges[0], avail, cut_type, gen);
      }
      EXPECT_TRUE(r.is_cat);
      EXPECT_EQ(r.l_vals, l) << "cut_type " << cut_type;
      EXPECT_EQ(r.r_vals, rr) << "cut_type " << cut_type;
      EXPECT_FALSE(r.l_vals.empty());
      EXPECT_FALSE(r.r_vals.empty());
      EXPECT_EQ(r.l_vals.size() + r.r_vals.size(), 5u);
    }
  }
}

TEST(DrawRule, NestedLevelsNarrowTheFinePredictor) {
  // A (categorical 0, levels 0..3) is nested in B (categorical 1, levels
  // 0..1): A-levels 0, 1 in B-level 0. Below a root split sending B-level 0
  // left, a rule on A at node 2 may only use A-levels 0 and 1, split without
  // a draw; without nest_c all four A-levels are available.
  prior_setup s(0, 2);
  s.cat_levels[1] = {0, 1};
  hi_lo_map rec;
  rec.hi = 0;
  rec.lo = 1;
  rec.lo_to_hi[0] = {0, 1};
  rec.lo_to_hi[1] = {2, 3};
  s.hi_lo.push_back(rec);
  s.theta = {1.0, 0.0};
  tree t;
  t.birth(1, cat_rule(1, {0}, {1}));
  RNG gen;
  s.tpi.nest_c = true;
  rule_t r;
  double next;
  {
    seeded_rng seed(3);
    r = s.draw(t, 2, gen);
    next = gen.uniform(0.0, 1.0);
  }
  EXPECT_EQ(r.v_cat, 0);
  EXPECT_EQ(r.l_vals, (std::set<int>{0}));
  EXPECT_EQ(r.r_vals, (std::set<int>{1}));
  EXPECT_DOUBLE_EQ(next, r_double("set.seed(3); rexp(2); runif(1)"));

  s.tpi.nest_c = false;
  seeded_rng seed(3);
  for (int i = 0; i < 20; ++i) {
    r = s.draw(t, 2, gen);
    std::set<int> all(r.l_vals);
    all.insert(r.r_vals.begin(), r.r_vals.end());
    EXPECT_EQ(all, (std::set<int>{0, 1, 2, 3}));
  }
}

TEST(DrawTree, SplitsBeyondDepthThirtyAreRefused) {
  // With alpha 0.5 and beta 0 every node splits with probability 1/2; node
  // ids at depth 30 cannot have children. The share of trees that try is
  // f(0) from f(30) = 1/2, f(d) = (1 - (1 - f(d + 1))^2) / 2, about 0.055.
  double f = 0.5;
  for (int d = 29; d >= 0; --d) f = 0.5 * (1.0 - (1.0 - f) * (1.0 - f));
  EXPECT_NEAR(f, 0.055025, 1e-6);
  prior_setup s(1, 0);
  s.tpi.alpha = 0.5;
  s.tpi.beta = 0.0;
  RNG gen;
  tree t;
  const int draws = 20000;
  int refused = 0;
  {
    seeded_rng seed(404);
    for (int i = 0; i < draws; ++i) {
      try {
        draw_tree(t, s.di, s.tpi, gen);
      } catch (const std::runtime_error& e) {
        ASSERT_EQ(std::string(e.what()), "[birth]: node is too deep to split (node ids would overflow)!");
        ++refused;
      }
    }
  }
  EXPECT_NEAR(refused / double(draws), f, 4 * std::sqrt(f * (1 - f) / draws));
}

TEST(DrawRule, CutpointArraysGiveTheSetsDraws) {
  // The sorted-array copy of the cutpoints gives, draw for draw, the
  // cutpoints the sets give, at the root and at nodes whose ancestors narrow
  // (or empty) the candidates.
  prior_setup s(1, 0);
  s.cutpoints[0] = {0.1, 0.2, 0.3, 0.4, 0.55, 0.7};
  std::vector<std::vector<double> > arrays(1, std::vector<double>(s.cutpoints[0].begin(), s.cutpoints[0].end()));
  tree t;
  t.birth(1, cont_rule(0, 0.2));
  t.birth(3, cont_rule(0, 0.55));
  t.birth(6, cont_rule(0, 0.1));
  RNG gen;
  for (int nid : {1, 2, 6, 7, 12, 13}) {
    std::vector<double> from_sets, from_arrays;
    for (int pass = 0; pass < 2; ++pass) {
      s.tpi.cutpoint_arrays = pass == 0 ? 0 : &arrays;
      seeded_rng seed(11 + nid);
      for (int i = 0; i < 60; ++i) (pass == 0 ? from_sets : from_arrays).push_back(s.draw(t, nid, gen).c);
    }
    EXPECT_EQ(from_sets, from_arrays) << "node " << nid;
  }
}

TEST(DrawRule, OneDistinctCutpointIsTheOnlyCandidate) {
  prior_setup s(1, 0);
  s.cutpoints[0] = {0.5};
  std::vector<std::vector<double> > arrays(1, std::vector<double>{0.5});
  s.tpi.cutpoint_arrays = &arrays;
  RNG gen;
  tree t;
  seeded_rng seed(2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.draw(t, 1, gen).c, 0.5);
}
