#include "samplers/single/single_fit.h"

#include <vector>

#include "model/splitting.h"
#include "samplers/gaussian_family.h"
#include "samplers/sampler_frame.h"

Rcpp::List single_fit(Rcpp::NumericVector Y_train, Rcpp::IntegerMatrix incl_mat, Rcpp::NumericMatrix tX_cont_train,
                      Rcpp::IntegerMatrix tX_cat_train, Rcpp::NumericMatrix tX_cont_test,
                      Rcpp::IntegerMatrix tX_cat_test, Rcpp::Nullable<Rcpp::List> cutpoints_list,
                      Rcpp::Nullable<Rcpp::List> cat_levels_list, Rcpp::Nullable<Rcpp::List> edge_mat_list,
                      Rcpp::Nullable<Rcpp::List> nest_list, int cut_type, bool sparse, double a_u, double b_u,
                      bool nest_v, int nest_v_option, bool nest_c, int M, double alpha, double beta, double mu0,
                      double tau, double sigma_init, double nu, double lambda, int nd, int burn, int thin,
                      bool save_samples, bool save_trees, bool verbose, int print_every) {
  design_args design = {static_cast<int>(Y_train.size()), incl_mat, tX_cont_train, tX_cat_train, tX_cont_test,
                        tX_cat_test};
  structure_args structure = {cutpoints_list, cat_levels_list, edge_mat_list, nest_list, cut_type, sparse,
                              a_u, b_u, nest_v, nest_v_option, nest_c};
  chain_args chain = {nd, burn, thin, save_samples, save_trees, verbose, print_every};
  sampler_frame fr(design, structure, chain, M);
  check_finite_outcome(Y_train, "Y_train");
  check_sigma_prior(sigma_init, nu, lambda);

  const int n_train = fr.n_train;
  double sigma = sigma_init;
  std::vector<double> residual(Y_train.begin(), Y_train.end());
  fr.di_train.rp = residual.data();

  tree_ensemble ens(fr, M, 0, alpha, beta, mu0, tau);
  ens.build_leaf_maps(fr.di_train, fr.di_test, residual.data());

  fit_record train(n_train, nd, save_samples);
  fit_record test(fr.n_test, nd, save_samples && fr.n_test > 0);
  chain_record rec(fr);
  Rcpp::NumericMatrix sigma_draws(fr.total_iter, 1);
  const double* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);

    int accepted = backfit_gaussian_ensemble(ens, fr, sigma);

    sigma = draw_sigma(residual, nu, lambda, fr.gen);
    sigma_draws[iter] = sigma;

    if (structure.sparse) update_theta_u_subset(ens.theta, ens.u, ens.var_count, structure.a_u, structure.b_u, fr.gen);
    rec.total_accept[iter] = accepted;

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ens, fr);
      for (int i = 0; i < n_train; ++i) train.add(d, i, y[i] - residual[i]);
      if (fr.n_test > 0) {
        for (int t = 0; t < M; ++t) {
          for (leaf_map::const_iterator it = ens.ss_test[t].begin(); it != ens.ss_test[t].end(); ++it) {
            double mu = ens.trees[t].get_ptr(it->first)->mu;
            for (int i : it->second) test.add(d, i, mu);
          }
        }
      }
    }
  }

  train.finish(nd);
  if (fr.n_test > 0) test.finish(nd);
  result_list out;
  add_fit_results(out, fr, train, test);
  out.add("sigma", sigma_draws);
  add_chain_results(out, fr, rec);
  return out.build();
}
