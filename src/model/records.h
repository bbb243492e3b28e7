#ifndef QUORVANE_RECORDS_H
#define QUORVANE_RECORDS_H

#include <map>
#include <set>
#include <vector>

// One weighted edge of a level graph (vertices are level codes) or of the
// nesting graph (vertices are categorical predictor indices).
struct edge {
  int source;
  int sink;
  double weight;
  edge() : source(0), sink(0), weight(1.0) {}
  edge(int s, int t, double w) : source(s), sink(t), weight(w) {}
};

// One nesting of a fine categorical predictor (hi) in a coarse one (lo).
struct hi_lo_map {
  int hi;
  int lo;
  std::map<int, std::set<int> > lo_to_hi;
  hi_lo_map() : hi(0), lo(0) {}
};

typedef std::map<int, std::vector<edge> > edge_map;

class level_graph;

// One data set as the kernels see it. Owns nothing.
struct data_info {
  int n;
  int R;
  int p_cont;
  int p_cat;
  int p;
  double* z;
  double* x_cont;
  // Optional: the same continuous predictors stored predictor by predictor
  // (value of observation i for predictor j at x_cont_by_column[j * n + i]),
  // for routing many observations through one rule; null when not kept.
  const double* x_cont_by_column;
  int* x_cat;
  double* rp;
  double* eta;
  // Optional: the inverse link of eta, kept by the logit and Poisson samplers
  // so that the kernels recover the outcome rp[i] + inv_link(eta[i]) without
  // evaluating the link again. When set, inv_eta[i] equals the model's
  // inv_link(eta[i]) whenever a kernel runs.
  double* inv_eta;
  data_info()
      : n(0), R(0), p_cont(0), p_cat(0), p(0), z(0), x_cont(0), x_cont_by_column(0), x_cat(0), rp(0), eta(0), inv_eta(0) {}
};

// Working storage that the tree kernels reuse from one update to the next
// (the observation lists of a proposal's would-be children), owned by the
// sampler so that proposals allocate nothing.
struct kernel_scratch {
  std::vector<int> left;
  std::vector<int> right;
  // what each observation adds to its leaf's posterior in the current
  // update, in the leaf maps' order (leaves by node id, each leaf's list)
  std::vector<double> terms_P;
  std::vector<double> terms_m;
  // a leaf's P after k observations when each adds the same term
  // P_after_step to the prior's P_after_start
  std::vector<double> P_after;
  double P_after_start = 0.0;
  double P_after_step = 0.0;
};

// One ensemble's tree prior, leaf prior and predictor structure. Every
// pointer is non-owning: the caller owns the containers for the whole call.
struct tree_prior_info {
  double prob_b = 0.5;
  std::vector<std::set<double> >* cutpoints = 0;
  // Optional: the same cutpoints as sorted arrays (drawing a cutpoint then
  // costs a binary search instead of walking the set); null when not kept.
  const std::vector<std::vector<double> >* cutpoint_arrays = 0;
  std::vector<std::set<int> >* cat_levels = 0;
  std::vector<std::vector<edge> >* edges = 0;
  // Optional: the same graphs laid out once for the call, one per entry of
  // edges (structure/level_graph.h); null: each draw works on edges itself.
  std::vector<level_graph>* level_graphs = 0;
  std::vector<hi_lo_map>* hi_lo_map_vec = 0;
  bool nest_v = true;
  bool nest_c = true;
  int nest_v_option = 3;
  edge_map* nest_in = 0;
  edge_map* nest_out = 0;
  std::map<int, std::set<int> >* nest_components = 0;
  int cut_type = 2;
  double alpha = 0.95;
  double beta = 2.0;
  double tau = 1.0;
  double mu0 = 0.0;
  int max_iter = 100;
  bool laplace_fail = false;
  std::vector<double>* theta = 0;
  std::vector<int>* var_count = 0;
  // null: the kernels use storage of their own
  kernel_scratch* scratch = 0;
};

#endif
