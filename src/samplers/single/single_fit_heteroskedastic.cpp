#include "samplers/single/single_fit_heteroskedastic.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/heteroskedastic.h"
#include "kernels/laplace.h"
#include "model/splitting.h"
#include "samplers/ensemble_record.h"
#include "samplers/gen_family.h"
#include "samplers/log_variance.h"
#include "samplers/sampler_frame.h"

namespace {

void check_two_elements(R_xlen_t size, const char* name) {
  if (size < 2)
    throw std::runtime_error(std::string(name) +
                             " must have two elements: the mean ensemble's, then the log-variance ensemble's");
}

}  // namespace

Rcpp::List single_fit_heteroskedastic(Rcpp::NumericVector Y_train, Rcpp::IntegerMatrix incl_mat,
                                      Rcpp::IntegerMatrix incl_sigma, Rcpp::NumericMatrix tX_cont_train,
                                      Rcpp::IntegerMatrix tX_cat_train, Rcpp::NumericMatrix tX_cont_test,
                                      Rcpp::IntegerMatrix tX_cat_test, Rcpp::Nullable<Rcpp::List> cutpoints_list,
                                      Rcpp::Nullable<Rcpp::List> cat_levels_list,
                                      Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list,
                                      int cut_type, bool sparse, double a_u, double b_u, bool nest_v,
                                      int nest_v_option, bool nest_c, Rcpp::IntegerVector M,
                                      Rcpp::NumericVector alpha, Rcpp::NumericVector beta, Rcpp::NumericVector mu0,
                                      Rcpp::NumericVector tau, int nd, int burn, int thin, int max_iter,
                                      bool save_samples, bool save_trees, bool verbose, int print_every) {
  check_two_elements(M.size(), "M");
  check_two_elements(alpha.size(), "alpha");
  check_two_elements(beta.size(), "beta");
  check_two_elements(mu0.size(), "mu0");
  check_two_elements(tau.size(), "tau");
  if (M[0] < 0 || M[1] < 0) throw std::runtime_error("M must not be negative");
  check_max_iter(max_iter);

  design_args design = {static_cast<int>(Y_train.size()), incl_mat, tX_cont_train, tX_cat_train, tX_cont_test,
                        tX_cat_test};
  structure_args structure = {cutpoints_list, cat_levels_list, edge_mat_list, nest_list, cut_type, sparse,
                              a_u, b_u, nest_v, nest_v_option, nest_c};
  chain_args chain = {nd, burn, thin, save_samples, save_trees, verbose, print_every};
  // The tree counts are checked above; with no predictor at all the
  // selection flags below give the family's own message.
  sampler_frame fr(design, structure, chain, 0);
  check_finite_outcome(Y_train, "Y_train");
  const int p = fr.p;
  check_flag_count(incl_mat, p, "incl_mat");
  check_flag_count(incl_sigma, p, "incl_sigma");

  Sigma model;
  split_probs mean_start = flagged_split_probs(incl_mat.begin(), p, 0);
  split_probs sigma_start = flagged_split_probs(incl_sigma.begin(), p, 1);

  const int n_train = fr.n_train;
  const int n_test = fr.n_test;
  std::vector<double> rp(Y_train.begin(), Y_train.end());
  std::vector<double> eta(n_train, 0.0);
  std::vector<double> variance(n_train, 1.0);
  fr.di_train.R = 2;
  fr.di_train.rp = rp.data();
  fr.di_train.eta = eta.data();
  if (n_test > 0) fr.di_test.R = 2;

  // The log-variance ensemble's nesting structures hold the predictors that
  // incl_sigma flags (and incl_mat's second column, when there is one).
  const int sigma_column = fr.add_nesting_column(incl_sigma.begin(), 1);
  tree_ensemble mean(fr, M[0], 0, mean_start, alpha[0], beta[0], mu0[0], tau[0]);
  tree_ensemble logvar(fr, M[1], sigma_column, sigma_start, alpha[1], beta[1], mu0[1], tau[1]);
  mean.tpi.max_iter = max_iter;
  logvar.tpi.max_iter = max_iter;
  mean.build_leaf_maps(fr.di_train, fr.di_test, rp.data());
  logvar.build_leaf_maps(fr.di_train, fr.di_test, 0, eta.data());

  std::vector<laplace_map> lap_maps;
  approximate_every_leaf(lap_maps, logvar, fr.di_train, model);

  fit_record fit_train(n_train, nd, save_samples);
  fit_record sigma_train(n_train, nd, false);
  fit_record fit_test(n_test, nd, save_samples && n_test > 0);
  fit_record sigma_test(n_test, nd, save_samples && n_test > 0);
  Rcpp::NumericMatrix sigma_draws;
  if (save_samples) sigma_draws = Rcpp::NumericMatrix(fr.total_iter, n_train);
  ensemble_record rec(fr, 2);
  const std::vector<tree_ensemble*> ensembles = {&mean, &logvar};
  std::vector<double> test_mean(std::max(n_test, 1), 0.0), test_eta(std::max(n_test, 1), 0.0);
  const double* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);

    log_variances_to_variances(fr.di_train.eta, n_train, variance.data());
    rec.total_accept(iter, 0) = heteroskedastic_mean_pass(mean, fr, variance.data());
    rec.total_accept(iter, 1) = log_variance_pass(logvar, lap_maps, fr, eta.data(), model);

    if (save_samples)
      for (int i = 0; i < n_train; ++i) sigma_draws(iter, i) = sd_from_log_variance(eta[i], model);

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ensembles, fr);
      for (int i = 0; i < n_train; ++i) {
        fit_train.add(d, i, y[i] - rp[i]);
        sigma_train.add(d, i, sd_from_log_variance(eta[i], model));
      }
      if (n_test > 0) {
        sum_test_fits(mean, test_mean);
        sum_test_fits(logvar, test_eta);
        for (int i = 0; i < n_test; ++i) {
          fit_test.add(d, i, test_mean[i]);
          sigma_test.add(d, i, sd_from_log_variance(test_eta[i], model));
        }
      }
    }
  }

  if (logvar.tpi.laplace_fail) laplace_warning();

  fit_train.finish(nd);
  sigma_train.finish(nd);
  result_list out;
  out.add("fit_train_mean", column_matrix(fit_train.mean));
  out.add("sigma_train_mean", column_matrix(sigma_train.mean));
  if (save_samples) {
    out.add("sigma_train", sigma_draws);
    out.add("fit_train", fit_train.draws);
  }
  if (n_test > 0) {
    fit_test.finish(nd);
    sigma_test.finish(nd);
    out.add("fit_test_mean", column_matrix(fit_test.mean));
    out.add("sigma_test_mean", column_matrix(sigma_test.mean));
    if (save_samples) {
      out.add("fit_test", fit_test.draws);
      out.add("sigma_test", sigma_test.draws);
    }
  }
  out.add("total_accept", rec.total_accept);
  out.add("var_count", rec.var_count);
  if (save_trees) out.add("trees", rec.trees);
  return out.build();
}
