#ifndef QUORVANE_SAMPLER_FRAME_H
#define QUORVANE_SAMPLER_FRAME_H

#include <Rcpp.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/ensemble.h"
#include "model/interrupt.h"
#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"
#include "model/tree_text.h"
#include "samplers/input_checks.h"
#include "samplers/sampler_args.h"
#include "structure/level_graph.h"

// The frame every MCMC sampler shares: input checks, dimensions, structure
// lists, records, the single-leaf trees with their leaf maps, the iteration
// count and keep rule, progress lines and interrupt checks, the per-draw
// records and the result list.
//
// How a family sampler uses it (see samplers/single/single_fit.cpp):
//   sampler_frame fr(design, structure, chain, M);   // checks, parses, fills di_train/di_test
//   std::vector<double> residual(...);                // family start
//   fr.di_train.rp = residual.data();                 // (and eta, z where the family has them)
//   tree_ensemble ens(fr, M, 0, alpha, beta, mu0, tau);
//   ens.build_leaf_maps(fr.di_train, fr.di_test, residual.data());
//   fit_record train(fr.n_train, fr.chain.nd, fr.chain.save_samples), test(...);
//   chain_record rec(fr);
//   for (int iter = 0; iter < fr.total_iter; ++iter) {
//     fr.begin_iteration(iter);
//     ... family step and tree updates, rec.total_accept[iter] = accepted ...
//     if (fr.kept(iter)) { int d = fr.draw_index(iter); rec.keep(d, ens, fr); ... fits ... }
//   }
//   result_list out; add_fit_results(out, fr, train, test); ...; rec.add_results(out, fr);
//   return out.build();

// What happens at the start of iteration iter: whether the interrupt check
// runs, whether a progress line is due, and the number and phase it shows.
struct iteration_mark {
  bool check;
  bool line;
  int k;
  bool sampling;
};
iteration_mark iteration_marks(int iter, int burn, int total_iter, int print_every);

class sampler_frame {
 public:
  // Enters R's random-number scope, checks the arguments (M counts the trees
  // of every ensemble), reads the dimensions, parses the structure lists and
  // fills the two data records (rp and eta are left null).
  //
  // Without modifiers: n_train = design.n_train, R = ncol(incl_mat), n_test
  // from the test predictor matrices, z null. With modifiers (the
  // varying-coefficient samplers): R = nrow(tZ_train), n_train =
  // ncol(tZ_train), n_test = ncol(tZ_test) (0 when it has no element), z
  // pointing at the modifier matrices; incl_mat must then have p rows and R
  // columns, and a fit without predictors is left to the ensembles' own
  // check (flagged_split_probs).
  sampler_frame(const design_args& design, const structure_args& structure, const chain_args& chain, int M,
                const modifier_args* modifiers = 0);

 private:
  Rcpp::RNGScope rng_scope_;  // first member: entered first, left last

 public:
  design_args design;
  structure_args structure;
  chain_args chain;
  modifier_args modifiers;  // empty matrices without modifiers

  int n_train, n_test, R, p_cont, p_cat, p;
  int total_iter;

  set_str_conversion conv;
  RNG gen;

  std::vector<std::set<double> > cutpoints;
  std::vector<std::vector<double> > cutpoint_arrays;  // the same, as sorted arrays
  std::vector<double> x_cont_train_by_column;         // training predictors, one predictor after another
  std::vector<std::set<int> > cat_levels;
  std::vector<std::vector<edge> > edges;
  std::vector<level_graph> level_graphs;  // the same, laid out for the rule draws
  Rcpp::Nullable<Rcpp::List> nestings;    // the nesting list read (nesting_list_read)
  std::vector<hi_lo_map> hi_lo_map_vec;
  std::vector<edge_map> nest_in;
  std::vector<edge_map> nest_out;
  std::vector<std::map<int, std::set<int> > > nest_components;

  data_info di_train;
  data_info di_test;

  // Fills a prior record with the defaults, the structure (nesting graph of
  // incl_mat column `column`) and the given prior values.
  void fill_tree_prior(tree_prior_info& tpi, int column, double alpha, double beta, double mu0, double tau,
                       std::vector<double>* theta, std::vector<int>* var_count);

  // The nesting structures of an ensemble without a column of its own in
  // incl_mat (a log-variance ensemble): built as for a column of incl_mat
  // from the predictors that flags[0..p-1] mark with 1 and, when incl_mat has
  // a column `column`, that column marks too. Returns the column to pass to
  // fill_tree_prior. Call it before any ensemble exists: the records point
  // into the structures.
  int add_nesting_column(const int* flags, int column);

  // Interrupt check and progress line at the start of an iteration.
  void begin_iteration(int iter);
  bool kept(int iter) const { return iter >= chain.burn && (iter - chain.burn) % chain.thin == 0; }
  int draw_index(int iter) const { return (iter - chain.burn) / chain.thin; }

  sampler_frame(const sampler_frame&) = delete;
  sampler_frame& operator=(const sampler_frame&) = delete;

 private:
  // The steps of the constructor, in order.
  void read_dimensions(bool with_modifiers);
  void check_modifiers();
  void check_shapes(bool with_modifiers, int M);
  void parse_structure();
  void fill_records(bool with_modifiers);
};

// Starting splitting probabilities (theta, one per predictor) and sparsity
// parameter u of one ensemble.
struct split_probs {
  std::vector<double> theta;
  double u;
};

// theta_j = 1/p for every predictor, u = 1/(p + 1).
split_probs uniform_split_probs(int p);

// From the selection flags flags[0..p-1] of ensemble r (1: the ensemble may
// split on predictor j): theta_j = 1/k on the k flagged predictors, 0 on the
// others, u = 1/(k + 1). With k = 0 (also when p = 0) prints the line
// "Ensemble r = " r " no covariates detected!" and raises "At least one
// covariate needed for each ensemble!".
split_probs flagged_split_probs(const int* flags, int p, int r);

// One ensemble: its trees with their training and test leaf maps, its
// splitting probabilities, sparsity parameter, split counts and prior record.
// Refuses a tau that is not positive and finite and a mu0 that is not finite.
// Not copyable (the record points into it); keep several in a
// std::vector<std::unique_ptr<tree_ensemble> > or std::deque.
struct tree_ensemble {
  int M;
  std::vector<double> theta;
  double u;
  std::vector<int> var_count;
  tree_prior_info tpi;
  std::vector<tree> trees;
  std::vector<leaf_map> ss_train;
  std::vector<leaf_map> ss_test;
  kernel_scratch scratch;  // the kernels' working lists, reused by every update

  // Splitting probabilities 1/p each, sparsity parameter 1/(p + 1).
  tree_ensemble(sampler_frame& f, int M, int column, double alpha, double beta, double mu0, double tau);
  // Splitting probabilities and sparsity parameter from `start`.
  tree_ensemble(sampler_frame& f, int M, int column, const split_probs& start, double alpha, double beta,
                double mu0, double tau);

  // Builds every tree's training map (and test map when there are test
  // observations); subtracts each tree's fit from `subtract_from` and adds it
  // to `add_to` through its training map (either may be null).
  void build_leaf_maps(data_info& di_train, data_info& di_test, double* subtract_from, double* add_to = 0);

  // The tree texts, in tree order.
  Rcpp::CharacterVector tree_texts(set_str_conversion& conv);

  tree_ensemble(const tree_ensemble&) = delete;
  tree_ensemble& operator=(const tree_ensemble&) = delete;
};

// a[i] += mu (add) or a[i] -= mu (subtract) for every observation i of every
// leaf of the map; each leaf's value is looked up once.
void add_tree_fit(tree& t, const leaf_map& ss, double* a);
void subtract_tree_fit(tree& t, const leaf_map& ss, double* a);

// The same weighted by the modifier of ensemble r: a[i] += z[i*R + r] * mu
// (add) or a[i] -= z[i*R + r] * mu (subtract); z holds R modifiers per
// observation.
void add_tree_fit_weighted(tree& t, const leaf_map& ss, const double* z, int R, int r, double* a);
void subtract_tree_fit_weighted(tree& t, const leaf_map& ss, const double* z, int R, int r, double* a);

// Calls f(i, mu) for every observation i of every leaf of the map, leaves in
// increasing node id, mu being that leaf's value (looked up once per leaf).
template <class F>
void visit_tree_fit(tree& t, const leaf_map& ss, F f) {
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    const double mu = t.get_ptr(it->first)->mu;
    for (int i : it->second) f(i, mu);
  }
}

// The ensemble's fit at every test observation, summed tree by tree through
// the test leaf maps into fit (overwritten; at least n_test values).
void sum_test_fits(tree_ensemble& ens, std::vector<double>& fit);

// Mean over the kept draws of a fitted value per observation and, when
// saved, the nd x n matrix of draws.
struct fit_record {
  int n;
  bool save;
  std::vector<double> mean;
  Rcpp::NumericMatrix draws;
  fit_record(int n, int nd, bool save);
  void add(int d, int i, double f) {
    if (save) draws(d, i) += f;
    mean[i] += f;
  }
  void finish(int nd);
};

// Per-iteration acceptance counts and, per kept draw, split counts and tree
// texts.
struct chain_record {
  Rcpp::NumericMatrix total_accept;  // total_iter x 1
  Rcpp::NumericMatrix var_count;
  Rcpp::List trees;
  explicit chain_record(const sampler_frame& f);
  // Split counts (when p > 0) and, with save_trees, the texts of one ensemble.
  void keep(int d, tree_ensemble& ens, sampler_frame& f);
};

// A named list built a key at a time, in insertion order.
class result_list {
 public:
  void add(const std::string& key, SEXP value);
  Rcpp::List build() const;

 private:
  std::vector<std::string> keys_;
  std::vector<Rcpp::RObject> values_;
};

// A vector as an n x 1 numeric matrix.
Rcpp::NumericMatrix column_matrix(const std::vector<double>& v);

// "fit_train_mean", ["fit_train"], ["fit_test_mean"], ["fit_test"].
void add_fit_results(result_list& out, const sampler_frame& f, fit_record& train, fit_record& test);
// "total_accept", "var_count", ["trees"].
void add_chain_results(result_list& out, const sampler_frame& f, chain_record& rec);

#endif
