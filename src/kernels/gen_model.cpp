#include "kernels/gen_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/console.h"

namespace {

const double LOG_SQRT_2PI = 0.9189385332046727;
const int MULTI_MAX_ITER = 500;
// Steps of the safeguarded search that takes over from a Newton loop that
// did not settle, and halvings of one of its steps.
const int SAFE_MAX_ITER = 200;
const int SAFE_MAX_HALVINGS = 80;

// The observations of a leaf; null when the leaf map does not hold nid.
const std::vector<int>* leaf_obs(leaf_map& ss_train, const int& nid) {
  leaf_map::const_iterator it = ss_train.find(nid);
  return it == ss_train.end() ? 0 : &it->second;
}

// The leaf of a search: its observations, read through the model's leaf
// sums. z is null in the single form.
struct leaf_terms {
  GenModel& m;
  const std::vector<int>* obs;
  const data_info& di;
  const double* z;
  int r;
  // g = sum of the scores, S = sum of the curvatures
  void grad_curv(double mu, double& g, double& S) const {
    g = 0.0;
    S = 0.0;
    if (obs) m.leaf_score_curvature(*obs, di, z, di.R, r, mu, g, S);
  }
  double log_lik(double mu) const {
    double L = 0.0;
    if (obs) m.leaf_log_lik(*obs, di, z, di.R, r, mu, L);
    return L;
  }
};

// The leaf prior N(mu0, tau^2) of a search.
struct leaf_prior {
  double mu0;
  double tau2;
};

bool finite(double x) { return std::isfinite(x); }

// Objective whose gradient the search follows: the leaf's log-likelihood
// plus the log of its N(mu0, tau^2) prior (up to a constant).
template <class Terms>
double objective(const Terms& terms, double mu, const leaf_prior& prior) {
  const double d = mu - prior.mu0;
  return terms.log_lik(mu) - 0.5 * d * d / prior.tau2;
}

// Gradient of the objective at mu, from the sum g of the leaf's scores.
inline double prior_gradient(double g, double mu, const leaf_prior& prior) {
  return g - (mu - prior.mu0) / prior.tau2;
}

// Safeguarded Newton search from x, for the concave objective above (its
// gradient falls as the leaf value grows). It keeps a bracket of the mode: lo,
// a point whose gradient is positive, and hi, one whose gradient is negative
// (infinite while unknown). A Newton step that leaves the bracket, or that
// does not at least halve the step before it, is replaced by the bracket's
// midpoint; then the step is halved while the objective does not increase.
// Stops one Newton step after |g| <= sqrt(H) / 10, as the plain loop does;
// mu is left at the last point reached.
template <class Terms>
bool safeguarded_search(const Terms& terms, double x, double lo, double hi, double& mu, const leaf_prior& prior) {
  const double prec0 = 1.0 / prior.tau2;
  double obj_x = objective(terms, x, prior);
  if (!finite(obj_x)) obj_x = -std::numeric_limits<double>::infinity();
  double last_step = std::numeric_limits<double>::infinity();
  mu = x;
  for (int k = 0; k < SAFE_MAX_ITER; ++k) {
    double g, S;
    terms.grad_curv(x, g, S);
    g = prior_gradient(g, x, prior);
    double H = prec0 + S;
    double step = g / H;
    if (!finite(g) || !finite(H) || !finite(step)) return false;
    if (std::fabs(g) <= std::sqrt(H) / 10.0) {
      mu = x + step;
      return true;
    }
    if (g > 0.0 && x > lo) lo = x;
    if (g < 0.0 && x < hi) hi = x;
    double trial = x + step;
    bool inside = trial > lo && trial < hi;
    if ((!inside || 2.0 * std::fabs(step) > std::fabs(last_step)) && finite(lo) && finite(hi)) {
      trial = 0.5 * (lo + hi);
      step = trial - x;
    }
    double obj_t = objective(terms, trial, prior);
    int h = 0;
    while (!(finite(obj_t) && obj_t > obj_x)) {
      if (++h > SAFE_MAX_HALVINGS) return false;
      step *= 0.5;
      trial = x + step;
      obj_t = objective(terms, trial, prior);
    }
    last_step = step;
    x = trial;
    obj_x = obj_t;
    mu = x;
  }
  return false;
}

// The point with the highest finite objective among the candidates (false
// when there is none).
template <class Terms>
bool best_of(const Terms& terms, const double* cand, int n, const leaf_prior& prior, double& best) {
  bool found = false;
  double best_obj = 0.0;
  for (int j = 0; j < n; ++j) {
    if (!finite(cand[j])) continue;
    double obj = objective(terms, cand[j], prior);
    if (finite(obj) && (!found || obj > best_obj)) {
      found = true;
      best = cand[j];
      best_obj = obj;
    }
  }
  return found;
}

// Newton search for the mode of a leaf value's posterior from mu, at most K
// steps (K >= 1). The plain loop stops one step after the gradient of the
// point it stepped from meets |g| <= sqrt(H) / 10. When it uses up its K
// steps without that, or meets a gradient or step that is not a finite
// number, the search goes on with safeguarded steps from the best point it
// has seen: the one with the highest log posterior among the start, the
// iterate closest to a stationary point (smallest |g| / sqrt(H)) and the last
// iterate, keeping the bracket of the mode that the loop's gradients give.
// mu holds the result; false when neither the loop nor the safeguarded
// search settled.
template <class Terms>
bool newton_search(const Terms& terms, double& mu, double mu0, double tau, int K) {
  const leaf_prior prior = {mu0, tau * tau};
  const double prec0 = 1.0 / prior.tau2;
  const double start = mu;
  double g = 1.0, H = 1.0;
  int k = 0;
  bool have_closest = false;
  double closest = mu, closest_dec = 0.0;
  bool settled = false;
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  while (true) {
    if (!(std::fabs(g) > std::sqrt(H) / 10.0)) {
      settled = true;
      break;
    }
    if (k >= K) break;
    double S;
    terms.grad_curv(mu, g, S);
    ++k;
    g = prior_gradient(g, mu, prior);
    H = prec0 + S;
    double step = g / H;
    if (!finite(g) || !finite(H) || !finite(step)) break;
    if (g > 0.0 && mu > lo) lo = mu;
    if (g < 0.0 && mu < hi) hi = mu;
    double dec = std::fabs(g) / std::sqrt(H);
    if (!have_closest || dec < closest_dec) {
      have_closest = true;
      closest = mu;
      closest_dec = dec;
    }
    mu += step;
  }
  if (settled) return true;
  const double cand[3] = {start, have_closest ? closest : start, mu};
  double from = start;
  if (!best_of(terms, cand, 3, prior, from)) return false;
  return safeguarded_search(terms, from, lo, hi, mu, prior);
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
  if (K <= 0) {  // no step at all
    tpi.laplace_fail = true;
    return mu;
  }
  leaf_terms terms = {*this, leaf_obs(ss_train, nid), di, 0, 0};
  if (!newton_search(terms, mu, tpi.mu0, tpi.tau, K)) tpi.laplace_fail = true;
  return mu;
}

double GenModel::proposal_mu_multi(double& mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                                   tree_prior_info& tpi) {
  leaf_terms terms = {*this, leaf_obs(ss_train, nid), di, di.z, r};
  if (!newton_search(terms, mu, tpi.mu0, tpi.tau, MULTI_MAX_ITER))
    console_line() << "[compute_m]: WARNING! Laplace approximation did not converge after " << MULTI_MAX_ITER
                   << " iterations!";
  return mu;
}

// ------------------------------------------------------------------ curvature

double GenModel::proposal_var_single(double mu, const int& nid, leaf_map& ss_train, data_info& di,
                                     tree_prior_info& tpi) {
  double g = 0.0, H = 1.0 / (tpi.tau * tpi.tau);
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  if (obs) leaf_score_curvature(*obs, di, 0, di.R, 0, mu, g, H);
  return 1.0 / std::sqrt(H);
}

double GenModel::proposal_var_multi(double mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                                    tree_prior_info& tpi) {
  double g = 0.0, H = 1.0 / (tpi.tau * tpi.tau);
  const std::vector<int>* obs = leaf_obs(ss_train, nid);
  if (obs) leaf_score_curvature(*obs, di, di.z, di.R, r, mu, g, H);
  return 1.0 / std::sqrt(H);
}

// ------------------------------------------------------------------ node likelihood

double GenModel::compute_node_lik_single(const double& mu, const int& nid, leaf_map& ss_train, data_info& di,
                                         tree_prior_info& tpi) {
  leaf_terms terms = {*this, leaf_obs(ss_train, nid), di, 0, 0};
  return terms.log_lik(mu) + log_normal_density(mu, tpi.mu0, tpi.tau);
}

double GenModel::compute_node_lik_multi(const double& mu, const int& nid, leaf_map& ss_train, int& r,
                                        data_info& di, tree_prior_info& tpi) {
  leaf_terms terms = {*this, leaf_obs(ss_train, nid), di, di.z, r};
  return terms.log_lik(mu) + log_normal_density(mu, tpi.mu0, tpi.tau);
}

// ------------------------------------------------------------------ families
//
// Each family's per-observation formulas live once, in a struct of inline
// functions of (y, b, c): y the outcome (the mean model's residual for Sigma),
// b the fit without the tree, c the tree's contribution. The virtual
// per-observation operations and the leaf sums both use them.

namespace {

// y of observation i: rp[i] + inv_link(eta[i]), the link evaluated only when
// the sampler keeps no inverse-link array.
template <class F>
inline double outcome_of(const data_info& di, int i) {
  if (!F::outcome_from_link) return di.rp[i];
  return di.rp[i] + (di.inv_eta ? di.inv_eta[i] : F::inv(di.eta[i]));
}

// The leaf sums go through the observations a block at a time: first the
// exponentials of the block (one libm call each, nothing else kept alive
// across the calls), then the formulas and the sums in list order. The
// numbers are those of F::inv(b + c) observation by observation.
const std::size_t EXP_BLOCK = 256;

template <class F>
void leaf_sums_score(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r, double mu,
                     double& g, double& S) {
  const double* eta = di.eta;
  const int* o = obs.data();
  const std::size_t n = obs.size();
  double e[EXP_BLOCK];
  double sum_g = g, sum_S = S;
  for (std::size_t k0 = 0; k0 < n; k0 += EXP_BLOCK) {
    const std::size_t m = std::min(EXP_BLOCK, n - k0);
    const int* b = o + k0;
    if (!z) {
      for (std::size_t j = 0; j < m; ++j) e[j] = std::exp(F::exp_arg(eta[b[j]] + mu));
      for (std::size_t j = 0; j < m; ++j) {
        double s, h;
        F::score_curv_at(outcome_of<F>(di, b[j]), F::inv_from_exp(e[j]), s, h);
        sum_g += s;
        sum_S += h;
      }
    } else {
      for (std::size_t j = 0; j < m; ++j) e[j] = std::exp(F::exp_arg(eta[b[j]] + mu * z[static_cast<long>(b[j]) * R + r]));
      for (std::size_t j = 0; j < m; ++j) {
        const double zi = z[static_cast<long>(b[j]) * R + r];
        double s, h;
        F::score_curv_at(outcome_of<F>(di, b[j]), F::inv_from_exp(e[j]), s, h);
        sum_g += zi * s;
        sum_S += zi * zi * h;
      }
    }
  }
  g = sum_g;
  S = sum_S;
}

template <class F>
void leaf_sums_log_lik(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r, double mu,
                       double& L) {
  const double* eta = di.eta;
  const int* o = obs.data();
  const std::size_t n = obs.size();
  double e[EXP_BLOCK];
  double sum_L = L;
  for (std::size_t k0 = 0; k0 < n; k0 += EXP_BLOCK) {
    const std::size_t m = std::min(EXP_BLOCK, n - k0);
    const int* b = o + k0;
    if (!z) {
      for (std::size_t j = 0; j < m; ++j) e[j] = std::exp(F::exp_arg(eta[b[j]] + mu));
    } else {
      for (std::size_t j = 0; j < m; ++j) e[j] = std::exp(F::exp_arg(eta[b[j]] + z[static_cast<long>(b[j]) * R + r] * mu));
    }
    for (std::size_t j = 0; j < m; ++j) sum_L += F::log_lik_at(outcome_of<F>(di, b[j]), F::inv_from_exp(e[j]));
  }
  L = sum_L;
}

// Each family: the inverse link as a function of one exponential,
// inv(x) = inv_from_exp(exp(exp_arg(x))), and the score, curvature and
// log-likelihood of outcome y at inverse-link value p.
struct logit_formulas {
  static const bool outcome_from_link = true;
  static double exp_arg(double x) { return -x; }
  static double inv_from_exp(double e) { return 1.0 / (1.0 + e); }
  static double inv(double x) { return inv_from_exp(std::exp(exp_arg(x))); }
  static void score_curv_at(double y, double p, double& s, double& h) {
    s = y - p;
    h = p * (1.0 - p);
  }
  // With y exactly 1 (or 0) and p inside (0, 1) the other term is 0 * a
  // finite log, a zero that leaves the sum as it is: it is not computed.
  static double log_lik_at(double y, double p) {
    if (y == 1.0 && p < 1.0) return y * std::log(p);
    if (y == 0.0 && p > 0.0) return (1.0 - y) * std::log(1.0 - p);
    return y * std::log(p) + (1.0 - y) * std::log(1.0 - p);
  }
  static void score_curv(double y, double b, double c, double& s, double& h) { score_curv_at(y, inv(b + c), s, h); }
  static double log_lik(double y, double b, double c) { return log_lik_at(y, inv(b + c)); }
};

// log(y!) = lgamma(y + 1), looked up for the whole counts below 4096 (the
// same numbers std::lgamma gives them). Finite for every count, where y!
// itself overflows a double from y = 171 on.
double log_factorial(double y) {
  static const int TABLE = 4096;
  static const std::vector<double> table = [] {
    std::vector<double> t(TABLE);
    for (int k = 0; k < TABLE; ++k) t[k] = std::lgamma(static_cast<double>(k) + 1.0);
    return t;
  }();
  if (y >= 0.0 && y < TABLE) {
    const int k = static_cast<int>(y);
    if (static_cast<double>(k) == y) return table[k];
  }
  return std::lgamma(y + 1.0);
}

// Poisson counts with the log link: lambda = exp(f), score y - lambda,
// curvature lambda; the log-likelihood's log(y!) comes from log_factorial.
struct poisson_formulas {
  static const bool outcome_from_link = true;
  static double exp_arg(double x) { return x; }
  static double inv_from_exp(double e) { return e; }
  static double inv(double x) { return std::exp(x); }
  static void score_curv_at(double y, double lam, double& s, double& h) {
    s = y - lam;
    h = lam;
  }
  static double log_lik_at(double y, double lam) { return y * std::log(lam) - lam - log_factorial(y); }
  static void score_curv(double y, double b, double c, double& s, double& h) { score_curv_at(y, inv(b + c), s, h); }
  static double log_lik(double y, double b, double c) { return log_lik_at(y, inv(b + c)); }
};

// y is the mean model's residual; the curvature is the expected information.
struct sigma_formulas {
  static const bool outcome_from_link = false;
  static double exp_arg(double x) { return x; }
  static double inv_from_exp(double e) { return e; }
  static double inv(double x) { return std::exp(x); }
  static void score_curv_at(double a, double s2, double& s, double& h) {
    s = 0.5 * (a * a / s2 - 1.0);
    h = 0.5;
  }
  static double log_lik_at(double a, double s2) { return -LOG_SQRT_2PI - 0.5 * std::log(s2) - 0.5 * a * a / s2; }
  static void score_curv(double a, double b, double c, double& s, double& h) { score_curv_at(a, inv(b + c), s, h); }
  static double log_lik(double a, double b, double c) { return log_lik_at(a, inv(b + c)); }
};

template <class F>
double score_of(double y, double b, double c) {
  double s, h;
  F::score_curv(y, b, c, s, h);
  return s;
}

template <class F>
double curvature_of(double y, double b, double c) {
  double s, h;
  F::score_curv(y, b, c, s, h);
  return h;
}

}  // namespace

#define QV_GEN_FAMILY(Class, F)                                                                                   \
  double Class::inv_link(double x) { return F::inv(x); }                                                          \
  double Class::log_lik(double a, double b, double c) {                                                           \
    return F::log_lik(F::outcome_from_link ? a + F::inv(b) : a, b, c);                                            \
  }                                                                                                               \
  double Class::score(double a, double b, double c) {                                                             \
    return score_of<F>(F::outcome_from_link ? a + F::inv(b) : a, b, c);                                           \
  }                                                                                                               \
  double Class::jacobian(double a, double b, double c) {                                                          \
    return curvature_of<F>(F::outcome_from_link ? a + F::inv(b) : a, b, c);                                       \
  }                                                                                                               \
  void Class::leaf_score_curvature(const std::vector<int>& obs, const data_info& di, const double* z, int R,     \
                                   int r, double mu, double& g, double& S) {                                      \
    leaf_sums_score<F>(obs, di, z, R, r, mu, g, S);                                                               \
  }                                                                                                               \
  void Class::leaf_log_lik(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r,       \
                           double mu, double& L) {                                                                \
    leaf_sums_log_lik<F>(obs, di, z, R, r, mu, L);                                                                \
  }

QV_GEN_FAMILY(Logit, logit_formulas)
QV_GEN_FAMILY(Poisson, poisson_formulas)
QV_GEN_FAMILY(Sigma, sigma_formulas)

#undef QV_GEN_FAMILY

double Logit::link(double x) { return std::log(x) - std::log(1.0 - x); }
double Poisson::link(double x) { return std::log(x); }
double Sigma::link(double x) { return std::log(x); }
