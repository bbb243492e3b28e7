#include "entry/stored_trees.h"

#include <Rmath.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "model/console.h"
#include "entry/entry_args.h"
#include "model/interrupt.h"
#include "samplers/input_checks.h"

data_info prediction_data(Rcpp::NumericMatrix& tX_cont, Rcpp::IntegerMatrix& tX_cat, int print_every) {
  data_info di;
  di.p_cont = tX_cont.size() > 0 ? tX_cont.nrow() : 0;
  di.p_cat = tX_cat.size() > 0 ? tX_cat.nrow() : 0;
  di.p = di.p_cont + di.p_cat;
  if (di.p_cont == 0 && di.p_cat == 0) throw std::runtime_error("Need to supply tX_cont or tX_cat!");
  di.n = di.p_cont > 0 ? tX_cont.ncol() : tX_cat.ncol();
  if (di.p_cont > 0 && di.p_cat > 0 && tX_cont.ncol() != tX_cat.ncol())
    throw std::runtime_error("tX_cont and tX_cat must have the same number of columns, got " +
                             std::to_string(tX_cont.ncol()) + " and " + std::to_string(tX_cat.ncol()));
  if (print_every < 1) throw std::runtime_error("print_every must be at least 1, got " + whole_number_text(print_every));
  if (di.p_cont > 0) check_no_nan(tX_cont, "tX_cont");
  if (di.p_cat > 0) check_no_na_codes(tX_cat, "tX_cat");
  di.R = 0;
  if (di.p_cont > 0) di.x_cont = tX_cont.begin();
  if (di.p_cat > 0) di.x_cat = tX_cat.begin();
  return di;
}

inverse_link::inverse_link(const std::string& family, const std::string& link, bool probit_allowed) {
  if (family == "gaussian" && link == "identity") {
    kind_ = identity;
  } else if (probit_allowed && family == "binomial" && link == "probit") {
    kind_ = probit;
  } else if (family == "binomial" && link == "logit") {
    kind_ = model;
    model_.reset(new Logit());
  } else if (family == "poisson" && link == "log") {
    kind_ = model;
    model_.reset(new Poisson());
  } else {
    console_line() << "Model fit object cointains family = " << family << " and link = " << link;
    throw std::runtime_error("Unsupported family and link combination!");
  }
}

double inverse_link::operator()(double f) const {
  switch (kind_) {
    case probit:
      return R::pnorm(f, 0.0, 1.0, 1, 0);
    case model:
      return model_->inv_link(f);
    default:
      return f;
  }
}

void mark_draw(int i, int nd, int print_every, bool verbose) {
  if (i % print_every != 0) return;
  check_user_interrupt();
  if (verbose) console_line() << "  Iteration: " << ((i == 0 || i == nd - 1) ? i + 1 : i) << " of " << nd;
}

stored_ensemble::stored_ensemble(data_info& di, int ensemble)
    : di_(di), ensemble_(ensemble), reader_(conv_, &check_user_interrupt, 4096) {}

std::string stored_ensemble::place(int draw) const {
  std::ostringstream msg;
  msg << "tree_draws: draw " << draw + 1;
  if (ensemble_ >= 0) msg << ", ensemble " << ensemble_ + 1;
  return msg.str();
}

Rcpp::CharacterVector stored_ensemble::tree_texts(SEXP texts, int draw) const {
  try {
    return Rcpp::as<Rcpp::CharacterVector>(texts);
  } catch (const std::exception&) {
    throw std::runtime_error(place(draw) + " must be a character vector of tree texts, got " + describe_value(texts));
  }
}

void stored_ensemble::refuse_rule(int draw, std::size_t tree_index, const flat_node& nd, const char* kind,
                                  const char* data, int rows) const {
  std::ostringstream msg;
  msg << place(draw) << ", tree " << tree_index + 1 << ", node " << nd.nid << ": the rule is on " << kind;
  if (nd.var < 0)
    msg << " predictor index " << nd.var << " as written in the text (indices count from 0; a negative one names no predictor)";
  else
    msg << " predictor " << static_cast<long long>(nd.var) + 1 << ", but " << data << " has " << rows << " predictors (rows)";
  msg << "; the new data must have the predictors of the fit";
  throw std::runtime_error(msg.str());
}

// Rules index the new data by predictor number: a rule naming a predictor
// beyond the new data would read outside them, and a rule on a predictor kind
// the new data lack altogether (no rows in tX_cont or tX_cat) could not be
// routed at all. The new data must have the predictor counts of the fit.
void stored_ensemble::check_rules(std::size_t tree_index, int draw) const {
  std::size_t end = tree_index + 1 < forest_.roots.size() ? forest_.roots[tree_index + 1] : forest_.nodes.size();
  for (std::size_t k = forest_.roots[tree_index]; k < end; ++k) {
    const flat_node& nd = forest_.nodes[k];
    if (nd.kind == flat_cont && (nd.var < 0 || nd.var >= di_.p_cont))
      refuse_rule(draw, tree_index, nd, "continuous", "tX_cont", di_.p_cont);
    if (nd.kind == flat_cat && (nd.var < 0 || nd.var >= di_.p_cat))
      refuse_rule(draw, tree_index, nd, "categorical", "tX_cat", di_.p_cat);
  }
}

void stored_ensemble::evaluate(SEXP texts_in, int M, int draw, std::vector<double>& fit) {
  Rcpp::CharacterVector texts = tree_texts(texts_in, draw);
  if (texts.size() != M) {
    console_line() << "iter = " << draw << " # tree strings = " << texts.size();
    throw std::runtime_error("Unexpected number of tree strings!");
  }
  forest_.clear();
  for (int t = 0; t < M; ++t) {
    SEXP s = STRING_ELT(texts, t);
    try {
      reader_.read(CHAR(s), static_cast<std::size_t>(LENGTH(s)), forest_);
    } catch (const leaf_value_error& e) {
      std::ostringstream msg;
      msg << place(draw) << ", tree " << t + 1 << ", line " << e.line << " (counted from 1): leaf value " << e.word
          << " is not a finite number";
      throw std::runtime_error(msg.str());
    }
    check_rules(static_cast<std::size_t>(t), draw);
  }
  try {
    fit_flat_ensemble(fit, forest_, di_, &cache_, true);
  } catch (const unknown_level_error& e) {
    refuse_level(draw, e);
  }
}

void stored_ensemble::refuse_level(int draw, const unknown_level_error& e) const {
  std::ostringstream msg;
  msg << "tX_cat: predictor " << e.predictor + 1 << " of observation " << e.observation + 1 << " has level code "
      << e.code << ", ";
  const std::string rule = "the rule at " + place(draw) + ", tree " + std::to_string(e.tree + 1) + ", node " +
                           std::to_string(e.nid);
  if (e.K > 0) msg << "outside the levels 0 to " << e.K - 1 << " that " << rule << " knows";
  else msg << "but " << rule << " knows no levels";
  msg << "; the new data must use the level codes of the fit";
  throw std::runtime_error(msg.str());
}
