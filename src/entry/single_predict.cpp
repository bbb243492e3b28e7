#include "entry/single_predict.h"

#include <Rmath.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "kernels/gen_model.h"
#include "model/console.h"
#include "model/ensemble.h"
#include "model/records.h"
#include "model/tree.h"
#include "model/tree_text.h"

namespace {

enum class response { identity, probit, model };

// Rules index the new data by predictor number: a rule naming a predictor
// beyond the new data would read outside them. A rule on a predictor kind the
// new data lack altogether is left to routing, which gives NaN.
void check_tree_fits_data(tree& t, data_info& di, int draw, int tree_index) {
  std::vector<tree::tree_p> nodes;
  t.get_nodes(nodes);
  for (tree::tree_p nd : nodes) {
    if (!nd->left) continue;
    const rule_t& r = nd->rule;
    if (!r.is_cat && di.p_cont > 0 && (r.v_aa < 0 || r.v_aa >= di.p_cont)) {
      console_line() << "iter = " << draw << " tree = " << tree_index << " node = " << nd->get_nid()
                     << " continuous predictor = " << r.v_aa << " (0-based)";
      throw std::runtime_error("[single_predict]: a stored rule names a continuous predictor that tX_cont does not have!");
    }
    if (r.is_cat && di.p_cat > 0 && (r.v_cat < 0 || r.v_cat >= di.p_cat)) {
      console_line() << "iter = " << draw << " tree = " << tree_index << " node = " << nd->get_nid()
                     << " categorical predictor = " << r.v_cat << " (0-based)";
      throw std::runtime_error("[single_predict]: a stored rule names a categorical predictor that tX_cat does not have!");
    }
  }
}

}  // namespace

Rcpp::NumericMatrix single_predict(Rcpp::List tree_draws, Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat,
                                   int M, std::string family, std::string link, bool verbose, int print_every) {
  Rcpp::RNGScope scope;
  set_str_conversion conv;

  data_info di;
  di.p_cont = tX_cont.size() > 0 ? tX_cont.nrow() : 0;
  di.p_cat = tX_cat.size() > 0 ? tX_cat.nrow() : 0;
  di.p = di.p_cont + di.p_cat;
  if (di.p_cont == 0 && di.p_cat == 0) throw std::runtime_error("Need to supply tX_cont or tX_cat!");
  di.n = di.p_cont > 0 ? tX_cont.ncol() : tX_cat.ncol();
  if (di.p_cont > 0 && di.p_cat > 0 && tX_cont.ncol() != tX_cat.ncol())
    throw std::runtime_error("[single_predict]: tX_cont and tX_cat must have the same number of columns!");
  if (print_every < 1) throw std::runtime_error("[single_predict]: print_every must be at least 1!");
  di.R = 0;
  if (di.p_cont > 0) di.x_cont = tX_cont.begin();
  if (di.p_cat > 0) di.x_cat = tX_cat.begin();

  const int nd = tree_draws.size();
  std::vector<double> fit(di.n, 0.0);
  Rcpp::NumericMatrix result(nd, di.n);

  response kind;
  std::unique_ptr<GenModel> model;
  if (family == "gaussian" && link == "identity") {
    kind = response::identity;
  } else if (family == "binomial" && link == "probit") {
    kind = response::probit;
  } else if (family == "binomial" && link == "logit") {
    kind = response::model;
    model.reset(new Logit());
  } else if (family == "poisson" && link == "log") {
    kind = response::model;
    model.reset(new Poisson());
  } else {
    console_line() << "Model fit object cointains family = " << family << " and link = " << link;
    throw std::runtime_error("Unsupported family and link combination!");
  }

  for (int i = 0; i < nd; ++i) {
    if (i % print_every == 0) {
      Rcpp::checkUserInterrupt();
      if (verbose) console_line() << "  Iteration: " << ((i == 0 || i == nd - 1) ? i + 1 : i) << " of " << nd;
    }
    Rcpp::CharacterVector texts = Rcpp::as<Rcpp::CharacterVector>(tree_draws[i]);
    if (texts.size() != M) {
      console_line() << "iter = " << i << " # tree strings = " << texts.size();
      throw std::runtime_error("Unexpected number of tree strings!");
    }
    std::vector<tree> trees(M);
    for (int t = 0; t < M; ++t) {
      std::string text = Rcpp::as<std::string>(texts[t]);
      read_tree(trees[t], text, conv);
      check_tree_fits_data(trees[t], di, i, t);
    }
    fit_ensemble(fit, trees, di);
    switch (kind) {
      case response::identity:
        for (int j = 0; j < di.n; ++j) result(i, j) = fit[j];
        break;
      case response::probit:
        for (int j = 0; j < di.n; ++j) result(i, j) = R::pnorm(fit[j], 0.0, 1.0, 1, 0);
        break;
      case response::model:
        for (int j = 0; j < di.n; ++j) result(i, j) = model->inv_link(fit[j]);
        break;
    }
  }
  return result;
}
