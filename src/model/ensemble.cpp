/*
 * Routes observations through trees. tree_traversal groups observation indices by the leaf each
 * one reaches in one tree, and fit_ensemble sums the leaf values of all trees for each
 * observation. Each observation's row starts at i * p_cont in x_cont and i * p_cat in x_cat, and a
 * null pointer stands for the missing kind.
 */
#include "model/ensemble.h"

#include <stdexcept>

#include "model/console.h"

void tree_traversal(leaf_map& ss_map, tree& t, data_info& di) {
  ss_map.clear();
  std::vector<tree::tree_p> bots;
  t.get_bots(bots);
  // Every leaf gets an entry before routing starts, so a leaf that no observation reaches still
  // appears, with an empty list.
  for (tree::tree_p b : bots) ss_map.insert(std::make_pair(b->get_nid(), std::vector<int>()));
  for (int i = 0; i < di.n; ++i) {
    double* xx_cont = di.x_cont ? di.x_cont + static_cast<long>(i) * di.p_cont : 0;
    int* xx_cat = di.x_cat ? di.x_cat + static_cast<long>(i) * di.p_cat : 0;
    tree::tree_p bn = t.get_bn(xx_cont, xx_cat);
    if (!bn) {
      console_line() << "i = " << i;
      t.print(true);
      throw std::runtime_error("[tree_traversal]: could not find bottom node!");
    }
    leaf_map::iterator it = ss_map.find(bn->get_nid());
    // Either failure stops the traversal and leaves ss_map partly filled.
    if (it == ss_map.end()) throw std::runtime_error("[tree_traversal]: bottom node not included in sufficient statistic map!");
    it->second.push_back(i);
  }
}

void fit_ensemble(std::vector<double>& fit, std::vector<tree>& trees, data_info& di) {
  if (fit.size() != static_cast<std::size_t>(di.n)) throw std::runtime_error("[fit_ensemble]: size of fit must be equal to di.n!");
  for (int i = 0; i < di.n; ++i) {
    double* xx_cont = di.x_cont ? di.x_cont + static_cast<long>(i) * di.p_cont : 0;
    int* xx_cat = di.x_cat ? di.x_cat + static_cast<long>(i) * di.p_cat : 0;
    fit[i] = 0.0;
    for (std::size_t t = 0; t < trees.size(); ++t) fit[i] += trees[t].evaluate(xx_cont, xx_cat);
  }
}
