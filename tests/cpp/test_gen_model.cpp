#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "harness.h"
#include "kernels/gen_model.h"

namespace {

// Training data for one leaf (nid 1) holding every observation; rp is built
// from the outcomes as the samplers keep it: y - inv_link(eta).
struct leaf_data {
  std::vector<double> rp, eta, z;
  leaf_map ss;
  data_info di;
  leaf_data(GenModel& model, const std::vector<double>& y, const std::vector<double>& eta_in) : eta(eta_in) {
    for (std::size_t i = 0; i < y.size(); ++i) rp.push_back(y[i] - model.inv_link(eta[i]));
    std::vector<int> idx;
    for (std::size_t i = 0; i < y.size(); ++i) idx.push_back(static_cast<int>(i));
    ss[1] = idx;
    di.n = static_cast<int>(y.size());
    di.rp = rp.data();
    di.eta = eta.data();
  }
  std::size_t y_count() const { return rp.size(); }
  void set_z(const std::vector<double>& zz) {  // one ensemble: z[i]
    z = zz;
    di.R = 1;
    di.z = z.data();
  }
};

double gradient(GenModel& m, leaf_data& d, double mu, double tau, double mu0 = 0.0) {
  double g = -(mu - mu0) / (tau * tau);
  for (int i = 0; i < d.di.n; ++i) g += m.score(d.rp[i], d.eta[i], mu);
  return g;
}

}  // namespace

TEST(GenModel, EmptyLeafGivesModeMu0AndSdTau) {
  Logit logit;
  Poisson pois;
  Sigma sig;
  GenModel* models[] = {&logit, &pois, &sig};
  for (GenModel* m : models) {
    for (int nid : {1, 7}) {  // 7: a leaf the map does not hold
      leaf_data d(*m, {}, {});
      tree_prior_info tpi;
      tpi.tau = 0.7;
      tpi.mu0 = 0.3;
      double mu = 3.0;
      double mode = m->proposal_mu_single(mu, nid, d.ss, d.di, tpi);
      EXPECT_NEAR(mode, 0.3, 1e-14);
      EXPECT_EQ(mu, mode);
      EXPECT_FALSE(tpi.laplace_fail);
      EXPECT_DOUBLE_EQ(m->proposal_var_single(mode, nid, d.ss, d.di, tpi), 0.7);
      double at = 0.25;
      EXPECT_NEAR(m->compute_node_lik_single(at, nid, d.ss, d.di, tpi), log_normal_density(0.25, 0.3, 0.7), 1e-14);
      // the search stops after at most two steps: with max_iter = 3 the cap
      // is not reached
      tpi.max_iter = 3;
      mu = -5.0;
      m->proposal_mu_single(mu, nid, d.ss, d.di, tpi);
      EXPECT_FALSE(tpi.laplace_fail);
    }
  }
}

TEST(GenModel, LogNormalDensityMatchesR) {
  EXPECT_NEAR(log_normal_density(0.3, -1.2, 0.8), r_double("dnorm(0.3, -1.2, 0.8, log = TRUE)"), 1e-13);
}

TEST(GenModel, NewtonModeSolvesTheScoreEquation) {
  Logit logit;
  Poisson pois;
  struct { GenModel* m; std::vector<double> y; } cases[] = {
      {&logit, {1, 0, 1, 1, 0, 1, 1}},
      {&pois, {3, 0, 5, 2, 7, 1, 4}},
  };
  std::vector<double> eta = {0.2, -0.4, 0.1, 0.9, -1.3, 0.0, 0.5};
  for (auto& c : cases) {
    leaf_data d(*c.m, c.y, eta);
    tree_prior_info tpi;
    tpi.tau = 1.3;
    double mu = 0.0;
    double mode = c.m->proposal_mu_single(mu, 1, d.ss, d.di, tpi);
    EXPECT_FALSE(tpi.laplace_fail);
    // sd = (tau^-2 + sum of the curvatures at the mode)^(-1/2)
    double H = 1.0 / (1.3 * 1.3);
    for (int i = 0; i < d.di.n; ++i) H += c.m->jacobian(d.rp[i], d.eta[i], mode);
    // the search stops one Newton step after |g| <= sqrt(H) / 10
    EXPECT_LT(std::fabs(gradient(*c.m, d, mode, 1.3)), std::sqrt(H) / 100.0);
    EXPECT_DOUBLE_EQ(c.m->proposal_var_single(mode, 1, d.ss, d.di, tpi), 1.0 / std::sqrt(H));
  }
}

// The leaf prior N(mu0, tau^2) enters the search: its mode solves
// sum of scores = (mu - mu0) / tau^2, in both forms and every family, from a
// start near the mode (plain Newton loop) and from one so far off that the
// safeguarded search takes over after a single step. Sigma's curvature is
// the expected information, so its steps settle the gradient less tightly.
TEST(GenModel, ModeSolvesTheScoreEquationWithThePriorMean) {
  Logit logit;
  Poisson pois;
  Sigma sig;
  struct {
    GenModel* m;
    std::vector<double> y;
    double mu0;
    double settle;  // |gradient| at the mode below sqrt(H) / settle
  } cases[] = {
      {&logit, {1, 0, 1, 1, 0, 1, 1}, 1.5, 100},
      {&logit, {1, 0, 0, 0, 0, 1, 0}, -2.0, 100},
      {&pois, {3, 0, 5, 2, 7, 1, 4}, std::log(10.0), 100},
      {&pois, {0, 0, 1, 0, 0, 0, 0}, -1.0, 100},
      {&sig, {0.3, -2.0, 1.1, 4.0, 0.0, 0.5, -0.7}, std::log(0.25), 10},
  };
  std::vector<double> eta = {0.2, -0.4, 0.1, 0.9, -1.3, 0.0, 0.5};
  for (auto& c : cases) {
    leaf_data d(*c.m, c.y, eta);
    if (c.m == &sig) d.rp = c.y;  // the mean model's residual
    d.di.rp = d.rp.data();
    for (int max_iter : {100, 1}) {
      for (double start : {0.0, c.mu0 + 8.0}) {
        SCOPED_TRACE(testing::Message() << "mu0 " << c.mu0 << " max_iter " << max_iter << " start " << start);
        tree_prior_info tpi;
        tpi.tau = 0.6;
        tpi.mu0 = c.mu0;
        tpi.max_iter = max_iter;
        double mu = start;
        double mode = c.m->proposal_mu_single(mu, 1, d.ss, d.di, tpi);
        EXPECT_FALSE(tpi.laplace_fail);
        double H = 1.0 / (0.6 * 0.6);
        for (int i = 0; i < d.di.n; ++i) H += c.m->jacobian(d.rp[i], d.eta[i], mode);
        EXPECT_LT(std::fabs(gradient(*c.m, d, mode, 0.6, c.mu0)), std::sqrt(H) / c.settle);
        // the multi form with every modifier 1 finds the same mode
        d.set_z(std::vector<double>(d.y_count(), 1.0));
        int r = 0;
        double mu_m = start;
        std::string out = capture_console([&] { c.m->proposal_mu_multi(mu_m, 1, d.ss, r, d.di, tpi); });
        EXPECT_EQ(out, "");
        EXPECT_NEAR(mu_m, mode, 0.01 / std::sqrt(H));
        d.di.z = 0;
      }
    }
  }
}

TEST(GenModel, StartAtTheModeTakesOneStep) {
  Poisson pois;
  leaf_data d(pois, {3, 0, 5, 2, 7}, {0.2, -0.4, 0.1, 0.9, -1.3});
  tree_prior_info tpi;
  // the exact mode: single Newton steps until they stop moving
  double mode = 0.0;
  tpi.max_iter = 1;
  for (int k = 0; k < 30; ++k) pois.proposal_mu_single(mode, 1, d.ss, d.di, tpi);
  tpi.laplace_fail = false;
  // a second search from the mode: with max_iter = 2 the flag stays down, so
  // exactly one step was taken (at least one always is), and mu stays put
  tpi.max_iter = 2;
  double mu = mode;
  pois.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
  EXPECT_FALSE(tpi.laplace_fail);
  EXPECT_NEAR(mu, mode, 1e-13);
}

TEST(GenModel, MaxIterCapsThePlainLoopAndTheSafeguardedSearchFinishes) {
  Logit logit;
  leaf_data d(logit, {1, 0, 1, 1}, {0.0, 0.0, 0.0, 0.0});
  double mode = 0.0;
  {
    tree_prior_info tpi;
    logit.proposal_mu_single(mode, 1, d.ss, d.di, tpi);
    ASSERT_FALSE(tpi.laplace_fail);
  }
  // max_iter = 1 from the mode: the one step the loop may take meets the
  // stopping test at the cap; the search settled, so the flag stays down
  {
    tree_prior_info tpi;
    tpi.max_iter = 1;
    double mu = mode;
    logit.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
    EXPECT_FALSE(tpi.laplace_fail);
    EXPECT_NEAR(mu, mode, 1e-4);
  }
  // max_iter = 1 from afar: one step does not settle, the safeguarded search
  // takes over and settles, so the flag stays down and the mode is reached
  for (double start : {-2.0, 0.0, 6.0}) {
    tree_prior_info tpi;
    tpi.max_iter = 1;
    double mu = start;
    logit.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
    EXPECT_FALSE(tpi.laplace_fail) << "start " << start;
    EXPECT_NEAR(mu, mode, 1e-3) << "start " << start;
    EXPECT_LT(std::fabs(gradient(logit, d, mu, 1.0)), 0.01);
  }
  // max_iter = 0: no step, start value returned, flag set
  {
    tree_prior_info tpi;
    tpi.max_iter = 0;
    double mu = 1.75;
    double out = logit.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
    EXPECT_TRUE(tpi.laplace_fail);
    EXPECT_EQ(out, 1.75);
    EXPECT_EQ(mu, 1.75);
  }
  // the multi form never touches the flag, and max_iter does not cap it
  {
    d.set_z({1, 1, 1, 1});
    tree_prior_info tpi;
    tpi.max_iter = 0;
    double mu = 0.0;
    int r = 0;
    std::string out = capture_console([&] { logit.proposal_mu_multi(mu, 1, d.ss, r, d.di, tpi); });
    EXPECT_FALSE(tpi.laplace_fail);
    EXPECT_EQ(out, "");
    EXPECT_NEAR(mu, mode, 1e-6);
  }
}

TEST(GenModel, SigmaSdIgnoresDataAndMode) {
  Sigma sig;
  leaf_data d(sig, {0.3, -2.0, 1.1, 4.0, 0.0}, {0.1, 0.2, -0.3, 1.0, 0.0});
  for (double tau : {0.5, 1.0, 2.0}) {
    tree_prior_info tpi;
    tpi.tau = tau;
    for (double mu : {-3.0, 0.0, 1.7}) {
      EXPECT_DOUBLE_EQ(sig.proposal_var_single(mu, 1, d.ss, d.di, tpi), std::pow(1.0 / (tau * tau) + 0.5 * 5, -0.5));
      d.set_z({1.0, 2.0, 0.0, -1.0, 0.5});
      int r = 0;
      double zz = 1 + 4 + 0 + 1 + 0.25;
      EXPECT_DOUBLE_EQ(sig.proposal_var_multi(mu, 1, d.ss, r, d.di, tpi),
                       std::pow(1.0 / (tau * tau) + 0.5 * zz, -0.5));
    }
  }
}

TEST(GenModel, OvershootingSearchesAreTakenOverAndSettle) {
  // From far below the mode the first Sigma step overshoots by ~5e8 and the
  // plain loop would come back about one unit per step, far beyond its cap of
  // 500: the safeguarded search settles at the mode, silently.
  Sigma sig;
  leaf_data d(sig, {0.0}, {0.0});
  d.rp[0] = 1.0;  // the mean model's residual
  d.set_z({1.0});
  tree_prior_info tpi;
  tpi.tau = 1e6;
  tpi.max_iter = 100;
  int r = 0;
  double mu = -20.0;
  std::string out = capture_console([&] { sig.proposal_mu_multi(mu, 1, d.ss, r, d.di, tpi); });
  EXPECT_EQ(out, "");
  EXPECT_FALSE(tpi.laplace_fail);
  // the mode of 0.5 * (1 / exp(mu) - 1) - mu / tau^2 = 0 is mu = 0
  EXPECT_NEAR(mu, 0.0, 1e-3);
  mu = -20.0;
  sig.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
  EXPECT_FALSE(tpi.laplace_fail);
  EXPECT_NEAR(mu, 0.0, 1e-3);
}

TEST(GenModel, LargeCountsReachTheirModeWithTheDefaultCap) {
  // Counts near 300 and 3,000: the first full Newton step from 0 lands near
  // the count on the log scale (beyond 709 exp overflows); the search must
  // still end at log of the mean count with no flag and no warning line.
  Poisson pois;
  for (double level : {300.0, 3000.0}) {
    std::vector<double> y, eta;
    for (int i = 0; i < 50; ++i) {
      y.push_back(std::floor(level + 10.0 * std::sin(1.0 + i)));
      eta.push_back(0.0);
    }
    double sum = 0.0;
    for (double v : y) sum += v;
    leaf_data d(pois, y, eta);
    tree_prior_info tpi;  // max_iter 100, tau 1
    double mu = 0.0;
    pois.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
    EXPECT_FALSE(tpi.laplace_fail) << level;
    ASSERT_TRUE(std::isfinite(mu)) << level;
    // stationary point of sum(y) - 50 exp(mu) - mu: within 1e-3 of log(mean)
    EXPECT_NEAR(mu, std::log(sum / 50.0), 1e-3) << level;
    d.set_z(std::vector<double>(50, 1.0));
    int r = 0;
    double mu_m = 0.0;
    std::string out = capture_console([&] { pois.proposal_mu_multi(mu_m, 1, d.ss, r, d.di, tpi); });
    EXPECT_EQ(out, "") << level;
    EXPECT_NEAR(mu_m, mu, 1e-6) << level;
  }
}

TEST(GenModel, SearchWithoutAnyFinitePointWarnsOncePerSearch) {
  // a residual that is not a number: no point has a finite gradient, so even
  // the safeguarded search fails; the single form sets the flag, the multi
  // form prints its line once per search
  Logit logit;
  leaf_data d(logit, {1, 0, 1}, {0.0, 0.0, 0.0});
  d.rp[1] = std::numeric_limits<double>::quiet_NaN();
  tree_prior_info tpi;
  tpi.max_iter = 1000;
  double mu = 0.0;
  logit.proposal_mu_single(mu, 1, d.ss, d.di, tpi);
  EXPECT_TRUE(tpi.laplace_fail);
  d.set_z({1.0, 1.0, 1.0});
  int r = 0;
  std::string out = capture_console([&] {
    double m1 = 0.0, m2 = 0.5;
    logit.proposal_mu_multi(m1, 1, d.ss, r, d.di, tpi);
    logit.proposal_mu_multi(m2, 1, d.ss, r, d.di, tpi);
  });
  const std::string line = "[compute_m]: WARNING! Laplace approximation did not converge after 500 iterations!\n";
  EXPECT_EQ(out, line + line);
}

TEST(GenModel, MultiZeroModifierAddsOnlyToTheNodeLikelihood) {
  Logit logit;
  Poisson pois;
  GenModel* models[] = {&logit, &pois};
  std::vector<double> y_l = {1, 0, 1, 1};
  std::vector<double> y_p = {3, 0, 5, 2};
  std::vector<double> eta = {0.2, -0.4, 0.1, 0.9};
  for (int k = 0; k < 2; ++k) {
    GenModel& m = *models[k];
    leaf_data all(m, k == 0 ? y_l : y_p, eta);
    all.set_z({1.0, 0.0, 1.0, 0.0});
    // the same leaf without the z = 0 observations, single form
    leaf_data sub(m, k == 0 ? std::vector<double>{1, 1} : std::vector<double>{3, 5}, {0.2, 0.1});
    tree_prior_info tpi;
    tpi.tau = 0.8;
    tpi.mu0 = 0.1;
    int r = 0;
    double mu_m = 0.0, mu_s = 0.0;
    m.proposal_mu_multi(mu_m, 1, all.ss, r, all.di, tpi);
    m.proposal_mu_single(mu_s, 1, sub.ss, sub.di, tpi);
    EXPECT_NEAR(mu_m, mu_s, 1e-14);
    EXPECT_NEAR(m.proposal_var_multi(mu_m, 1, all.ss, r, all.di, tpi),
                m.proposal_var_single(mu_s, 1, sub.ss, sub.di, tpi), 1e-14);
    double v = 0.37;
    double extra = m.log_lik(all.rp[1], all.eta[1], 0.0) + m.log_lik(all.rp[3], all.eta[3], 0.0);
    EXPECT_NEAR(m.compute_node_lik_multi(v, 1, all.ss, r, all.di, tpi),
                m.compute_node_lik_single(v, 1, sub.ss, sub.di, tpi) + extra, 1e-12);
  }
}

TEST(GenModel, MultiWeightsScoreCurvatureAndLikelihoodByZ) {
  // two ensembles; ensemble 1 reads z[i*R + 1]
  Poisson pois;
  leaf_data d(pois, {3, 0, 5}, {0.2, -0.4, 0.1});
  std::vector<double> z = {9.0, 0.5, 9.0, 2.0, 9.0, -1.0};
  d.di.R = 2;
  d.di.z = z.data();
  tree_prior_info tpi;
  int r = 1;
  double mu = 0.0;
  double mode = pois.proposal_mu_multi(mu, 1, d.ss, r, d.di, tpi);
  double g = -mode, H = 1.0, L = 0.0;
  double zr[] = {0.5, 2.0, -1.0};
  for (int i = 0; i < 3; ++i) {
    g += zr[i] * pois.score(d.rp[i], d.eta[i], mode * zr[i]);
    H += zr[i] * zr[i] * pois.jacobian(d.rp[i], d.eta[i], mode * zr[i]);
    L += pois.log_lik(d.rp[i], d.eta[i], 0.3 * zr[i]);
  }
  EXPECT_LT(std::fabs(g), std::sqrt(H) / 100.0);
  EXPECT_DOUBLE_EQ(pois.proposal_var_multi(mode, 1, d.ss, r, d.di, tpi), 1.0 / std::sqrt(H));
  double v = 0.3;
  EXPECT_NEAR(pois.compute_node_lik_multi(v, 1, d.ss, r, d.di, tpi), L + log_normal_density(0.3, 0.0, 1.0), 1e-12);
}

TEST(GenModel, LogitWithOutcomeOne) {
  Logit logit;
  for (double b : {-2.0, 0.0, 0.7}) {
    for (double c : {-1.0, 0.3, 2.5}) {
      double a = 1.0 - logit.inv_link(b);
      double p = logit.inv_link(b + c);
      EXPECT_NEAR(logit.score(a, b, c), 1.0 - p, 1e-12);
      EXPECT_NEAR(logit.log_lik(a, b, c), std::log(p), 1e-12);
      EXPECT_NEAR(logit.jacobian(a, b, c), p * (1.0 - p), 1e-15);
    }
  }
  EXPECT_NEAR(logit.link(0.25), std::log(0.25 / 0.75), 1e-15);
  EXPECT_NEAR(logit.link(logit.inv_link(1.3)), 1.3, 1e-12);
}

TEST(GenModel, FamilyFormulasMatchR) {
  Logit logit;
  Poisson pois;
  Sigma sig;
  double b = 0.4, c = -0.9;
  // Logit, outcome 0
  double a0 = 0.0 - logit.inv_link(b);
  EXPECT_NEAR(logit.log_lik(a0, b, c), r_double("dbinom(0, 1, plogis(0.4 - 0.9), log = TRUE)"), 1e-12);
  // Poisson, count 4
  double a4 = 4.0 - pois.inv_link(b);
  EXPECT_NEAR(pois.log_lik(a4, b, c), r_double("dpois(4, exp(0.4 - 0.9), log = TRUE)"), 1e-12);
  EXPECT_NEAR(pois.score(a4, b, c), 4.0 - std::exp(b + c), 1e-12);
  EXPECT_DOUBLE_EQ(pois.jacobian(a4, b, c), std::exp(b + c));
  EXPECT_DOUBLE_EQ(pois.link(2.0), std::log(2.0));
  // Sigma: a is the residual, exp(b + c) the variance
  EXPECT_NEAR(sig.log_lik(1.3, b, c), r_double("dnorm(1.3, 0, sqrt(exp(0.4 - 0.9)), log = TRUE)"), 1e-12);
  EXPECT_NEAR(sig.score(1.3, b, c), 0.5 * (1.69 / std::exp(b + c) - 1.0), 1e-12);
  EXPECT_EQ(sig.jacobian(1.3, b, c), 0.5);
  EXPECT_EQ(sig.inv_link(0.0), 1.0);
  EXPECT_DOUBLE_EQ(sig.link(3.0), std::log(3.0));
}

TEST(GenModel, PoissonLikelihoodStaysFiniteForLargeCounts) {
  // log(y!) overflows through the gamma function from y = 171 on
  Poisson pois;
  for (int y : {170, 171, 200, 5000}) {
    double b = std::log(static_cast<double>(y));
    double a = y - pois.inv_link(b);
    double ll = pois.log_lik(a, b, 0.1);
    EXPECT_TRUE(std::isfinite(ll)) << "y = " << y;
    EXPECT_NEAR(ll, r_double("dpois(" + std::to_string(y) + ", " + std::to_string(y) + " * exp(0.1), log = TRUE)"),
                1e-9 * std::fabs(ll));
  }
}
