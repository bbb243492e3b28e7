#include "samplers/log_variance.h"

#include "model/splitting.h"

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
