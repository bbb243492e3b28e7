/*
 * Shared by the prediction routines. prediction_data checks the new data and fills a data_info,
 * inverse_link maps a fit to the response scale, and refuse_fit_result and layout_hint turn a
 * misplaced argument into a message naming what to pass. mark_draw paces progress lines and
 * interrupt checks. A stored_ensemble is built once per ensemble and its evaluate is called draw
 * after draw: it coerces the texts, checks their count against M, reads each tree into forest_,
 * checks every rule's predictor index, then evaluates the forest using cache_.
 */
#include "entry/stored_trees.h"

#include <Rmath.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "model/console.h"
#include "entry/entry_args.h"
#include "model/interrupt.h"
#include "samplers/input_checks.h"
#include "samplers/observation_counts.h"

data_info prediction_data(Rcpp::NumericMatrix& tX_cont, Rcpp::IntegerMatrix& tX_cat, int print_every,
                          const Rcpp::NumericMatrix* tZ) {
  data_info di;
  // A matrix with no elements counts as no predictors of its kind, whatever its dimensions;
  // otherwise each row is one predictor.
  di.p_cont = tX_cont.size() > 0 ? tX_cont.nrow() : 0;
  di.p_cat = tX_cat.size() > 0 ? tX_cat.nrow() : 0;
  di.p = di.p_cont + di.p_cat;
  if (di.p_cont == 0 && di.p_cat == 0) throw std::runtime_error("Need to supply tX_cont or tX_cat!");
  // Observations are columns. tX_cat gives n only when there are no continuous predictors, and the
  // count check below refuses any matrix that disagrees.
  di.n = di.p_cont > 0 ? tX_cont.ncol() : tX_cat.ncol();
  std::vector<observation_count> counts;
  if (di.p_cont > 0) counts.push_back(matrix_observations("tX_cont", tX_cont));
  if (di.p_cat > 0) counts.push_back(matrix_observations("tX_cat", tX_cat));
  // The modifiers join the column-count check only when given; they are not stored in di here.
  if (tZ) counts.push_back(matrix_observations("tZ", *tZ));
  check_observation_counts(counts, "observation");
  // print_every must be positive because mark_draw takes i % print_every, which would divide by
  // zero at 0.
  if (print_every < 1) throw std::runtime_error("print_every must be at least 1, got " + whole_number_text(print_every));
  if (di.p_cont > 0) check_no_nan(tX_cont, "tX_cont");
  if (di.p_cat > 0) check_no_na_codes(tX_cat, "tX_cat");
  di.R = 0;
  // x_cont and x_cat point into the R matrices' own storage, so the matrices must stay alive as
  // long as di is used.
  if (di.p_cont > 0) di.x_cont = tX_cont.begin();
  if (di.p_cat > 0) di.x_cat = tX_cat.begin();
  return di;
}

inverse_link::inverse_link(const std::string& family, const std::string& link, bool probit_allowed) {
  // The probit pair is tested before logit, so binomial with probit is refused as unsupported only
  // when probit_allowed is false.
  if (family == "gaussian" && link == "identity") {
    kind_ = identity;
  } else if (probit_allowed && family == "binomial" && link == "probit") {
    kind_ = probit;
  } else if (family == "binomial" && link == "logit") {
    // Logit and Poisson supply inv_link through model_, which owns the object; identity and probit
    // need no model and leave model_ empty.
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
      // Probit gives the standard normal CDF of f, lower tail and not on the log scale.
      return R::pnorm(f, 0.0, 1.0, 1, 0);
    case model:
      return model_->inv_link(f);
    // Identity returns f unchanged.
    default:
      return f;
  }
}

std::string tree_draws_fix() {
  return "pass fit$trees (the \"trees\" element of the fit's result) as tree_draws: a single-ensemble fit's trees go "
         "to single_predict, a varying-coefficient or heteroskedastic fit's to multi_predict";
}

void refuse_fit_result(SEXP tree_draws, bool multi) {
  SEXP names = Rf_getAttrib(tree_draws, R_NamesSymbol);
  // Anything other than a named list passes through here untouched, and the per-draw checks deal
  // with it later.
  if (TYPEOF(tree_draws) != VECSXP || TYPEOF(names) != STRSXP) return;
  bool fit_keys = false;
  SEXP trees = R_NilValue;
  for (R_xlen_t k = 0; k < XLENGTH(names); ++k) {
    const std::string key = CHAR(STRING_ELT(names, k));
    // A list counts as a fit's result only if one of these two keys is present, so a list of draws
    // that merely has names is let through.
    fit_keys = fit_keys || key == "fit_train_mean" || key == "total_accept";
    if (key == "trees") trees = VECTOR_ELT(tree_draws, k);
  }
  if (!fit_keys) return;
  const std::string what = "tree_draws is the result list of ";
  // A result list without a trees element kept no trees, so the message says to refit with
  // save_trees = TRUE.
  if (trees == R_NilValue)
    throw std::runtime_error(what + "a fit that kept no trees (it has no element \"trees\"): fit with save_trees = "
                                    "TRUE and pass fit$trees");
  // The type of the first stored draw shows the layout: a list (one entry per ensemble) comes from
  // a varying-coefficient or heteroskedastic fit, and a character vector from a single fit. An
  // empty or non-list trees element gives NILSXP.
  const int first = (TYPEOF(trees) == VECSXP && XLENGTH(trees) > 0) ? TYPEOF(VECTOR_ELT(trees, 0)) : NILSXP;
  if (!multi && first == VECSXP)
    throw std::runtime_error(what + "a varying-coefficient or heteroskedastic fit, not its trees: pass fit$trees to "
                                    "multi_predict");
  if (multi && first == STRSXP)
    throw std::runtime_error(what + "a single-ensemble fit, not its trees: pass fit$trees to single_predict");
  // This line is reached when the layout matches the caller or cannot be told; the result list is
  // refused all the same.
  throw std::runtime_error(what + "a fit, not its trees: pass fit$trees (the \"trees\" element of the fit's result)");
}

void mark_draw(int i, int nd, int print_every, bool verbose) {
  // Example: print_every = 10 and nd = 21 mark i = 0, 10, 20 and print 1, 10, 21. The first and
  // last draws are shown counted from 1, and the others by their 0-based index.
  if (i % print_every != 0) return;
  // The interrupt check runs at every marked draw, even when verbose is false.
  check_user_interrupt();
  if (verbose) console_line() << "  Iteration: " << ((i == 0 || i == nd - 1) ? i + 1 : i) << " of " << nd;
}

// conv_ is declared before reader_, so it is constructed first and the reader is built over a live
// conversion object. di_ is a reference, so the data_info must outlive the ensemble.
stored_ensemble::stored_ensemble(data_info& di, int ensemble)
    : di_(di), ensemble_(ensemble), reader_(conv_, &check_user_interrupt, 4096) {}

// A negative ensemble_ marks a single fit, which has no ensemble part. Example: draw 2 of ensemble
// 0 gives "tree_draws: draw 3, ensemble 1".
std::string stored_ensemble::place(int draw) const {
  std::ostringstream msg;
  msg << "tree_draws: draw " << draw + 1;
  if (ensemble_ >= 0) msg << ", ensemble " << ensemble_ + 1;
  return msg.str();
}

Rcpp::CharacterVector stored_ensemble::tree_texts(SEXP texts, int draw, SEXP draw_element) const {
  try {
    // A failed coercion becomes one message that names the draw, describes the value and adds the
    // layout hint.
    return Rcpp::as<Rcpp::CharacterVector>(texts);
  } catch (const std::exception&) {
    throw std::runtime_error(place(draw) + " must be a character vector of tree texts, got " + describe_value(texts) +
                             "; " + layout_hint(draw_element, texts, draw, ensemble_ >= 0));
  }
}

void stored_ensemble::refuse_rule(int draw, std::size_t tree_index, const flat_node& nd, const char* kind,
                                  const char* data, int rows) const {
  std::ostringstream msg;
  msg << place(draw) << ", tree " << tree_index + 1 << ", node " << nd.nid << ": the rule is on " << kind;
  // A negative index is reported as written, and a too-large one is shown counted from 1. Example:
  // var = 5 with 3 continuous rows reads "predictor 6, but tX_cont has 3 predictors (rows)".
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
  // This runs right after tree t is read, so the tree's nodes run from roots[t] to the next root,
  // or to the end of nodes when t is the last tree read.
  std::size_t end = tree_index + 1 < forest_.roots.size() ? forest_.roots[tree_index + 1] : forest_.nodes.size();
  for (std::size_t k = forest_.roots[tree_index]; k < end; ++k) {
    const flat_node& nd = forest_.nodes[k];
    // A continuous rule also fails when p_cont is 0, since no index meets 0 <= var < 0; the same
    // holds for categorical rules when p_cat is 0.
    if (nd.kind == flat_cont && (nd.var < 0 || nd.var >= di_.p_cont))
      refuse_rule(draw, tree_index, nd, "continuous", "tX_cont", di_.p_cont);
    if (nd.kind == flat_cat && (nd.var < 0 || nd.var >= di_.p_cat))
      refuse_rule(draw, tree_index, nd, "categorical", "tX_cat", di_.p_cat);
  }
}

std::string layout_hint(SEXP draw_element, SEXP texts, int draw, bool multi) {
  const std::string d = "draw " + std::to_string(draw + 1);
  // The two wrong-routine layouts are tested first. A wrong R type alone then gets the generic
  // fix, and the expected layout returns an empty string so callers can skip the line.
  if (!multi && TYPEOF(draw_element) == VECSXP)
    return d + " is a list (one element per ensemble), as a varying-coefficient or heteroskedastic fit stores its "
               "draws: pass that fit's fit$trees to multi_predict";
  if (multi && TYPEOF(draw_element) == STRSXP)
    return d + " is a character vector of tree texts, as a single-ensemble fit stores its draws: pass that fit's "
               "fit$trees to single_predict";
  if (TYPEOF(texts) != STRSXP) return tree_draws_fix();
  return std::string();
}

void stored_ensemble::evaluate(SEXP texts_in, int M, int draw, std::vector<double>& fit, SEXP draw_element) {
  // The texts are coerced before the count against M is checked, so a non-character value is
  // refused first.
  Rcpp::CharacterVector texts = tree_texts(texts_in, draw, draw_element);
  if (texts.size() != M) {
    // Both console lines are written before the throw, so the user sees the count, M and the hint
    // while the exception carries only the short message.
    console_line() << "iter = " << draw << " # tree strings = " << texts.size();
    const std::string hint = layout_hint(draw_element, texts_in, draw, ensemble_ >= 0);
    console_line() << place(draw) << " holds " << texts.size() << (texts.size() == 1 ? " tree text" : " tree texts")
                   << " but M" << (ensemble_ >= 0 ? "[" + std::to_string(ensemble_ + 1) + "]" : "") << " is " << M
                   << "; " << (hint.empty() ? "give M as in the fit and " + tree_draws_fix() : hint);
    throw std::runtime_error("Unexpected number of tree strings!");
  }
  // forest_ is emptied for every draw, while cache_ keeps its contents across draws so that
  // unchanged trees can reuse their leaves.
  forest_.clear();
  for (int t = 0; t < M; ++t) {
    SEXP s = STRING_ELT(texts, t);
    try {
      // Each text is read into forest_ after the trees before it, which lets check_rules locate
      // tree t through roots.
      reader_.read(CHAR(s), static_cast<std::size_t>(LENGTH(s)), forest_);
    } catch (const leaf_value_error& e) {
      std::ostringstream msg;
      msg << place(draw) << ", tree " << t + 1 << ", line " << e.line << " (counted from 1): leaf value " << e.word
          << " is not a finite number";
      throw std::runtime_error(msg.str());
    } catch (const cutpoint_error& e) {
      std::ostringstream msg;
      msg << place(draw) << ", tree " << t + 1 << ", node " << e.nid << ": cutpoint " << e.word << " is not a number";
      throw std::runtime_error(msg.str());
    } catch (const std::exception&) {
      // texts that are not a fit's: the reader's own lines, then what to pass
      const std::string hint = layout_hint(draw_element, texts_in, draw, ensemble_ >= 0);
      // The hint is printed only when the layout explains the failure; the reader's own exception
      // is then rethrown unchanged.
      if (!hint.empty()) console_line() << place(draw) << ", tree " << t + 1 << " cannot be read as a tree text; " << hint;
      throw;
    }
    // Rules are checked tree by tree before any observation is routed, so an out-of-range index
    // never reads outside the new data.
    check_rules(static_cast<std::size_t>(t), draw);
  }
  try {
    // An unknown_level_error raised while routing becomes a message naming the observation, the
    // predictor and the rule.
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
  // K = 0 means the rule knows no levels; otherwise, for example with K = 3, the message gives the
  // range 0 to 2.
  if (e.K > 0) msg << "outside the levels 0 to " << e.K - 1 << " that " << rule << " knows";
  else msg << "but " << rule << " knows no levels";
  msg << "; the new data must use the level codes of the fit";
  throw std::runtime_error(msg.str());
}
