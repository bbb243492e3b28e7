/*
 * A binary decision tree whose nodes own their children through raw pointers; left and right are
 * set or null together, and the code reads right whenever left is set. Nodes carry heap-style ids
 * (root 1, children 2k and 2k + 1). get_ptr follows these ids, and birth and death use them to
 * grow and prune. get_bn routes an observation through the rules of routing.h to its leaf. Copies
 * go through cp into a node without children, and to_null frees everything below a node.
 */
#include "model/tree.h"

#include <limits>
#include <stdexcept>

#include "model/console.h"
#include "model/routing.h"

tree::tree() : mu(0.0), parent(0), left(0), right(0) { rule.clear(); }

tree::~tree() { to_null(); }

namespace {
bool is_ancestor(const tree* a, const tree* n) {
  for (const tree* p = n->parent; p; p = p->parent)
    if (p == a) return true;
  return false;
}
}  // namespace

// Replaces this subtree with a deep copy of other's; afterwards parent is null, since to_null
// resets it.
tree& tree::operator=(const tree& other) {
  if (&other == this) return *this;
  if (is_ancestor(this, &other) || is_ancestor(&other, this)) {
    // The source lies inside this subtree or the other way round: resetting
    // first would free or rewrite what is still to be copied.
    tree copy;
    cp(&copy, &other);
    to_null();
    cp(this, &copy);
    return *this;
  }
  to_null();
  cp(this, &other);
  return *this;
}

// ---------------------------------------------------------------- queries

void tree::get_bots(std::vector<tree_p>& bv) {
  if (left) {
    left->get_bots(bv);
    right->get_bots(bv);
  } else {
    bv.push_back(this);
  }
}

// A nog is an internal node whose two children are both leaves; a leaf pushes nothing.
void tree::get_nogs(std::vector<tree_p>& nv) {
  if (!left) return;
  if (is_nog()) {
    nv.push_back(this);
  } else {
    left->get_nogs(nv);
    right->get_nogs(nv);
  }
}

void tree::get_nodes(std::vector<tree_cp>& v) const {
  v.push_back(this);
  if (left) {
    left->get_nodes(v);
    right->get_nodes(v);
  }
}

void tree::get_nodes(std::vector<tree_p>& v) {
  v.push_back(this);
  if (left) {
    left->get_nodes(v);
    right->get_nodes(v);
  }
}

int tree::get_treesize() const {
  if (!left) return 1;
  return 1 + left->get_treesize() + right->get_treesize();
}

int tree::get_nbots() const {
  if (!left) return 1;
  return left->get_nbots() + right->get_nbots();
}

int tree::get_nnogs() const {
  if (!left) return 0;
  if (is_nog()) return 1;
  return left->get_nnogs() + right->get_nnogs();
}

int tree::get_depth() const {
  int d = 0;
  for (tree_cp n = parent; n; n = n->parent) ++d;
  return d;
}

// Climbs to the root, adding the current weight at each step taken from a right child; the final
// weight is the leading bit. For example, the left child of the root's right child adds 0 then 2,
// ends with weight 4, and gets nid 6.
int tree::get_nid() const {
  int weight = 1;
  int sum = 0;
  tree_cp n = this;
  while (n->parent) {
    if (n->parent->left != n) sum += weight;
    weight *= 2;
    n = n->parent;
  }
  return sum + weight;
}

bool tree::is_nog() const {
  if (!left) return false;
  return !left->left && !right->left;
}

// 't' marks the root whatever its children; a node gets 'n' only when both children are internal,
// so a nog gets 'i'.
char tree::get_ntype() const {
  if (!parent) return 't';
  if (!left) return 'b';
  if (left->left && right->left) return 'n';
  return 'i';
}

// Follows nid's bits from this node down: below node k lie 2k (left) and
// 2k + 1 (right), so nid's path is its binary digits after those of k.
tree::tree_p tree::get_ptr(int nid) {
  const int own = get_nid();
  if (nid == own) return this;
  if (nid < own) return 0;
  int depth = 0;  // levels from this node down to nid
  while ((nid >> depth) > own) ++depth;
  // nid lies below this node only when its leading bits equal own: for own 3 and nid 9, the shifts
  // stop at 2, which is not 3, so the result is null.
  if ((nid >> depth) != own) return 0;
  tree_p n = this;
  for (int k = depth - 1; k >= 0; --k) {
    if (!n->left) return 0;
    n = ((nid >> k) & 1) ? n->right : n->left;
  }
  return n;
}

// ---------------------------------------------------------------- routing

tree::tree_p tree::get_bn(double* x_cont_row, int* x_cat_row) {
  // Each failure prints its reason and returns null; a leaf returns itself without reading either
  // row.
  tree_p n = this;
  while (n->left) {
    const rule_t& r = n->rule;
    int side;
    if (!r.is_cat) {
      if (!x_cont_row) {
        print_route_failure(route_failure::no_cont, 0.0, 0.0);
        return 0;
      }
      const double x = x_cont_row[r.v_aa];
      side = side_of_value(x, r.c);
      if (side == go_nowhere) {
        print_route_failure(route_failure::unresolved_cont, x, r.c);
        return 0;
      }
    } else {
      if (!x_cat_row) {
        print_route_failure(route_failure::no_cat, 0.0, 0.0);
        return 0;
      }
      const int k = x_cat_row[r.v_cat];
      const unsigned membership = level_membership(r, k);
      side = side_of_level(membership);
      if (side == go_nowhere) {
        print_route_failure(level_failure(membership), 0.0, 0.0);
        return 0;
      }
    }
    n = side == go_left ? n->left : n->right;
  }
  return n;
}

double tree::evaluate(double* x_cont_row, int* x_cat_row) {
  tree_p bn = get_bn(x_cont_row, x_cat_row);
  if (!bn) return std::numeric_limits<double>::quiet_NaN();
  return bn->mu;
}

// ---------------------------------------------------------- grow and prune

void tree::birth(int nid, rule_t new_rule) {
  // get_ptr throws nothing, so an absent nid is caught here. The node's rule fields are copied one
  // by one, and its two new children start as leaves with mu 0.
  tree_p n = get_ptr(nid);
  if (!n) {
    console_line() << "Trying birth at node w/ id " << nid << " but pointer is invalid!";
    throw std::runtime_error("[birth]: invalid pointer to node!");
  }
  if (n->left) throw std::runtime_error("[birth]: trying to split a node that already has children!");
  // the children's ids 2 nid and 2 nid + 1 must fit in an int
  if (nid > (std::numeric_limits<int>::max() - 1) / 2)
    throw std::runtime_error("[birth]: node is too deep to split (node ids would overflow)!");
  tree_p l = new tree;
  tree_p r = new tree;
  n->rule.is_cat = new_rule.is_cat;
  n->rule.v_aa = new_rule.v_aa;
  n->rule.c = new_rule.c;
  n->rule.v_cat = new_rule.v_cat;
  n->rule.l_vals = new_rule.l_vals;
  n->rule.r_vals = new_rule.r_vals;
  n->mu = 0.0;
  l->parent = n;
  r->parent = n;
  n->left = l;
  n->right = r;
}

void tree::death(int nid) {
  tree_p n = get_ptr(nid);
  if (!n) throw std::runtime_error("[death]: missing pointer for nid!");
  // Only a nog can be pruned; it becomes a leaf with mu 0 and a cleared rule.
  if (!n->left || n->left->left || n->right->left)
    throw std::runtime_error("[death]: cannot perform death move on a node with grandchildren.");
  delete n->left;
  delete n->right;
  n->left = 0;
  n->right = 0;
  n->mu = 0.0;
  n->rule.clear();
}

void tree::to_null() {
  // Frees bottom-up: each pass deletes the two leaves of every nog, so a subtree of height h needs
  // at most h passes. The node itself is kept and returns to a lone root.
  while (left) {  // more than one node
    std::vector<tree_p> nogs;
    get_nogs(nogs);
    for (tree_p g : nogs) {
      delete g->left;
      delete g->right;
      g->left = 0;
      g->right = 0;
    }
  }
  mu = 0.0;
  rule.clear();
  parent = 0;
  left = 0;
  right = 0;
}

// Deep-copies o's subtree into n; n keeps its own parent, and each new node points up to its new
// parent.
void tree::cp(tree_p n, tree_cp o) {
  if (n->left) throw std::runtime_error("[cp]:tree n has children.");
  n->mu = o->mu;
  n->rule.is_cat = o->rule.is_cat;
  n->rule.v_aa = o->rule.v_aa;
  n->rule.c = o->rule.c;
  n->rule.v_cat = o->rule.v_cat;
  n->rule.l_vals = o->rule.l_vals;
  n->rule.r_vals = o->rule.r_vals;
  if (o->left) {
    n->left = new tree;
    n->left->parent = n;
    cp(n->left, o->left);
    n->right = new tree;
    n->right->parent = n;
    cp(n->right, o->right);
  }
}

// ------------------------------------------------------------------- print

void print_level_line(const char* head, const std::set<int>& levels) {
  console_line line;
  line << head;
  for (int lv : levels) line << " " << lv;
}

// With whole, prints the subtree in preorder, with the size line only at the root; predictor
// indices are shown from 1, levels as stored.
void tree::print(bool whole) const {
  if (!parent && whole) console_line() << "tree size:" << get_treesize();
  if (!left) {
    console_line() << "id." << get_nid() << "  mu: " << mu;
  } else if (rule.is_cat) {
    console_line() << "id." << get_nid() << "  split on categorical X_cat[," << (rule.v_cat + 1) << "]";
    print_level_line("    left levels: ", rule.l_vals);
    print_level_line("    right levels: ", rule.r_vals);
  } else {
    console_line() << "id." << get_nid() << "  axis-aligned split on X_cont[," << (rule.v_aa + 1)
                   << "] at c = " << rule.c;
  }
  if (whole && left) {
    left->print(true);
    right->print(true);
  }
}

// -------------------------------------------------------- ancestor queries

void tree::get_rg_aa(int& v, double& lower, double& upper) {
  // Tightens the caller's [lower, upper] to the cutpoints of ancestors that split continuous
  // predictor v. For example, x < 3 taken left and x < 1 taken right give (1, 3).
  tree_cp child = this;
  for (tree_cp p = parent; p; child = p, p = p->parent) {
    if (p->rule.is_cat || p->rule.v_aa != v) continue;
    if (p->left == child) {
      if (p->rule.c < upper) upper = p->rule.c;
    } else if (p->right == child) {
      if (p->rule.c > lower) lower = p->rule.c;
    } else {
      throw std::runtime_error("[get_rg_aa]: this was not equal to either left or right child of its parent...");
    }
  }
}

// Copies the level set of the nearest ancestor that splits on categorical v, on this node's side;
// with no such ancestor, levels stays as given.
void tree::get_rg_cat(std::set<int>& levels, int& v) {
  tree_cp child = this;
  for (tree_cp p = parent; p; child = p, p = p->parent) {
    if (!p->rule.is_cat || p->rule.v_cat != v) continue;
    if (p->left == child) {
      levels = p->rule.l_vals;
    } else if (p->right == child) {
      levels = p->rule.r_vals;
    } else {
      throw std::runtime_error("[get_rg_cat]: this was not equal to either left or right child of its parent!");
    }
    return;
  }
}

void tree::get_anc_v_cat(std::vector<int>& vars) {
  // Appends, nearest first, the v_cat of the unbroken run of categorical ancestors, stopping at
  // the first continuous rule; vars is not cleared.
  for (tree_cp p = parent; p && p->rule.is_cat; p = p->parent) vars.push_back(p->rule.v_cat);
}
