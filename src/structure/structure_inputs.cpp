#include "structure/structure_inputs.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "model/console.h"
#include "model/r_numbers.h"
#include "structure/graph.h"

namespace {
// Element j of a structure list, converted as Rcpp converts it; a value of
// another kind stops with "<list>: element j must be <expected>".
template <class T>
T list_element(SEXP el, const char* list, int j, const char* expected) {
  try {
    return T(el);
  } catch (const std::exception&) {
    throw std::runtime_error(std::string(list) + ": element " + std::to_string(j + 1) + " must be " + expected);
  }
}

// The numbers of element j of a structure list before Rcpp converts them: no
// complex number with an imaginary part and, with `whole` (level codes), no
// number that is not whole, which the conversion to int would cut down.
// Refused as "<list>: expected a whole number, got 0.5 at element j, <part>
// entry k" (row and column for a matrix). NA and NaN pass, except with
// `codes` (the codes of cat_levels_list): then NA, NaN and numbers beyond
// the range of int, which the conversion would turn into NA or wrap, are
// refused the same way ("got NaN at element 1, entry 5", "got 2147483648 at
// element 1, entry 5 (beyond the range of int)").
void check_element_numbers(SEXP el, const char* list, int j, bool whole, const char* part = "", bool codes = false) {
  const number_scan s = scan_numbers(el, whole, codes, codes);
  if (s.fault == number_fits) return;
  std::string place = " at element " + std::to_string(j + 1) + ", ";
  if (Rf_isMatrix(el)) {
    const R_xlen_t rows = Rf_nrows(el);
    place += "row " + std::to_string(s.index % rows + 1) + ", column " + std::to_string(s.index / rows + 1);
  } else {
    place += std::string(part) + "entry " + std::to_string(s.index + 1);
  }
  throw std::runtime_error(number_fault_message(list, s, el, whole, "a whole number", place));
}
}  // namespace

void parse_cutpoints(std::vector<std::set<double> >& cutpoints, int p_cont, Rcpp::Nullable<Rcpp::List>& cutpoints_list) {
  cutpoints.assign(p_cont < 0 ? 0 : p_cont, std::set<double>());
  if (cutpoints_list.isNull()) return;
  Rcpp::List l(cutpoints_list.get());
  if (l.size() != p_cont) {
    console_line() << "p_cont = " << p_cont << "  cutpoints_list.size() = " << l.size();
    throw std::runtime_error("cutpoints_list needs to have length p_cont!");
  }
  for (int j = 0; j < p_cont; ++j) {
    SEXP el = l[j];
    if (Rf_isNull(el)) continue;
    check_element_numbers(el, "cutpoints_list", j, false);
    Rcpp::NumericVector values =
        list_element<Rcpp::NumericVector>(el, "cutpoints_list", j, "a numeric vector of cutpoints or NULL");
    if (values.size() < 2) {
      console_line() << "Only " << values.size() << " cutpoints supplied for variable X_cont[," << j + 1 << "]";
      throw std::runtime_error("[parse_cutpoints]: Not enough cutpoints supplied!");
    }
    // an ordered set cannot hold a value that compares with nothing
    for (double x : values) {
      if (std::isnan(x)) {
        console_line() << "Cutpoints supplied for variable X_cont[," << j + 1 << "] include NA or NaN";
        throw std::runtime_error("cutpoints_list must not hold NaN or NA: the cutpoints of continuous predictor " +
                                 std::to_string(j + 1) + " do");
      }
    }
    cutpoints[j].insert(values.begin(), values.end());
  }
}

void check_default_cut_range(const Rcpp::NumericMatrix& tX_cont, const std::vector<std::set<double> >& cutpoints,
                             bool list_is_null, const char* name) {
  const int p_cont = static_cast<int>(cutpoints.size());
  std::vector<int> unbounded;
  for (int j = 0; j < p_cont; ++j)
    if (cutpoints[j].empty()) unbounded.push_back(j);
  if (unbounded.empty() || tX_cont.nrow() < p_cont) return;
  const double* x = tX_cont.begin();
  const long n = tX_cont.ncol();
  const long rows = tX_cont.nrow();
  for (int j : unbounded) {
    double lo = 0, hi = 0;
    bool outside = false;
    for (long i = 0; i < n; ++i) {
      const double v = x[i * rows + j];
      if (i == 0 || v < lo) lo = v;
      if (i == 0 || v > hi) hi = v;
      outside = outside || !(v >= -1.0 && v <= 1.0);
    }
    if (!outside) continue;
    const std::string which = std::to_string(j + 1);
    throw std::runtime_error(std::string(name) + ": continuous predictor " + which + " has no cutpoints (" +
                             (list_is_null ? "cutpoints_list is NULL" : "element " + which + " of cutpoints_list is NULL") +
                             "), so its splits are drawn from [-1, 1], but its values range from " + number_text(lo, 7) +
                             " to " + number_text(hi, 7) + "; rescale it into [-1, 1] or pass cutpoints for it");
  }
}

void parse_cat_levels(std::vector<std::set<int> >& cat_levels, int& p_cat, Rcpp::Nullable<Rcpp::List>& cat_levels_list) {
  cat_levels.assign(p_cat < 0 ? 0 : p_cat, std::set<int>());
  if (cat_levels_list.isNull()) return;
  Rcpp::List l(cat_levels_list.get());
  if (l.size() != p_cat) {
    console_line() << "[parse_cat_levels]: p_cat = " << p_cat << " cat_levels_list.size() = " << l.size();
    throw std::runtime_error("cat_levels_list must have size equal to p_cat!");
  }
  for (int j = 0; j < p_cat; ++j) {
    SEXP el = l[j];
    if (Rf_isNull(el)) {
      console_line() << "[parse_cat_levels]: j = " << j << " no levels provided";
      throw std::runtime_error("cat_levels_list cannot contain null elements");
    }
    check_element_numbers(el, "cat_levels_list", j, true, "", true);
    Rcpp::IntegerVector levels =
        list_element<Rcpp::IntegerVector>(el, "cat_levels_list", j, "an integer vector of level codes");
    cat_levels[j].insert(levels.begin(), levels.end());
  }
}

namespace {
// An edge end: a level code, given as a whole number (a double that is not
// whole is refused, naming its place). Ends that are not numbers or lie
// beyond the range of int cannot name a level.
int edge_end(double x, int j, int k, int column) {
  if (fractional(x)) {
    throw std::runtime_error("edge_mat_list: expected a whole number, got " + exact_number_text(x) + " at element " +
                             std::to_string(j + 1) + ", row " + std::to_string(k + 1) + ", column " +
                             std::to_string(column + 1));
  }
  if (!(x > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
        x < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
    std::ostringstream msg;
    msg << "edge_mat_list: an edge end must be a level code, got " << x;
    throw std::runtime_error(msg.str());
  }
  return static_cast<int>(x);
}

// A random walk over the graph steps along an edge with probability
// proportional to its weight: a weight that is zero, negative or not a
// finite number gives no distribution to draw from.
void check_edge_weight(double w, int j, int k, int source, int sink) {
  if (w > 0 && std::isfinite(w)) return;
  std::ostringstream msg;
  msg << "edge_mat_list: edge_mat of categorical predictor " << j + 1 << ", row " << k + 1 << " (levels " << source
      << " and " << sink << "): weight " << w << " is not positive and finite (predictors and rows counted from 1)";
  throw std::runtime_error(msg.str());
}

// The cuts add up the weights at each level (a walk's step limit, the
// Laplacian's degrees): a level whose weights sum beyond the largest double
// would stop them. Only the weights' ratios matter, so scaling them all down
// loses nothing.
void check_level_weight_sums(const std::vector<edge>& edges, int j) {
  std::unordered_map<int, double> sums;
  sums.reserve(2 * edges.size());
  for (const edge& e : edges) {
    sums[e.source] += e.weight;
    sums[e.sink] += e.weight;
  }
  bool overflow = false;
  int level = 0;  // the smallest level whose sum overflows
  for (const std::pair<const int, double>& s : sums) {
    if (std::isfinite(s.second) || (overflow && s.first > level)) continue;
    overflow = true;
    level = s.first;
  }
  if (!overflow) return;
  std::ostringstream msg;
  msg << "edge_mat_list: the weights of the edges at level " << level << " of categorical predictor " << j + 1
      << " sum beyond the largest double; divide the weights by a common factor (only their ratios matter)";
  throw std::runtime_error(msg.str());
}
}  // namespace

void parse_graphs(std::vector<std::vector<edge> >& edges, int& p_cat, Rcpp::Nullable<Rcpp::List>& edge_mat_list) {
  edges.assign(p_cat < 0 ? 0 : p_cat, std::vector<edge>());
  if (edge_mat_list.isNull()) return;
  Rcpp::List l(edge_mat_list.get());
  if (l.size() != p_cat) {
    console_line() << "[parse_graphs]: detected " << p_cat << " categorical variables"
                   << " edge_mat_list has length " << l.size();
    throw std::runtime_error("edge_mat_list must have length equal to p_cat!");
  }
  for (int j = 0; j < p_cat; ++j) {
    SEXP el = l[j];
    if (Rf_isNull(el)) continue;
    check_element_numbers(el, "edge_mat_list", j, false);
    Rcpp::NumericMatrix m =
        list_element<Rcpp::NumericMatrix>(el, "edge_mat_list", j, "a numeric matrix of edges (one per row) or NULL");
    int nrow = m.nrow();
    int ncol = m.ncol();
    if (ncol != 2 && ncol != 3) throw std::runtime_error("[parse_graphs]: edge_mat must have 2 or 3 columns");
    edges[j].reserve(nrow);
    for (int k = 0; k < nrow; ++k) {
      double w = (ncol == 3) ? m(k, 2) : 1.0;
      const int source = edge_end(m(k, 0), j, k, 0), sink = edge_end(m(k, 1), j, k, 1);
      check_edge_weight(w, j, k, source, sink);
      edges[j].push_back(edge(source, sink, w));
    }
    check_level_weight_sums(edges[j], j);
  }
}

Rcpp::Nullable<Rcpp::List> nesting_list_read(const Rcpp::Nullable<Rcpp::List>& nest_list, bool nest_v) {
  if (nest_list.isNull() && nest_v) return Rcpp::Nullable<Rcpp::List>(Rcpp::List(0));
  return nest_list;
}

namespace {

// A nesting is a list (hi_lo_pair, mapping); the list of them must be a list
// too, or an atomic vector would be split into one-element lists.
const char* const nesting_shape =
    "nest_list must be a list of nestings, each a list of a hi_lo_pair (two predictor numbers) and a mapping";

// Both predictors of element e's hi_lo_pair must be categorical: their level
// sets are read.
void check_hi_lo_pair(long long hi_overall, long long lo_overall, int e, int p_cont, int p_cat) {
  if (hi_overall != NA_INTEGER && lo_overall != NA_INTEGER && hi_overall >= p_cont && hi_overall < p_cont + p_cat &&
      lo_overall >= p_cont && lo_overall < p_cont + p_cat)
    return;
  {
    console_line line;
    line << "Element " << e + 1 << " of nest_list: hi_lo_pair = (";
    if (hi_overall == NA_INTEGER) line << "NA"; else line << hi_overall;
    line << ", ";
    if (lo_overall == NA_INTEGER) line << "NA"; else line << lo_overall;
    line << ") does not name two categorical predictors (";
    if (p_cat > 0) line << p_cont << " to " << p_cont + p_cat - 1 << ")"; else line << "there are none)";
  }
  throw std::runtime_error("nest_list: hi_lo_pair must name two categorical predictors");
}

// Element e of nest_list as a nesting record: every fine level mapped to one
// of the coarse predictor's levels.
hi_lo_map read_nesting(SEXP element_sexp, int e, int p_cont, const std::vector<std::set<int> >& cat_levels) {
  if (TYPEOF(element_sexp) != VECSXP || Rf_xlength(element_sexp) < 2 || Rf_xlength(VECTOR_ELT(element_sexp, 0)) < 2) {
    console_line() << "Element " << e + 1 << " of nest_list is not a list of a hi_lo_pair and a mapping";
    throw std::runtime_error(nesting_shape);
  }
  Rcpp::List element(element_sexp);
  const char* pair_and_mapping = "a list of a hi_lo_pair and a mapping, both integer vectors";
  check_element_numbers(element[0], "nest_list", e, true, "hi_lo_pair ");
  check_element_numbers(element[1], "nest_list", e, true, "mapping ");
  Rcpp::IntegerVector hi_lo_pair = list_element<Rcpp::IntegerVector>(element.at(0), "nest_list", e, pair_and_mapping);
  Rcpp::IntegerVector mapping = list_element<Rcpp::IntegerVector>(element.at(1), "nest_list", e, pair_and_mapping);
  const int p_cat = static_cast<int>(cat_levels.size());
  check_hi_lo_pair(hi_lo_pair.at(0), hi_lo_pair.at(1), e, p_cont, p_cat);
  const int hi = static_cast<int>(hi_lo_pair.at(0) - p_cont);
  const int lo = static_cast<int>(hi_lo_pair.at(1) - p_cont);
  int K_hi = static_cast<int>(cat_levels[hi].size());
  int K_lo = static_cast<int>(cat_levels[lo].size());
  if (mapping.size() != K_hi) {
    console_line() << "Element " << e + 1 << " of nest_list:"
                   << " hi-res variable = " << hi << " lo-res variable =" << lo;
    console_line() << " Passed mapping with " << mapping.size() << " hi-res values but expected " << K_hi;
    throw std::runtime_error("Every hi-res value must be mapped to a lo-res value!");
  }
  hi_lo_map rec;
  rec.hi = hi;
  rec.lo = lo;
  for (int h = 0; h < K_hi; ++h) {
    int m = mapping[h];
    if (m >= K_lo) {
      console_line() << "Element" << e + 1 << " of nest_list:"
                     << " hi-res variable = " << hi << " lo-res variable =" << lo;
      console_line() << " hi_res value = " << h << " passed lo-res value = " << m;
      console_line() << " There are only " << K_lo << " lo-res values...";
      throw std::runtime_error("Passed an invalid lo-res value in this mapping!");
    }
    rec.lo_to_hi[m].insert(h);
  }
  return rec;
}

// For every column r of incl_mat, the nesting graph among the categorical
// predictors that the column flags: its in and out edges and its components.
void nesting_graphs(std::vector<edge_map>& nest_in, std::vector<edge_map>& nest_out,
                    std::vector<std::map<int, std::set<int> > >& nest_components, int p_cont, int p_cat,
                    Rcpp::IntegerMatrix& incl_mat, std::vector<edge>& nest_edges) {
  const int n_ens = incl_mat.ncol();
  if (p_cat > 0 && n_ens > 0 && incl_mat.nrow() < p_cont + p_cat) {
    throw std::runtime_error("incl_mat must have one row per predictor (" + std::to_string(p_cont + p_cat) + "), got " +
                             std::to_string(incl_mat.nrow()) + " rows");
  }
  nest_in.assign(n_ens, edge_map());
  nest_out.assign(n_ens, edge_map());
  nest_components.assign(n_ens, std::map<int, std::set<int> >());
  for (int r = 0; r < n_ens; ++r) {
    std::set<int> allowed;
    for (int j = 0; j < p_cat; ++j)
      if (incl_mat(p_cont + j, r) == 1) allowed.insert(j);
    if (allowed.empty()) continue;
    std::vector<edge> induced = get_induced_edges(nest_edges, allowed);
    build_in_out_edge_map(nest_in[r], nest_out[r], induced, allowed);
    std::vector<std::vector<int> > components;
    find_components(components, induced, allowed);
    for (std::size_t k = 0; k < components.size(); ++k)
      nest_components[r][static_cast<int>(k)].insert(components[k].begin(), components[k].end());
  }
}

}  // namespace

void parse_nesting(std::vector<hi_lo_map>& hi_lo_map_vec, std::vector<edge_map>& nest_in, std::vector<edge_map>& nest_out,
                   std::vector<std::map<int, std::set<int> > >& nest_components, int& p_cont,
                   Rcpp::IntegerMatrix& incl_mat, std::vector<std::set<int> >& cat_levels,
                   Rcpp::Nullable<Rcpp::List>& nest_list) {
  hi_lo_map_vec.clear();
  if (nest_list.isNull()) return;
  SEXP nest_sexp = nest_list.get();
  if (TYPEOF(nest_sexp) != VECSXP) throw std::runtime_error(nesting_shape);
  Rcpp::List nl(nest_sexp);
  const int n_nest = static_cast<int>(nl.size());
  hi_lo_map_vec.resize(n_nest);
  std::vector<edge> nest_edges;
  for (int e = 0; e < n_nest; ++e) {
    hi_lo_map_vec[e] = read_nesting(nl.at(e), e, p_cont, cat_levels);
    nest_edges.push_back(edge(hi_lo_map_vec[e].hi, hi_lo_map_vec[e].lo, 1.0));
  }
  nesting_graphs(nest_in, nest_out, nest_components, p_cont, static_cast<int>(cat_levels.size()), incl_mat,
                 nest_edges);
}
