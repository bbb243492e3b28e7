/*
 * Checks update_theta_u and update_theta_u_subset against an R reference. The reference draws
 * theta from gammas with shape count plus u/(1-u) and normalises them, then proposes u from two
 * gammas and keeps the proposal when a log-uniform draw does not exceed the log ratio. Each
 * comparison runs the C++ update while a seeded_rng is in scope, then runs the R function under
 * set.seed with the same seed, so equal values mean the same draws were made in the same order. A
 * trailing uniform from each side shows that both consumed the same number of draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness.h"
#include "model/rng.h"
#include "model/splitting.h"

namespace {

// R version of one update: gammas in coordinate order, the proposal's two
// gammas, then the exponential of the log-uniform. Returns theta, then the
// new u, the log ratio and the log-uniform, then the next uniform.
void define_r_update() {
  // theta is drawn with the a of the incoming u before u is updated, so theta never depends on the
  // proposal. An NA log ratio rejects. With p = 3 the result has 3 + 4 = 7 entries.
  r_eval(
      "qv_update_theta_u <- function(u, counts, a_u, b_u) {"
      "  p <- length(counts); a <- u / (1 - u); g <- numeric(p); S <- 0;"
      "  for (i in seq_len(p)) { g[i] <- rgamma(1, counts[i] + a, 1); S <- S + g[i] };"
      "  theta <- g / S; L <- 0; for (j in seq_len(p)) L <- L + log(theta[j]);"
      "  x <- rgamma(1, a_u, 1); y <- rgamma(1, b_u, 1); u_new <- x / (x + y); a_new <- u_new / (1 - u_new);"
      "  lr <- (lgamma(p * u_new / (1 - u_new)) - p * lgamma(a_new) + a_new * L) -"
      "        (lgamma(p * u / (1 - u)) - p * lgamma(a) + a * L);"
      "  w <- -rexp(1); c(theta, if (!is.na(lr) && w <= lr) u_new else u, lr, w, runif(1)) }");
}

}  // namespace

TEST(UpdateThetaU, MatchesRsGenerator) {
  define_r_update();
  int accepted = 0, rejected = 0;
  // The counts checked after the loop require these twelve seeds to give at least one accepted and
  // one rejected proposal, so both branches get compared.
  for (int seed_value = 1; seed_value <= 12; ++seed_value) {
    std::vector<double> theta(3, 1.0 / 3);
    std::vector<int> counts{2, 0, 5};
    double u = 0.3, a_u = 0.5, b_u = 1.0;
    int p = 3;
    RNG gen;
    double next;
    {
      seeded_rng seed(seed_value);
      update_theta_u(theta, u, counts, p, a_u, b_u, gen);
      next = gen.uniform(0.0, 1.0);
    }
    std::vector<double> want =
        r_doubles("set.seed(" + std::to_string(seed_value) + "); qv_update_theta_u(0.3, c(2, 0, 5), 0.5, 1)");
    ASSERT_EQ(want.size(), 7u);
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(theta[j], want[j]);
    double lr = want[4], w = want[5];
    if (std::fabs(lr - w) > 1e-8) {  // away from the boundary the decisions must agree
      EXPECT_DOUBLE_EQ(u, want[3]) << "seed " << seed_value;
      // Acceptance is read off u moving away from 0.3.
      if (u != 0.3) ++accepted; else ++rejected;
    }
    // want[6] is R's runif after the update, so equality shows the C++ update drew exactly as many
    // variates as R did.
    EXPECT_DOUBLE_EQ(next, want[6]);
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
}

TEST(UpdateThetaU, ZeroCountsGiveAUniformDrawFromTheSimplex) {
  const int p = 4, draws = 20000;
  std::vector<int> counts(p, 0);
  std::vector<double> sum(p, 0.0);
  RNG gen;
  {
    seeded_rng seed(17);
    for (int i = 0; i < draws; ++i) {
      std::vector<double> theta(p, 0.25);
      // u is reset on every draw, so each theta is drawn with a = 0.5 / (1 - 0.5) = 1, whether or
      // not the previous proposal was accepted.
      double u = 0.5, a_u = 0.5, b_u = 1.0;
      int pp = p;
      update_theta_u(theta, u, counts, pp, a_u, b_u, gen);
      double total = 0.0;
      for (int j = 0; j < p; ++j) {
        sum[j] += theta[j];
        total += theta[j];
      }
      // Normalisation must put every draw on the simplex to within rounding.
      ASSERT_NEAR(total, 1.0, 1e-12);
    }
  }
  // Dirichlet(1, 1, 1, 1): each coordinate has mean 1/4 and variance 3/80.
  double se = std::sqrt(3.0 / 80.0 / draws);
  // With se = sqrt(3/80/20000) ≈ 0.00137, each mean must lie within about 0.0055 of 0.25.
  for (int j = 0; j < p; ++j) EXPECT_NEAR(sum[j] / draws, 0.25, 4 * se);
}

TEST(UpdateThetaU, CountsShiftTheMeans) {
  const int p = 4, draws = 20000;
  std::vector<int> counts{10, 0, 3, 0};
  std::vector<double> sum(p, 0.0), sum_sq(p, 0.0);
  RNG gen;
  {
    seeded_rng seed(18);
    for (int i = 0; i < draws; ++i) {
      std::vector<double> theta(p, 0.25);
      double u = 0.5, a_u = 0.5, b_u = 1.0;  // a = 1
      int pp = p;
      update_theta_u(theta, u, counts, pp, a_u, b_u, gen);
      for (int j = 0; j < p; ++j) {
        sum[j] += theta[j];
        sum_sq[j] += theta[j] * theta[j];
      }
    }
  }
  for (int j = 0; j < p; ++j) {
    double mean = sum[j] / draws;
    // The sample variance is used because the Dirichlet variances differ from coordinate to
    // coordinate.
    double se = std::sqrt((sum_sq[j] / draws - mean * mean) / draws);
    // With a = 1 the draw is Dirichlet(11, 1, 4, 1), whose means are (count + 1) / 17; for
    // coordinate 0 that is 11/17 ≈ 0.647.
    EXPECT_NEAR(mean, (counts[j] + 1.0) / (13.0 + 4.0), 4 * se) << j;
  }
}

TEST(UpdateThetaU, WrongSizeIsReported) {
  std::vector<double> theta(3, 1.0 / 3);
  std::vector<int> counts(4, 0);
  double u = 0.5, a_u = 0.5, b_u = 1.0;
  int p = 4;
  RNG gen;
  // expect_error checks the thrown message and returns what was printed before the throw, here the
  // two sizes.
  std::string out =
      expect_error([&] { update_theta_u(theta, u, counts, p, a_u, b_u, gen); }, "theta must have size p!");
  EXPECT_EQ(out, "theta has size 3  p = 4\n");
}

TEST(UpdateThetaUSubset, ZeroCoordinatesStayZero) {
  define_r_update();
  std::vector<double> theta{0.5, 0.0, 0.5};
  std::vector<int> counts{4, 9, 1};
  double u = 0.4, a_u = 1.0, b_u = 2.0;
  RNG gen;
  double next;
  {
    seeded_rng seed(23);
    // Coordinate 1 is zero, so only coordinates 0 and 2 are updated, with counts 4 and 1; its
    // count of 9 plays no part.
    update_theta_u_subset(theta, u, counts, a_u, b_u, gen);
    next = gen.uniform(0.0, 1.0);
  }
  // The reference has p = 2 here, so it returns two theta values, u, the log ratio, the
  // log-uniform and the next uniform: six entries.
  std::vector<double> want = r_doubles("set.seed(23); qv_update_theta_u(0.4, c(4, 1), 1, 2)");
  ASSERT_EQ(want.size(), 6u);
  EXPECT_DOUBLE_EQ(theta[0], want[0]);
  EXPECT_EQ(theta[1], 0.0);
  EXPECT_DOUBLE_EQ(theta[2], want[1]);
  EXPECT_DOUBLE_EQ(theta[0] + theta[2], 1.0);
  // want[2] is the u chosen by the reference.
  EXPECT_DOUBLE_EQ(u, want[2]);
  EXPECT_DOUBLE_EQ(next, want[5]);
}

TEST(UpdateThetaUSubset, AllZeroKeepsUButStillDraws) {
  std::vector<double> theta(3, 0.0);
  std::vector<int> counts{1, 2, 3};
  double u = 0.2, a_u = 1.0, b_u = 1.0;
  RNG gen;
  double next;
  {
    seeded_rng seed(29);
    update_theta_u_subset(theta, u, counts, a_u, b_u, gen);
    next = gen.uniform(0.0, 1.0);
  }
  EXPECT_EQ(theta, std::vector<double>(3, 0.0));
  // With no nonzero coordinate, u must keep exactly its value even though a proposal is drawn.
  EXPECT_EQ(u, 0.2);
  // The proposal's two gammas and the log-uniform were drawn.
  EXPECT_DOUBLE_EQ(next, r_double("set.seed(29); rgamma(2, 1, 1); rexp(1); runif(1)"));
}
