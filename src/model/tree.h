#ifndef QUORVANE_TREE_H
#define QUORVANE_TREE_H

#include <set>
#include <vector>

struct tree_prior_info;

// A decision rule. Continuous: x < c goes left. Categorical: levels in l_vals
// go left, levels in r_vals go right.
struct rule_t {
  bool is_cat;
  int v_aa;
  double c;
  int v_cat;
  std::set<int> l_vals;
  std::set<int> r_vals;

  void clear() {
    is_cat = false;
    v_aa = 0;
    c = 0.0;
    v_cat = 0;
    l_vals.clear();
    r_vals.clear();
  }
};

// One console line: head, then " " and each level of the set in order.
void print_level_line(const char* head, const std::set<int>& levels);

// A node of a regression tree; a tree is referred to by its root. Node ids
// are derived: root 1, children of n are 2n and 2n + 1.
class tree {
public:
  typedef tree* tree_p;
  typedef const tree* tree_cp;

  double mu;
  rule_t rule;
  tree_p parent;
  tree_p left;
  tree_p right;

  tree();
  ~tree();
  tree& operator=(const tree& other);

  // structure queries
  void get_bots(std::vector<tree_p>& bv);
  void get_nogs(std::vector<tree_p>& nv);
  void get_nodes(std::vector<tree_cp>& v) const;
  void get_nodes(std::vector<tree_p>& v);
  int get_treesize() const;
  int get_nbots() const;
  int get_nnogs() const;
  int get_depth() const;
  int get_nid() const;
  bool is_nog() const;
  char get_ntype() const;
  tree_p get_ptr(int nid);

  // routing
  tree_p get_bn(double* x_cont_row, int* x_cat_row);
  double evaluate(double* x_cont_row, int* x_cat_row);

  // grow, prune, copy, reset
  void birth(int nid, rule_t rule);
  void death(int nid);
  void to_null();
  void cp(tree_p n, tree_cp o);
  void print(bool whole) const;

  // ancestor queries, called on the node being split
  void get_rg_aa(int& v, double& lower, double& upper);
  void get_rg_cat(std::set<int>& levels, int& v);
  void get_anc_v_cat(std::vector<int>& vars);
  void get_rg_nested_cat(std::set<int>& levels, int& v_cat, tree_prior_info& tpi);

  tree(const tree&) = delete;  // trees are copied only by assignment
};

#endif
