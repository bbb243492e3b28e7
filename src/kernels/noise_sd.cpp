/*
 * Guards the noise sd of log-variance fits. check_log_variance_prior refuses a prior whose mean
 * log-variance M * mu0 would put exp outside the finite, normal range, and refuse_noise_sd raises
 * the shared message for an sd that is not finite and positive.
 */
#include "kernels/noise_sd.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "model/r_numbers.h"

void check_log_variance_prior(int M, double mu0) {
  if (!std::isfinite(mu0)) return;
  // Example: M = 200 trees with mu0 = 4 gives 800, which is beyond 700, so the prior is refused.
  const double mean = static_cast<double>(M) * mu0;
  if (std::fabs(mean) <= max_prior_log_variance) return;
  std::ostringstream msg;
  msg << "mu0: the log-variance ensemble's prior mean log-variance M * mu0 must lie in [-"
      << max_prior_log_variance << ", " << max_prior_log_variance
      << "] (so that the noise variance exp(M * mu0) is a finite, non-zero number), got M = " << M
      << " and mu0 = " << number_text(mu0, 15) << " (M * mu0 = " << number_text(mean, 15) << ")";
  throw std::runtime_error(msg.str());
}

void refuse_noise_sd(const std::string& where, double sd, double eta, const char* advice) {
  std::string msg = where + ": the noise sd sqrt(exp(eta)) is " + number_text(sd, 7) + " (log-variance eta = " +
                    number_text(eta, 7) + "), not a finite positive number";
  if (advice) msg += std::string("; ") + advice;
  throw std::runtime_error(msg);
}
