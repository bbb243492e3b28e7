/*
 * Tests the checks on the noise standard deviation of the log-variance model: the prior bound on M
 * * mu0, the conversion of training log-variances to variances during a fit, and the helpers for
 * test-set sds and their messages. Each failing case goes through expect_error with its full
 * message. Failures raised during a fit name the iteration and a one-based observation number and
 * end with the shared advice text.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/heteroskedastic.h"
#include "kernels/noise_sd.h"
#include "samplers/log_variance.h"

namespace {
// Infinity and quiet NaN reach the non-finite branches of each check.
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
// The suffix expected on every message raised during a fit; refuse_noise_sd on its own produces
// the message without it.
const char* const advice =
    "; the log-variance ensemble's leaves put it beyond the range of double; rescale the outcome or narrow the "
    "log-variance ensemble's prior (M * mu0, tau)";
}  // namespace

// |M * mu0| up to 700 passes; beyond it the message shows M, mu0 and their
// product. A mu0 that is not finite is left to the prior's own check.
TEST(NoiseSd, LogVariancePriorBound) {
  struct {
    int M;
    double mu0;
    const char* msg;  // null: accepted
  } cases[] = {
      {100, 7.0, nullptr},
      {100, -7.0, nullptr},
      {0, 1e300, nullptr},
      {1, 700.0, nullptr},
      {2, qnan, nullptr},
      {3, inf, nullptr},
      {1, 700.0000001, "got M = 1 and mu0 = 700.0000001 (M * mu0 = 700.0000001)"},
      {200, 4.0, "got M = 200 and mu0 = 4 (M * mu0 = 800)"},
      {3, -250.0, "got M = 3 and mu0 = -250 (M * mu0 = -750)"},
      {2147483647, 1e300, "got M = 2147483647 and mu0 = 1e+300 (M * mu0 = Inf)"},
  };
  // Every rejected case's text is appended to this prefix; for example M = 200 and mu0 = 4 give
  // 800, beyond 700, and 2147483647 * 1e300 overflows and is shown as Inf.
  const std::string head =
      "mu0: the log-variance ensemble's prior mean log-variance M * mu0 must lie in [-700, 700] (so that the noise "
      "variance exp(M * mu0) is a finite, non-zero number), ";
  for (const auto& c : cases) {
    // The loop reuses one set of assertions, so the trace records which inputs failed.
    SCOPED_TRACE(testing::Message() << "M = " << c.M << ", mu0 = " << c.mu0);
    if (!c.msg) {
      EXPECT_NO_THROW(check_log_variance_prior(c.M, c.mu0));
    } else {
      expect_error([&] { check_log_variance_prior(c.M, c.mu0); }, head + c.msg);
    }
  }
}

// The variances of an iteration are those of log_variances_to_variances;
// one that is Inf or 0 stops the fit naming the iteration and observation.
TEST(NoiseSd, TrainingVariancesAreCheckedWhereTheyAreFormed) {
  // 709 and -700 keep exp(eta) finite and non-zero, so noise_variances must match
  // log_variances_to_variances exactly.
  std::vector<double> eta = {0.0, -1.5, 709.0, -700.0};
  std::vector<double> v(4), expected(4);
  noise_variances(eta.data(), 4, v.data(), 0);
  log_variances_to_variances(eta.data(), 4, expected.data());
  EXPECT_EQ(v, expected);
  struct {
    double eta;
    const char* sd;
    const char* shown;
  } bad[] = {{710.0, "Inf", "710"}, {-800.0, "0", "-800"}, {qnan, "NaN", "NaN"}, {inf, "Inf", "Inf"}};
  for (const auto& b : bad) {
    // Only the third element is replaced, which the message reports as training observation 3; 710
    // overflows exp to Inf, -800 underflows it to 0, and NaN stays NaN.
    eta[2] = b.eta;
    expect_error([&] { noise_variances(eta.data(), 4, v.data(), 12); },
                 std::string("iteration 12, training observation 3: the noise sd sqrt(exp(eta)) is ") + b.sd +
                     " (log-variance eta = " + b.shown + "), not a finite positive number" + advice);
  }
}

TEST(NoiseSd, TestSdsAndTheMessage) {
  Sigma model;
  // An eta of 2 gives sqrt(exp(2)) = exp(1).
  EXPECT_DOUBLE_EQ(test_noise_sd(2.0, model, 1, 0), std::exp(1.0));
  // Index 6 is reported as test observation 7, and the large eta is shown in exponent form.
  expect_error([&] { test_noise_sd(2147483647.0, model, 5, 6); },
               std::string("iteration 5, test observation 7: the noise sd sqrt(exp(eta)) is Inf (log-variance eta = "
                           "2.147484e+09), not a finite positive number") +
                   advice);
  expect_error([&] { refuse_noise_sd("here", 0.0, -1e4); },
               "here: the noise sd sqrt(exp(eta)) is 0 (log-variance eta = -10000), not a finite positive number");
  // Only finite positive sds are usable, however tiny or huge.
  EXPECT_TRUE(usable_noise_sd(1e-300));
  EXPECT_TRUE(usable_noise_sd(1e300));
  EXPECT_FALSE(usable_noise_sd(0.0));
  EXPECT_FALSE(usable_noise_sd(inf));
  EXPECT_FALSE(usable_noise_sd(qnan));
  EXPECT_FALSE(usable_noise_sd(-1.0));
}
