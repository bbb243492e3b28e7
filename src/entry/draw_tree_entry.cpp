/*
 * Defines _Quorvane_drawTree, which reads its sixteen arguments by name and kind and passes them
 * to drawTree, returning its result to R.
 */
#include "entry/group_args.h"
#include "entry/prior_summary.h"
#include "entry/routines.h"

namespace {

const char* const draw_tree_names[] = {"tX_cont", "tX_cat",  "incl_mat",      "cutpoints_list", "cat_levels_list",
                                       "edge_mat_list", "nest_list", "cut_type", "nest_v", "nest_v_option",
                                       "nest_c",  "alpha",   "beta",          "nd",             "verbose",
                                       "print_every"};

SEXP call_draw_tree(const entry_args& a) {
  Rcpp::NumericMatrix tX_cont = a.numeric_matrix("tX_cont");
  Rcpp::IntegerMatrix tX_cat = a.integer_matrix("tX_cat");
  Rcpp::IntegerMatrix incl_mat = a.integer_matrix("incl_mat");
  // Without a sparse prior, read_structure never asks for sparse, a_u or b_u, which are absent
  // from draw_tree_names. Asking for them would throw a logic_error for an unknown name.
  structure_args structure = read_structure(a, false);
  double alpha = a.number("alpha");
  double beta = a.number("beta");
  int nd = a.whole_number("nd");
  bool verbose = a.flag("verbose");
  int print_every = a.whole_number("print_every");
  return drawTree(tX_cont, tX_cat, incl_mat, structure, alpha, beta, nd, verbose, print_every);
}

}  // namespace

QV_ENTRY(drawTree, 16, draw_tree_names, call_draw_tree)
