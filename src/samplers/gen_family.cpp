/*
 * Keeps the link-scale fit eta of the logit and Poisson samplers, with rp = y - inv_link(eta) and
 * inv_eta beside it. It also runs the per-tree pass that takes a tree's fit out, moves the tree
 * and puts the new fit back. A link_state is attached to the training record so the kernels read
 * its rp, eta and inv_eta, and approximate_every_leaf builds the per-tree Laplace maps the pass
 * uses. The file also holds the outcome checks and the convergence warning.
 */
#include "samplers/gen_family.h"

#include <stdexcept>
#include <string>

#include "model/console.h"
#include "model/r_numbers.h"

// rp and inv_eta hold 0 until refresh computes them from eta.
link_state::link_state(const int* y_, int n) : y(y_), eta(n, 0.0), rp(n, 0.0), inv_eta(n, 0.0) {}

void link_state::attach(data_info& di) {
  // The record points into the vectors, so it stays valid only while the state lives and its
  // vectors are not resized.
  di.rp = rp.data();
  di.eta = eta.data();
  di.inv_eta = inv_eta.data();
}

void link_state::refresh(GenModel& model) {
  gen_residual(y, eta.data(), rp.data(), inv_eta.data(), static_cast<int>(eta.size()), model);
}

void gen_residual(const int* y, const double* eta, double* rp, double* inv_eta, int n, GenModel& model) {
  for (int i = 0; i < n; ++i) {
    inv_eta[i] = model.inv_link(eta[i]);
    rp[i] = static_cast<double>(y[i]) - inv_eta[i];
  }
}

void take_out_of_link_fit(tree& t, const leaf_map& ss, const int* y, double* eta, double* rp, double* inv_eta,
                          GenModel& model, const double* z, int R, int r) {
  // Only observations listed in the map are updated. Each one is recomputed at once from its own
  // new eta.
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    const double mu = t.get_ptr(it->first)->mu;
    for (int i : it->second) {
      // z is laid out with R modifiers per observation, so observation i's weight for ensemble r
      // is z[i*R + r].
      eta[i] -= z ? z[static_cast<long>(i) * R + r] * mu : mu;
      inv_eta[i] = model.inv_link(eta[i]);
      rp[i] = static_cast<double>(y[i]) - inv_eta[i];
    }
  }
}

void approximate_every_leaf(std::vector<laplace_map>& lap_maps, tree_ensemble& ens, data_info& di_train,
                            GenModel& model, int r) {
  // Discards any earlier maps and starts from M default maps, one per tree.
  lap_maps.assign(ens.M, laplace_map());
  for (int t = 0; t < ens.M; ++t) {
    if (r < 0)
      compute_laplace_approx_single(lap_maps[t], ens.ss_train[t], di_train, ens.tpi, model);
    else
      compute_laplace_approx_multi(lap_maps[t], ens.ss_train[t], r, di_train, ens.tpi, model);
  }
}

int link_tree_pass(tree_ensemble& ens, std::vector<laplace_map>& lap_maps, link_state& s, sampler_frame& fr,
                   GenModel& model, int r) {
  const double* z = r >= 0 ? fr.di_train.z : 0;
  const int R = fr.di_train.R;
  int accepted = 0;
  for (int t = 0; t < ens.M; ++t) {
    // Taking the tree's fit out first gives the update a residual of the other trees only. The fit
    // added back afterwards is that of the tree as the update left it.
    take_out_of_link_fit(ens.trees[t], ens.ss_train[t], s.y, s.eta.data(), s.rp.data(), s.inv_eta.data(), model, z,
                         R, r);
    int accept = 0;
    if (r < 0) {
      update_tree_gen_single(ens.trees[t], ens.ss_train[t], ens.ss_test[t], lap_maps[t], accept, fr.di_train,
                             fr.di_test, ens.tpi, model, fr.gen);
      add_tree_fit(ens.trees[t], ens.ss_train[t], s.eta.data());
    } else {
      update_tree_gen_multi(ens.trees[t], ens.ss_train[t], ens.ss_test[t], lap_maps[t], accept, r, fr.di_train,
                            fr.di_test, ens.tpi, model, fr.gen);
      add_tree_fit_weighted(ens.trees[t], ens.ss_train[t], z, R, r, s.eta.data());
    }
    accepted += accept;
  }
  return accepted;
}

namespace {
// The element is reported 1-based, and fix is appended after the value.
[[noreturn]] void bad_outcome(const char* name, R_xlen_t i, int y, const char* expected, const char* fix = "") {
  throw std::runtime_error(std::string(name) + " must hold " + expected + ": element " + std::to_string(i + 1) +
                           " is " + whole_number_text(y) + fix);
}
}  // namespace

void check_binary_outcome(const Rcpp::IntegerVector& y, int n, const char* name) {
  // Only the first n elements are checked, whatever the vector's size.
  for (R_xlen_t i = 0; i < n; ++i)
    if (y[i] != 0 && y[i] != 1)
      bad_outcome(name, i, y[i], "0 or 1 for logit regression",
                  " (a two-level factor f gives 0 and 1 as as.integer(f) - 1L)");
}

void check_count_outcome(const Rcpp::IntegerVector& y, int n, const char* name) {
  for (R_xlen_t i = 0; i < n; ++i)
    if (y[i] < 0) bad_outcome(name, i, y[i], "counts of 0 or more for Poisson regression");  // NA is INT_MIN
}

void laplace_warning() {
  console_line() << "WARNING! At least one Laplace approximation did not converge. Consider increasing 'max_iter'.";
}
