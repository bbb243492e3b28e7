/*
 * Exercises the binary tree used as a regression tree. Nodes are numbered heap-style: the root is
 * 1 and the children of node n are 2n and 2n + 1. The tests grow trees with birth and shrink them
 * with death, then check node queries, routing of predictor rows to leaves, printing, ancestor
 * range queries, deep copies and id overflow. A continuous rule sends x < c left, and a
 * categorical rule chooses a side by the level's membership in the left or right set. Errors are
 * checked through expect_error and printed output through capture_console.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "harness.h"
#include "rules.h"
#include "model/tree.h"

namespace {
// Asserts that a rule is at its default: continuous, predictor 0, cutpoint 0 and empty level sets.
// New leaves and nodes that lost their children must look like this.
void expect_cleared(const rule_t& r) {
  EXPECT_FALSE(r.is_cat);
  EXPECT_EQ(r.v_aa, 0);
  EXPECT_EQ(r.c, 0.0);
  EXPECT_EQ(r.v_cat, 0);
  EXPECT_TRUE(r.l_vals.empty());
  EXPECT_TRUE(r.r_vals.empty());
}

// Maps nodes to their ids so traversal orders can be compared as plain vectors.
std::vector<int> nids(const std::vector<tree::tree_p>& v) {
  std::vector<int> out;
  for (tree::tree_p n : v) out.push_back(n->get_nid());
  return out;
}

// Root split on x0 at 0.5; node 2 split on categorical 1 ({0,1} | {2});
// node 5 split on x0 at 0.25. Leaves 3, 4, 10, 11.
void build_mixed(tree& t) {
  // Ids follow from each birth: splitting node 2 makes 4 and 5, and splitting 5 makes 10 and 11.
  t.birth(1, cont_rule(0, 0.5));
  t.birth(2, cat_rule(1, {0, 1}, {2}));
  t.birth(5, cont_rule(0, 0.25));
  t.get_ptr(3)->mu = 3.0;
  t.get_ptr(4)->mu = 4.0;
  t.get_ptr(10)->mu = 10.0;
  t.get_ptr(11)->mu = 11.0;
}
}  // namespace

TEST(Tree, NewTreeIsSingleLeaf) {
  tree t;
  EXPECT_EQ(t.get_treesize(), 1);
  EXPECT_EQ(t.get_nbots(), 1);
  EXPECT_EQ(t.get_nnogs(), 0);
  EXPECT_EQ(t.get_nid(), 1);
  EXPECT_EQ(t.get_depth(), 0);
  // 't' marks the root even while it is also a leaf.
  EXPECT_EQ(t.get_ntype(), 't');
  EXPECT_FALSE(t.is_nog());
  EXPECT_EQ(t.mu, 0.0);
  EXPECT_EQ(t.parent, nullptr);
  EXPECT_EQ(t.left, nullptr);
  EXPECT_EQ(t.right, nullptr);
  expect_cleared(t.rule);
  std::vector<tree::tree_p> bots, nogs;
  t.get_bots(bots);
  t.get_nogs(nogs);
  ASSERT_EQ(bots.size(), 1u);
  EXPECT_EQ(bots[0], &t);
  EXPECT_TRUE(nogs.empty());
}

TEST(Tree, BirthSplitsLeaf) {
  tree t;
  t.mu = 7.0;
  rule_t r = cat_rule(2, {0, 3}, {1, 2});
  t.birth(1, r);
  EXPECT_EQ(r.l_vals, std::set<int>({0, 3}));  // the caller's copy is kept
  // birth zeroes the split node's mu and gives both children mu 0.
  EXPECT_EQ(t.mu, 0.0);
  EXPECT_TRUE(t.rule.is_cat);
  EXPECT_EQ(t.rule.v_cat, 2);
  EXPECT_EQ(t.rule.l_vals, std::set<int>({0, 3}));
  EXPECT_EQ(t.rule.r_vals, std::set<int>({1, 2}));
  EXPECT_TRUE(t.is_nog());
  tree* n2 = t.get_ptr(2);
  tree* n3 = t.get_ptr(3);
  ASSERT_NE(n2, nullptr);
  ASSERT_NE(n3, nullptr);
  EXPECT_EQ(n2, t.left);
  EXPECT_EQ(n3, t.right);
  EXPECT_EQ(n2->parent, &t);
  EXPECT_EQ(n2->mu, 0.0);
  EXPECT_EQ(n3->mu, 0.0);
  // A leaf below the root is of type 'b'.
  EXPECT_EQ(n2->get_ntype(), 'b');
  EXPECT_EQ(t.get_treesize(), 3);
  EXPECT_EQ(t.get_nbots(), 2);
  EXPECT_EQ(t.get_nnogs(), 1);
  EXPECT_EQ(n3->get_depth(), 1);
}

TEST(Tree, BirthErrorsLeaveTreeUnchanged) {
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  // Splitting a node that already has children throws without printing.
  std::string out = expect_error([&] { t.birth(1, cont_rule(1, 0.1)); },
                                 "[birth]: trying to split a node that already has children!");
  EXPECT_EQ(out, "");
  // Id 5 would be a child of leaf 2, so no such node exists; this failure prints the id before
  // throwing.
  out = expect_error([&] { t.birth(5, cont_rule(1, 0.1)); }, "[birth]: invalid pointer to node!");
  EXPECT_EQ(out, "Trying birth at node w/ id 5 but pointer is invalid!\n");
  EXPECT_EQ(t.get_treesize(), 3);
  // The failed births leave the root's rule as the first birth set it.
  EXPECT_EQ(t.rule.v_aa, 0);
  EXPECT_EQ(t.rule.c, 0.5);
}

TEST(Tree, DeathRestoresLeaf) {
  tree t;
  t.birth(1, cat_rule(0, {0}, {1}));
  t.left->mu = 1.0;
  // death turns a node with two leaf children back into a leaf. Its mu returns to 0 rather than
  // taking a child's value, and its rule is cleared.
  t.death(1);
  EXPECT_EQ(t.get_treesize(), 1);
  EXPECT_EQ(t.left, nullptr);
  EXPECT_EQ(t.right, nullptr);
  EXPECT_EQ(t.mu, 0.0);
  expect_cleared(t.rule);
}

TEST(Tree, DeathErrors) {
  struct error_case {
    int splits;  // 0: single leaf, 1: root split, 2: root and node 2 split
    int nid;
    const char* message;
  };
  // death accepts only a node whose two children are both leaves. A leaf, such as the lone root or
  // node 2 after one split, also gets the grandchildren message, while an id with no node gives
  // the missing-pointer message.
  const error_case cases[] = {
      {0, 1, "[death]: cannot perform death move on a node with grandchildren."},
      {1, 2, "[death]: cannot perform death move on a node with grandchildren."},
      {0, 2, "[death]: missing pointer for nid!"},
      {1, 4, "[death]: missing pointer for nid!"},
      {2, 1, "[death]: cannot perform death move on a node with grandchildren."},
  };
  for (const error_case& ec : cases) {
    SCOPED_TRACE(ec.nid);
    tree t;
    if (ec.splits >= 1) t.birth(1, cont_rule(0, 0.5));
    if (ec.splits >= 2) t.birth(2, cont_rule(1, 0.5));
    int size = t.get_treesize();
    EXPECT_EQ(expect_error([&] { t.death(ec.nid); }, ec.message), "");
    // A refused death changes nothing and prints nothing.
    EXPECT_EQ(t.get_treesize(), size);
  }
}

TEST(Tree, NodeIdsAndQueries) {
  tree t;
  build_mixed(t);
  EXPECT_EQ(t.get_treesize(), 7);
  EXPECT_EQ(t.get_nbots(), 4);
  EXPECT_EQ(t.get_nnogs(), 1);
  std::vector<tree::tree_p> bots, nogs, nodes;
  t.get_bots(bots);
  t.get_nogs(nogs);
  t.get_nodes(nodes);
  // Traversals are depth first, left before right. get_bots lists leaves, so node 3 comes last,
  // and get_nodes lists each node before its subtrees.
  EXPECT_EQ(nids(bots), std::vector<int>({4, 10, 11, 3}));
  // Node 5 is the only node whose children are both leaves.
  EXPECT_EQ(nids(nogs), std::vector<int>({5}));
  EXPECT_EQ(nids(nodes), std::vector<int>({1, 2, 4, 5, 10, 11, 3}));
  std::vector<tree::tree_cp> cnodes;
  // The const overload returns the same nodes in the same order.
  static_cast<const tree&>(t).get_nodes(cnodes);
  ASSERT_EQ(cnodes.size(), nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(cnodes[i], nodes[i]);
  for (tree::tree_p n : nodes) EXPECT_EQ(t.get_ptr(n->get_nid()), n);
  // Node 11 is three steps below the root: 1, 2, 5, 11.
  EXPECT_EQ(t.get_ptr(11)->get_depth(), 3);
  EXPECT_EQ(t.get_ntype(), 't');
  // Node 2 has one leaf child and node 5 has two, and both are of type 'i'.
  EXPECT_EQ(t.get_ptr(2)->get_ntype(), 'i');
  EXPECT_EQ(t.get_ptr(5)->get_ntype(), 'i');
  EXPECT_EQ(t.get_ptr(3)->get_ntype(), 'b');
  EXPECT_TRUE(t.get_ptr(5)->is_nog());
  EXPECT_FALSE(t.get_ptr(2)->is_nog());
  // Ids that fall under a leaf, and ids below 1, give null.
  EXPECT_EQ(t.get_ptr(6), nullptr);
  EXPECT_EQ(t.get_ptr(0), nullptr);
  EXPECT_EQ(t.get_ptr(-1), nullptr);
  // queries on a subtree walk only that subtree
  EXPECT_EQ(t.get_ptr(2)->get_treesize(), 5);
  // Ids stay those of the whole tree, so node 3 is not found from node 2.
  EXPECT_EQ(t.get_ptr(2)->get_ptr(3), nullptr);
  // a node with two inner children is of type 'n'
  t.birth(3, cont_rule(0, 0.75));
  EXPECT_EQ(t.get_ntype(), 't');
  // Splitting node 4 leaves node 2 with two inner children, 4 and 5.
  t.birth(4, cont_rule(0, 0.1));
  EXPECT_EQ(t.get_ptr(2)->get_ntype(), 'n');
}

TEST(Tree, GetPtrOfChildOfLeafIsNull) {
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  // Id 5 is the right child of node 2, which is still a leaf.
  EXPECT_EQ(t.get_ptr(5), nullptr);
  t.birth(2, cont_rule(0, 0.2));
  ASSERT_NE(t.get_ptr(5), nullptr);
  EXPECT_EQ(t.get_ptr(5), t.left->right);
}

TEST(Tree, RoutesContinuousRule) {
  tree t;
  t.birth(1, cont_rule(1, 0.5));
  t.left->mu = -1.0;
  t.right->mu = 1.0;
  struct route_case {
    double x;
    double mu;
  };
  // A value equal to the cutpoint goes right; only values strictly below 0.5 go left, and the
  // infinities follow the same comparison.
  const route_case cases[] = {{0.5, 1.0}, {0.4999, -1.0}, {0.5000001, 1.0}, {-1e300, -1.0},
                              {std::numeric_limits<double>::infinity(), 1.0}};
  for (const route_case& rc : cases) {
    // Only x[1] is read because the rule is on predictor 1, so x[0] = 99 plays no part.
    double x[2] = {99.0, rc.x};
    // Routing through a rule that can be resolved prints nothing, and the categorical row may be
    // null when no categorical rule is met.
    std::string out = capture_console([&] { EXPECT_EQ(t.evaluate(x, nullptr), rc.mu) << rc.x; });
    EXPECT_EQ(out, "");
  }
  double x[2] = {0.0, 0.5};
  // get_bn returns the leaf reached, here the right child for x equal to c.
  EXPECT_EQ(t.get_bn(x, nullptr), t.right);
}

TEST(Tree, RoutingFailuresPrintAndReturnNull) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  tree tc;
  tc.birth(1, cont_rule(0, 0.5));
  tree tk;
  tk.birth(1, cat_rule(0, {0, 1}, {1, 2}));
  double x_nan[1] = {nan};
  int k_neither[1] = {5};
  int k_both[1] = {1};
  double x_ok[1] = {0.2};
  int k_ok[1] = {0};

  // A routing failure prints a message and gives a null leaf; evaluate then returns NaN instead of
  // a leaf's mu.
  std::string out = capture_console([&] { EXPECT_EQ(tc.get_bn(x_nan, k_ok), nullptr); });
  EXPECT_EQ(out, "[get_bn]: could not resolve continuous decision rule: \n    x = nan and c = 0.5\n");
  out = capture_console([&] { EXPECT_TRUE(std::isnan(tc.evaluate(x_nan, k_ok))); });
  EXPECT_EQ(out, "[get_bn]: could not resolve continuous decision rule: \n    x = nan and c = 0.5\n");

  // a NaN cutpoint cannot be resolved either
  tree tn;
  tn.birth(1, cont_rule(0, nan));
  out = capture_console([&] { EXPECT_TRUE(std::isnan(tn.evaluate(x_ok, nullptr))); });
  EXPECT_EQ(out, "[get_bn]: could not resolve continuous decision rule: \n    x = 0.2 and c = nan\n");

  // A null continuous row is reported only when a continuous rule is reached, and the same holds
  // for a null categorical row.
  out = capture_console([&] { EXPECT_TRUE(std::isnan(tc.evaluate(nullptr, k_ok))); });
  EXPECT_EQ(out,
            "[get_bn]: encountered continuous decision rule but no continuous predictors were supplied!\n");
  out = capture_console([&] { EXPECT_EQ(tk.get_bn(x_ok, nullptr), nullptr); });
  EXPECT_EQ(out,
            "[get_bn]: encountered categorical decision rule but no categorical predictors were supplied!\n");
  out = capture_console([&] { EXPECT_EQ(tk.get_bn(x_ok, k_neither), nullptr); });
  EXPECT_EQ(out, "[get_bn]: could not find value of categorical predictor in either left or right cutset!\n");
  // Level 1 is in both {0, 1} and {1, 2}, so membership cannot decide the side.
  out = capture_console([&] { EXPECT_TRUE(std::isnan(tk.evaluate(x_ok, k_both))); });
  EXPECT_EQ(out, "[get_bn]: value of categorical predictor in both left & right cutset!\n");
}

TEST(Tree, RoutesThroughMixedTree) {
  tree t;
  build_mixed(t);
  struct route_case {
    double x0;
    int k1;
    double mu;
  };
  // With x0 >= 0.5 the row reaches leaf 3 without meeting the categorical split, so k1 = 9, which
  // is in no level set, does no harm. Below 0.5, levels 0 and 1 go to leaf 4, and level 2 goes on
  // to node 5, where 0.25 itself goes right to leaf 11.
  const route_case cases[] = {{0.7, 9, 3.0}, {0.5, 0, 3.0}, {0.4, 0, 4.0}, {0.4, 1, 4.0},
                              {0.24, 2, 10.0}, {0.25, 2, 11.0}, {0.3, 2, 11.0}};
  for (const route_case& rc : cases) {
    double x[1] = {rc.x0};
    // k[0] = -7 is never read because the categorical rule is on predictor 1.
    int k[2] = {-7, rc.k1};
    EXPECT_EQ(t.evaluate(x, k), rc.mu) << rc.x0 << " " << rc.k1;
  }
  // routing may start below the root
  double x[1] = {0.1};
  int k[2] = {0, 2};
  // From node 5, x0 = 0.1 < 0.25 reaches leaf 10, and the ancestors' rules are not applied.
  EXPECT_EQ(t.get_ptr(5)->get_bn(x, k), t.get_ptr(10));
}

TEST(Tree, PrintWholeTree) {
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  // print(true) on the root gives the size and then every node in preorder. Predictors are shown
  // counting from 1, so predictor 0 appears as X_cont[,1].
  std::string out = capture_console([&] { t.print(true); });
  EXPECT_EQ(out,
            "tree size:3\n"
            "id.1  axis-aligned split on X_cont[,1] at c = 0.5\n"
            "id.2  mu: 0\n"
            "id.3  mu: 0\n");
}

TEST(Tree, PrintCategoricalAndSingleNodes) {
  tree t;
  t.birth(1, cat_rule(2, {0, 3}, {1, 2, 10}));
  t.left->mu = -1.25;
  t.right->mu = 2.0;
  std::string out = capture_console([&] { t.print(true); });
  // Each level is written after a space, hence two spaces after the label. mu uses the default
  // stream format, so 2.0 prints as 2.
  EXPECT_EQ(out,
            "tree size:3\n"
            "id.1  split on categorical X_cat[,3]\n"
            "    left levels:  0 3\n"
            "    right levels:  1 2 10\n"
            "id.2  mu: -1.25\n"
            "id.3  mu: 2\n");
  // without whole: this node only, and no size line
  EXPECT_EQ(capture_console([&] { t.print(false); }),
            "id.1  split on categorical X_cat[,3]\n"
            "    left levels:  0 3\n"
            "    right levels:  1 2 10\n");
  // a node below the root prints no size line even with whole
  EXPECT_EQ(capture_console([&] { t.right->print(true); }), "id.3  mu: 2\n");
  tree single;
  single.mu = 0.125;
  // A lone leaf prints its size and its mu.
  EXPECT_EQ(capture_console([&] { single.print(true); }), "tree size:1\nid.1  mu: 0.125\n");
  // empty level sets print the label alone
  tree e;
  e.birth(1, cat_rule(0, {}, {}));
  EXPECT_EQ(capture_console([&] { e.print(false); }),
            "id.1  split on categorical X_cat[,1]\n    left levels: \n    right levels: \n");
}

TEST(Tree, RangeOfContinuousPredictor) {
  // Node 21 lies below a categorical split (node 10), left of a split on
  // predictor 0 at 0.3 (node 5) and right of one at 0.1 (node 2); the root
  // splits on predictor 1.
  tree t;
  t.birth(1, cont_rule(1, 0.0));
  t.birth(2, cont_rule(0, 0.1));
  // Splitting 5 makes 10 and 11, and splitting 10 then makes 20 and 21.
  t.birth(5, cont_rule(0, 0.3));
  t.birth(10, cat_rule(0, {0}, {1}));
  tree* n = t.get_ptr(21);  // right of the categorical split, left of 0.3, right of 0.1
  ASSERT_NE(n, nullptr);
  int v = 0;
  double lo = -1.0, hi = 1.0;
  // Walking up from the node, a split on v that the node lies right of raises lo to the cutpoint,
  // and one it lies left of lowers hi. That gives [0.1, 0.3] from the starting [-1, 1];
  // categorical ancestors and splits on other predictors are skipped.
  n->get_rg_aa(v, lo, hi);
  EXPECT_EQ(lo, 0.1);
  EXPECT_EQ(hi, 0.3);
  // the caller's narrower range is kept where it is narrower
  lo = 0.2;
  hi = 0.25;
  // 0.1 is below 0.2 and 0.3 is above 0.25, so neither bound moves.
  n->get_rg_aa(v, lo, hi);
  EXPECT_EQ(lo, 0.2);
  EXPECT_EQ(hi, 0.25);
  // no ancestor on predictor 2: unchanged
  v = 2;
  lo = -1.0;
  hi = 1.0;
  n->get_rg_aa(v, lo, hi);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 1.0);
  // predictor 1: the path goes left of the root's split at 0
  v = 1;
  // lo and hi are still -1 and 1 from the query on predictor 2, and only hi changes.
  n->get_rg_aa(v, lo, hi);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 0.0);
  // the root has no ancestors
  v = 0;
  lo = -1.0;
  hi = 1.0;
  t.get_rg_aa(v, lo, hi);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 1.0);
}

TEST(Tree, RangeQueriesRejectBrokenParentLinks) {
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  t.birth(2, cat_rule(0, {0}, {1}));
  tree stray;
  stray.parent = &t;  // claims a parent that does not hold it
  int v = 0;
  double lo = -1.0, hi = 1.0;
  // Before reading the parent's rule, each range query checks that the node is one of its parent's
  // children, and throws if it is not.
  expect_error([&] { stray.get_rg_aa(v, lo, hi); },
               "[get_rg_aa]: this was not equal to either left or right child of its parent...");
  stray.parent = t.left;
  std::set<int> levels;
  // t.left is node 2, a categorical split, so the categorical query reaches the same check.
  expect_error([&] { stray.get_rg_cat(levels, v); },
               "[get_rg_cat]: this was not equal to either left or right child of its parent!");
  // Clearing the link leaves stray as a lone root again before it goes out of scope.
  stray.parent = nullptr;
}

TEST(Tree, ReachableLevelsNearestSplitWins) {
  tree t;
  // The root splits predictor 0, node 2 splits predictor 1, and node 5, the right child of 2,
  // splits predictor 0 again.
  t.birth(1, cat_rule(0, {0, 1, 2}, {3, 4}));
  t.birth(2, cat_rule(1, {5}, {6}));
  t.birth(5, cat_rule(0, {0}, {1, 2}));
  int v = 0;
  std::set<int> levels;
  // The result is the set on the node's side of the nearest ancestor that splits on v
  // categorically, and the walk stops there.
  t.get_ptr(11)->get_rg_cat(levels, v);
  EXPECT_EQ(levels, std::set<int>({1, 2}));  // node 5's right set, not node 1's left set
  levels.clear();
  t.get_ptr(10)->get_rg_cat(levels, v);
  EXPECT_EQ(levels, std::set<int>({0}));
  levels = {7, 8};
  t.get_ptr(4)->get_rg_cat(levels, v);  // contents are replaced
  EXPECT_EQ(levels, std::set<int>({0, 1, 2}));
  levels.clear();
  t.get_ptr(3)->get_rg_cat(levels, v);
  EXPECT_EQ(levels, std::set<int>({3, 4}));
  // predictor 1 split only at node 2; node 3 is not below it
  v = 1;
  levels = {9};
  t.get_ptr(3)->get_rg_cat(levels, v);
  // No ancestor of node 3 splits on predictor 1, so the caller's set is kept.
  EXPECT_EQ(levels, std::set<int>({9}));
  t.get_ptr(10)->get_rg_cat(levels, v);
  // Node 10 lies below the right child of node 2, the only split on predictor 1, so the right set
  // {6} is taken.
  EXPECT_EQ(levels, std::set<int>({6}));
  // the node's own rule is not an ancestor
  v = 0;
  levels.clear();
  t.get_rg_cat(levels, v);
  EXPECT_TRUE(levels.empty());
}

TEST(Tree, ReachableLevelsUnderOtherPredictorOnly) {
  tree t;
  t.birth(1, cat_rule(1, {0}, {1}));
  t.birth(2, cont_rule(0, 0.5));
  int v = 0;
  std::set<int> levels = {2, 3};
  // Node 4's ancestors split predictor 0 continuously and predictor 1 categorically. Neither is a
  // categorical split on 0, so the set is unchanged.
  t.get_ptr(4)->get_rg_cat(levels, v);
  EXPECT_EQ(levels, std::set<int>({2, 3}));
}

TEST(Tree, CategoricalAncestorsStopAtContinuousSplit) {
  tree t;
  t.birth(1, cat_rule(2, {0}, {1}));
  t.birth(2, cont_rule(0, 0.5));
  std::vector<int> vars;
  // Node 4's parent is the continuous split at node 2, so collection stops at once and nothing is
  // added.
  t.get_ptr(4)->get_anc_v_cat(vars);
  EXPECT_TRUE(vars.empty());
  t.get_ptr(2)->get_anc_v_cat(vars);
  // Node 2's parent is the root, a categorical split on predictor 2.
  EXPECT_EQ(vars, std::vector<int>({2}));
  vars.clear();
  t.get_anc_v_cat(vars);
  EXPECT_TRUE(vars.empty());
  // nearest first, repeats kept, appended to what the caller holds
  t.birth(3, cat_rule(1, {0}, {1}));
  t.birth(7, cat_rule(2, {1}, {}));
  vars = {-1};
  // Node 15's ancestors are 7 (predictor 2), 3 (predictor 1) and the root (predictor 2).
  t.get_ptr(15)->get_anc_v_cat(vars);
  EXPECT_EQ(vars, std::vector<int>({-1, 2, 1, 2}));
  // categorical ancestors above a continuous split are not collected
  t.birth(4, cat_rule(0, {0}, {1}));
  vars.clear();
  // Node 9's parent, the new split at node 4, gives predictor 0. Node 2 above it is continuous, so
  // the root's predictor 2 is never reached.
  t.get_ptr(9)->get_anc_v_cat(vars);
  EXPECT_EQ(vars, std::vector<int>({0}));
}

TEST(Tree, AssignmentCopiesDeeply) {
  tree a;
  build_mixed(a);
  tree b;
  b.birth(1, cont_rule(3, 9.0));  // replaced by the copy
  // b's own split is discarded and replaced by copies of all seven nodes.
  b = a;
  ASSERT_EQ(b.get_treesize(), 7);
  std::vector<tree::tree_p> na, nb;
  a.get_nodes(na);
  b.get_nodes(nb);
  for (std::size_t i = 0; i < na.size(); ++i) {
    // Every copied node is a new object with the same id, mu and rule as its original.
    EXPECT_NE(na[i], nb[i]);
    EXPECT_EQ(na[i]->get_nid(), nb[i]->get_nid());
    EXPECT_EQ(na[i]->mu, nb[i]->mu);
    EXPECT_EQ(na[i]->rule.is_cat, nb[i]->rule.is_cat);
    EXPECT_EQ(na[i]->rule.v_aa, nb[i]->rule.v_aa);
    EXPECT_EQ(na[i]->rule.c, nb[i]->rule.c);
    EXPECT_EQ(na[i]->rule.v_cat, nb[i]->rule.v_cat);
    EXPECT_EQ(na[i]->rule.l_vals, nb[i]->rule.l_vals);
    EXPECT_EQ(na[i]->rule.r_vals, nb[i]->rule.r_vals);
    if (nb[i]->parent) {
      // Each copy's parent finds it under its id, so parent links point into the copy.
      EXPECT_EQ(nb[i]->parent->get_ptr(nb[i]->get_nid()), nb[i]);
    }
  }
  EXPECT_EQ(b.parent, nullptr);
  // the copy is independent of the original
  a.death(5);
  a.get_ptr(3)->mu = -3.0;
  EXPECT_EQ(b.get_treesize(), 7);
  EXPECT_EQ(b.get_ptr(3)->mu, 3.0);
  // self-assignment leaves the tree alone
  tree& self = b;
  b = self;
  EXPECT_EQ(b.get_treesize(), 7);
  // a single leaf copies its value
  tree leaf, c;
  leaf.mu = 0.75;
  c.birth(1, cont_rule(0, 0.0));
  // Copying a leaf onto a split tree removes the children and clears the old rule.
  c = leaf;
  EXPECT_EQ(c.get_treesize(), 1);
  EXPECT_EQ(c.mu, 0.75);
  expect_cleared(c.rule);
}

TEST(Tree, AssignmentFromOwnSubtree) {
  tree t;
  build_mixed(t);
  // The copy is renumbered from 1: old node 2 becomes the root, 4 becomes 2, 5 becomes 3, and 10
  // and 11 become 6 and 7.
  t = *t.get_ptr(2);  // the source lives inside the target
  EXPECT_EQ(t.get_treesize(), 5);
  EXPECT_TRUE(t.rule.is_cat);
  EXPECT_EQ(t.get_ptr(3)->rule.c, 0.25);  // old node 5
  EXPECT_EQ(t.get_ptr(2)->mu, 4.0);
  EXPECT_EQ(t.get_ptr(6)->mu, 10.0);
  EXPECT_EQ(t.get_ptr(7)->mu, 11.0);
}

TEST(Tree, CopyIntoNodeWithChildrenFails) {
  tree a, b;
  b.birth(1, cont_rule(0, 0.5));
  // The first argument is the node copied into and must be a leaf. b has children, so the call
  // throws and b keeps its three nodes.
  expect_error([&] { a.cp(&b, &a); }, "[cp]:tree n has children.");
  EXPECT_EQ(b.get_treesize(), 3);
}

TEST(Tree, ToNullResetsEverything) {
  tree t;
  build_mixed(t);
  t.mu = 5.0;
  // to_null drops all children and returns the node to a default leaf.
  t.to_null();
  EXPECT_EQ(t.get_treesize(), 1);
  EXPECT_EQ(t.mu, 0.0);
  EXPECT_EQ(t.left, nullptr);
  EXPECT_EQ(t.right, nullptr);
  EXPECT_EQ(t.parent, nullptr);
  expect_cleared(t.rule);
  // the tree grows again afterwards
  t.birth(1, cont_rule(0, 1.0));
  EXPECT_EQ(t.get_treesize(), 3);
}

TEST(Tree, DeepTreeIdsAndTeardown) {
  // a chain of right children 30 levels deep: ids up to 2^31 - 1
  tree t;
  // Each birth splits the previous right child at id 2n + 1, so after d births the deepest id is
  // 2^(d+1) - 1.
  int nid = 1;
  for (int d = 0; d < 30; ++d) {
    t.birth(nid, cont_rule(0, static_cast<double>(d)));
    nid = 2 * nid + 1;
  }
  // After 30 births the deepest id is 2^31 - 1, the largest int.
  EXPECT_EQ(nid, 2147483647);
  tree* deepest = t.get_ptr(nid);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->get_depth(), 30);
  EXPECT_EQ(deepest->get_nid(), nid);
  // Each of the thirty splits adds two nodes: 1 + 2 * 30 = 61.
  EXPECT_EQ(t.get_treesize(), 61);
  double x[1] = {100.0};
  // 100 is above every cutpoint from 0 to 29, so the row goes right at each level down to the
  // deepest node.
  EXPECT_EQ(t.get_bn(x, nullptr), deepest);
  // one level more would give ids beyond the int range
  expect_error([&] { t.birth(nid, cont_rule(0, 0.0)); },
               "[birth]: node is too deep to split (node ids would overflow)!");
  // The refused birth would have needed ids 2^32 - 2 and 2^32 - 1, and all 61 nodes stay in place.
  EXPECT_EQ(t.get_treesize(), 61);
}
