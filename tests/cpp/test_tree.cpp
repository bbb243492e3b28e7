#include <gtest/gtest.h>

#include "harness.h"
#include "model/tree.h"

namespace {
rule_t cont_rule(int v, double c) {
  rule_t r;
  r.clear();
  r.v_aa = v;
  r.c = c;
  return r;
}
}  // namespace

TEST(Tree, NewTreeIsSingleLeaf) {
  tree t;
  EXPECT_EQ(t.get_treesize(), 1);
  EXPECT_EQ(t.get_nbots(), 1);
  EXPECT_EQ(t.get_nnogs(), 0);
  EXPECT_EQ(t.get_nid(), 1);
  EXPECT_EQ(t.get_depth(), 0);
  EXPECT_EQ(t.get_ntype(), 't');
  EXPECT_FALSE(t.is_nog());
}

TEST(Tree, PrintWholeTree) {
  tree t;
  t.birth(1, cont_rule(0, 0.5));
  std::string out = capture_console([&] { t.print(true); });
  EXPECT_EQ(out,
            "tree size:3\n"
            "id.1  axis-aligned split on X_cont[,1] at c = 0.5\n"
            "id.2  mu: 0\n"
            "id.3  mu: 0\n");
}
