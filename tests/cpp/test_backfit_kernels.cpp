#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "harness.h"
#include "one_predictor.h"
#include "kernels/gaussian.h"
#include "kernels/heteroskedastic.h"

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
    kernel spec, backfit;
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
          fm.spec(a, t, acc_a, sigma, gen);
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
