#ifndef QUORVANE_GEN_MODEL_H
#define QUORVANE_GEN_MODEL_H

#include "model/ensemble.h"
#include "model/records.h"

// A likelihood family seen one observation at a time, for the ensembles whose
// leaf values have no conjugate posterior. The per-observation operations take
// (a, b, c): a = rp[i], b = eta[i] (fit without the tree being updated),
// c = the tree's contribution to observation i.
//
// The five virtual operations keep this slot order: link, inv_link, log_lik,
// score, jacobian.
class GenModel {
public:
  virtual double link(double x) = 0;
  virtual double inv_link(double x) = 0;
  virtual double log_lik(double a, double b, double c) = 0;
  virtual double score(double a, double b, double c) = 0;
  virtual double jacobian(double a, double b, double c) = 0;
  virtual ~GenModel() {}

  // Sums over the observations obs of a leaf at leaf value mu, added to the
  // caller's g (scores), S (curvatures) and L (log-likelihoods) in list
  // order; every term is the value score, jacobian and log_lik give, computed
  // with one evaluation of the inverse link at the observation's fit. With
  // z non-null (multi form) observation i enters with z_i = z[i*R + r]: the
  // tree adds mu * z_i to its fit, its score is weighted by z_i and its
  // curvature by z_i^2.
  virtual void leaf_score_curvature(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r,
                                    double mu, double& g, double& S) = 0;
  virtual void leaf_log_lik(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r,
                            double mu, double& L) = 0;

  // Newton search for the mode of a leaf value's posterior (the leaf's
  // likelihood times its N(mu0, tau^2) prior), starting from mu; mu holds the
  // result on return. The plain Newton loop takes at most tpi.max_iter steps
  // (single form) or 500 (multi form); when it does not settle within them,
  // or meets a gradient or step that is not a finite number, a safeguarded
  // search (steps halved until the log posterior increases) goes on from the
  // best point seen. Only a search that settles in neither sets
  // tpi.laplace_fail (single form; so does max_iter <= 0, which takes no
  // step) or prints the warning line (multi form).
  double proposal_mu_single(double& mu, const int& nid, leaf_map& ss_train, data_info& di, tree_prior_info& tpi);
  double proposal_mu_multi(double& mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                           tree_prior_info& tpi);

  // Standard deviation of the Laplace approximation at mu.
  double proposal_var_single(double mu, const int& nid, leaf_map& ss_train, data_info& di, tree_prior_info& tpi);
  double proposal_var_multi(double mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                            tree_prior_info& tpi);

  // Log-likelihood of the leaf's observations at mu plus the log prior
  // density N(mu0, tau^2) of mu.
  double compute_node_lik_single(const double& mu, const int& nid, leaf_map& ss_train, data_info& di,
                                 tree_prior_info& tpi);
  double compute_node_lik_multi(const double& mu, const int& nid, leaf_map& ss_train, int& r, data_info& di,
                                tree_prior_info& tpi);
};

// Outcome 0/1, logit link. The outcome is y = a + inv_link(b).
class Logit final : public GenModel {
public:
  double link(double x) override;
  double inv_link(double x) override;
  double log_lik(double a, double b, double c) override;
  double score(double a, double b, double c) override;
  double jacobian(double a, double b, double c) override;
  void leaf_score_curvature(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r,
                            double mu, double& g, double& S) override;
  void leaf_log_lik(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r, double mu,
                    double& L) override;
};

// Counts, log link. The outcome is y = a + inv_link(b).
class Poisson final : public GenModel {
public:
  double link(double x) override;
  double inv_link(double x) override;
  double log_lik(double a, double b, double c) override;
  double score(double a, double b, double c) override;
  double jacobian(double a, double b, double c) override;
  void leaf_score_curvature(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r,
                            double mu, double& g, double& S) override;
  void leaf_log_lik(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r, double mu,
                    double& L) override;
};

// Log-variance of a Gaussian outcome: a is the mean model's residual and
// exp(b + c) the variance. The curvature is the expected information 0.5.
class Sigma final : public GenModel {
public:
  double link(double x) override;
  double inv_link(double x) override;
  double log_lik(double a, double b, double c) override;
  double score(double a, double b, double c) override;
  double jacobian(double a, double b, double c) override;
  void leaf_score_curvature(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r,
                            double mu, double& g, double& S) override;
  void leaf_log_lik(const std::vector<int>& obs, const data_info& di, const double* z, int R, int r, double mu,
                    double& L) override;
};

// log density of N(m, s^2) at x
double log_normal_density(double x, double m, double s);

#endif
