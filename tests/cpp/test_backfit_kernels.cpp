#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "harness.h"
#include "one_predictor.h"
#include "kernels/gaussian.h"
#include "kernels/heteroskedastic.h"
#include "kernels/leaf_split.h"

namespace {

// Three trees over one predictor with an outcome, a log-variance fit and two
// modifier rows (ensemble 1 is updated in the multi forms).
struct backfit_fixture : one_predictor_records {
  std::vector<double> y, rp, eta, z;
  std::vector<tree> trees;
  std::vector<leaf_map> ss, st;
  explicit backfit_fixture(int n, int n_test) : one_predictor_records(n, n_test), trees(3), ss(3), st(3) {
    for (int i = 0; i < n; ++i) {
      y.push_back(std::sin(4.0 * x[i]) + (x[i] > 0.3 ? 1.5 : 0.0) + 0.3 * std::cos(17.0 * i));
      eta.push_back(0.4 * std::sin(3.0 * i));
      z.push_back(1.0);
      z.push_back(0.5 + std::fabs(x[i]) * (i % 3 == 0 ? -1.0 : 1.0));
    }
    rp = y;
    di_train.rp = rp.data();
    di_train.eta = eta.data();
    di_train.z = z.data();
    di_train.R = 2;
    di_test.R = 2;
    for (int t = 0; t < 3; ++t) {
      tree_traversal(ss[t], trees[t], di_train);
      if (n_test > 0) tree_traversal(st[t], trees[t], di_test);
    }
  }
};

// The tree's contribution to observation i in ensemble 1 of the multi form.
double weight(const backfit_fixture& f, bool multi, int i) { return multi ? f.z[2 * i + 1] : 1.0; }

void add_fit(backfit_fixture& f, int t, bool multi, double sign) {
  for (auto& e : f.ss[t]) {
    double mu = f.trees[t].get_ptr(e.first)->mu;
    for (int i : e.second) {
      if (sign > 0)
        f.rp[i] += weight(f, multi, i) * mu;
      else
        f.rp[i] -= weight(f, multi, i) * mu;
    }
  }
}

}  // namespace

// The samplers' backfitting forms give, update after update, the draws, trees,
// leaf maps and residual (to the last bit) of adding the tree's fit into rp,
// calling the kernel, and taking the new fit out.
TEST(BackfitKernels, MatchAddUpdateSubtractDrawForDraw) {
  typedef std::function<void(backfit_fixture&, int, int&, double&, RNG&)> kernel;
  struct form {
    const char* name;
    bool multi;
    kernel reference, backfit;  // add the fit, update_tree_*, take it out; backfit_tree_*
  };
  int r = 1;
  const form forms[] = {
      {"gaussian single", false,
       [](backfit_fixture& f, int t, int& a, double& s, RNG& g) {
         update_tree_single(f.trees[t], f.ss[t], f.st[t], a, s, f.di_train, f.di_test, f.tpi, g);
       },
       [](backfit_fixture& f, int t, int& a, double& s, RNG& g) {
         backfit_tree_single(f.trees[t], f.ss[t], f.st[t], a, s, f.di_train, f.di_test, f.tpi, g);
       }},
      {"gaussian multi", true,
       [&r](backfit_fixture& f, int t, int& a, double& s, RNG& g) {
         update_tree_multi(f.trees[t], f.ss[t], f.st[t], a, r, s, f.di_train, f.di_test, f.tpi, g);
       },
       [&r](backfit_fixture& f, int t, int& a, double& s, RNG& g) {
         backfit_tree_multi(f.trees[t], f.ss[t], f.st[t], a, r, s, f.di_train, f.di_test, f.tpi, g);
       }},
      {"heteroskedastic single", false,
       [](backfit_fixture& f, int t, int& a, double&, RNG& g) {
         update_tree_heteroskedastic_single(f.trees[t], f.ss[t], f.st[t], a, f.di_train, f.di_test, f.tpi, g);
       },
       [](backfit_fixture& f, int t, int& a, double&, RNG& g) {
         backfit_tree_heteroskedastic_single(f.trees[t], f.ss[t], f.st[t], a, f.di_train, f.di_test, f.tpi, g);
       }},
      {"heteroskedastic multi", true,
       [&r](backfit_fixture& f, int t, int& a, double&, RNG& g) {
         update_tree_heteroskedastic_multi(f.trees[t], f.ss[t], f.st[t], a, r, f.di_train, f.di_test, f.tpi, g);
       },
       [&r](backfit_fixture& f, int t, int& a, double&, RNG& g) {
         backfit_tree_heteroskedastic_multi(f.trees[t], f.ss[t], f.st[t], a, r, f.di_train, f.di_test, f.tpi, g);
       }},
  };
  for (const form& fm : forms) {
    backfit_fixture a(60, 9), b(60, 9);
    a.tpi.tau = b.tpi.tau = 0.6;
    a.tpi.mu0 = b.tpi.mu0 = 0.05;
    RNG gen;
    double sigma = 0.7;
    int accepted = 0;
    for (int sweep = 0; sweep < 40; ++sweep) {
      for (int t = 0; t < 3; ++t) {
        int acc_a = 0, acc_b = 0;
        {
          seeded_rng s(1000 * sweep + t);
          add_fit(a, t, fm.multi, +1);
          fm.reference(a, t, acc_a, sigma, gen);
          add_fit(a, t, fm.multi, -1);
        }
        {
          seeded_rng s(1000 * sweep + t);
          fm.backfit(b, t, acc_b, sigma, gen);
        }
        ASSERT_EQ(acc_a, acc_b) << fm.name << " sweep " << sweep;
        accepted += acc_a;
        ASSERT_EQ(a.ss[t], b.ss[t]) << fm.name;
        ASSERT_EQ(a.st[t], b.st[t]) << fm.name;
        std::vector<tree::tree_cp> na, nb;
        a.trees[t].get_nodes(na);
        b.trees[t].get_nodes(nb);
        ASSERT_EQ(na.size(), nb.size());
        for (std::size_t k = 0; k < na.size(); ++k) ASSERT_EQ(na[k]->mu, nb[k]->mu) << fm.name;
        for (int i = 0; i < 60; ++i) ASSERT_EQ(a.rp[i], b.rp[i]) << fm.name << " observation " << i;
      }
    }
    EXPECT_GT(accepted, 10) << fm.name;
  }
}

// A modifier row of ones: the multi form's numbers are the single form's
// (1 * 1 / s2, 1 * rp / s2, rp + 1 * mu), so the varying-coefficient samplers
// may update such an ensemble with the single-form kernel. Both give the same
// draws, trees, leaf maps and residual.
TEST(BackfitKernels, UnitModifierMultiFormIsTheSingleForm) {
  backfit_fixture a(60, 9), b(60, 9);
  a.tpi.tau = b.tpi.tau = 0.6;
  RNG gen;
  double sigma = 0.7;
  int r = 0;  // the fixture's first modifier row is all ones
  std::vector<double> weights(60);
  modifier_weights(a.di_train, r, sigma, weights.data());
  int accepted = 0;
  for (int sweep = 0; sweep < 40; ++sweep) {
    for (int t = 0; t < 3; ++t) {
      int acc_a = 0, acc_b = 0;
      {
        seeded_rng s(500 * sweep + t);
        backfit_tree_multi(a.trees[t], a.ss[t], a.st[t], acc_a, r, sigma, a.di_train, a.di_test, a.tpi, gen,
                           weights.data());
      }
      {
        seeded_rng s(500 * sweep + t);
        backfit_tree_single(b.trees[t], b.ss[t], b.st[t], acc_b, sigma, b.di_train, b.di_test, b.tpi, gen);
      }
      ASSERT_EQ(acc_a, acc_b) << "sweep " << sweep;
      accepted += acc_a;
      ASSERT_EQ(a.ss[t], b.ss[t]);
      ASSERT_EQ(a.st[t], b.st[t]);
      std::vector<tree::tree_cp> na, nb;
      a.trees[t].get_nodes(na);
      b.trees[t].get_nodes(nb);
      ASSERT_EQ(na.size(), nb.size());
      for (std::size_t k = 0; k < na.size(); ++k) ASSERT_EQ(na[k]->mu, nb[k]->mu);
      for (int i = 0; i < 60; ++i) ASSERT_EQ(a.rp[i], b.rp[i]) << "observation " << i;
    }
  }
  EXPECT_GT(accepted, 10);
}

// Routing through the predictor-by-predictor copy of the design sends every
// observation where the row-by-row design does, in list order, and reports a
// NaN on either side of a rule as before.
TEST(LeafSplit, ColumnCopyRoutesAsTheRows) {
  const int n = 40, p = 3;
  std::vector<double> rows(n * p), columns(n * p);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < p; ++j) rows[i * p + j] = columns[j * n + i] = std::sin(1.7 * i + 2.3 * j);
  data_info by_rows, by_columns;
  by_rows.n = by_columns.n = n;
  by_rows.p_cont = by_columns.p_cont = p;
  by_rows.p = by_columns.p = p;
  by_rows.x_cont = by_columns.x_cont = rows.data();
  by_columns.x_cont_by_column = columns.data();
  std::vector<int> obs;
  for (int i = 0; i < n; i += (i % 4 == 0) ? 1 : 2) obs.push_back(i);
  for (int v = 0; v < p; ++v) {
    for (double c : {-0.5, 0.0, 0.3, 2.0}) {
      rule_t rule;
      rule.clear();
      rule.v_aa = v;
      rule.c = c;
      std::vector<int> l1, r1, l2, r2;
      split_leaf_list(obs, l1, r1, rule, by_rows, "t");
      split_leaf_list(obs, l2, r2, rule, by_columns, "t");
      EXPECT_EQ(l1, l2);
      EXPECT_EQ(r1, r2);
      EXPECT_EQ(l1.size() + r1.size(), obs.size());
      for (int i : l1) EXPECT_LT(rows[i * p + v], c);
    }
  }
  columns[1 * n + 5] = rows[5 * p + 1] = std::nan("");
  rule_t rule;
  rule.clear();
  rule.v_aa = 1;
  rule.c = 0.1;
  std::vector<int> l, r;
  expect_error([&] { split_leaf_list(obs, l, r, rule, by_columns, "who"); },
               "[who]: could not assign observation to left or right child in axis-aligned split!");
}

// Given a sum buffer, one backfitting pass over the trees adds each tree's
// new leaf values to it: afterwards it holds, to the last bit, the fits
// summed tree after tree (as the samplers' coefficient sums at a kept draw
// form them), for the single and the multi form.
TEST(BackfitKernels, FitSumsOfAPassMatchTheTreeByTreeSums) {
  for (bool multi : {false, true}) {
    backfit_fixture f(60, 9);
    f.tpi.tau = 0.6;
    kernel_scratch scratch;
    f.tpi.scratch = &scratch;
    RNG gen;
    double sigma = 0.7;
    int r = 1;
    for (int sweep = 0; sweep < 12; ++sweep) {
      std::vector<double> sums(60, 0.0);
      double* fit_sum = sweep % 3 == 2 ? sums.data() : 0;  // summed at some passes only
      for (int t = 0; t < 3; ++t) {
        seeded_rng s(77 * sweep + t);
        int accept = 0;
        if (multi)
          backfit_tree_multi(f.trees[t], f.ss[t], f.st[t], accept, r, sigma, f.di_train, f.di_test, f.tpi, gen, 0,
                             fit_sum);
        else
          backfit_tree_single(f.trees[t], f.ss[t], f.st[t], accept, sigma, f.di_train, f.di_test, f.tpi, gen,
                              fit_sum);
      }
      if (!fit_sum) continue;
      std::vector<double> want(60, 0.0);
      for (int t = 0; t < 3; ++t)
        for (auto& e : f.ss[t]) {
          const double mu = f.trees[t].get_ptr(e.first)->mu;
          for (int i : e.second) want[i] += mu;
        }
      for (int i = 0; i < 60; ++i) ASSERT_EQ(sums[i], want[i]) << (multi ? "multi" : "single") << " observation " << i;
    }
  }
}
