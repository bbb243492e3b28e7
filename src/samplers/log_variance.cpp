#include "samplers/log_variance.h"

#include "kernels/heteroskedastic.h"
#include "model/splitting.h"

int heteroskedastic_mean_pass(tree_ensemble& ens, sampler_frame& fr, const double* variance, int r) {
  int accepted = 0;
  for (int t = 0; t < ens.M; ++t) {
    int accept = 0;
    if (r < 0)
      backfit_tree_heteroskedastic_single(ens.trees[t], ens.ss_train[t], ens.ss_test[t], accept, fr.di_train,
                                          fr.di_test, ens.tpi, fr.gen, variance);
    else
      backfit_tree_heteroskedastic_multi(ens.trees[t], ens.ss_train[t], ens.ss_test[t], accept, r, fr.di_train,
                                         fr.di_test, ens.tpi, fr.gen, variance);
    accepted += accept;
    if (fr.structure.sparse)
      update_theta_u_subset(ens.theta, ens.u, ens.var_count, fr.structure.a_u, fr.structure.b_u, fr.gen);
  }
  return accepted;
}

int log_variance_pass(tree_ensemble& ens, std::vector<laplace_map>& lap_maps, sampler_frame& fr, double* eta,
                      GenModel& model) {
  int accepted = 0;
  for (int t = 0; t < ens.M; ++t) {
    subtract_tree_fit(ens.trees[t], ens.ss_train[t], eta);
    int accept = 0;
    update_tree_gen_single(ens.trees[t], ens.ss_train[t], ens.ss_test[t], lap_maps[t], accept, fr.di_train,
                           fr.di_test, ens.tpi, model, fr.gen);
    accepted += accept;
    add_tree_fit(ens.trees[t], ens.ss_train[t], eta);
    if (fr.structure.sparse)
      update_theta_u_subset(ens.theta, ens.u, ens.var_count, fr.structure.a_u, fr.structure.b_u, fr.gen);
  }
  return accepted;
}
