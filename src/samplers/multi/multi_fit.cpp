#include "samplers/multi/multi_fit.h"

#include <vector>

#include "samplers/gaussian_family.h"
#include "samplers/multi/multi_frame.h"

Rcpp::List multi_fit(Rcpp::NumericVector Y_train, Rcpp::IntegerMatrix incl_mat, Rcpp::NumericMatrix tZ_train,
                     Rcpp::NumericMatrix tX_cont_train, Rcpp::IntegerMatrix tX_cat_train, Rcpp::NumericMatrix tZ_test,
                     Rcpp::NumericMatrix tX_cont_test, Rcpp::IntegerMatrix tX_cat_test,
                     Rcpp::Nullable<Rcpp::List> cutpoints_list, Rcpp::Nullable<Rcpp::List> cat_levels_list,
                     Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list, int cut_type,
                     bool sparse, double a_u, double b_u, bool nest_v, int nest_v_option, bool nest_c,
                     Rcpp::IntegerVector M, Rcpp::NumericVector alpha, Rcpp::NumericVector beta,
                     Rcpp::NumericVector mu0, Rcpp::NumericVector tau, double sigma_init, double nu, double lambda,
                     int nd, int burn, int thin, bool save_samples, bool save_trees, bool verbose, int print_every) {
  design_args design = {0, incl_mat, tX_cont_train, tX_cat_train, tX_cont_test, tX_cat_test};
  modifier_args modifiers = {tZ_train, tZ_test};
  structure_args structure = {cutpoints_list, cat_levels_list, edge_mat_list, nest_list, cut_type, sparse,
                              a_u, b_u, nest_v, nest_v_option, nest_c};
  chain_args chain = {nd, burn, thin, save_samples, save_trees, verbose, print_every};
  ensemble_args priors = {M, alpha, beta, mu0, tau};
  multi_frame mf(design, modifiers, structure, chain, priors);
  sampler_frame& fr = mf.fr;
  const int n_train = fr.n_train;
  check_outcome_count(Y_train.size(), n_train);
  check_finite_outcome(Y_train, "Y_train");
  check_sigma_prior(sigma_init, nu, lambda);

  double sigma = sigma_init;
  std::vector<double> residual(Y_train.begin(), Y_train.begin() + n_train);
  fr.di_train.rp = residual.data();
  mf.build_leaf_maps(residual.data());
  Rcpp::NumericMatrix sigma_draws(fr.total_iter, 1);
  const double* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    mf.gaussian_pass(iter, sigma);
    sigma = draw_sigma(residual, nu, lambda, fr.gen);
    sigma_draws[iter] = sigma;

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      for (int i = 0; i < n_train; ++i) mf.fit_train.add(d, i, y[i] - residual[i]);
      mf.keep(d, [&](int i, double v) { mf.fit_test.add(d, i, v); });
    }
  }

  mf.finish();
  result_list out;
  mf.add_fit_results(out);
  out.add("sigma", sigma_draws);
  mf.add_chain_results(out);
  return out.build();
}
