#include "samplers/gen_family.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "model/console.h"

void gen_residual(const int* y, const double* eta, double* rp, double* inv_eta, int n, GenModel& model) {
  for (int i = 0; i < n; ++i) {
    inv_eta[i] = model.inv_link(eta[i]);
    rp[i] = static_cast<double>(y[i]) - inv_eta[i];
  }
}

void take_out_of_link_fit(tree& t, const leaf_map& ss, const int* y, double* eta, double* rp, double* inv_eta,
                          GenModel& model, const double* z, int R, int r) {
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    const double mu = t.get_ptr(it->first)->mu;
    for (int i : it->second) {
      eta[i] -= z ? z[static_cast<long>(i) * R + r] * mu : mu;
      inv_eta[i] = model.inv_link(eta[i]);
      rp[i] = static_cast<double>(y[i]) - inv_eta[i];
    }
  }
}

void check_no_missing_outcome(const Rcpp::IntegerVector& y, const char* name) {
  for (R_xlen_t i = 0; i < y.size(); ++i) {
    if (y[i] == NA_INTEGER) {
      std::ostringstream s;
      s << name << " must not be NA: element " << i + 1 << " is NA";
      throw std::runtime_error(s.str());
    }
  }
}

void laplace_warning() {
  console_line() << "WARNING! At least one Laplace approximation did not converge. Consider increasing 'max_iter'.";
}
