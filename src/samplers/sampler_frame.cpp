/*
 * Prepares what a tree sampler needs from its argument groups. It checks the data and chain
 * settings, parses cutpoints, levels, graphs and nestings, and fills the data_info records for
 * training and test data. The constructor's steps run in order: observation counts are compared,
 * then dimensions are read, then shapes are checked, then structure is parsed, then records are
 * filled. Each tree_ensemble keeps a tree_prior_info whose pointers lead into the frame's parsed
 * structure. fit_record, chain_record and result_list gather the kept draws into the named R list
 * that is returned.
 */
#include "samplers/sampler_frame.h"


#include <algorithm>
#include <climits>
#include <new>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "model/console.h"
#include "samplers/observation_counts.h"
#include "structure/nesting.h"
#include "structure/structure_inputs.h"

// ---------------------------------------------------------------------------
// Interrupts and progress

namespace {
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }
std::string str(int v) { return std::to_string(v); }
}  // namespace

// The warmup lines and interrupt checks fall on multiples of print_every, so print_every must not
// be zero. With burn = 100, print_every = 50 and total_iter = 300, lines fall at iterations 0
// (shown as 1), 50, 100 (Sampling) and 299 (shown as 300). Iteration 299 gets no interrupt check.
iteration_mark iteration_marks(int iter, int burn, int total_iter, int print_every) {
  iteration_mark m = {false, false, iter, iter >= burn};
  if (iter < burn) {
    if (iter % print_every == 0) {
      m.check = m.line = true;
      m.k = (iter == 0) ? 1 : iter;
    }
  } else if (iter == total_iter - 1) {
    m.line = true;
    m.k = total_iter;
  } else if (iter % print_every == 0 || iter == burn) {
    m.check = m.line = true;
  }
  return m;
}

void sampler_frame::begin_iteration(int iter) {
  iteration_mark m = iteration_marks(iter, chain.burn, total_iter, chain.print_every);
  // The interrupt check runs whether or not verbose is set; only the line depends on verbose.
  if (m.check) check_user_interrupt();
  if (m.line && chain.verbose)
    console_line() << "  MCMC Iteration: " << m.k << " of " << total_iter << (m.sampling ? "; Sampling" : "; Warmup");
}

// ---------------------------------------------------------------------------
// Set-up

sampler_frame::sampler_frame(const design_args& d, const structure_args& s, const chain_args& c, int M,
                             const modifier_args* mods)
    : rng_scope_(), design(d), structure(s), chain(c) {
  // Modifiers are copied first, because the later steps read the frame's copy, not mods.
  if (mods) modifiers = *mods;
  check_fit_observations(design, mods);
  check_chain(chain, M);
  read_dimensions(mods != 0);
  check_shapes(mods != 0, M);
  parse_structure();
  // The last iteration is burn + (nd - 1) * thin, so nd draws spaced thin apart end the chain; for
  // example, burn 100, nd 5 and thin 2 give 109 iterations.
  total_iter = chain.burn + (chain.nd - 1) * chain.thin + 1;
  fill_records(mods != 0);
}

// Predictor counts are the rows of the transposed matrices. The test count comes from the first
// predictor kind that has both training and test data. With modifiers, R, n_train and n_test are
// taken from tZ instead and override incl_mat and design.n_train.
void sampler_frame::read_dimensions(bool with_modifiers) {
  n_train = design.n_train;
  R = design.incl_mat.ncol();
  p_cont = design.tX_cont_train.size() > 0 ? design.tX_cont_train.nrow() : 0;
  p_cat = design.tX_cat_train.size() > 0 ? design.tX_cat_train.nrow() : 0;
  p = p_cont + p_cat;
  if (p_cont > 0 && design.tX_cont_test.size() > 0) {
    n_test = design.tX_cont_test.ncol();
  } else if (p_cat > 0 && design.tX_cat_test.size() > 0) {
    n_test = design.tX_cat_test.ncol();
  } else {
    n_test = 0;
  }
  if (with_modifiers) {
    R = modifiers.tZ_train.nrow();
    n_train = modifiers.tZ_train.ncol();
    n_test = modifiers.tZ_test.size() > 0 ? modifiers.tZ_test.ncol() : 0;
  }
}

namespace {
// A test matrix has a row per predictor of its training matrix (its columns,
// the test observations, were compared with the other test data's at the
// start).
void check_test_matrix(const SEXP m, const char* name, int predictors, const char* train_name) {
  const int rows = Rf_nrows(m), cols = Rf_ncols(m);
  // Only the rows are checked here, because the columns were already compared with the other test
  // data.
  if (rows != predictors)
    fail(std::string(name) + " must have " + str(predictors) + (predictors == 1 ? " row" : " rows") +
         ", one per predictor of " + train_name + " (test observations are its columns), got " + str(rows) + " x " +
         str(cols));
}
}  // namespace

void sampler_frame::check_modifiers() {
  const Rcpp::NumericMatrix& tZ_train = modifiers.tZ_train;
  const Rcpp::NumericMatrix& tZ_test = modifiers.tZ_test;
  if (R < 1) fail("tZ_train must have at least one row (one per ensemble), got none");
  // tZ_test's rows matter only when there is a test set.
  if (n_test > 0 && tZ_test.nrow() != R)
    fail("tZ_test must have " + str(R) + " rows like tZ_train (one per ensemble), got " + str(tZ_test.nrow()));
  // incl_mat may be larger than p x R; only the leading rows and columns are read.
  if (design.incl_mat.nrow() < p || design.incl_mat.ncol() < R)
    fail("incl_mat must have at least " + str(p) + " rows (one per predictor) and " + str(R) +
         " columns (one per ensemble), got " + str(design.incl_mat.nrow()) + " x " + str(design.incl_mat.ncol()));
  check_finite_matrix(tZ_train, "tZ_train", "modifier");
  if (n_test > 0) check_finite_matrix(tZ_test, "tZ_test", "modifier");
}

void sampler_frame::check_shapes(bool with_modifiers, int M) {
  // the observation counts of the training and test data agree (checked
  // first, by check_fit_observations)
  if (with_modifiers) check_modifiers();
  // shapes the kernels rely on
  if (!with_modifiers && M > 0 && p == 0)
    fail("a fit with trees needs at least one predictor (tX_cont_train or tX_cat_train)");
  if (n_test > 0) {
    if (p_cont > 0) check_test_matrix(design.tX_cont_test, "tX_cont_test", p_cont, "tX_cont_train");
    if (p_cat > 0) check_test_matrix(design.tX_cat_test, "tX_cat_test", p_cat, "tX_cat_train");
  }
  // A categorical fit needs incl_mat rows for every predictor even without modifiers.
  if (p_cat > 0 && (design.incl_mat.nrow() < p || R < 1))
    fail("incl_mat must have at least " + str(p) + " rows (one per predictor) and one column, got " +
         str(design.incl_mat.nrow()) + " x " + str(design.incl_mat.ncol()));
  if (p_cat > 0 && structure.cat_levels_list.isNull())
    fail("cat_levels_list must give the levels of every categorical predictor");
  if (p_cont > 0) check_no_nan(design.tX_cont_train, "tX_cont_train");
  if (n_test > 0 && p_cont > 0) check_no_nan(design.tX_cont_test, "tX_cont_test");
  check_sparse_prior(structure);
}

void sampler_frame::parse_structure() {
  if (p_cont > 0) {
    parse_cutpoints(cutpoints, p_cont, structure.cutpoints_list);
    check_default_cut_range(design.tX_cont_train, cutpoints, structure.cutpoints_list.isNull(), "tX_cont_train");
  }
  // The sets iterate in ascending order, so each array is sorted and free of duplicates.
  for (const std::set<double>& c : cutpoints) cutpoint_arrays.push_back(std::vector<double>(c.begin(), c.end()));
  if (p_cat > 0) {
    parse_cat_levels(cat_levels, p_cat, structure.cat_levels_list);
    // Levels are checked for writing only when trees are saved as text.
    if (chain.save_trees) check_writable_levels(cat_levels);
    parse_graphs(edges, p_cat, structure.edge_mat_list);
    check_cut_type(structure.cut_type, edges);
    // Checked after parsing, because the list may hold fewer entries than p_cat.
    if (static_cast<int>(cat_levels.size()) < p_cat)
      fail("cat_levels_list must give the levels of every categorical predictor");
    check_levels(design.tX_cat_train, cat_levels, "tX_cat_train");
    if (n_test > 0) check_levels(design.tX_cat_test, cat_levels, "tX_cat_test");
    // Needs both the levels and the edges, so it runs after both are parsed.
    prepare_level_graphs(level_graphs, edges, cat_levels);
  }
  nestings = nesting_list_read(structure.nest_list, structure.nest_v);
  parse_nesting(hi_lo_map_vec, nest_in, nest_out, nest_components, p_cont, design.incl_mat, cat_levels, nestings);
  // The nesting maps are checked against the observed categories only when nest_c is set.
  if (structure.nest_c && p_cat > 0) {
    check_nestings_hold(design.tX_cat_train.begin(), n_train, p_cat, hi_lo_map_vec, "tX_cat_train");
    if (n_test > 0) check_nestings_hold(design.tX_cat_test.begin(), n_test, p_cat, hi_lo_map_vec, "tX_cat_test");
  }
}

namespace {
// A data record over n observations with the frame's dimensions.
void fill_record(data_info& di, int n, int R, int p_cont, int p_cat, Rcpp::NumericMatrix& x_cont,
                 Rcpp::IntegerMatrix& x_cat) {
  di.n = n;
  di.R = R;
  di.p_cont = p_cont;
  di.p_cat = p_cat;
  di.p = p_cont + p_cat;
  // A kind with no predictors gets a null pointer, not a pointer into an empty matrix.
  di.x_cont = p_cont > 0 ? x_cont.begin() : 0;
  di.x_cat = p_cat > 0 ? x_cat.begin() : 0;
}
}  // namespace

void sampler_frame::fill_records(bool with_modifiers) {
  fill_record(di_train, n_train, R, p_cont, p_cat, design.tX_cont_train, design.tX_cat_train);
  if (p_cont > 0) {
    // x_cont is observation-major (x[i * p_cont + j]), and the copy is predictor-major; with
    // p_cont = 2 and n = 3, x[2] (observation 1, predictor 0) goes to slot 1. Long indices keep j
    // * n_train from overflowing int.
    x_cont_train_by_column.resize(static_cast<std::size_t>(p_cont) * n_train);
    const double* x = di_train.x_cont;
    for (int j = 0; j < p_cont; ++j)
      for (long i = 0; i < n_train; ++i) x_cont_train_by_column[j * static_cast<long>(n_train) + i] = x[i * p_cont + j];
    di_train.x_cont_by_column = x_cont_train_by_column.data();
  }
  if (with_modifiers) di_train.z = modifiers.tZ_train.begin();
  if (n_test > 0) {
    if (with_modifiers) di_test.z = modifiers.tZ_test.begin();
    // di_test is filled only when there is a test set; z is set first, and fill_record does not
    // touch it.
    fill_record(di_test, n_test, R, p_cont, p_cat, design.tX_cont_test, design.tX_cat_test);
  }
}

void sampler_frame::fill_tree_prior(tree_prior_info& tpi, int column, double alpha, double beta, double mu0,
                                    double tau, std::vector<double>* theta, std::vector<int>* var_count) {
  // The reset leaves the pointers of an absent predictor kind at their defaults. The others point
  // into this frame, so the frame must outlive the record.
  tpi = tree_prior_info();
  if (p_cont > 0) {
    tpi.cutpoints = &cutpoints;
    tpi.cutpoint_arrays = &cutpoint_arrays;
  }
  if (p_cat > 0) {
    tpi.cat_levels = &cat_levels;
    tpi.edges = &edges;
    tpi.level_graphs = &level_graphs;
    tpi.hi_lo_map_vec = &hi_lo_map_vec;
    // The nesting records are attached only for columns that parse_nesting produced.
    if (column < static_cast<int>(nest_in.size())) tpi.nest_in = &nest_in[column];
    if (column < static_cast<int>(nest_out.size())) tpi.nest_out = &nest_out[column];
    if (column < static_cast<int>(nest_components.size())) tpi.nest_components = &nest_components[column];
    tpi.cut_type = structure.cut_type;
  }
  tpi.nest_v = structure.nest_v;
  tpi.nest_c = structure.nest_c;
  tpi.nest_v_option = structure.nest_v_option;
  tpi.alpha = alpha;
  tpi.beta = beta;
  tpi.mu0 = mu0;
  tpi.tau = tau;
  tpi.theta = theta;
  tpi.var_count = var_count;
}

// Returns the new column's index, which is the count before the push, or 0 with nothing added when
// no nestings were parsed. A predictor is included only when it is flagged and, if incl_mat has
// that column, incl_mat also includes it. The one-column matrix makes parse_nesting return a
// single entry, which at(0) takes.
int sampler_frame::add_nesting_column(const int* flags, int column) {
  const int added = static_cast<int>(nest_components.size());
  if (added == 0) return added;  // no nesting structures for any ensemble
  const Rcpp::IntegerMatrix& incl = design.incl_mat;
  const bool has_column = column < incl.ncol() && incl.nrow() >= p;
  Rcpp::IntegerMatrix own(p, 1);
  for (int j = 0; j < p; ++j) own[j] = (flags[j] == 1 && (!has_column || incl(j, column) == 1)) ? 1 : 0;
  std::vector<hi_lo_map> records;
  std::vector<edge_map> in, out;
  std::vector<std::map<int, std::set<int> > > components;
  parse_nesting(records, in, out, components, p_cont, own, cat_levels, nestings);
  nest_in.push_back(in.at(0));
  nest_out.push_back(out.at(0));
  nest_components.push_back(components.at(0));
  return added;
}

// ---------------------------------------------------------------------------
// Ensembles

split_probs uniform_split_probs(int p) {
  // Every predictor gets an equal share; with p = 4, each theta is 0.25 and u is 0.2.
  split_probs s;
  s.theta.assign(p, 1.0 / p);
  s.u = 1.0 / (p + 1);
  return s;
}

// The flagged predictors share the probability equally; flags 1,0,1,0,1 give theta 1/3 on three
// predictors and u = 0.25. Having no flagged predictor is an error.
split_probs flagged_split_probs(const int* flags, int p, int r) {
  split_probs s;
  s.theta.assign(p, 0.0);
  int k = 0;
  for (int j = 0; j < p; ++j) {
    if (flags[j] == 1) {
      s.theta[j] = 1.0;
      ++k;
    }
  }
  if (k == 0) {
    console_line() << "Ensemble r = " << r << " no covariates detected!";
    fail("At least one covariate needed for each ensemble!");
  }
  for (double& th : s.theta) th /= k;
  s.u = 1.0 / (k + 1);
  return s;
}

tree_ensemble::tree_ensemble(sampler_frame& f, int M_, int column, double alpha, double beta, double mu0, double tau)
    : tree_ensemble(f, M_, column, uniform_split_probs(f.p), alpha, beta, mu0, tau) {}

tree_ensemble::tree_ensemble(sampler_frame& f, int M_, int column, const split_probs& start, double alpha,
                             double beta, double mu0, double tau)
try : M(M_), theta(start.theta), u(start.u), var_count(f.p, 0), trees(M_), ss_train(M_), ss_test(M_) {
  check_tree_prior(alpha, beta, mu0, tau);
  f.fill_tree_prior(tpi, column, alpha, beta, mu0, tau, &theta, &var_count);
  // The prior record keeps a pointer to this ensemble's own scratch, so the pointer is tied to the
  // ensemble object.
  tpi.scratch = &scratch;
} catch (const std::bad_alloc&) {
  fail("not enough memory for M = " + str(M_) + " trees");
}

// Each tree's training map is built before its fit is moved between the arrays; the test maps are
// built only when there are test observations.
void tree_ensemble::build_leaf_maps(data_info& di_train, data_info& di_test, double* subtract_from, double* add_to) {
  for (int t = 0; t < M; ++t) {
    tree_traversal(ss_train[t], trees[t], di_train);
    if (subtract_from) subtract_tree_fit(trees[t], ss_train[t], subtract_from);
    if (add_to) add_tree_fit(trees[t], ss_train[t], add_to);
    if (di_test.n > 0) tree_traversal(ss_test[t], trees[t], di_test);
  }
}

Rcpp::CharacterVector tree_ensemble::tree_texts(set_str_conversion& conv) {
  Rcpp::CharacterVector texts(M);
  for (int t = 0; t < M; ++t) texts[t] = write_tree(trees[t], tpi, conv);
  return texts;
}

void add_tree_fit(tree& t, const leaf_map& ss, double* a) {
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    double mu = t.get_ptr(it->first)->mu;
    for (int i : it->second) a[i] += mu;
  }
}

void subtract_tree_fit(tree& t, const leaf_map& ss, double* a) {
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    double mu = t.get_ptr(it->first)->mu;
    for (int i : it->second) a[i] -= mu;
  }
}

namespace {
// a[i] += z[i*R + r] * mu (Add) or a[i] -= z[i*R + r] * mu through the map;
// one modifier row (R = 1) is read without the stride.
template <bool Add>
void weighted_tree_fit(tree& t, const leaf_map& ss, const double* z, int R, int r, double* a) {
  // z stores R modifiers per observation, so the weight for observation i is z[i * R + r]; with R
  // = 3 and r = 1, observation 2 reads z[7]. The ptrdiff_t cast keeps i * R from overflowing int.
  const double* zr = z + r;
  for (leaf_map::const_iterator it = ss.begin(); it != ss.end(); ++it) {
    const double mu = t.get_ptr(it->first)->mu;
    if (R == 1) {
      for (int i : it->second) a[i] = Add ? a[i] + zr[i] * mu : a[i] - zr[i] * mu;
    } else {
      for (int i : it->second) {
        const double w = zr[static_cast<std::ptrdiff_t>(i) * R];
        a[i] = Add ? a[i] + w * mu : a[i] - w * mu;
      }
    }
  }
}
}  // namespace

void add_tree_fit_weighted(tree& t, const leaf_map& ss, const double* z, int R, int r, double* a) {
  weighted_tree_fit<true>(t, ss, z, R, r, a);
}

void subtract_tree_fit_weighted(tree& t, const leaf_map& ss, const double* z, int R, int r, double* a) {
  weighted_tree_fit<false>(t, ss, z, R, r, a);
}

void sum_test_fits(tree_ensemble& ens, std::vector<double>& fit) {
  // Cleared first, because the trees' contributions are only added.
  std::fill(fit.begin(), fit.end(), 0.0);
  for (int t = 0; t < ens.M; ++t) add_tree_fit(ens.trees[t], ens.ss_test[t], fit.data());
}

// ---------------------------------------------------------------------------
// Records and results

fit_record::fit_record(int n_, int nd, bool save_) : n(n_), save(save_), mean(n_, 0.0) {
  // Draws are stored as an nd x n matrix only when samples are saved; the means are always kept.
  if (save) draws = Rcpp::NumericMatrix(nd, n);
}

void fit_record::finish(int nd) {
  // Dividing by nd turns the accumulated values into means, so nd must not be zero.
  for (double& m : mean) m /= nd;
}

chain_record::chain_record(const sampler_frame& f)
    : total_accept(f.total_iter, 1), var_count(f.chain.nd, f.p), trees(f.chain.save_trees ? f.chain.nd : 0) {}

void chain_record::keep(int d, tree_ensemble& ens, sampler_frame& f) {
  if (f.p > 0)
    for (int j = 0; j < f.p; ++j) var_count(d, j) = ens.var_count[j];
  if (f.chain.save_trees) trees[d] = ens.tree_texts(f.conv);
}

// Keys are kept in insertion order, and a repeated key is added again, not replaced.
void result_list::add(const std::string& key, SEXP value) {
  keys_.push_back(key);
  values_.push_back(Rcpp::RObject(value));
}

Rcpp::List result_list::build() const {
  Rcpp::List out(values_.size());
  Rcpp::CharacterVector names(values_.size());
  for (std::size_t k = 0; k < values_.size(); ++k) {
    out[k] = values_[k];
    names[k] = keys_[k];
  }
  out.attr("names") = names;
  return out;
}

Rcpp::NumericMatrix column_matrix(const std::vector<double>& v) {
  Rcpp::NumericMatrix m(static_cast<int>(v.size()), 1);
  std::copy(v.begin(), v.end(), m.begin());
  return m;
}

void add_fit_results(result_list& out, const sampler_frame& f, fit_record& train, fit_record& test) {
  out.add("fit_train_mean", column_matrix(train.mean));
  if (f.chain.save_samples) out.add("fit_train", train.draws);
  // Test entries appear only when there is a test set.
  if (f.n_test > 0) {
    out.add("fit_test_mean", column_matrix(test.mean));
    if (f.chain.save_samples) out.add("fit_test", test.draws);
  }
}

void add_chain_results(result_list& out, const sampler_frame& f, chain_record& rec) {
  out.add("total_accept", rec.total_accept);
  out.add("var_count", rec.var_count);
  if (f.chain.save_trees) out.add("trees", rec.trees);
}
