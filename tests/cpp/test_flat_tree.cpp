#include "harness.h"
#include "rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/ensemble.h"
#include "model/flat_tree.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"
#include "model/tree_text.h"

namespace {

const int p_cont = 3, p_cat = 2, K = 6;

// A random tree of up to `splits` rules on three continuous predictors and
// two categorical ones with six levels; some categorical rules leave a level
// out of both sets or put it in both.
void random_tree(tree& t, RNG& gen, int splits) {
  for (int k = 0; k < splits; ++k) {
    std::vector<tree::tree_p> bots;
    t.get_bots(bots);
    tree::tree_p leaf = bots[static_cast<std::size_t>(gen.uniform(0.0, 1.0) * bots.size())];
    if (leaf->get_depth() >= 8) continue;
    rule_t r;
    if (gen.uniform(0.0, 1.0) < 0.5) {
      r = cont_rule(static_cast<int>(gen.uniform(0.0, p_cont)), gen.uniform(-1.0, 1.0));
    } else {
      r = cat_rule(static_cast<int>(gen.uniform(0.0, p_cat)), {}, {});
      for (int lv = 0; lv < K; ++lv) {
        double u = gen.uniform(0.0, 1.0);
        if (u < 0.47) r.l_vals.insert(lv);
        else if (u < 0.94) r.r_vals.insert(lv);
        else if (u < 0.97) r.l_vals.insert(lv), r.r_vals.insert(lv);
      }
    }
    t.birth(leaf->get_nid(), r);
  }
  std::vector<tree::tree_p> bots;
  t.get_bots(bots);
  for (tree::tree_p b : bots) b->mu = gen.normal(0.0, 1.0);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

}  // namespace

// Random ensembles evaluated node by node (fit_ensemble over trees) and from
// flat forests read from their texts: the same bits, the same console lines.
// The ensembles follow one another as draws do (most trees keep their rules
// and get new leaf values, some grow, some are replaced, the tree count
// varies), and are evaluated with and without the leaf cache.
TEST(FlatForest, AgreesWithFitEnsembleBitForBit) {
  seeded_rng s(99);
  RNG gen;
  std::vector<std::set<int> > levels(p_cat);
  for (int k = 0; k < K; ++k) levels[0].insert(k), levels[1].insert(k);
  tree_prior_info tpi;
  tpi.cat_levels = &levels;
  set_str_conversion conv;
  const int n = 120;
  std::vector<double> x_cont(n * p_cont);
  std::vector<int> x_cat(n * p_cat);
  for (double& x : x_cont) x = gen.uniform(-1.2, 1.2);
  for (int& k : x_cat) k = static_cast<int>(gen.uniform(0.0, K));
  // unroutable values: NaN, a level beyond the sets, NA, a negative code
  x_cont[5] = std::numeric_limits<double>::quiet_NaN();
  x_cont[3 * 17 + 1] = std::numeric_limits<double>::quiet_NaN();
  x_cont[3 * 40] = std::numeric_limits<double>::infinity();
  x_cat[2 * 9] = 11;
  x_cat[2 * 30 + 1] = std::numeric_limits<int>::min();
  x_cat[2 * 31] = -1;
  int lines = 0, nans = 0, reused = 0;
  std::vector<tree> chain(7);
  leaf_cache caches[3];
  for (int trial = 0; trial < 40; ++trial) {
    int M = 1 + (trial / 3) % 7;
    for (tree& t : chain) {
      double u = gen.uniform(0.0, 1.0);
      if (trial == 0 || u < 0.15) {
        t.to_null();
        random_tree(t, gen, static_cast<int>(gen.uniform(0.0, 12.0)));
      } else if (u < 0.3) {
        random_tree(t, gen, 1);
      } else {
        random_tree(t, gen, 0);  // new leaf values only
      }
    }
    std::vector<tree> trees(M);
    flat_forest forest;
    tree_text_reader reader(conv);
    for (int m = 0; m < M; ++m) {
      trees[m] = chain[m];
      std::string text = write_tree(trees[m], tpi, conv);
      reader.read(text.data(), text.size(), forest);
    }
    // each kind of data: both kinds, continuous only, categorical only
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << " kind " << kind);
      data_info di;
      di.n = n;
      di.p_cont = p_cont;
      di.p_cat = p_cat;
      di.p = p_cont + p_cat;
      if (kind != 2) di.x_cont = x_cont.data();
      if (kind != 1) di.x_cat = x_cat.data();
      std::vector<double> slow(n), fast(n, 123.0), cached(n, 321.0);
      std::string slow_out = capture_console([&] { fit_ensemble(slow, trees, di); });
      std::string fast_out = capture_console([&] { fit_flat_ensemble(fast, forest, di); });
      std::string cached_out = capture_console([&] { fit_flat_ensemble(cached, forest, di, &caches[kind]); });
      EXPECT_EQ(fast_out, slow_out);
      EXPECT_EQ(cached_out, slow_out);
      for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(same_bits(fast[i], slow[i])) << "observation " << i << ": " << fast[i] << " vs " << slow[i];
        ASSERT_TRUE(same_bits(cached[i], slow[i])) << "observation " << i << ": " << cached[i] << " vs " << slow[i];
        if (std::isnan(slow[i])) ++nans;
      }
      for (char ch : slow_out) lines += ch == '\n';
      for (char r : caches[kind].reuse) reused += r;
    }
  }
  // the cases of interest did occur
  EXPECT_GT(nans, 200);
  EXPECT_GT(lines, 200);
  EXPECT_GT(reused, 100);
}

TEST(FlatForest, ConvertsBackToTheSameTree) {
  set_str_conversion conv;
  std::string text = "1 r 1 1 6 a4 00 \n2 m 0.5 \n3 r 0 -0.25 2\n6 m -1 \n7 m 3 \n";
  tree_text_reader reader(conv);
  flat_forest forest;
  reader.read(text.data(), text.size(), forest);
  ASSERT_EQ(forest.nodes.size(), 5u);
  tree t;
  flat_to_tree(forest, 0, t);
  EXPECT_TRUE(t.rule.is_cat);
  EXPECT_EQ(t.rule.v_cat, 1);
  EXPECT_EQ(t.rule.l_vals, std::set<int>({0, 2, 5}));
  EXPECT_TRUE(t.rule.r_vals.empty());
  EXPECT_EQ(t.right->rule.v_aa, 2);
  EXPECT_EQ(t.right->rule.c, -0.25);
  EXPECT_EQ(t.right->right->mu, 3.0);
  EXPECT_EQ(t.get_ptr(6)->mu, -1.0);
}

TEST(FlatForest, WrongFitSizeIsRejected) {
  flat_forest forest;
  data_info di;
  di.n = 3;
  std::vector<double> fit(4, 1.0);
  EXPECT_EQ(expect_error([&] { fit_flat_ensemble(fit, forest, di); }, "[fit_ensemble]: size of fit must be equal to di.n!"),
            "");
  EXPECT_EQ(fit, std::vector<double>(4, 1.0));
  // no trees give zero
  fit.assign(3, 1.0);
  fit_flat_ensemble(fit, forest, di);
  EXPECT_EQ(fit, std::vector<double>(3, 0.0));
}

// Prediction asks the evaluator to refuse a level code that a rule does not
// know (outside its levels 0 .. K-1 and in neither set) instead of giving
// NaN; codes in neither set within the levels stay NaN with their line.
TEST(FlatForest, RefusesUnknownLevelsOnlyWhenAsked) {
  set_str_conversion conv;
  // K = 3 with level 1 in neither set; a second tree on predictor 1 whose
  // text marks level 3 beyond its 3 levels
  std::string gap = "1 r 1 0 3 a 0 \n2 m 1 \n3 m 2 \n";
  std::string marks = "1 r 1 1 3 9 6 \n2 m 10 \n3 m 20 \n";
  tree_text_reader reader(conv);
  flat_forest forest;
  reader.read(gap.data(), gap.size(), forest);
  reader.read(marks.data(), marks.size(), forest);
  EXPECT_EQ(forest.nodes[0].K, 3);
  std::vector<int> x_cat = {0, 0, 1, 3, 2, 2, 5, 1, -2, 0};  // five observations, two predictors
  data_info di;
  di.n = 5;
  di.p_cat = di.p = 2;
  di.x_cat = x_cat.data();
  std::vector<double> fit(5);
  std::string out = capture_console([&] { fit_flat_ensemble(fit, forest, di); });
  EXPECT_EQ(fit[0], 11.0);
  EXPECT_TRUE(std::isnan(fit[1]));  // level 1: in neither set, within the levels
  EXPECT_EQ(fit[2], 21.0);
  EXPECT_TRUE(std::isnan(fit[3]) && std::isnan(fit[4]));
  EXPECT_EQ(out, "[get_bn]: could not find value of categorical predictor in either left or right cutset!\n"
                 "[get_bn]: could not find value of categorical predictor in either left or right cutset!\n"
                 "[get_bn]: could not find value of categorical predictor in either left or right cutset!\n");
  leaf_cache cache;
  for (int pass = 0; pass < 2; ++pass) {  // routed, then from the cache
    SCOPED_TRACE(pass);
    try {
      capture_console([&] { fit_flat_ensemble(fit, forest, di, &cache, true); });
      ADD_FAILURE() << "no error";
    } catch (const unknown_level_error& e) {
      EXPECT_EQ(last_console(), "");
      EXPECT_EQ(e.observation, 3);
      EXPECT_EQ(e.tree, 0u);
      EXPECT_EQ(e.nid, 1);
      EXPECT_EQ(e.predictor, 0);
      EXPECT_EQ(e.code, 5);
      EXPECT_EQ(e.K, 3);
    }
  }
  // code 3 of predictor 1 is marked in the text: it routes
  x_cat = {0, 3, 2, 3};
  di.n = 2;
  fit.assign(2, 0.0);
  EXPECT_EQ(capture_console([&] { fit_flat_ensemble(fit, forest, di, 0, true); }), "");
  EXPECT_EQ(fit, std::vector<double>({11.0, 11.0}));
}
