#include "entry/prior_summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "entry/comembership.h"
#include "model/console.h"
#include "model/draw_rule.h"
#include "model/ensemble.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"
#include "samplers/sampler_frame.h"
#include "structure/level_graph.h"
#include "structure/nesting.h"
#include "structure/structure_inputs.h"

namespace {

void fail(const std::string& what) { throw std::runtime_error("[drawTree]: " + what); }

// Every level code of the categorical matrix must be one of its predictor's
// levels, or routing the observation through a categorical rule would fail.
void check_level_codes(const int* x_cat, int n, int p_cat, const std::vector<std::set<int> >& cat_levels) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p_cat; ++j) {
      int code = x_cat[static_cast<std::size_t>(i) * p_cat + j];
      if (cat_levels[j].count(code) == 0) {
        std::ostringstream msg;
        msg << "level code ";
        if (code == NA_INTEGER) {
          msg << "NA";
        } else {
          msg << code;
        }
        msg << " of observation " << i + 1 << " is not a level of categorical predictor " << j + 1
            << " (see cat_levels_list)!";
        fail(msg.str());
      }
    }
  }
}

// Probability that a node at depth d splits under the tree prior.
double split_probability(double alpha, double beta, int d) {
  double p = alpha / std::pow(1.0 + d, beta);
  if (!(p > 0)) return 0.0;
  return p > 1 ? 1.0 : p;
}

// Mean number of leaves of a prior tree (no node at depth 100 or deeper
// splits: a tree grows by at most 100 levels).
double mean_prior_leaves(double alpha, double beta) {
  double e = 1.0;
  for (int d = 99; d >= 0; --d) {
    double p = split_probability(alpha, beta, d);
    e = (1.0 - p) + 2.0 * p * e;
  }
  return e;
}

// Probability that a prior tree tries to split a node at depth 30, whose
// children's ids would not fit in an int.
double prob_too_deep(double alpha, double beta) {
  const int too_deep = 30;
  double f = split_probability(alpha, beta, too_deep);
  for (int d = too_deep - 1; d >= 0; --d) f = split_probability(alpha, beta, d) * (1.0 - (1.0 - f) * (1.0 - f));
  return f;
}

// A NaN or NA value cannot be routed through a continuous rule.
void check_numbers(const double* x_cont, int n, int p_cont) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p_cont; ++j) {
      if (std::isnan(x_cont[static_cast<std::size_t>(i) * p_cont + j])) {
        std::ostringstream msg;
        msg << "continuous predictor " << j + 1 << " of observation " << i + 1 << " is NA or NaN!";
        fail(msg.str());
      }
    }
  }
}

}  // namespace

Rcpp::List drawTree(Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat, Rcpp::IntegerMatrix incl_mat,
                    Rcpp::Nullable<Rcpp::List> cutpoints_list, Rcpp::Nullable<Rcpp::List> cat_levels_list,
                    Rcpp::Nullable<Rcpp::List> edge_mat_list, Rcpp::Nullable<Rcpp::List> nest_list, int cut_type,
                    bool nest_v, int nest_v_option, bool nest_c, double alpha, double beta, int nd, bool verbose,
                    int print_every) {
  Rcpp::RNGScope scope;

  // A predictor matrix with a single element counts as absent.
  int p_cont = (tX_cont.size() >= 2) ? tX_cont.nrow() : 0;
  int p_cat = (tX_cat.size() >= 2) ? tX_cat.nrow() : 0;
  int p = p_cont + p_cat;
  int n = 0;
  if (p_cont > 0) {
    n = tX_cont.ncol();
  } else if (p_cat > 0) {
    n = tX_cat.ncol();
  }

  // Limits checked before anything is parsed or drawn.
  if (nd < 1) fail("nd must be at least 1!");
  if (verbose && print_every < 1) fail("print_every must be at least 1 when verbose is true!");
  if (p == 0) fail("no predictors supplied: tX_cont and tX_cat are both empty!");
  if (p_cont > 0 && p_cat > 0 && tX_cont.ncol() != tX_cat.ncol()) {
    std::ostringstream msg;
    msg << "tX_cont has " << tX_cont.ncol() << " columns but tX_cat has " << tX_cat.ncol()
        << "; both need one column per observation!";
    fail(msg.str());
  }
  // Trees far larger than any use of the prior would take unbounded time and
  // memory, with no way to interrupt the call.
  const double max_mean_leaves = 1e4;
  double mean_leaves = mean_prior_leaves(alpha, beta);
  if (!(mean_leaves <= max_mean_leaves)) {
    std::ostringstream msg;
    msg << "alpha = " << alpha << " and beta = " << beta << " give prior trees with " << mean_leaves
        << " leaves on average (at most " << max_mean_leaves << " allowed); use a smaller alpha or a larger beta!";
    fail(msg.str());
  }
  const double max_prob_too_deep = 1e-6;
  double too_deep = prob_too_deep(alpha, beta);
  if (!(too_deep <= max_prob_too_deep)) {
    std::ostringstream msg;
    msg << "alpha = " << alpha << " and beta = " << beta << " give prior trees that grow beyond depth 30 with probability "
        << too_deep << " (at most " << max_prob_too_deep << " allowed); use a smaller alpha or a larger beta!";
    fail(msg.str());
  }
  // Without categorical predictors there is nothing to nest: nest_v then
  // draws among the continuous predictors, as the samplers do.
  // the samplers' limits, once the bounds above have named the runaway priors
  try {
    check_split_prior(alpha, beta);
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
  if (nest_v && p_cat > 0 && incl_mat.ncol() < 1) fail("nest_v requires incl_mat to have at least one column!");

  // Predictor structure.
  std::vector<std::set<double> > cutpoints;
  std::vector<std::set<int> > cat_levels;
  std::vector<std::vector<edge> > edges;
  std::vector<level_graph> level_graphs;
  std::vector<hi_lo_map> hi_lo_map_vec;
  std::vector<edge_map> nest_in;
  std::vector<edge_map> nest_out;
  std::vector<std::map<int, std::set<int> > > nest_components;
  if (p_cont > 0) {
    check_numbers(tX_cont.begin(), n, p_cont);
    parse_cutpoints(cutpoints, p_cont, cutpoints_list);
  }
  if (p_cat > 0) {
    if (cat_levels_list.isNull()) fail("cat_levels_list must give the levels of every categorical predictor!");
    parse_cat_levels(cat_levels, p_cat, cat_levels_list);
    parse_graphs(edges, p_cat, edge_mat_list);
    check_level_codes(tX_cat.begin(), n, p_cat, cat_levels);
    prepare_level_graphs(level_graphs, edges, cat_levels);
  }
  Rcpp::Nullable<Rcpp::List> nestings = nesting_list_read(nest_list, nest_v);
  parse_nesting(hi_lo_map_vec, nest_in, nest_out, nest_components, p_cont, incl_mat, cat_levels, nestings);
  if (nest_c && p_cat > 0) check_nestings_hold(tX_cat.begin(), n, p_cat, hi_lo_map_vec, "[drawTree]: tX_cat");

  std::vector<double> theta(p, 1.0 / p);
  std::vector<int> var_count(p, 0);

  data_info di;
  di.n = n;
  di.R = 1;
  di.p_cont = p_cont;
  di.p_cat = p_cat;
  di.p = p;
  di.x_cont = (p_cont > 0) ? tX_cont.begin() : 0;
  di.x_cat = (p_cat > 0) ? tX_cat.begin() : 0;

  tree_prior_info tpi;
  if (p_cont > 0) tpi.cutpoints = &cutpoints;
  if (p_cat > 0) {
    tpi.cat_levels = &cat_levels;
    tpi.edges = &edges;
    tpi.level_graphs = &level_graphs;
    tpi.cut_type = cut_type;
  }
  tpi.hi_lo_map_vec = &hi_lo_map_vec;
  if (!nest_in.empty()) tpi.nest_in = &nest_in[0];
  if (!nest_out.empty()) tpi.nest_out = &nest_out[0];
  if (!nest_components.empty()) tpi.nest_components = &nest_components[0];
  tpi.nest_v = nest_v;
  tpi.nest_v_option = nest_v_option;
  tpi.nest_c = nest_c;
  tpi.alpha = alpha;
  tpi.beta = beta;
  tpi.theta = &theta;
  tpi.var_count = &var_count;

  RNG gen;
  tree t;
  leaf_map ss;

  Rcpp::IntegerVector num_leafs(nd);
  Rcpp::IntegerVector num_singletons(nd);
  Rcpp::IntegerVector num_empty(nd);
  Rcpp::IntegerVector max_leaf_size(nd);
  Rcpp::IntegerVector min_leaf_size(nd);
  Rcpp::NumericMatrix varcounts(nd, p);
  Rcpp::NumericMatrix kernel(n, n);
  comembership kernel_counts(kernel.begin(), n);

  for (int j = 0; j < nd; ++j) {
    if (verbose && j % print_every == 0) console_line() << "  Drawing tree " << j + 1 << " of " << nd;
    t.to_null();
    std::fill(var_count.begin(), var_count.end(), 0);
    draw_tree(t, di, tpi, gen);
    tree_traversal(ss, t, di);
    num_leafs[j] = static_cast<int>(ss.size());

    int largest = 0;
    int smallest = n;
    int singletons = 0;
    int empty = 0;
    for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
      const std::vector<int>& obs = it->second;
      int s = static_cast<int>(obs.size());
      if (s == 0) {
        ++empty;
        smallest = 0;
      } else if (s == 1) {
        ++singletons;
        largest = std::max(largest, 1);
        smallest = std::min(smallest, 1);
      } else {
        largest = std::max(largest, s);
        smallest = std::min(smallest, s);
        kernel_counts.add_cell(obs);  // indices are increasing after tree_traversal
      }
    }
    num_singletons[j] = singletons;
    num_empty[j] = empty;
    max_leaf_size[j] = largest;
    min_leaf_size[j] = smallest;
    for (int k = 0; k < p; ++k) varcounts(j, k) = var_count[k];
  }

  kernel_counts.finish(nd);

  return Rcpp::List::create(Rcpp::Named("num_leafs") = num_leafs, Rcpp::Named("num_singletons") = num_singletons,
                            Rcpp::Named("num_empty") = num_empty, Rcpp::Named("max_leaf_size") = max_leaf_size,
                            Rcpp::Named("min_leaf_size") = min_leaf_size, Rcpp::Named("kernel") = kernel,
                            Rcpp::Named("varcounts") = varcounts);
}
