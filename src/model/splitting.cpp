/*
 * Updates the per-predictor splitting probabilities theta and the sparsity parameter u. theta is
 * drawn from Dirichlet(var_count + a) as normalised gamma draws. A fresh u drawn from its
 * Beta(a_u, b_u) prior is then accepted or rejected using the new theta. The subset variant runs
 * the same update on the positive coordinates only and writes them back in place.
 */
#include "model/splitting.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "model/console.h"

void update_theta_u(std::vector<double>& theta, double& u, std::vector<int>& var_count, int& p, double& a_u,
                    double& b_u, RNG& gen) {
  if (static_cast<int>(theta.size()) != p) {
    console_line() << "theta has size " << theta.size() << "  p = " << p;
    throw std::runtime_error("theta must have size p!");
  }
  // The per-predictor concentration, u / (1 - u): u = 0.5 gives a = 1.
  double a = u / (1.0 - u);
  std::vector<double> g(p);
  double S = 0.0;
  for (int i = 0; i < p; ++i) {
    g[i] = gen.gamma(var_count[i] + a, 1.0);
    S += g[i];
  }
  double L = 0.0;
  for (int j = 0; j < p; ++j) {
    theta[j] = g[j] / S;
    L += std::log(theta[j]);
  }
  double u_new = gen.beta(a_u, b_u);
  double a_new = u_new / (1.0 - u_new);
  double pa_new = (p * u_new) / (1.0 - u_new);
  double pa = (p * u) / (1.0 - u);
  // Log Dirichlet density of theta at a_new minus that at a, with the -L of the (a - 1) exponent
  // cancelling; the Beta proposal equals the prior, so the ratio holds only this term.
  double log_ratio = (std::lgamma(pa_new) - p * std::lgamma(a_new) + a_new * L) -
                     (std::lgamma(pa) - p * std::lgamma(a) + a * L);
  double w = gen.log_uniform();
  if (w <= log_ratio) u = u_new;
}

void update_theta_u_subset(std::vector<double>& theta, double& u, std::vector<int>& var_count, double& a_u,
                           double& b_u, RNG& gen) {
  std::vector<double> sub_theta;
  std::vector<int> sub_count;
  std::map<int, int> index;
  for (std::size_t j = 0; j < theta.size(); ++j) {
    if (theta[j] > 0) {
      // Maps each position in the subset back to its coordinate in theta.
      index[static_cast<int>(sub_theta.size())] = static_cast<int>(j);
      sub_theta.push_back(theta[j]);
      sub_count.push_back(var_count[j]);
    }
  }
  int k = static_cast<int>(sub_theta.size());
  update_theta_u(sub_theta, u, sub_count, k, a_u, b_u, gen);
  for (std::map<int, int>::const_iterator it = index.begin(); it != index.end(); ++it)
    theta[it->second] = sub_theta[it->first];
}
