/*
 * Checks helpers shared by the samplers. iteration_marks must give the expected schedule of
 * interrupt checks and progress lines, check_user_interrupt must not throw when nothing is
 * pending, and result_list must keep its names in insertion order. Two probit steps are also
 * checked: the latent redraw must keep each value on its outcome's side and latent minus residual
 * equal to the fit, and the start must draw around the normal quantile of the outcomes' mean.
 */
#include <gtest/gtest.h>

#include <Rmath.h>

#include <stdexcept>
#include <vector>

#include "harness.h"
#include "samplers/probit_latent.h"
#include "samplers/sampler_frame.h"

namespace {
struct mark_case {
  int burn, total_iter, print_every;
  std::vector<int> checks;  // iterations with an interrupt check
  std::vector<std::pair<int, int> > lines;  // (iteration, number shown)
};
}  // namespace

TEST(SamplerFrame, InterruptChecksAndProgressLines) {
  // In every case a check accompanies each progress line except the one on the last iteration. For
  // burn = 5 and total = 26, lines fall at 0, at 5 where sampling starts, at 10 and 20, and at 25,
  // which shows 26.
  std::vector<mark_case> cases = {
      {0, 21, 10, {0, 10}, {{0, 0}, {10, 10}, {20, 21}}},
      {5, 26, 10, {0, 5, 10, 20}, {{0, 1}, {5, 5}, {10, 10}, {20, 20}, {25, 26}}},
      {0, 1, 10, {}, {{0, 1}}},
      {25, 28, 10, {0, 10, 20, 25}, {{0, 1}, {10, 10}, {20, 20}, {25, 25}, {27, 28}}},
      {3, 8, 1, {0, 1, 2, 3, 4, 5, 6}, {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 8}}},
  };
  for (const mark_case& c : cases) {
    std::vector<int> checks;
    std::vector<std::pair<int, int> > lines;
    for (int iter = 0; iter < c.total_iter; ++iter) {
      iteration_mark m = iteration_marks(iter, c.burn, c.total_iter, c.print_every);
      EXPECT_EQ(m.sampling, iter >= c.burn);
      if (m.check) checks.push_back(iter);
      if (m.line) lines.push_back(std::make_pair(iter, m.k));
    }
    EXPECT_EQ(checks, c.checks) << "burn " << c.burn << " total " << c.total_iter;
    EXPECT_EQ(lines, c.lines) << "burn " << c.burn << " total " << c.total_iter;
  }
}

TEST(SamplerFrame, NoInterruptPendingMeansNoException) { EXPECT_NO_THROW(check_user_interrupt()); }

TEST(SamplerFrame, ResultListKeepsInsertionOrder) {
  result_list out;
  out.add("b", Rcpp::wrap(1.0));
  // column_matrix turns the vector into an n by 1 matrix, which is checked below as 3 by 1.
  out.add("a", column_matrix(std::vector<double>{1.0, 2.0, 3.0}));
  Rcpp::List l = out.build();
  Rcpp::CharacterVector names = l.names();
  EXPECT_EQ(Rcpp::as<std::string>(names[0]), "b");
  EXPECT_EQ(Rcpp::as<std::string>(names[1]), "a");
  Rcpp::NumericMatrix m = l["a"];
  EXPECT_EQ(m.nrow(), 3);
  EXPECT_EQ(m.ncol(), 1);
}

TEST(ProbitSteps, LatentDrawsKeepTheirSignAndTheFit) {
  RNG gen;
  std::vector<int> y = {1, 0, 1, 0, 1, 0, 1, 0};
  std::vector<double> fit = {-3.0, 3.0, 0.0, 0.0, 8.0, -8.0, -0.5, 0.5};
  std::vector<double> latent(8), residual(8);
  for (int i = 0; i < 8; ++i) {
    latent[i] = 0.1 * i - 0.3;
    // residual starts as latent minus fit, and every sweep must preserve that relation.
    residual[i] = latent[i] - fit[i];
  }
  seeded_rng s(17);
  for (int sweep = 0; sweep < 200; ++sweep) {
    probit_latent_step(y.data(), latent, residual, gen);
    for (int i = 0; i < 8; ++i) {
      if (y[i] == 1) {
        EXPECT_GE(latent[i], 0.0);
      } else {
        EXPECT_LE(latent[i], 0.0);
      }
      EXPECT_NEAR(latent[i] - residual[i], fit[i], 1e-12);
    }
  }
}

namespace {
// Passed as probit_start's callback, it throws if probit_start ever invokes it for these outcomes.
[[noreturn]] void not_called(int, int) { throw std::logic_error("every outcome is 0 or 1 here"); }
}  // namespace

TEST(ProbitSteps, StartDrawsAroundTheQuantileOfTheMean) {
  RNG gen;
  Rcpp::IntegerVector y = Rcpp::IntegerVector::create(1, 0, 1);
  std::vector<double> latent, residual, expected;
  // Two of the three outcomes are 1, so the mean is 2/3, and q is its standard-normal quantile,
  // about 0.43. Rf_qnorm5 with lower tail 1 and log 0 is R's qnorm.
  double q = Rf_qnorm5(2.0 / 3.0, 0.0, 1.0, 1, 0);
  {
    seeded_rng s(23);
    probit_start(y, 3, not_called, latent, residual, gen);
  }
  {
    // Replaying seed 23 gives the expected start: per outcome in order, a draw above 0 for y = 1
    // or below 0 for y = 0, each centred at q, with residual equal to latent.
    seeded_rng s(23);
    expected.push_back(gen.lo_trunc_norm(q, 0.0));
    expected.push_back(gen.hi_trunc_norm(q, 0.0));
    expected.push_back(gen.lo_trunc_norm(q, 0.0));
  }
  EXPECT_EQ(latent, expected);
  EXPECT_EQ(residual, expected);
  // all ones: the mean is held at 1 - 1/(2n), so the start stays finite
  Rcpp::IntegerVector ones = Rcpp::IntegerVector::create(1, 1, 1, 1);
  {
    seeded_rng s(24);
    probit_start(ones, 4, not_called, latent, residual, gen);
  }
  // Every outcome is 1, so each start value must lie at or above 0.
  for (double v : latent) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(v, 0.0);
  }
}
