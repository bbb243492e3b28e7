#include "structure/nesting.h"

#include <sstream>
#include <stdexcept>

#include "model/console.h"
#include "model/r_numbers.h"

// Missing nesting structures (null pointers in the record) are read as empty:
// with no component map every categorical predictor is a component of its
// own, with no in-/out-edge maps no predictor has nesting edges, and with no
// nesting records no two predictors are linked. The routines give every
// ensemble its own structures under nest_v, with or without a nesting list
// (nesting_list_read), so that a predictor an ensemble leaves out is in none
// of its components.

namespace {

const std::vector<edge> no_edges;

const std::vector<edge>& edges_of(const edge_map* emap, int v) {
  if (!emap) return no_edges;
  edge_map::const_iterator it = emap->find(v);
  return (it == emap->end()) ? no_edges : it->second;
}

// An option outside 0..3 is refused, its value on a console line first.
void check_option(int option) {
  if (option >= 0 && option <= 3) return;
  console_line() << "[compute_nested_theta]: nest_v_option = " << whole_number_text(option);
  throw std::runtime_error("[compute_nested_theta]: nest_v_option must be in {0, 1, 2, 3}");
}

class nested_marks {
public:
  nested_marks(std::vector<double>& w, std::vector<double>& theta, int p_cont, tree_prior_info& tpi)
      : w_(w), theta_(theta), p_cont_(p_cont), tpi_(tpi) {}

  bool theta_nonzero(int v) const { return theta_.at(p_cont_ + v) != 0; }  // NaN counts as non-zero
  void mark(int v) { w_.at(p_cont_ + v) = 1.0; }
  void mark_if_nonzero(int v) {
    if (theta_nonzero(v)) mark(v);
  }

  // The option's rule for a component that no ancestor in the chain split on.
  void mark_by_option(const std::set<int>& comp) {
    int option = tpi_.nest_v_option;
    check_option(option);
    for (int v : comp) {
      bool has_in = !edges_of(tpi_.nest_in, v).empty();
      bool has_out = !edges_of(tpi_.nest_out, v).empty();
      bool selected = (option == 0) || (option == 1 && has_in && !has_out) || (option == 2 && !has_in && has_out) ||
                      (option == 3 && has_in && has_out);
      if (selected) mark_if_nonzero(v);
    }
  }

  // The option's rule for a component in which the chain split on a.
  void mark_from_chain(int a) {
    int option = tpi_.nest_v_option;
    check_option(option);
    if (option == 0 || option == 1) {
      mark_if_nonzero(a);
    } else {
      mark(a);
    }
    if (option == 1 || option == 3)
      for (const edge& e : edges_of(tpi_.nest_in, a)) mark_if_nonzero(e.source);
    if (option == 2 || option == 3)
      for (const edge& e : edges_of(tpi_.nest_out, a)) mark_if_nonzero(e.sink);
  }

private:
  std::vector<double>& w_;
  std::vector<double>& theta_;
  int p_cont_;
  tree_prior_info& tpi_;
};

}  // namespace

void compute_nested_theta(std::vector<double>& w, tree& t, int& nid, int& p_cont, int& p_cat, tree_prior_info& tpi) {
  if (!tpi.theta) throw std::runtime_error("[compute_nested_theta]: no splitting probabilities");
  std::vector<double>& theta = *tpi.theta;
  nested_marks marks(w, theta, p_cont, tpi);
  for (int i = 0; i < p_cont; ++i)
    if (theta.at(i) != 0) w.at(i) = 1.0;
  for (int j = 0; j < p_cat; ++j) w.at(p_cont + j) = 0.0;

  tree::tree_p node = t.get_ptr(nid);
  if (!node) throw std::runtime_error("[compute_nested_theta]: no node with this id in the tree");
  std::vector<int> chain;
  node->get_anc_v_cat(chain);

  std::map<int, std::set<int> > own_components;
  const std::map<int, std::set<int> >* components = tpi.nest_components;
  if (!components) {
    for (int j = 0; j < p_cat; ++j) own_components[j].insert(j);
    components = &own_components;
  }

  if (chain.empty()) {
    for (std::map<int, std::set<int> >::const_iterator it = components->begin(); it != components->end(); ++it) {
      const std::set<int>& comp = it->second;
      if (comp.size() == 1) {
        marks.mark(*comp.begin());
      } else {
        marks.mark_by_option(comp);
      }
    }
    return;
  }

  // Each component takes the nearest chain variable that belongs to it.
  std::map<int, int> component_of;
  for (std::map<int, std::set<int> >::const_iterator it = components->begin(); it != components->end(); ++it)
    for (int v : it->second) component_of[v] = it->first;
  std::map<int, int> chain_var;
  for (int a : chain) {
    std::map<int, int>::const_iterator c = component_of.find(a);
    if (c != component_of.end() && !chain_var.count(c->second)) chain_var[c->second] = a;
  }
  for (std::map<int, std::set<int> >::const_iterator it = components->begin(); it != components->end(); ++it) {
    const std::set<int>& comp = it->second;
    std::map<int, int>::const_iterator a = chain_var.find(it->first);
    if (a == chain_var.end()) {
      if (comp.size() == 1 && marks.theta_nonzero(*comp.begin())) {
        marks.mark(*comp.begin());
      } else {
        marks.mark_by_option(comp);
      }
    } else if (comp.size() == 1) {
      marks.mark(a->second);
    } else {
      marks.mark_from_chain(a->second);
    }
  }
}

void tree::get_rg_nested_cat(std::set<int>& levels, int& v_cat, tree_prior_info& tpi) {
  const int v = v_cat;
  const std::vector<hi_lo_map>* records = tpi.hi_lo_map_vec;
  tree_cp child = this;
  for (tree_cp p = parent; p; child = p, p = p->parent) {
    if (!p->rule.is_cat) continue;
    const std::set<int>* side;
    if (p->left == child) {
      side = &p->rule.l_vals;
    } else if (p->right == child) {
      side = &p->rule.r_vals;
    } else {
      throw std::runtime_error("[get_rg_nested_cat]: this was not left nor right child of its parent!");
    }
    const int a = p->rule.v_cat;
    std::set<int> reach;
    bool ends = false;
    if (a == v) {
      reach = *side;
      ends = true;
    } else if (records) {
      for (const hi_lo_map& rec : *records) {
        if (rec.hi == v && rec.lo == a) {
          // v is nested in a: the fine levels inside the coarse levels of this side
          for (int l : *side) {
            std::map<int, std::set<int> >::const_iterator it = rec.lo_to_hi.find(l);
            if (it != rec.lo_to_hi.end()) reach.insert(it->second.begin(), it->second.end());
          }
          ends = true;
          break;
        }
        if (rec.hi == a && rec.lo == v) {
          // a is nested in v: the coarse levels holding a fine level of this side
          for (std::map<int, std::set<int> >::const_iterator it = rec.lo_to_hi.begin(); it != rec.lo_to_hi.end();
               ++it) {
            for (int h : it->second) {
              if (side->count(h)) {
                reach.insert(it->first);
                break;
              }
            }
          }
          break;
        }
      }
    }
    if (levels.empty()) {
      levels.swap(reach);
    } else {
      std::set<int> both;
      for (int l : levels)
        if (reach.count(l)) both.insert(l);
      levels.swap(both);
    }
    if (ends) return;
  }
}

void check_nestings_hold(const int* x_cat, int n, int p_cat, const std::vector<hi_lo_map>& nestings,
                         const char* name) {
  for (std::size_t e = 0; e < nestings.size(); ++e) {
    const hi_lo_map& rec = nestings[e];
    if (rec.hi < 0 || rec.hi >= p_cat || rec.lo < 0 || rec.lo >= p_cat) continue;
    // fine level -> the coarse level that holds it
    std::map<int, int> coarse_of;
    for (std::map<int, std::set<int> >::const_iterator it = rec.lo_to_hi.begin(); it != rec.lo_to_hi.end(); ++it)
      for (int h : it->second) coarse_of[h] = it->first;
    for (int i = 0; i < n; ++i) {
      const int h = x_cat[static_cast<long>(i) * p_cat + rec.hi];
      const int l = x_cat[static_cast<long>(i) * p_cat + rec.lo];
      std::map<int, int>::const_iterator c = coarse_of.find(h);
      if (c != coarse_of.end() && c->second == l) continue;
      std::ostringstream msg;
      msg << name << ": observation " << i + 1 << " has level " << h << " of categorical predictor " << rec.hi + 1
          << " and level " << l << " of categorical predictor " << rec.lo + 1 << ", which element " << e + 1
          << " of nest_list does not nest together (nest_c needs data that follow every nesting)";
      throw std::runtime_error(msg.str());
    }
  }
}
