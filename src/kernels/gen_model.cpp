#include "kernels/gen_model.h"

#include <cmath>

#include "model/console.h"

namespace {

const double LOG_SQRT_2PI = 0.9189385332046727;
const int MULTI_MAX_ITER = 500;

// The observations of a leaf; null when the leaf map does not hold nid.
const std::vector<int>* leaf_obs(leaf_map& ss_train, const int& nid) {
  leaf_map::const_iterator it = ss_train.find(nid);
  return it == ss_train.end() ? 0 : &it->second;
}

}  // namespace

double log_normal_density(double x, double m, double s) {
  double d = (x - m) / s;
  return -LOG_SQRT_2PI - std::log(s) - 0.5 * d * d;
}

// ------------------------------------------------------------------ Newton search

double GenModel::proposal_mu_single(double& mu, const int& nid, leaf_map& ss_train, data_info& di,
                                    tree_prior_info& tpi) {
  const int K = tpi.max_iter;
  const double tau2 = tpi.tau * tpi.tau;
  const double prec0 = 1.0 / tau2;
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  double g = 1.0, H = 1.0;
  int k = 0;
  while (std::fabs(g) > std::sqrt(H) / 10.0) {
    if (k >= K) {
      tpi.laplace_fail = true;
      return mu;
    }
    g = 0.0;
    double S = 0.0;
    if (obs) {
      for (int i : *obs) {
        g += score(di.rp[i], di.eta[i], mu);
        S += jacobian(di.rp[i], di.eta[i], mu);
      }
    }
    ++k;
    g -= mu / tau2;
    H = prec0 + S;
    mu += g / H;
  }
  if (k >= K) tpi.laplace_fail = true;
  return mu;
}

double GenModel::proposal_mu_multi(double& mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                                   tree_prior_info& tpi) {
  const double tau2 = tpi.tau * tpi.tau;
  const double prec0 = 1.0 / tau2;
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  double g = 1.0, H = 1.0;
  int k = 0;
  bool capped = false;
  while (std::fabs(g) > std::sqrt(H) / 10.0) {
    if (k >= MULTI_MAX_ITER) {
      capped = true;
      break;
    }
    g = 0.0;
    double S = 0.0;
    if (obs) {
      for (int i : *obs) {
        double z = di.z[static_cast<long>(i) * di.R + r];
        g += z * score(di.rp[i], di.eta[i], mu * z);
        S += z * z * jacobian(di.rp[i], di.eta[i], mu * z);
      }
    }
    ++k;
    g -= mu / tau2;
    H = prec0 + S;
    mu += g / H;
  }
  if (capped || k >= MULTI_MAX_ITER)
    console_line() << "[compute_m]: WARNING! Laplace approximation did not converge after " << MULTI_MAX_ITER
                   << " iterations!";
  return mu;
}

// ------------------------------------------------------------------ curvature

double GenModel::proposal_var_single(double mu, const int& nid, leaf_map& ss_train, data_info& di,
                                     tree_prior_info& tpi) {
  double H = 1.0 / (tpi.tau * tpi.tau);
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  if (obs)
    for (int i : *obs) H += jacobian(di.rp[i], di.eta[i], mu);
  return 1.0 / std::sqrt(H);
}

double GenModel::proposal_var_multi(double mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                                    tree_prior_info& tpi) {
  double H = 1.0 / (tpi.tau * tpi.tau);
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  if (obs) {
    for (int i : *obs) {
      double z = di.z[static_cast<long>(i) * di.R + r];
      H += z * z * jacobian(di.rp[i], di.eta[i], mu * z);
    }
  }
  return 1.0 / std::sqrt(H);
}

// ------------------------------------------------------------------ node likelihood

double GenModel::compute_node_lik_single(const double& mu, const int& nid, leaf_map& ss_train, data_info& di,
                                         tree_prior_info& tpi) {
  double L = 0.0;
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  if (obs)
    for (int i : *obs) L += log_lik(di.rp[i], di.eta[i], mu);
  return L + log_normal_density(mu, tpi.mu0, tpi.tau);
}

double GenModel::compute_node_lik_multi(const double& mu, const int& nid, leaf_map& ss_train, int& r,
                                        data_info& di, tree_prior_info& tpi) {
  double L = 0.0;
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  if (obs) {
    for (int i : *obs) {
      double z = di.z[static_cast<long>(i) * di.R + r];
      L += log_lik(di.rp[i], di.eta[i], z * mu);
    }
  }
  return L + log_normal_density(mu, tpi.mu0, tpi.tau);
}

// ------------------------------------------------------------------ Logit

double Logit::link(double x) { return std::log(x) - std::log(1.0 - x); }

double Logit::inv_link(double x) { return 1.0 / (1.0 + std::exp(-x)); }

double Logit::log_lik(double a, double b, double c) {
  double y = a + inv_link(b);
  double p = inv_link(b + c);
  return y * std::log(p) + (1.0 - y) * std::log(1.0 - p);
}

double Logit::score(double a, double b, double c) {
  double y = a + inv_link(b);
  return y - inv_link(b + c);
}

double Logit::jacobian(double, double b, double c) {
  double p = inv_link(b + c);
  return p * (1.0 - p);
}

// ------------------------------------------------------------------ Poisson

double Poisson::link(double x) { return std::log(x); }

double Poisson::inv_link(double x) { return std::exp(x); }

// log(y!) as lgamma(y + 1): finite for every count, where the gamma function
// itself overflows from y = 171 on.
double Poisson::log_lik(double a, double b, double c) {
  double y = a + inv_link(b);
  double lam = inv_link(b + c);
  return y * std::log(lam) - lam - std::lgamma(y + 1.0);
}

double Poisson::score(double a, double b, double c) {
  double y = a + inv_link(b);
  return y - inv_link(b + c);
}

double Poisson::jacobian(double, double b, double c) { return inv_link(b + c); }

// ------------------------------------------------------------------ Sigma

double Sigma::link(double x) { return std::log(x); }

double Sigma::inv_link(double x) { return std::exp(x); }

double Sigma::log_lik(double a, double b, double c) {
  double s2 = inv_link(b + c);
  return -LOG_SQRT_2PI - 0.5 * std::log(s2) - 0.5 * a * a / s2;
}

double Sigma::score(double a, double b, double c) {
  double s2 = inv_link(b + c);
  return 0.5 * (a * a / s2 - 1.0);
}

double Sigma::jacobian(double, double, double) { return 0.5; }
