/*
 * Forms the heteroskedastic samplers' per-observation variances and sds from the log-variance fit
 * eta, refusing any that is not a finite positive number, and runs their two tree passes. The mean
 * pass only reads the variances, so the caller forms them from eta after each log-variance pass.
 * The log-variance pass changes eta itself, tree by tree.
 */
#include "samplers/log_variance.h"

#include <string>

#include "kernels/heteroskedastic.h"
#include "kernels/noise_sd.h"
#include "model/splitting.h"

namespace {
const char* const sd_advice =
    "the log-variance ensemble's leaves put it beyond the range of double; rescale the outcome or narrow the "
    "log-variance ensemble's prior (M * mu0, tau)";

// Builds the location text of a refusal, turning the 0-based index into a count from 1: iteration
// 3 with i = 0 in training gives "iteration 3, training observation 1".
std::string place(int iteration, const char* data, int i) {
  return "iteration " + std::to_string(iteration) + ", " + data + " observation " + std::to_string(i + 1);
}
}  // namespace

void noise_variances(const double* eta, int n, double* variance, int iteration) {
  log_variances_to_variances(eta, n, variance);
  for (int i = 0; i < n; ++i)
    if (!usable_noise_sd(variance[i])) refuse_noise_sd(place(iteration, "training", i), std::sqrt(variance[i]), eta[i], sd_advice);
}

double test_noise_sd(double eta, GenModel& model, int iteration, int i) {
  const double sd = sd_from_log_variance(eta, model);
  if (!usable_noise_sd(sd)) refuse_noise_sd(place(iteration, "test", i), sd, eta, sd_advice);
  return sd;
}

int heteroskedastic_mean_pass(tree_ensemble& ens, sampler_frame& fr, const double* variance, int r) {
  int accepted = 0;
  for (int t = 0; t < ens.M; ++t) {
    int accept = 0;
    // A negative r picks the single-ensemble kernel; r >= 0 picks the coefficient form, which
    // reads ensemble r's modifiers.
    if (r < 0)
      backfit_tree_heteroskedastic_single(ens.trees[t], ens.ss_train[t], ens.ss_test[t], accept, fr.di_train,
                                          fr.di_test, ens.tpi, fr.gen, variance);
    else
      backfit_tree_heteroskedastic_multi(ens.trees[t], ens.ss_train[t], ens.ss_test[t], accept, r, fr.di_train,
                                         fr.di_test, ens.tpi, fr.gen, variance);
    accepted += accept;
    // The probabilities are redrawn after every tree rather than once per pass, so the next tree
    // is moved under the redrawn ones.
    if (fr.structure.sparse)
      update_theta_u_subset(ens.theta, ens.u, ens.var_count, fr.structure.a_u, fr.structure.b_u, fr.gen);
  }
  return accepted;
}

int log_variance_pass(tree_ensemble& ens, std::vector<laplace_map>& lap_maps, sampler_frame& fr, double* eta,
                      GenModel& model) {
  int accepted = 0;
  for (int t = 0; t < ens.M; ++t) {
    // Taking this tree's fit out leaves eta as the other trees' sum during the update;
    // add_tree_fit then restores the full sum with the new leaves.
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
