/*
 * Validates the Gaussian sigma prior, draws sigma from the residual, and runs one backfitting pass
 * over an ensemble's trees with the shared sigma.
 */
#include "samplers/gaussian_family.h"

#include <cmath>
#include <stdexcept>

#include "kernels/gaussian.h"
#include "samplers/sampler_frame.h"

void check_sigma_prior(double sigma_init, double nu, double lambda) {
  if (!(sigma_init > 0) || !std::isfinite(sigma_init)) throw std::runtime_error("sigma_init must be positive and finite");
  // The negated comparisons also refuse NaN, for which every comparison is false.
  if (!(nu >= 0) || !std::isfinite(nu) || !(lambda >= 0) || !std::isfinite(lambda))
    throw std::runtime_error("nu and lambda must be finite and not negative");
  // sigma enters the leaf posteriors as 1/sigma^2; the sigma draw adds nu * lambda
  if (!std::isfinite(1.0 / (sigma_init * sigma_init)))
    throw std::runtime_error("sigma_init is too small: 1/sigma_init^2 is not a finite number");
  if (!std::isfinite(nu * lambda)) throw std::runtime_error("nu * lambda is not a finite number");
}

double draw_sigma(const std::vector<double>& residual, double nu, double lambda, RNG& gen) {
  const int n = static_cast<int>(residual.size());
  double ssr = 0.0;
  for (int i = 0; i < n; ++i) ssr += residual[i] * residual[i];
  // The degrees of freedom are n + nu, so the prior acts like nu extra observations, each with
  // squared residual lambda.
  return std::sqrt((nu * lambda + ssr) / gen.chi_square(n + nu));
}

int backfit_gaussian_ensemble(tree_ensemble& ens, sampler_frame& fr, double& sigma) {
  int accepted = 0;
  for (int t = 0; t < ens.M; ++t) {
    int accept = 0;
    // sigma is passed by reference, so every tree of the pass uses the same current value.
    backfit_tree_single(ens.trees[t], ens.ss_train[t], ens.ss_test[t], accept, sigma, fr.di_train, fr.di_test,
                        ens.tpi, fr.gen);
    accepted += accept;
  }
  return accepted;
}
