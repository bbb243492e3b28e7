#include "samplers/single/single_probit_fit.h"

#include <Rmath.h>

#include <stdexcept>
#include <vector>

#include "model/console.h"
#include "model/splitting.h"
#include "samplers/gaussian_family.h"
#include "samplers/probit_latent.h"
#include "samplers/sampler_frame.h"

namespace {
[[noreturn]] void bad_outcome(int i, int y) {
  console_line() << " Outcome for observation i = " << i + 1 << " is " << y;
  throw std::runtime_error("For probit regression, all outcomes must be 1 or 0.");
}
}  // namespace

Rcpp::List single_probit_fit(Rcpp::IntegerVector Y_train, Rcpp::IntegerMatrix incl_mat,
                             Rcpp::NumericMatrix tX_cont_train, Rcpp::IntegerMatrix tX_cat_train,
                             Rcpp::NumericMatrix tX_cont_test, Rcpp::IntegerMatrix tX_cat_test,
                             Rcpp::Nullable<Rcpp::List> cutpoints_list, Rcpp::Nullable<Rcpp::List> cat_levels_list,
                             Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list,
                             int cut_type, bool sparse, double a_u, double b_u, bool nest_v, int nest_v_option,
                             bool nest_c, int M, double alpha, double beta, double mu0, double tau, int nd, int burn,
                             int thin, bool save_samples, bool save_trees, bool verbose, int print_every) {
  design_args design = {static_cast<int>(Y_train.size()), incl_mat, tX_cont_train, tX_cat_train, tX_cont_test,
                        tX_cat_test};
  structure_args structure = {cutpoints_list, cat_levels_list, edge_mat_list, nest_list, cut_type, sparse,
                              a_u, b_u, nest_v, nest_v_option, nest_c};
  chain_args chain = {nd, burn, thin, save_samples, save_trees, verbose, print_every};
  sampler_frame fr(design, structure, chain, M);

  const int n_train = fr.n_train;
  double sigma = 1.0;
  std::vector<double> latent, residual;
  tree_ensemble ens(fr, M, 0, alpha, beta, mu0, tau);
  probit_start(Y_train, static_cast<int>(Y_train.size()), bad_outcome, latent, residual, fr.gen);
  fr.di_train.rp = residual.data();
  ens.build_leaf_maps(fr.di_train, fr.di_test, residual.data());

  fit_record train(n_train, nd, save_samples);
  fit_record test(fr.n_test, nd, save_samples && fr.n_test > 0);
  chain_record rec(fr);
  std::vector<double> test_fit(fr.n_test > 0 ? fr.n_test : 1, 0.0);
  const int* y = Y_train.begin();

  for (int iter = 0; iter < fr.total_iter; ++iter) {
    fr.begin_iteration(iter);
    probit_latent_step(y, latent, residual, fr.gen);

    int accepted = backfit_gaussian_ensemble(ens, fr, sigma);

    if (structure.sparse) update_theta_u(ens.theta, ens.u, ens.var_count, fr.p, structure.a_u, structure.b_u, fr.gen);
    rec.total_accept[iter] = accepted;

    if (fr.kept(iter)) {
      int d = fr.draw_index(iter);
      rec.keep(d, ens, fr);
      for (int i = 0; i < n_train; ++i) train.add(d, i, Rf_pnorm5(latent[i] - residual[i], 0.0, 1.0, 1, 0));
      if (fr.n_test > 0) {
        sum_test_fits(ens, test_fit);
        for (int i = 0; i < fr.n_test; ++i) test.add(d, i, Rf_pnorm5(test_fit[i], 0.0, 1.0, 1, 0));
      }
    }
  }

  train.finish(nd);
  if (fr.n_test > 0) test.finish(nd);
  result_list out;
  add_fit_results(out, fr, train, test);
  add_chain_results(out, fr, rec);
  return out.build();
}
