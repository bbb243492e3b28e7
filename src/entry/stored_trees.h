#ifndef QUORVANE_STORED_TREES_H
#define QUORVANE_STORED_TREES_H

#include <Rcpp.h>

#include <memory>
#include <string>
#include <vector>

#include "kernels/gen_model.h"
#include "model/flat_tree.h"
#include "model/records.h"
#include "model/tree_text.h"

// What the prediction routines share: the new data, the inverse link of the
// fit's family, the progress line and interrupt check of each draw, and the
// reading and evaluation of one stored ensemble.

// The new data (one column per observation; a matrix without elements means
// no predictors of that kind). Refuses no data at all, matrices (tX_cont,
// tX_cat and, when given, the modifiers tZ) whose column counts differ,
// NaN or NA among the continuous values, NA among the level codes and
// print_every below 1.
data_info prediction_data(Rcpp::NumericMatrix& tX_cont, Rcpp::IntegerMatrix& tX_cat, int print_every,
                          const Rcpp::NumericMatrix* tZ = 0);

// The inverse link of an accepted (family, link) pair. The probit pair is
// accepted only when `probit_allowed`; any other pair prints its console
// line and stops with "Unsupported family and link combination!".
class inverse_link {
public:
  inverse_link(const std::string& family, const std::string& link, bool probit_allowed);
  double operator()(double f) const;

private:
  enum kind_t { identity, probit, model };
  kind_t kind_;
  std::unique_ptr<GenModel> model_;
};

// Refuses, before any draw is read, the whole result list of a fit (a named
// list with the keys "fit_train_mean" or "total_accept") in place of its
// "trees" element, saying which routine that fit's trees go to (`multi`:
// the caller is multi_predict).
void refuse_fit_result(SEXP tree_draws, bool multi);

// What to pass instead of texts that are not a fit's "trees":
// "pass fit$trees (the "trees" element of the fit's result) as tree_draws: ..."
std::string tree_draws_fix();

// What the layout of draw `draw` (0-based) says about the trees passed, for
// the console line before a count or reading error: a list of ensembles in
// single_predict or a character vector of texts in multi_predict (`multi`)
// names the other routine; texts of another R type than character give
// tree_draws_fix(); the expected layout gives "".
std::string layout_hint(SEXP draw_element, SEXP texts, int draw, bool multi);

// At draws whose index is a multiple of print_every: the interrupt check and,
// if verbose, the progress line (the first and the last draw counted from 1).
void mark_draw(int i, int nd, int print_every, bool verbose);

// Reads the stored texts of one ensemble of a draw (texts read with an
// interrupt check every few thousand lines) and evaluates the ensemble on the
// new data. One object per ensemble of the fit, used draw after draw: trees
// that kept their rules since the previous draw reuse their leaves.
class stored_ensemble {
public:
  // ensemble: the ensemble's position in a draw of a varying-coefficient fit
  // (0-based), named in errors; -1 for the one ensemble of a single fit.
  explicit stored_ensemble(data_info& di, int ensemble = -1);
  // texts: the ensemble's texts, coerced to a character vector; draw_element:
  // the draw's element of tree_draws as given (texts itself in a single fit).
  // With other than M texts prints "iter = " draw " # tree strings = " k and a
  // line naming the draw, the count against M and what to pass, and stops; a
  // leaf value that is not a finite number, or a cutpoint that is not a
  // number, stops with the draw, the tree and the line or node named; texts
  // that cannot be read and are not laid out as a fit's (layout_hint) get
  // that line after the reader's;
  // a level code that a rule reached does not know (outside its levels
  // 0 .. K-1 and in neither set) stops naming the observation and the rule.
  // Leaves the ensemble's output at every observation in fit.
  void evaluate(SEXP texts, int M, int draw, std::vector<double>& fit, SEXP draw_element);

private:
  // The texts of one ensemble of draw `draw` as a character vector (as
  // as.character makes one of an atomic vector); anything else is refused,
  // saying what to pass (layout_hint).
  Rcpp::CharacterVector tree_texts(SEXP texts, int draw, SEXP draw_element) const;
  void check_rules(std::size_t tree_index, int draw) const;
  // "tree_draws: draw d" (and ", ensemble r" in a varying-coefficient fit),
  // counted from 1, for the messages.
  std::string place(int draw) const;
  [[noreturn]] void refuse_rule(int draw, std::size_t tree_index, const flat_node& nd, const char* kind,
                                const char* data, int rows) const;
  [[noreturn]] void refuse_level(int draw, const unknown_level_error& e) const;
  data_info& di_;
  int ensemble_;
  set_str_conversion conv_;
  tree_text_reader reader_;
  flat_forest forest_;
  leaf_cache cache_;
};

#endif
