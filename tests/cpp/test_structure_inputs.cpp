/*
 * Tests the parsers that turn optional R lists into per-predictor structures: cutpoint sets for
 * continuous predictors, level sets for categorical predictors, and weighted edge lists over
 * categorical levels. Each parser takes its output container by reference and sizes it to the
 * expected predictor count before filling it element by element. A failure therefore leaves the
 * elements before the bad one filled, and a NULL list yields that many empty entries. Failures are
 * checked through expect_error, which compares the thrown message and returns the console output
 * printed before it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "structure/structure_inputs.h"

namespace {
// Wraps the value of an R expression, NULL included, in the Nullable list type the parsers take.
Rcpp::Nullable<Rcpp::List> r_list(const std::string& code) { return Rcpp::Nullable<Rcpp::List>(r_eval(code)); }
}  // namespace

// Edges compare field by field, weights exactly, so EXPECT_EQ can compare whole vectors of edge
// lists.
static bool operator==(const edge& a, const edge& b) {
  return a.source == b.source && a.sink == b.sink && a.weight == b.weight;
}

TEST(StructureInputs, CutpointsAreSortedDistinctValues) {
  // The five stale sets show that parsing replaces earlier contents rather than appending to them.
  std::vector<std::set<double> > cuts(5, std::set<double>({9.0}));
  Rcpp::Nullable<Rcpp::List> none = r_list("NULL");
  parse_cutpoints(cuts, 3, none);
  // A NULL list gives p_cont empty sets.
  EXPECT_EQ(cuts, std::vector<std::set<double> >(3));

  // Duplicates collapse within a set and input order is lost. A NULL element gives an empty set,
  // and c(0.5, 0.5) passes although only one distinct cutpoint remains.
  Rcpp::Nullable<Rcpp::List> l = r_list("list(c(3, 1, 2), NULL, c(0.5, 0.5), 4:5)");
  parse_cutpoints(cuts, 4, l);
  ASSERT_EQ(cuts.size(), 4u);
  EXPECT_EQ(cuts[0], std::set<double>({1, 2, 3}));
  EXPECT_TRUE(cuts[1].empty());
  EXPECT_EQ(cuts[2], std::set<double>({0.5}));
  EXPECT_EQ(cuts[3], std::set<double>({4, 5}));

  // p_cont = 0 with NULL empties the vector.
  parse_cutpoints(cuts, 0, none);
  EXPECT_TRUE(cuts.empty());
}

TEST(StructureInputs, CutpointFailures) {
  std::vector<std::set<double> > cuts;
  Rcpp::Nullable<Rcpp::List> l = r_list("list(c(1, 2), c(0.3))");
  // A lone cutpoint is refused, and the printed line names the predictor as X_cont[,2], counting
  // from 1.
  std::string out = expect_error([&] { parse_cutpoints(cuts, 2, l); }, "[parse_cutpoints]: Not enough cutpoints supplied!");
  EXPECT_EQ(out, "Only 1 cutpoints supplied for variable X_cont[,2]\n");
  EXPECT_EQ(cuts[0], std::set<double>({1, 2})) << "elements before the bad one are filled";

  Rcpp::Nullable<Rcpp::List> short_list = r_list("list(c(1, 2))");
  // A list shorter than p_cont fails after the vector has already been sized to p_cont empty sets,
  // as the next check shows.
  out = expect_error([&] { parse_cutpoints(cuts, 3, short_list); }, "cutpoints_list needs to have length p_cont!");
  EXPECT_EQ(out, "p_cont = 3  cutpoints_list.size() = 1\n");
  EXPECT_EQ(cuts, std::vector<std::set<double> >(3));
  // The length must match exactly, so even p_cont = 0 refuses a non-NULL list of length 1.
  out = expect_error([&] { parse_cutpoints(cuts, 0, short_list); }, "cutpoints_list needs to have length p_cont!");
  EXPECT_EQ(out, "p_cont = 0  cutpoints_list.size() = 1\n");

  // NA and NaN are caught whether they come last or first in the element.
  for (const char* bad : {"list(NULL, c(0.1, NA))", "list(NULL, c(NaN, 1, 2))"}) {
    Rcpp::Nullable<Rcpp::List> l = r_list(bad);
    out = expect_error([&] { parse_cutpoints(cuts, 2, l); }, "cutpoints_list must not hold NaN or NA: the cutpoints of continuous predictor 2 do");
    EXPECT_EQ(out, "Cutpoints supplied for variable X_cont[,2] include NA or NaN\n");
  }
  Rcpp::Nullable<Rcpp::List> infinite = r_list("list(c(-Inf, 0, Inf))");
  // Infinities are not NaN, so -Inf, 0 and Inf are kept as three cutpoints.
  parse_cutpoints(cuts, 1, infinite);
  EXPECT_EQ(cuts[0].size(), 3u);
}

TEST(StructureInputs, CategoricalLevels) {
  std::vector<std::set<int> > levels;
  int p_cat = 3;
  // Integer vectors and doubles holding whole numbers are both read. Repeated codes collapse, and
  // integer(0) gives an empty set.
  Rcpp::Nullable<Rcpp::List> l = r_list("list(c(2L, 0L, 1L, 1L), integer(0), c(0, 1))");
  parse_cat_levels(levels, p_cat, l);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0], std::set<int>({0, 1, 2}));
  EXPECT_TRUE(levels[1].empty());
  EXPECT_EQ(levels[2], std::set<int>({0, 1}));

  Rcpp::Nullable<Rcpp::List> none = r_list("NULL");
  int two = 2;
  parse_cat_levels(levels, two, none);
  EXPECT_EQ(levels, std::vector<std::set<int> >(2));
}

TEST(StructureInputs, CategoricalLevelFailures) {
  std::vector<std::set<int> > levels;
  int p_cat = 3;
  Rcpp::Nullable<Rcpp::List> short_list = r_list("list(0:1)");
  // A list that is too short leaves levels sized to p_cat empty sets and prints both sizes.
  std::string out =
      expect_error([&] { parse_cat_levels(levels, p_cat, short_list); }, "cat_levels_list must have size equal to p_cat!");
  EXPECT_EQ(out, "[parse_cat_levels]: p_cat = 3 cat_levels_list.size() = 1\n");
  EXPECT_EQ(levels, std::vector<std::set<int> >(3));

  Rcpp::Nullable<Rcpp::List> with_null = r_list("list(0:1, NULL, 0:2)");
  // Unlike parse_cutpoints, a NULL element is refused here. The printed j = 1 is the 0-based index
  // of the second element, and element 0 is already filled.
  out = expect_error([&] { parse_cat_levels(levels, p_cat, with_null); }, "cat_levels_list cannot contain null elements");
  EXPECT_EQ(out, "[parse_cat_levels]: j = 1 no levels provided\n");
  EXPECT_EQ(levels[0], std::set<int>({0, 1}));

  // codes that R's conversion to int would turn into NA (or that are NA)
  // never reach the level sets
  const std::pair<const char*, const char*> bad_codes[] = {
      {"list(0:1, 0:1, c(0L, NA))", "got NA at element 3, entry 2"},
      {"list(0:1, c(0, NaN), 0:1)", "got NaN at element 2, entry 2"},
      {"list(c(0, Inf), 0:1, 0:1)", "got Inf at element 1, entry 2 (beyond the range of int)"},
      {"list(0:1, 0:1, c(-2^31, 0))", "got -2147483648 at element 3, entry 1 (beyond the range of int)"}};
  // Each message gives the offending value, then the list element and entry counted from 1, and
  // nothing is printed. -2^31 is R's NA_integer_ code; Inf lies beyond int.
  for (const auto& bad : bad_codes) {
    Rcpp::Nullable<Rcpp::List> l = r_list(bad.first);
    out = expect_error([&] { parse_cat_levels(levels, p_cat, l); },
                       std::string("cat_levels_list: expected a whole number, ") + bad.second);
    EXPECT_EQ(out, "");
  }
}

TEST(StructureInputs, Graphs) {
  std::vector<std::vector<edge> > edges;
  int p_cat = 4;
  Rcpp::Nullable<Rcpp::List> l = r_list(
      "list(rbind(c(0, 1), c(1, 2)), NULL, matrix(c(0, 2, 0.5, -1, 3, 2), ncol = 3, byrow = TRUE),"
      " matrix(numeric(0), 0, 2))");
  // A 2-column matrix gives each edge weight 1, and a 3-column matrix takes weights from its third
  // column. NULL or a 0-row matrix gives no edges.
  parse_graphs(edges, p_cat, l);
  ASSERT_EQ(edges.size(), 4u);
  ASSERT_EQ(edges[0].size(), 2u);
  EXPECT_EQ(edges[0][0].source, 0);
  EXPECT_EQ(edges[0][0].sink, 1);
  EXPECT_EQ(edges[0][0].weight, 1.0);
  EXPECT_EQ(edges[0][1].source, 1);
  EXPECT_EQ(edges[0][1].sink, 2);
  EXPECT_TRUE(edges[1].empty());
  ASSERT_EQ(edges[2].size(), 2u);
  EXPECT_EQ(edges[2][0].source, 0);
  EXPECT_EQ(edges[2][0].sink, 2);
  EXPECT_EQ(edges[2][0].weight, 0.5);
  EXPECT_EQ(edges[2][1].source, -1);  // no level has it, but it is read as given
  EXPECT_EQ(edges[2][1].weight, 2.0);
  EXPECT_TRUE(edges[3].empty());

  // an integer matrix and a list given as a non-list object
  int one = 1;
  Rcpp::Nullable<Rcpp::List> ints = r_list("list(matrix(c(0L, 1L), ncol = 2))");
  // Integer matrices are read too, and the vector is resized to one entry.
  parse_graphs(edges, one, ints);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0].size(), 1u);
  Rcpp::Nullable<Rcpp::List> none = r_list("NULL");
  parse_graphs(edges, p_cat, none);
  EXPECT_EQ(edges, std::vector<std::vector<edge> >(4)) << "NULL gives p_cat empty lists";
}

TEST(StructureInputs, GraphFailures) {
  std::vector<std::vector<edge> > edges;
  int p_cat = 2;
  Rcpp::Nullable<Rcpp::List> short_list = r_list("list(NULL)");
  // edges is sized to p_cat before the length check fails.
  std::string out =
      expect_error([&] { parse_graphs(edges, p_cat, short_list); }, "edge_mat_list must have length equal to p_cat!");
  EXPECT_EQ(out, "[parse_graphs]: detected 2 categorical variables edge_mat_list has length 1\n");
  EXPECT_EQ(edges.size(), 2u);

  Rcpp::Nullable<Rcpp::List> four_cols = r_list("list(NULL, matrix(0, 1, 4))");
  // Column counts other than 2 or 3 are refused with nothing printed, whether there are more or
  // fewer.
  out = expect_error([&] { parse_graphs(edges, p_cat, four_cols); }, "[parse_graphs]: edge_mat must have 2 or 3 columns");
  EXPECT_EQ(out, "");
  Rcpp::Nullable<Rcpp::List> one_col = r_list("list(matrix(0, 2, 1), NULL)");
  expect_error([&] { parse_graphs(edges, p_cat, one_col); }, "[parse_graphs]: edge_mat must have 2 or 3 columns");

  // ends that are not numbers or lie beyond int cannot be converted to a level
  const std::pair<const char*, const char*> bad_ends[] = {{"NA", "nan"}, {"NaN", "nan"}, {"Inf", "inf"}, {"3e10", "3e+10"}};
  // Ends are shown in stream form: NA and NaN both as nan, and 3e10, which does not fit an int, as
  // 3e+10.
  for (const auto& bad : bad_ends) {
    Rcpp::Nullable<Rcpp::List> l = r_list(std::string("list(NULL, matrix(c(0, ") + bad.first + "), ncol = 2))");
    expect_error([&] { parse_graphs(edges, p_cat, l); },
                 std::string("edge_mat_list: an edge end must be a level code, got ") + bad.second);
  }
  // ends given as doubles must be whole numbers: cut down, 0.9 would name
  // level 0; a complex number anywhere in the matrix is refused as well
  const std::pair<const char*, const char*> fractional_ends[] = {
      {"rbind(c(0.9, 2.7, 0.5))", "expected a whole number, got 0.9 at element 2, row 1, column 1"},
      {"rbind(c(0, 1), c(1, 2), c(2, -0.5))", "expected a whole number, got -0.5 at element 2, row 3, column 2"},
      {"rbind(c(0, 1, 0.5), c(1e9 + 0.5, 2, 1))", "expected a whole number, got 1000000000.5 at element 2, row 2, column 1"},
      {"rbind(c(0, 1, 1), c(1, 2, 1+1i))", "expected a real number, got 1+1i at element 2, row 2, column 3"}};
  // The first bad value in row order is reported, with row and column counted from 1, so the first
  // case names 0.9 rather than 2.7. 1e9 + 0.5 is printed in full so it cannot be read as a whole
  // number, and a complex entry gets the real-number message.
  for (const auto& bad : fractional_ends) {
    SCOPED_TRACE(bad.first);
    Rcpp::Nullable<Rcpp::List> l = r_list(std::string("list(NULL, ") + bad.first + ")");
    expect_error([&] { parse_graphs(edges, p_cat, l); }, std::string("edge_mat_list: ") + bad.second);
  }
  // a random walk steps along an edge in proportion to its weight: weights
  // that are not positive and finite are refused, the predictor, the row and
  // its levels named
  struct bad_weight {
    const char* weight;
    const char* shown;
  };
  // NA reads as NaN and is shown as nan. Zero and negative weights fail as well as non-finite
  // ones.
  const bad_weight weights[] = {{"0", "0"}, {"-3", "-3"}, {"NaN", "nan"}, {"NA", "nan"}, {"Inf", "inf"}, {"-Inf", "-inf"}};
  for (const bad_weight& bw : weights) {
    SCOPED_TRACE(bw.weight);
    // Row 1 is a valid edge with weight 0.5, so the failing row is row 2, joining levels 1 and 2.
    Rcpp::Nullable<Rcpp::List> l =
        r_list(std::string("list(NULL, matrix(c(0, 1, 0.5, 1, 2, ") + bw.weight + "), ncol = 3, byrow = TRUE))");
    std::string message = std::string("edge_mat_list: edge_mat of categorical predictor 2, row 2 (levels 1 and 2): weight ") +
                          bw.shown + " is not positive and finite (predictors and rows counted from 1)";
    EXPECT_EQ(expect_error([&] { parse_graphs(edges, p_cat, l); }, message), "");
  }
  // the smallest positive and the largest finite weight pass
  Rcpp::Nullable<Rcpp::List> edge_weights =
      r_list("list(matrix(c(0, 1, 4.9e-324, 1, 2, 1.797e308), ncol = 3, byrow = TRUE), NULL)");
  // 4.9e-324 is the smallest positive subnormal double and 1.797e308 is just below the largest
  // finite one, so both ends of the weight check are exercised.
  parse_graphs(edges, p_cat, edge_weights);
  EXPECT_EQ(edges[0].size(), 2u);
  // The large weight is stored exactly as parsed.
  EXPECT_EQ(edges[0][1].weight, 1.797e308);
}
