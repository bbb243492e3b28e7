#ifndef QUORVANE_LOG_VARIANCE_H
#define QUORVANE_LOG_VARIANCE_H

#include <cmath>
#include <vector>

#include "kernels/gen_model.h"
#include "kernels/laplace.h"
#include "samplers/gen_family.h"
#include "samplers/sampler_frame.h"

// The log-variance ensemble of the heteroskedastic samplers: trees fitted
// through the Sigma family on the mean model's residual, their sum eta being
// each observation's log error variance.

// Per-observation standard deviation sqrt(inv_link(eta)) of the family.
inline double sd_from_log_variance(double eta, GenModel& model) { return std::sqrt(model.inv_link(eta)); }

// One pass over the log-variance trees in order: each tree's fit is taken out
// of eta, the tree is moved by update_tree_gen_single against rp (left
// unchanged) and eta, and its new fit is put back; with sparse splitting the
// splitting probabilities follow after every tree. Returns the number of
// accepted moves.
int log_variance_pass(tree_ensemble& ens, std::vector<laplace_map>& lap_maps, sampler_frame& fr, double* eta,
                      GenModel& model);

#endif
