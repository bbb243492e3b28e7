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
#include "samplers/input_checks.h"
#include "samplers/observation_counts.h"
#include "structure/level_graph.h"
#include "structure/nesting.h"
#include "structure/structure_inputs.h"

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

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

// The predictor counts and the observation count. A predictor matrix with a
// single element counts as absent.
struct prior_design {
  int p_cont, p_cat, p, n;
};

prior_design read_dimensions(const Rcpp::NumericMatrix& tX_cont, const Rcpp::IntegerMatrix& tX_cat) {
  prior_design d;
  d.p_cont = (tX_cont.size() >= 2) ? tX_cont.nrow() : 0;
  d.p_cat = (tX_cat.size() >= 2) ? tX_cat.nrow() : 0;
  d.p = d.p_cont + d.p_cat;
  d.n = 0;
  if (d.p_cont > 0) {
    d.n = tX_cont.ncol();
  } else if (d.p_cat > 0) {
    d.n = tX_cat.ncol();
  }
  return d;
}

// Trees far larger than any use of the prior would take unbounded time and
// memory, with no way to interrupt the call: the prior must keep the mean
// leaf count and the chance of growing beyond depth 30 small. Then the
// samplers' own limits on alpha and beta.
void check_prior_size(double alpha, double beta) {
  const double max_mean_leaves = 1e4;
  double mean_leaves = mean_prior_leaves(alpha, beta);
  if (!(mean_leaves <= max_mean_leaves)) {
    std::ostringstream msg;
    msg << "alpha = " << alpha << " and beta = " << beta << " give prior trees with " << mean_leaves
        << " leaves on average (at most " << max_mean_leaves << " allowed); use a smaller alpha or a larger beta";
    fail(msg.str());
  }
  const double max_prob_too_deep = 1e-6;
  double too_deep = prob_too_deep(alpha, beta);
  if (!(too_deep <= max_prob_too_deep)) {
    std::ostringstream msg;
    msg << "alpha = " << alpha << " and beta = " << beta << " give prior trees that grow beyond depth 30 with probability "
        << too_deep << " (at most " << max_prob_too_deep << " allowed); use a smaller alpha or a larger beta";
    fail(msg.str());
  }
  check_split_prior(alpha, beta);
}

// The limits checked before anything is parsed or drawn.
void check_limits(const prior_design& d, const Rcpp::NumericMatrix& tX_cont, const Rcpp::IntegerMatrix& tX_cat,
                  const Rcpp::IntegerMatrix& incl_mat, bool nest_v, int nd, bool verbose, int print_every) {
  if (nd < 1) fail("nd must be at least 1, got " + whole_number_text(nd));
  if (verbose && print_every < 1)
    fail("print_every must be at least 1 when verbose is TRUE, got " + whole_number_text(print_every));
  if (d.p == 0) fail("tX_cont and tX_cat are both empty: drawing trees needs at least one predictor");
  if (d.p_cont > 0 && d.p_cat > 0)
    check_observation_counts({matrix_observations("tX_cont", tX_cont), matrix_observations("tX_cat", tX_cat)},
                             "observation");
  // Without categorical predictors there is nothing to nest and no entry of
  // incl_mat is read: nest_v then draws among the continuous predictors, as
  // the samplers do.
  if (nest_v && d.p_cat > 0 && incl_mat.ncol() < 1)
    fail("incl_mat must have at least one column when nest_v is TRUE");
}

// The parsed structure lists that the prior record points at.
struct prior_structure {
  std::vector<std::set<double> > cutpoints;
  std::vector<std::set<int> > cat_levels;
  std::vector<std::vector<edge> > edges;
  std::vector<level_graph> level_graphs;
  std::vector<hi_lo_map> hi_lo_map_vec;
  std::vector<edge_map> nest_in;
  std::vector<edge_map> nest_out;
  std::vector<std::map<int, std::set<int> > > nest_components;
};

// Parses the structure lists and checks the data against them with the
// samplers' checks: no NaN among the continuous values, values in [-1, 1]
// for a continuous predictor without cutpoints (the summaries route the data
// through splits drawn there), every level code among its predictor's levels
// and, with nest_c, every nesting followed.
void parse_structure(prior_structure& ps, prior_design d, Rcpp::NumericMatrix& tX_cont, Rcpp::IntegerMatrix& tX_cat,
                     Rcpp::IntegerMatrix incl_mat, structure_args s) {
  if (d.p_cont > 0) {
    check_no_nan(tX_cont, "tX_cont");
    parse_cutpoints(ps.cutpoints, d.p_cont, s.cutpoints_list);
    check_default_cut_range(tX_cont, ps.cutpoints, s.cutpoints_list.isNull(), "tX_cont");
  }
  if (d.p_cat > 0) {
    if (s.cat_levels_list.isNull()) fail("cat_levels_list must give the levels of every categorical predictor");
    parse_cat_levels(ps.cat_levels, d.p_cat, s.cat_levels_list);
    parse_graphs(ps.edges, d.p_cat, s.edge_mat_list);
    check_cut_type(s.cut_type, ps.edges);
    check_levels(tX_cat, ps.cat_levels, "tX_cat");
    prepare_level_graphs(ps.level_graphs, ps.edges, ps.cat_levels);
  }
  Rcpp::Nullable<Rcpp::List> nestings = nesting_list_read(s.nest_list, s.nest_v);
  parse_nesting(ps.hi_lo_map_vec, ps.nest_in, ps.nest_out, ps.nest_components, d.p_cont, incl_mat, ps.cat_levels,
                nestings);
  if (s.nest_c && d.p_cat > 0) check_nestings_hold(tX_cat.begin(), d.n, d.p_cat, ps.hi_lo_map_vec, "tX_cat");
}

// The prior record of the draws: the structure, the nesting maps of incl_mat
// column 0 and the split prior.
void fill_prior(tree_prior_info& tpi, prior_structure& ps, const prior_design& d, const structure_args& s,
                double alpha, double beta, std::vector<double>* theta, std::vector<int>* var_count) {
  if (d.p_cont > 0) tpi.cutpoints = &ps.cutpoints;
  if (d.p_cat > 0) {
    tpi.cat_levels = &ps.cat_levels;
    tpi.edges = &ps.edges;
    tpi.level_graphs = &ps.level_graphs;
    tpi.cut_type = s.cut_type;
  }
  tpi.hi_lo_map_vec = &ps.hi_lo_map_vec;
  if (!ps.nest_in.empty()) tpi.nest_in = &ps.nest_in[0];
  if (!ps.nest_out.empty()) tpi.nest_out = &ps.nest_out[0];
  if (!ps.nest_components.empty()) tpi.nest_components = &ps.nest_components[0];
  tpi.nest_v = s.nest_v;
  tpi.nest_v_option = s.nest_v_option;
  tpi.nest_c = s.nest_c;
  tpi.alpha = alpha;
  tpi.beta = beta;
  tpi.theta = theta;
  tpi.var_count = var_count;
}

// The per-tree statistics, the split counts and the co-membership kernel.
struct prior_summary {
  int n;
  Rcpp::IntegerVector num_leafs, num_singletons, num_empty, max_leaf_size, min_leaf_size;
  Rcpp::NumericMatrix varcounts, kernel;
  comembership kernel_counts;
  prior_summary(int nd, int n_, int p)
      : n(n_),
        num_leafs(nd),
        num_singletons(nd),
        num_empty(nd),
        max_leaf_size(nd),
        min_leaf_size(nd),
        varcounts(nd, p),
        kernel(n_, n_),
        kernel_counts(kernel.begin(), n_) {}

  // Tree j: its leaves (in increasing node id) and its split counts.
  void record(int j, const leaf_map& ss, const std::vector<int>& var_count) {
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
    for (std::size_t k = 0; k < var_count.size(); ++k) varcounts(j, static_cast<int>(k)) = var_count[k];
  }

  Rcpp::List build(int nd) {
    kernel_counts.finish(nd);
    return Rcpp::List::create(Rcpp::Named("num_leafs") = num_leafs, Rcpp::Named("num_singletons") = num_singletons,
                              Rcpp::Named("num_empty") = num_empty, Rcpp::Named("max_leaf_size") = max_leaf_size,
                              Rcpp::Named("min_leaf_size") = min_leaf_size, Rcpp::Named("kernel") = kernel,
                              Rcpp::Named("varcounts") = varcounts);
  }
};

}  // namespace

Rcpp::List drawTree(Rcpp::NumericMatrix tX_cont, Rcpp::IntegerMatrix tX_cat, Rcpp::IntegerMatrix incl_mat,
                    const structure_args& structure, double alpha, double beta, int nd, bool verbose,
                    int print_every) {
  Rcpp::RNGScope scope;
  const prior_design d = read_dimensions(tX_cont, tX_cat);
  check_limits(d, tX_cont, tX_cat, incl_mat, structure.nest_v, nd, verbose, print_every);
  check_prior_size(alpha, beta);

  prior_structure ps;
  parse_structure(ps, d, tX_cont, tX_cat, incl_mat, structure);
  std::vector<double> theta(d.p, 1.0 / d.p);
  std::vector<int> var_count(d.p, 0);
  data_info di;
  di.n = d.n;
  di.R = 1;
  di.p_cont = d.p_cont;
  di.p_cat = d.p_cat;
  di.p = d.p;
  di.x_cont = (d.p_cont > 0) ? tX_cont.begin() : 0;
  di.x_cat = (d.p_cat > 0) ? tX_cat.begin() : 0;
  tree_prior_info tpi;
  fill_prior(tpi, ps, d, structure, alpha, beta, &theta, &var_count);

  RNG gen;
  tree t;
  leaf_map ss;
  prior_summary summary(nd, d.n, d.p);
  for (int j = 0; j < nd; ++j) {
    if (verbose && j % print_every == 0) console_line() << "  Drawing tree " << j + 1 << " of " << nd;
    t.to_null();
    std::fill(var_count.begin(), var_count.end(), 0);
    draw_tree(t, di, tpi, gen);
    tree_traversal(ss, t, di);
    summary.record(j, ss, var_count);
  }
  return summary.build(nd);
}
