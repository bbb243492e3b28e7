#include "harness.h"
#include "rules.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"
#include "model/tree_text.h"

namespace {

// The largest resident set size the process has had, in kB.
long peak_memory_kb() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// Level sets 0..K-1 with K = sizes[j] for categorical predictor j.
struct levels_fixture {
  std::vector<std::set<int> > levels;
  tree_prior_info tpi;
  explicit levels_fixture(const std::vector<int>& sizes) {
    for (int K : sizes) {
      std::set<int> s;
      for (int k = 0; k < K; ++k) s.insert(k);
      levels.push_back(s);
    }
    tpi.cat_levels = &levels;
  }
};

bool same_double(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof(double)) == 0;  // tells -0 from 0
}

void expect_same_tree(tree& a, tree& b) {
  std::vector<tree::tree_p> na, nb;
  a.get_nodes(na);
  b.get_nodes(nb);
  ASSERT_EQ(na.size(), nb.size());
  for (std::size_t i = 0; i < na.size(); ++i) {
    SCOPED_TRACE(na[i]->get_nid());
    EXPECT_EQ(na[i]->get_nid(), nb[i]->get_nid());
    ASSERT_EQ(na[i]->left == nullptr, nb[i]->left == nullptr);
    if (!na[i]->left) {
      EXPECT_TRUE(same_double(na[i]->mu, nb[i]->mu)) << na[i]->mu << " vs " << nb[i]->mu;
      continue;
    }
    const rule_t& ra = na[i]->rule;
    const rule_t& rb = nb[i]->rule;
    EXPECT_EQ(ra.is_cat, rb.is_cat);
    EXPECT_EQ(ra.v_aa, rb.v_aa);
    EXPECT_TRUE(same_double(ra.c, rb.c)) << ra.c << " vs " << rb.c;
    EXPECT_EQ(ra.v_cat, rb.v_cat);
    EXPECT_EQ(ra.l_vals, rb.l_vals);
    EXPECT_EQ(ra.r_vals, rb.r_vals);
    EXPECT_EQ(nb[i]->mu, 0.0);
  }
}

// A text and the message with which the reader refuses it.
struct refused_text {
  const char* text;
  const char* message;
};

// A text that the reader refuses with `message`, printing nothing, leaves the
// caller's tree (a split at 0.25 with leaves -1 and 3) as it was.
void expect_refused_tree_kept(const std::string& text, const std::string& message) {
  SCOPED_TRACE(text);
  set_str_conversion conv;
  tree t;
  t.birth(1, cont_rule(2, 0.25));
  t.left->mu = -1.0;
  t.right->mu = 3.0;
  std::string s = text;
  EXPECT_EQ(expect_error([&] { read_tree(t, s, conv); }, message), "");
  EXPECT_EQ(t.get_treesize(), 3);
  EXPECT_EQ(t.rule.c, 0.25);
  EXPECT_EQ(t.left->mu, -1.0);
  EXPECT_EQ(t.right->mu, 3.0);
}

std::string read_error(const std::string& text, const std::string& message) {
  set_str_conversion conv;
  tree t;
  std::string s = text;
  return expect_error([&] { read_tree(t, s, conv); }, message);
}

}  // namespace

TEST(TreeText, LookupTables) {
  set_str_conversion conv;
  ASSERT_EQ(conv.str_to_hex_lookup.size(), 16u);
  ASSERT_EQ(conv.hex_to_str_lookup.size(), 16u);
  EXPECT_EQ(conv.str_to_hex_lookup.at("0000"), '0');
  EXPECT_EQ(conv.str_to_hex_lookup.at("1001"), '9');
  EXPECT_EQ(conv.str_to_hex_lookup.at("1010"), 'a');
  EXPECT_EQ(conv.str_to_hex_lookup.at("0100"), '4');
  EXPECT_EQ(conv.str_to_hex_lookup.at("1111"), 'f');
  for (const auto& kv : conv.str_to_hex_lookup) EXPECT_EQ(conv.hex_to_str_lookup.at(kv.second), kv.first);
  EXPECT_EQ(conv.hex_to_str_lookup.count('A'), 0u);
}

TEST(TreeText, WritesSingleLeaf) {
  set_str_conversion conv;
  tree_prior_info tpi;
  tree t;
  t.mu = 0.5;
  EXPECT_EQ(write_tree(t, tpi, conv), "1 m 0.5 \n");
}

TEST(TreeText, WritesContinuousSplit) {
  set_str_conversion conv;
  tree_prior_info tpi;
  tree t;
  t.birth(1, cont_rule(2, 0.25));
  t.left->mu = -1.0;
  t.right->mu = 2.0;
  EXPECT_EQ(write_tree(t, tpi, conv), "1 r 0 0.25 2\n2 m -1 \n3 m 2 \n");
}

TEST(TreeText, WritesCategoricalSplits) {
  set_str_conversion conv;
  levels_fixture lf({3, 4});
  tree t;
  t.birth(1, cat_rule(0, {0, 2}, {1}));
  t.right->mu = 1.5;
  EXPECT_EQ(write_tree(t, lf.tpi, conv), "1 r 1 0 3 a 4 \n2 m 0 \n3 m 1.5 \n");
  tree u;
  u.birth(1, cat_rule(1, {0, 1}, {2, 3}));
  EXPECT_EQ(write_tree(u, lf.tpi, conv), "1 r 1 1 4 c0 30 \n2 m 0 \n3 m 0 \n");
  // pre-order: node, left subtree, right subtree
  u.birth(3, cont_rule(1, -0.125));
  u.birth(2, cat_rule(0, {1}, {0, 2}));
  EXPECT_EQ(write_tree(u, lf.tpi, conv),
            "1 r 1 1 4 c0 30 \n2 r 1 0 3 4 a \n4 m 0 \n5 m 0 \n3 r 0 -0.125 1\n6 m 0 \n7 m 0 \n");
}

TEST(TreeText, LevelSetStrings) {
  struct hex_case {
    int K;
    std::set<int> levels;
    const char* hex;
  };
  const hex_case cases[] = {
      {3, {0}, "8"},       {3, {0, 2}, "a"}, {3, {1}, "4"},      {3, {0, 1, 2}, "e"},
      {4, {0, 1, 2, 3}, "f0"}, {4, {0, 1}, "c0"}, {4, {2, 3}, "30"}, {10, {0, 9}, "804"},
      {8, {}, "000"},      {1, {0}, "8"},    {2, {1}, "4"},      {40, {0, 39}, "80000000010"},
      {5, {4}, "08"},      {7, {3, 4, 5, 6}, "1e"},
  };
  set_str_conversion conv;
  for (const hex_case& hc : cases) {
    SCOPED_TRACE(hc.hex);
    std::vector<int> sizes(1, hc.K);
    levels_fixture lf(sizes);
    tree t;
    t.birth(1, cat_rule(0, hc.levels, {}));
    std::string text = write_tree(t, lf.tpi, conv);
    std::string empty(hc.K / 4 + 1, '0');
    EXPECT_EQ(text, "1 r 1 0 " + std::to_string(hc.K) + " " + hc.hex + " " + empty + " \n2 m 0 \n3 m 0 \n");
    int K = hc.K;
    std::string hex = hc.hex;
    EXPECT_EQ(conv.hex_to_set(K, hex), hc.levels);
  }
}

TEST(TreeText, LevelsOutsideTheStringAreDroppedOrKept) {
  set_str_conversion conv;
  // writing: levels below 0 or past the string are not represented
  levels_fixture lf({3});
  tree t;
  t.birth(1, cat_rule(0, {-1, 0, 3, 4}, {}));
  EXPECT_EQ(write_tree(t, lf.tpi, conv), "1 r 1 0 3 9 0 \n2 m 0 \n3 m 0 \n");
  // reading: marked levels at K or above are kept as they stand
  int K = 5;
  std::string ff = "ff";
  EXPECT_EQ(conv.hex_to_set(K, ff), std::set<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(TreeText, HexStringErrors) {
  set_str_conversion conv;
  struct hex_error {
    int K;
    const char* hex;
    const char* console;
    const char* message;
  };
  const hex_error cases[] = {
      {4, "f", "[hex_to_set]: hex_str = f is wrong size\n[hex_to_set]: for K = 4 values, hex_str must be of length 2\n",
       "hex_str is of wrong size!"},
      {3, "", "[hex_to_set]: hex_str =  is wrong size\n[hex_to_set]: for K = 3 values, hex_str must be of length 1\n",
       "hex_str is of wrong size!"},
      {10, "8040", "[hex_to_set]: hex_str = 8040 is wrong size\n[hex_to_set]: for K = 10 values, hex_str must be of length 3\n",
       "hex_str is of wrong size!"},
      {3, "A", "[hex_to_set]: character A\n", "character not found in hex_to_str_lookup!"},
      {4, "0F", "[hex_to_set]: character F\n", "character not found in hex_to_str_lookup!"},
      {3, "g", "[hex_to_set]: character g\n", "character not found in hex_to_str_lookup!"},
      {2147483647, "c0",
       "[hex_to_set]: hex_str = c0 is wrong size\n"
       "[hex_to_set]: for K = 2147483647 values, hex_str must be of length 536870912\n",
       "hex_str is of wrong size!"},
  };
  for (const hex_error& he : cases) {
    SCOPED_TRACE(he.hex);
    int K = he.K;
    std::string hex = he.hex;
    EXPECT_EQ(expect_error([&] { conv.hex_to_set(K, hex); }, he.message), he.console);
  }
}

// A categorical rule that states K = 2^31 - 1 levels in a line of 40 bytes
// is refused from the lengths of its level strings before any room is made
// for 2^31 levels: the process's peak memory does not grow by the 2 GB that
// room would take. The tree given to read_tree is left as it was.
TEST(TreeText, HugeLevelCountIsRefusedBeforeAnyRoomIsMade) {
  set_str_conversion conv;
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  std::string text = "1 r 1 0 2147483647 c0 30 \n2 m 1 \n3 m 2 \n";
  ASSERT_LE(text.find('\n'), 40u);
  long before = peak_memory_kb();
  auto start = std::chrono::steady_clock::now();
  std::string out = expect_error([&] { read_tree(t, text, conv); }, "hex_str is of wrong size!");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ measure  ] refusal of K = 2^31 - 1: %.6f s\n", seconds);
  EXPECT_EQ(out, "[hex_to_set]: hex_str = c0 is wrong size\n"
                 "[hex_to_set]: for K = 2147483647 values, hex_str must be of length 536870912\n");
  EXPECT_LT(peak_memory_kb() - before, 256L * 1024);
  EXPECT_EQ(t.get_treesize(), 3);
  EXPECT_EQ(t.rule.c, 0.5);
}

TEST(TreeText, ReadsExamples) {
  set_str_conversion conv;
  levels_fixture lf({3, 4});
  const char* texts[] = {
      "1 m 0.5 \n",
      "1 r 0 0.25 2\n2 m -1 \n3 m 2 \n",
      "1 r 1 0 3 a 4 \n2 m 0 \n3 m 1.5 \n",
      "1 r 1 1 4 c0 30 \n2 r 1 0 3 4 a \n4 m 0 \n5 m 0 \n3 r 0 -0.125 1\n6 m 0 \n7 m 0 \n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    tree t;
    t.birth(1, cont_rule(5, 5.0));  // replaced by what is read
    std::string s = text;
    read_tree(t, s, conv);
    EXPECT_EQ(write_tree(t, lf.tpi, conv), text);
  }
  tree t;
  std::string s = "1 r 1 0 3 a 4 \n2 m 0 \n3 m 1.5 \n";
  read_tree(t, s, conv);
  EXPECT_TRUE(t.rule.is_cat);
  EXPECT_EQ(t.rule.v_cat, 0);
  EXPECT_EQ(t.rule.l_vals, std::set<int>({0, 2}));
  EXPECT_EQ(t.rule.r_vals, std::set<int>({1}));
  EXPECT_EQ(t.rule.v_aa, 0);
  EXPECT_EQ(t.rule.c, 0.0);
  EXPECT_EQ(t.right->mu, 1.5);
}

TEST(TreeText, ReadAnyOrderBlankLinesFirstWins) {
  set_str_conversion conv;
  tree_prior_info tpi;
  const std::string want = "1 r 0 0.5 0\n2 r 0 0.25 1\n4 m -4 \n5 m 5 \n3 m 3 \n";
  struct order_case {
    const char* text;
  };
  const order_case cases[] = {
      {"3 m 3 \n5 m 5 \n2 r 0 0.25 1\n4 m -4 \n1 r 0 0.5 0\n"},
      {"\n\n5 m 5 \n   \n4 m -4 \n\t\n3 m 3 \n1 r 0 0.5 0\n\n2 r 0 0.25 1\n\n"},
      // the first value and the first rule for a nid win
      {"4 m -4 \n1 r 0 0.5 0\n4 m 44 \n2 r 0 0.25 1\n5 m 5 \n1 r 0 0.9 3\n2 r 1 0 3 a 4 \n3 m 3 \n3 m 33 \n"},
      // values of internal nodes and lines of other types are ignored
      {"1 m 10 \n2 m 20 \n1 r 0 0.5 0\n2 r 0 0.25 1\n4 m -4 \n5 m 5 \n3 m 3 \n7 x whatever\n"},
      // no final newline, extra blanks between fields
      {"1   r 0   0.5 0\n2 r 0 0.25 1\n4 m -4\n5 m 5\n3 m 3"},
  };
  for (const order_case& oc : cases) {
    SCOPED_TRACE(oc.text);
    tree t;
    std::string s = oc.text;
    read_tree(t, s, conv);
    EXPECT_EQ(write_tree(t, tpi, conv), want);
    EXPECT_EQ(t.mu, 0.0);
    EXPECT_EQ(t.left->mu, 0.0);
  }
}

TEST(TreeText, ReadFailures) {
  struct read_failure {
    const char* text;
    const char* console;
    const char* message;
  };
  const read_failure cases[] = {
      {"1 r 1 0 4 f 30 \n2 m 0 \n3 m 0 \n",
       "[hex_to_set]: hex_str = f is wrong size\n[hex_to_set]: for K = 4 values, hex_str must be of length 2\n",
       "hex_str is of wrong size!"},
      {"1 r 1 0 3 A 4 \n2 m 0 \n3 m 0 \n", "[hex_to_set]: character A\n", "character not found in hex_to_str_lookup!"},
      {"1 r 1 0 3 a 4F \n2 m 0 \n3 m 0 \n",
       "[hex_to_set]: hex_str = 4F is wrong size\n[hex_to_set]: for K = 3 values, hex_str must be of length 1\n",
       "hex_str is of wrong size!"},
      {"1 r 0 0.5 0\n2 m 1 \n", "[read_tree]: we didn't read a leaf node with nid3\n", "mistake in reading in tree"},
      {"", "[read_tree]: we didn't read a leaf node with nid1\n", "mistake in reading in tree"},
      {"1 m 0 \n2 r 0 0.5 0\n4 m 1 \n5 m 2 \n", "Trying birth at node w/ id 2 but pointer is invalid!\n",
       "[birth]: invalid pointer to node!"},
      {"1 r 0 0.5 0\n6 r 0 0.5 0\n2 m 0 \n3 m 0 \n", "Trying birth at node w/ id 6 but pointer is invalid!\n",
       "[birth]: invalid pointer to node!"},
      {"0 r 0 0.5 0\n1 m 0 \n", "Trying birth at node w/ id 0 but pointer is invalid!\n",
       "[birth]: invalid pointer to node!"},
  };
  for (const read_failure& rf : cases) {
    SCOPED_TRACE(rf.text);
    EXPECT_EQ(read_error(rf.text, rf.message), rf.console);
  }
}

// A leaf value that is not a finite number would predict NaN or Inf: the
// reader refuses it, naming the line (counted from 1, blank lines included),
// and leaves the caller's tree as it was. A value on a line of a node that
// ends up internal is never read as a leaf and stays ignored.
TEST(TreeText, LeafValuesThatAreNotFiniteNumbersAreRefused) {
  const refused_text cases[] = {
      {"1 m nan \n", "[read_tree]: leaf value nan on line 1 is not a finite number!"},
      {"1 r 0 0.5 0\n2 m 1 \n3 m inf \n", "[read_tree]: leaf value inf on line 3 is not a finite number!"},
      {"1 r 0 0.5 0\n\n3 m 2 \n2 m -inf \n", "[read_tree]: leaf value -inf on line 4 is not a finite number!"},
      {"1 r 0 0.5 0\n2 m 1e400 \n3 m 2 \n", "[read_tree]: leaf value 1e400 on line 2 is not a finite number!"},
      {"1 r 0 0.5 0\n2 m -1e309 \n3 m 2 \n", "[read_tree]: leaf value -1e309 on line 2 is not a finite number!"},
      {"1 r 0 0.5 0\n2 m NaN \n3 m 2 \n", "[read_tree]: leaf value NaN on line 2 is not a finite number!"},
  };
  set_str_conversion conv;
  for (const refused_text& rt : cases) expect_refused_tree_kept(rt.text, rt.message);
  // finite values at the edges of double are read as they stand, and the
  // value of a node that has a rule is not a leaf value
  tree t;
  std::string edges = "1 r 0 0.5 0\n1 m nan \n2 m 1e-400 \n3 m -1.7976931348623157e308 \n";
  read_tree(t, edges, conv);
  EXPECT_EQ(t.left->mu, 0.0);
  EXPECT_EQ(t.right->mu, -std::numeric_limits<double>::max());
}

// A continuous rule whose cutpoint is not a number places no observation
// (NaN compares false with everything): the reader refuses it, naming the
// rule's node, the first such rule in pre-order, and leaves the caller's tree
// as it was. Only the rule that takes effect (the first line of its node)
// counts. An infinite cutpoint, which a fit given infinite cutpoints writes,
// is read as it stands (below).
TEST(TreeText, CutpointsThatAreNotNumbersAreRefused) {
  const refused_text cases[] = {
      {"1 r 0 nan 0\n2 m 1 \n3 m 2 \n", "[read_tree]: cutpoint nan at node 1 is not a number!"},
      {"1 r 0 NaN 0\n2 m 1 \n3 m 2 \n", "[read_tree]: cutpoint NaN at node 1 is not a number!"},
      {"1 r 0 -nan 0\n2 m 1 \n3 m 2 \n", "[read_tree]: cutpoint -nan at node 1 is not a number!"},
      // below the root, lines in any order: the node is named, not the line
      {"3 r 0 nan 1\n1 r 0 0.5 0\n2 m 1 \n6 m 1 \n7 m 2 \n", "[read_tree]: cutpoint nan at node 3 is not a number!"},
      // pre-order: the rule at node 2 comes before the leaf at node 3
      {"1 r 0 0.5 0\n2 r 0 nan 0\n4 m 1 \n5 m 2 \n3 m inf \n", "[read_tree]: cutpoint nan at node 2 is not a number!"},
      {"1 r 0 0.5 0\n2 m nan \n3 r 0 nan 0\n6 m 1 \n7 m 2 \n",
       "[read_tree]: leaf value nan on line 2 is not a finite number!"},
      // the first rule of a node takes effect
      {"1 r 0 nan 0\n1 r 0 0.5 0\n2 m 1 \n3 m 2 \n", "[read_tree]: cutpoint nan at node 1 is not a number!"},
  };
  for (const refused_text& rt : cases) expect_refused_tree_kept(rt.text, rt.message);
  set_str_conversion conv;
  // the reader of prediction raises its own type, with the node and the word
  tree_text_reader reader(conv);
  flat_forest forest;
  const std::string text = "1 r 0 0.5 0\n2 m 1 \n3 r 0 NaN 1\n6 m 1 \n7 m 2 \n";
  try {
    reader.read(text.data(), text.size(), forest);
    ADD_FAILURE() << "no cutpoint_error";
  } catch (const cutpoint_error& e) {
    EXPECT_EQ(e.nid, 3);
    EXPECT_EQ(e.word, "NaN");
  }
  // a later rule for the same node is ignored, whatever its cutpoint; the
  // extremes of double are finite
  tree u;
  std::string later = "1 r 0 -1.7976931348623157e308 0\n1 r 0 nan 0\n2 m 1 \n3 m 2 \n";
  read_tree(u, later, conv);
  EXPECT_EQ(u.rule.c, -std::numeric_limits<double>::max());
  std::string tiny = "1 r 0 1e-400 0\n2 m 1 \n3 m 2 \n";
  read_tree(u, tiny, conv);
  EXPECT_EQ(u.rule.c, 0.0);
  // infinite cutpoints are read as they stand, by both readers
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<const char*, double> infinite[] = {{"inf", inf}, {"-inf", -inf}, {"-Infinity", -inf},
                                                     {"1e400", inf}, {"-1e309", -inf}};
  for (const std::pair<const char*, double>& w : infinite) {
    std::string text = std::string("1 r 0 ") + w.first + " 0\n2 m 1 \n3 m 2 \n";
    read_tree(u, text, conv);
    EXPECT_EQ(u.rule.c, w.second) << w.first;
    flat_forest f;
    reader.read(text.data(), text.size(), f);
    EXPECT_EQ(f.nodes[0].value, w.second) << w.first;
  }
}

TEST(TreeText, MalformedLinesAreRejected) {
  struct malformed {
    const char* line;
    const char* what;
  };
  const malformed cases[] = {
      {"x m 1", "expected a node id"},
      {"m 1 0.5", "expected a node id"},
      {"1", "expected a line type"},
      {"1   ", "expected a line type"},
      {"1 m", "expected a leaf value"},
      {"1 m abc", "expected a leaf value"},
      {"1 m 0.5x", "expected a leaf value"},
      {"1 r", "expected a rule kind"},
      {"1 r 0", "incomplete continuous rule"},
      {"1 r 0 0.5", "incomplete continuous rule"},
      {"1 r 0 zz 1", "incomplete continuous rule"},
      {"1 r 0 0.5 x", "incomplete continuous rule"},
      {"1 r 1 0 3 a", "incomplete categorical rule"},
      {"1 r 1 0", "incomplete categorical rule"},
      {"1 r 1 x 3 a 4", "incomplete categorical rule"},
      {"1 r 1 0 -3 a 4", "negative level count"},
  };
  for (const malformed& mf : cases) {
    SCOPED_TRACE(mf.line);
    std::string text = std::string("2 m 0 \n") + mf.line + "\n3 m 0 \n";
    EXPECT_EQ(read_error(text, std::string("[read_tree]: malformed tree text: ") + mf.what),
              std::string("[read_tree]: cannot read line \"") + mf.line + "\"\n");
  }
  // a rejected text leaves the tree as it was
  set_str_conversion conv;
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  std::string bad = "1 m 1 \n1 r 0\n";
  EXPECT_THROW(capture_console([&] { read_tree(t, bad, conv); }), std::runtime_error);
  EXPECT_EQ(t.get_treesize(), 3);
}

TEST(TreeText, WriteNeedsLevelSetOfTheRulesPredictor) {
  set_str_conversion conv;
  levels_fixture lf({3});
  tree t;
  t.birth(1, cat_rule(1, {0}, {1}));
  EXPECT_THROW(write_tree(t, lf.tpi, conv), std::out_of_range);
  tree_prior_info no_levels;
  EXPECT_THROW(write_tree(t, no_levels, conv), std::out_of_range);
}

TEST(TreeText, RandomTreesRoundTripExactly) {
  // 40 categorical predictors with 1 .. 40 levels, 6 continuous predictors
  std::vector<int> sizes;
  for (int K = 1; K <= 40; ++K) sizes.push_back(K);
  levels_fixture lf(sizes);
  set_str_conversion conv;
  RNG gen;
  const double specials[] = {0.0,
                             -0.0,
                             1.0 / 3.0,
                             0.1,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max()};
  int trees = 0, cat_rules = 0, cont_rules = 0, specials_used = 0;
  seeded_rng s(2718);
  for (int trial = 0; trial < 300; ++trial) {
    tree t;
    int splits = static_cast<int>(gen.uniform(0.0, 25.0));
    for (int k = 0; k < splits; ++k) {
      std::vector<tree::tree_p> bots;
      t.get_bots(bots);
      tree::tree_p leaf = bots[static_cast<std::size_t>(gen.uniform(0.0, 1.0) * bots.size())];
      if (leaf->get_depth() >= 12) continue;
      rule_t r;
      r.clear();
      if (gen.uniform(0.0, 1.0) < 0.5) {
        r.v_aa = static_cast<int>(gen.uniform(0.0, 6.0));
        double scale = std::pow(10.0, std::floor(gen.uniform(-300.0, 300.0)));
        r.c = gen.uniform(0.0, 1.0) < 0.5 ? gen.uniform(0.0, 1.0) : gen.normal(0.0, 1.0) * scale;
        ++cont_rules;
      } else {
        r.is_cat = true;
        r.v_cat = static_cast<int>(gen.uniform(0.0, 40.0));
        for (int lv = 0; lv <= r.v_cat; ++lv) (gen.uniform(0.0, 1.0) < 0.5 ? r.l_vals : r.r_vals).insert(lv);
        ++cat_rules;
      }
      t.birth(leaf->get_nid(), r);
    }
    std::vector<tree::tree_p> bots;
    t.get_bots(bots);
    for (tree::tree_p b : bots) {
      double u = gen.uniform(0.0, 1.0);
      if (u < 0.1) {
        b->mu = specials[static_cast<int>(gen.uniform(0.0, 8.0))];
        ++specials_used;
      } else if (u < 0.5) {
        b->mu = gen.uniform(-1.0, 1.0);
      } else {
        b->mu = gen.normal(0.0, 1.0) * std::pow(10.0, std::floor(gen.uniform(-320.0, 308.0)));
      }
    }
    std::string text = write_tree(t, lf.tpi, conv);
    tree back;
    read_tree(back, text, conv);
    expect_same_tree(t, back);
    EXPECT_EQ(write_tree(back, lf.tpi, conv), text);
    ++trees;
  }
  EXPECT_EQ(trees, 300);
  EXPECT_GT(cat_rules, 500);
  EXPECT_GT(cont_rules, 500);
  EXPECT_GT(specials_used, 50);
}

TEST(TreeText, CutpointsKeepAllSignificantDigits) {
  // values from R's runif need 17 significant digits; fewer would not read back
  std::vector<double> u = r_doubles("set.seed(314); runif(200)");
  set_str_conversion conv;
  tree_prior_info tpi;
  int need17 = 0;
  for (double c : u) {
    std::ostringstream os15;
    os15.precision(15);
    os15 << c;
    if (std::stod(os15.str()) != c) ++need17;
    tree t;
    t.birth(1, cont_rule(3, c));
    t.left->mu = -c;
    t.right->mu = c * 1e-7;
    std::string text = write_tree(t, tpi, conv);
    tree back;
    read_tree(back, text, conv);
    EXPECT_TRUE(same_double(back.rule.c, c));
    EXPECT_TRUE(same_double(back.left->mu, -c));
    EXPECT_TRUE(same_double(back.right->mu, c * 1e-7));
  }
  EXPECT_GT(need17, 100);
}

namespace {

// Grows a complete tree of the given depth below n without looking nodes up
// by id: continuous rules on predictor depth % 3 at distinct cutpoints,
// categorical rules every fourth level, distinct leaf values.
void grow_complete(tree* n, int depth, int& counter) {
  if (depth == 0) {
    n->mu = 0.001 * counter++ - 17.0;
    return;
  }
  n->rule.clear();
  if (depth % 4 == 0) {
    n->rule.is_cat = true;
    n->rule.v_cat = 0;
    for (int k = 0; k < 6; ++k) ((k + counter) % 2 ? n->rule.l_vals : n->rule.r_vals).insert(k);
  } else {
    n->rule.v_aa = depth % 3;
    n->rule.c = 1.0 / (3.0 + counter);
  }
  ++counter;
  n->left = new tree;
  n->left->parent = n;
  n->right = new tree;
  n->right->parent = n;
  grow_complete(n->left, depth - 1, counter);
  grow_complete(n->right, depth - 1, counter);
}

}  // namespace

TEST(TreeText, CompleteDepth16TreeReadsBackExactly) {
  levels_fixture lf({6});
  set_str_conversion conv;
  tree t;
  int counter = 0;
  grow_complete(&t, 16, counter);
  ASSERT_EQ(t.get_treesize(), 131071);
  std::string text = write_tree(t, lf.tpi, conv);
  tree back;
  auto start = std::chrono::steady_clock::now();
  read_tree(back, text, conv);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ measure  ] read_tree of a 131071-node text (%zu bytes): %.3f s\n", text.size(), seconds);
  expect_same_tree(t, back);
  EXPECT_EQ(write_tree(back, lf.tpi, conv), text);
}

TEST(TreeText, ReaderCallsItsHookEveryFewLines) {
  static int calls;
  calls = 0;
  set_str_conversion conv;
  tree_text_reader reader(conv, [] { ++calls; }, 3);
  flat_forest forest;
  std::string a = "1 r 0 0.5 0\n2 m 1 \n3 m 2 \n", b = "\n1 m 4 \n";
  reader.read(a.data(), a.size(), forest);
  EXPECT_EQ(calls, 1);
  reader.read(b.data(), b.size(), forest);  // the blank line counts
  reader.read(b.data(), b.size(), forest);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(forest.roots, std::vector<std::size_t>({0, 3, 4}));
  EXPECT_EQ(forest.nodes[0].right, 2);
  EXPECT_EQ(forest.nodes[4].value, 4.0);
  // an interrupt raised by the hook ends the read
  tree_text_reader stopping(conv, [] { throw std::runtime_error("interrupted"); }, 2);
  EXPECT_THROW(stopping.read(a.data(), a.size(), forest), std::runtime_error);
}
