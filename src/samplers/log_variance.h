#ifndef QUORVANE_LOG_VARIANCE_H
#define QUORVANE_LOG_VARIANCE_H

#include <cmath>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/laplace.h"
#include "samplers/gen_family.h"
#include "samplers/sampler_frame.h"

// The two passes of the heteroskedastic samplers. The log-variance ensemble's
// trees are fitted through the Sigma family on the mean model's residual,
// their sum eta being each observation's log error variance; the mean
// ensembles' trees weight each observation by 1/exp(eta).

// One pass over a mean ensemble's trees in order, each against the partial
// residual of all other trees (read by the backfitting kernel from the full
// residual in di_train.rp) and the current log-variances: the single form when
// r is negative, else coefficient ensemble r (weighted by its modifiers).
// variance holds every training observation's exp(eta_i), formed once from
// the current eta (log_variances_to_variances) for all mean passes of an
// iteration. With sparse splitting the splitting probabilities follow after
// every tree. Returns the number of accepted moves.
int heteroskedastic_mean_pass(tree_ensemble& ens, sampler_frame& fr, const double* variance, int r = -1);

// Per-observation standard deviation sqrt(inv_link(eta)) of the family.
inline double sd_from_log_variance(double eta, GenModel& model) { return std::sqrt(model.inv_link(eta)); }

// variance[i] = exp(eta[i]) for the n training observations, as
// log_variances_to_variances forms it, once per iteration: the mean passes
// of the next iteration weight by it, and the training sds kept follow from
// the same eta. A variance that is not a finite positive number stops the
// fit naming the iteration (counted from 1; 0 before the first) and the
// observation.
void noise_variances(const double* eta, int n, double* variance, int iteration);

// The noise sd of test observation i (0-based) at iteration (counted from
// 1), refused as above when it is not a finite positive number.
double test_noise_sd(double eta, GenModel& model, int iteration, int i);

// One pass over the log-variance trees in order: each tree's fit is taken out
// of eta, the tree is moved by update_tree_gen_single against rp (left
// unchanged) and eta, and its new fit is put back; with sparse splitting the
// splitting probabilities follow after every tree. Returns the number of
// accepted moves.
int log_variance_pass(tree_ensemble& ens, std::vector<laplace_map>& lap_maps, sampler_frame& fr, double* eta,
                      GenModel& model);

#endif
