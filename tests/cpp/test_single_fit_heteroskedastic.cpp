/*
 * Fits a synthetic 40-point set with two continuous predictors through single_fit_heteroskedastic.
 * It then replays the same seed through sampler_frame, tree_ensemble and the kernel update
 * functions, requiring the stored fits and standard deviations to match exactly. hetero_inputs
 * holds the data and builds the argument bundles, so both runs see the same design, structure and
 * chain settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness.h"
#include "kernels/gaussian.h"
#include "kernels/gen_model.h"
#include "kernels/heteroskedastic.h"
#include "kernels/laplace.h"
#include "model/splitting.h"
#include "samplers/sampler_frame.h"
#include "samplers/single/single_fit_heteroskedastic.h"

// The heteroskedastic sampler against chains written out here from the
// kernels, step by step as the sampler is meant to run them: the same seed
// must give the same draws.

namespace {

// Predictors are stored transposed, one row per predictor and one column per observation. y steps
// from -1 to 1 at x1 = 0 and adds a cosine term of amplitude 0.1 or 0.8 depending on the sign of
// x2, so the spread depends on x2 alone.
struct hetero_inputs {
  int n = 40, n_test = 6, p = 2;
  Rcpp::NumericVector y;
  Rcpp::IntegerMatrix incl_mat, incl_sigma;
  Rcpp::NumericMatrix tXc, tXc_test;
  Rcpp::IntegerMatrix no_cat;
  int nd = 5, burn = 3, thin = 2;

  // Members are initialised in declaration order, so n and n_test hold their values before y and
  // the matrices are sized from them.
  hetero_inputs() : y(n), incl_mat(2, 1), incl_sigma(2, 1), tXc(2, n), tXc_test(2, n_test), no_cat(0, 0) {
    for (int i = 0; i < n; ++i) {
      // x1 takes the midpoints of 40 equal cells of (-1, 1): i = 0 gives -0.975 and i = 39 gives
      // 0.975.
      tXc(0, i) = -1.0 + (2.0 * i + 1.0) / n;
      tXc(1, i) = std::sin(3.0 * i);
      y[i] = (tXc(0, i) < 0 ? -1.0 : 1.0) + (tXc(1, i) < 0 ? 0.1 : 0.8) * std::cos(7.0 * i);
    }
    for (int i = 0; i < n_test; ++i) {
      tXc_test(0, i) = -0.9 + 0.35 * i;
      tXc_test(1, i) = std::cos(2.0 * i);
    }
    incl_mat.fill(1);
    incl_sigma(0, 0) = 0;  // the log-variance trees split on predictor 2 only
    incl_sigma(1, 0) = 1;
  }

  Rcpp::List fit(Rcpp::IntegerVector M, bool sparse) {
    // Each prior vector holds the mean ensemble's value first and the log-variance ensemble's
    // second, as the hand-built ensembles below show. M gives the two tree counts.
    Rcpp::NumericVector alpha = {0.95, 0.9}, beta = {2.0, 1.5}, mu0 = {0.0, 0.1}, tau = {0.3, 0.4};
    ensemble_args priors = {M, alpha, beta, mu0, tau};
    return single_fit_heteroskedastic(y, design(), incl_sigma, structure(sparse), priors, chain(), 100);
  }

  design_args design() { return design_args{n, incl_mat, tXc, no_cat, tXc_test, no_cat}; }
  structure_args structure(bool sparse) {
    return structure_args{R_NilValue, R_NilValue, R_NilValue, R_NilValue, 2, sparse, 0.5, 1.0, false, 3, false};
  }
  chain_args chain() { return chain_args{nd, burn, thin, true, false, false, 100}; }
};

// Compares exactly, with one stored draw per row, and stops at the first mismatch so a shifted
// stream reports a single failure.
void expect_same_matrix(const Rcpp::NumericMatrix& a, const std::vector<std::vector<double> >& rows,
                        const char* what) {
  ASSERT_EQ(a.nrow(), static_cast<int>(rows.size())) << what;
  for (int d = 0; d < a.nrow(); ++d)
    for (int i = 0; i < a.ncol(); ++i) ASSERT_EQ(a(d, i), rows[d][i]) << what << " row " << d << " column " << i;
}

}  // namespace

// Without log-variance trees every sigma_i is 1 and the mean ensemble runs
// the Gaussian sampler's tree pass with sigma = 1, draw for draw.
TEST(SingleFitHeteroskedastic, NoLogVarianceTreesIsTheGaussianPassWithUnitSigma) {
  hetero_inputs in;
  Rcpp::List fit;
  {
    seeded_rng s(31);
    fit = in.fit(Rcpp::IntegerVector{5, 0}, false);
  }
  std::vector<std::vector<double> > fits, test_fits;
  {
    seeded_rng s(31);
    sampler_frame fr(in.design(), in.structure(false), in.chain(), 5);
    // rp starts as y and tracks y minus the current total fit, so y - rp recovers the fit at each
    // kept iteration.
    std::vector<double> rp(in.y.begin(), in.y.end());
    fr.di_train.rp = rp.data();
    tree_ensemble ens(fr, 5, 0, flagged_split_probs(in.incl_mat.begin(), 2, 0), 0.95, 2.0, 0.0, 0.3);
    ens.build_leaf_maps(fr.di_train, fr.di_test, rp.data());
    std::vector<double> test_fit(in.n_test);
    double sigma = 1.0;
    for (int iter = 0; iter < fr.total_iter; ++iter) {
      for (int t = 0; t < ens.M; ++t) {
        // Each tree's own fit is added back to rp before its update and removed after. During
        // update_tree_single, rp therefore excludes only the other trees.
        add_tree_fit(ens.trees[t], ens.ss_train[t], rp.data());
        int accept = 0;
        update_tree_single(ens.trees[t], ens.ss_train[t], ens.ss_test[t], accept, sigma, fr.di_train, fr.di_test,
                           ens.tpi, fr.gen);
        subtract_tree_fit(ens.trees[t], ens.ss_train[t], rp.data());
      }
      if (fr.kept(iter)) {
        std::vector<double> f(in.n);
        for (int i = 0; i < in.n; ++i) f[i] = in.y[i] - rp[i];
        fits.push_back(f);
        sum_test_fits(ens, test_fit);
        test_fits.push_back(test_fit);
      }
    }
  }
  expect_same_matrix(fit["fit_train"], fits, "fit_train");
  expect_same_matrix(fit["fit_test"], test_fits, "fit_test");
  Rcpp::NumericMatrix sigma_train = fit["sigma_train"];
  for (double s : sigma_train) ASSERT_EQ(s, 1.0);
  // Column 0 sums the mean ensemble's accepted moves and column 1 the log-variance ensemble's.
  // Without log-variance trees the second column stays 0, while the first must be positive.
  Rcpp::NumericMatrix accepted = fit["total_accept"];
  double a0 = 0;
  for (int iter = 0; iter < accepted.nrow(); ++iter) {
    a0 += accepted(iter, 0);
    EXPECT_EQ(accepted(iter, 1), 0.0);
  }
  EXPECT_GT(a0, 0);
}

// Both ensembles with sparse splitting: every mean tree in order (each
// followed by the subset update of the mean ensemble's splitting
// probabilities), then every log-variance tree (each followed by the subset
// update of its own), with the Laplace approximations computed once at set-up.
TEST(SingleFitHeteroskedastic, OrderOfTreeUpdatesAndSparseUpdates) {
  hetero_inputs in;
  Rcpp::List fit;
  {
    seeded_rng s(32);
    fit = in.fit(Rcpp::IntegerVector{4, 3}, true);
  }
  std::vector<std::vector<double> > fits, sigmas;
  std::vector<double> mean_theta, sigma_theta;
  {
    seeded_rng s(32);
    sampler_frame fr(in.design(), in.structure(true), in.chain(), 7);
    // eta holds each observation's total log-variance fit, starting at 0, which is sigma = 1. The
    // sampler's sigma is read back as sqrt(exp(eta)).
    std::vector<double> rp(in.y.begin(), in.y.end()), eta(in.n, 0.0);
    fr.di_train.rp = rp.data();
    fr.di_train.eta = eta.data();
    tree_ensemble mean(fr, 4, 0, flagged_split_probs(in.incl_mat.begin(), 2, 0), 0.95, 2.0, 0.0, 0.3);
    tree_ensemble logvar(fr, 3, 0, flagged_split_probs(in.incl_sigma.begin(), 2, 1), 0.9, 1.5, 0.1, 0.4);
    mean.build_leaf_maps(fr.di_train, fr.di_test, rp.data());
    logvar.build_leaf_maps(fr.di_train, fr.di_test, 0, eta.data());
    Sigma model;
    std::vector<laplace_map> lap(3);
    for (int t = 0; t < 3; ++t) compute_laplace_approx_single(lap[t], logvar.ss_train[t], fr.di_train, logvar.tpi, model);
    double a_u = 0.5, b_u = 1.0;
    for (int iter = 0; iter < fr.total_iter; ++iter) {
      for (int t = 0; t < 4; ++t) {
        add_tree_fit(mean.trees[t], mean.ss_train[t], rp.data());
        int accept = 0;
        update_tree_heteroskedastic_single(mean.trees[t], mean.ss_train[t], mean.ss_test[t], accept, fr.di_train,
                                           fr.di_test, mean.tpi, fr.gen);
        subtract_tree_fit(mean.trees[t], mean.ss_train[t], rp.data());
        update_theta_u_subset(mean.theta, mean.u, mean.var_count, a_u, b_u, fr.gen);
      }
      for (int t = 0; t < 3; ++t) {
        // The log-variance trees invert the mean trees' pattern: a tree's fit is removed from eta
        // before its update and the new fit is added back after.
        subtract_tree_fit(logvar.trees[t], logvar.ss_train[t], eta.data());
        int accept = 0;
        update_tree_gen_single(logvar.trees[t], logvar.ss_train[t], logvar.ss_test[t], lap[t], accept, fr.di_train,
                               fr.di_test, logvar.tpi, model, fr.gen);
        add_tree_fit(logvar.trees[t], logvar.ss_train[t], eta.data());
        update_theta_u_subset(logvar.theta, logvar.u, logvar.var_count, a_u, b_u, fr.gen);
      }
      std::vector<double> s(in.n);
      // sigma_train gains a row on every iteration, burn-in included, while fit_train gains rows
      // only on kept iterations.
      for (int i = 0; i < in.n; ++i) s[i] = std::sqrt(std::exp(eta[i]));
      sigmas.push_back(s);
      if (fr.kept(iter)) {
        std::vector<double> f(in.n);
        for (int i = 0; i < in.n; ++i) f[i] = in.y[i] - rp[i];
        fits.push_back(f);
      }
    }
    mean_theta = mean.theta;
    sigma_theta = logvar.theta;
  }
  expect_same_matrix(fit["fit_train"], fits, "fit_train");
  expect_same_matrix(fit["sigma_train"], sigmas, "sigma_train");
  // the subset update keeps the unflagged predictor at 0
  EXPECT_EQ(sigma_theta[0], 0.0);
  // incl_mat flags both predictors for the mean ensemble, so both keep positive probability.
  EXPECT_GT(mean_theta[0], 0.0);
  EXPECT_GT(mean_theta[1], 0.0);
  // the log-variance ensemble moved
  Rcpp::NumericMatrix accepted = fit["total_accept"];
  double a1 = 0;
  for (int iter = 0; iter < accepted.nrow(); ++iter) a1 += accepted(iter, 1);
  EXPECT_GT(a1, 0);
}
