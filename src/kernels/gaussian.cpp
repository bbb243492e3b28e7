/*
 * Binds the Gaussian model with one common variance to the generic conjugate kernels of
 * conjugate_moves.h and leaf_moves.h. Each public function builds a single_terms or multi_terms
 * object from sigma, the data and the tree prior, then hands it to a shared body such as
 * fill_jump_posteriors, grow_posteriors, grow_conjugate or update_conjugate. The multi forms also
 * pass r, the column of the modifier matrix di.z that scales the leaf value. jump_post_map holds
 * each leaf's posterior precision P and m, which compute_lil and draw_mu read after the posteriors
 * have been filled.
 */
#include "kernels/gaussian.h"

#include <cmath>
#include <stdexcept>

#include "kernels/conjugate_moves.h"
#include "kernels/leaf_moves.h"

namespace {
// The terms object is built anew on each call, so a changed sigma takes effect at the next call
// without any cached state.
single_terms<common_variance> gaussian_single(double sigma, data_info& di, const tree_prior_info& tpi) {
  return single_terms<common_variance>(common_variance(sigma), di, tpi);
}
// Same as the single form, plus r, which selects the column of di.z whose entries scale this
// tree's leaf value.
multi_terms<common_variance> gaussian_multi(int r, double sigma, data_info& di, const tree_prior_info& tpi) {
  return multi_terms<common_variance>(common_variance(sigma), r, di, tpi);
}
}  // namespace

// ---------------------------------------------------------------------------
// Posteriors

void compute_jump_posterior_single(jump_post_map& jp_map, leaf_map& ss_train, double& sigma, data_info& di,
                                   tree_prior_info& tpi) {
  fill_jump_posteriors(jp_map, ss_train, gaussian_single(sigma, di, tpi));
}

void compute_jump_posterior_multi(jump_post_map& jp_map, leaf_map& ss_train, int& r, double& sigma, data_info& di,
                                  tree_prior_info& tpi) {
  fill_jump_posteriors(jp_map, ss_train, gaussian_multi(r, sigma, di, tpi));
}

// A node absent from jp_map throws rather than returning a default. Otherwise the result is
// leaf_lil: with P = 4 and m = 2 it is 0.5 * 4 / 4 - 0.5 * log 4 ≈ 0.5 - 0.693 = -0.193.
double compute_lil(int& nid, jump_post_map& jp_map) {
  jump_post_map::const_iterator it = jp_map.find(nid);
  if (it == jp_map.end()) throw std::runtime_error("[compute_lil]: Did not find element for node in jp_map");
  return leaf_lil(it->second);
}

void draw_mu(tree& t, jump_post_map& jp_map, RNG& gen) {
  // The map is walked in ascending node id, so the order of random draws, and hence the sampled
  // values, depends on that key order.
  for (jump_post_map::const_iterator it = jp_map.begin(); it != jp_map.end(); ++it) {
    tree::tree_p leaf = t.get_ptr(it->first);
    if (!leaf) throw std::runtime_error("[draw_mu]: no leaf with this node id in the tree");
    const jump_post& jp = it->second;
    // Mean m / P and standard deviation sqrt(1 / P). For example, P = 4 and m = 2 give mean 0.5
    // and standard deviation 0.5.
    leaf->mu = gen.normal(jp.m / jp.P, std::sqrt(1.0 / jp.P));
  }
}

// ---------------------------------------------------------------------------
// Leaf-map bookkeeping

void compute_ss_grow(leaf_map& ss, int& nx, rule_t& rule, data_info& di) {
  // Checks first that nx is an entry the map can split, and throws otherwise, so split_entry only
  // runs on a valid leaf.
  if (!growable(ss, nx)) throw std::runtime_error("[compute_ss_grow]: something is wrong with ss_train");
  split_entry(ss, nx, rule, di, "compute_ss_grow");
}

void compute_ss_prune(leaf_map& ss, int& nxl, int& nxr, int& nx) {
  // The two children and their parent must pass the prunable check before merge_entry joins their
  // observation lists under nx.
  if (!prunable(ss, nxl, nxr, nx)) throw std::runtime_error("[compute_ss_prune]: something's wrong with ss_train");
  merge_entry(ss, nxl, nxr, nx);
}

void compute_ss_grow_single(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, double& sigma,
                            data_info& di, tree_prior_info& tpi) {
  grow_posteriors<true>(ss_train, jp_map, nx, rule, gaussian_single(sigma, di, tpi));
}

void compute_ss_grow_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nx, rule_t& rule, int& r, double& sigma,
                           data_info& di, tree_prior_info& tpi) {
  grow_posteriors<true>(ss_train, jp_map, nx, rule, gaussian_multi(r, sigma, di, tpi));
}

void compute_ss_prune_single(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx, double& sigma,
                             data_info& di, tree_prior_info& tpi) {
  prune_posteriors<true>(ss_train, jp_map, nxl, nxr, nx, gaussian_single(sigma, di, tpi));
}

void compute_ss_prune_multi(leaf_map& ss_train, jump_post_map& jp_map, int& nxl, int& nxr, int& nx, int& r,
                            double& sigma, data_info& di, tree_prior_info& tpi) {
  prune_posteriors<true>(ss_train, jp_map, nxl, nxr, nx, gaussian_multi(r, sigma, di, tpi));
}

// ---------------------------------------------------------------------------
// Moves (bodies in conjugate_moves.h)

void grow_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                      double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  grow_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen,
                 gaussian_single(sigma, di_train, tpi));
}

void grow_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept, int& r,
                     double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  grow_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen,
                 gaussian_multi(r, sigma, di_train, tpi));
}

void prune_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept,
                       double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  prune_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen,
                  gaussian_single(sigma, di_train, tpi));
}

void prune_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, jump_post_map& jp_map, int& accept, int& r,
                      double& sigma, data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  prune_conjugate<true>(t, ss_train, ss_test, jp_map, accept, di_train, di_test, tpi, gen,
                  gaussian_multi(r, sigma, di_train, tpi));
}

void update_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, double& sigma,
                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  update_conjugate<true>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen, gaussian_single(sigma, di_train, tpi));
}

void update_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r, double& sigma,
                       data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen) {
  update_conjugate<true>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen,
                   gaussian_multi(r, sigma, di_train, tpi));
}

void backfit_tree_single(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, double& sigma,
                         data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen, double* fit_sum) {
  // The false form is the full-residual kernel described in the header. It reads the partial
  // residual as rp plus this tree's fit, and adds the new leaf values into fit_sum when that
  // pointer is non-null.
  update_conjugate<false>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen,
                          gaussian_single(sigma, di_train, tpi), fit_sum);
}

void backfit_tree_multi(tree& t, leaf_map& ss_train, leaf_map& ss_test, int& accept, int& r, double& sigma,
                        data_info& di_train, data_info& di_test, tree_prior_info& tpi, RNG& gen,
                        const double* z2_over_var, double* fit_sum) {
  // The terms object is copied out so that the caller's weights can be attached before the move
  // runs.
  multi_terms<common_variance> terms = gaussian_multi(r, sigma, di_train, tpi);
  // May be null, which is the header's default. When given, it must list one weight per training
  // observation, as modifier_weights fills.
  terms.z2_over_var = z2_over_var;
  update_conjugate<false>(t, ss_train, ss_test, accept, di_train, di_test, tpi, gen, terms, fit_sum);
}

// weights must hold di.n entries. The rows of z are R wide, and r picks the column.
void modifier_weights(const data_info& di, int r, double sigma, double* weights) {
  const common_variance var(sigma);
  for (int i = 0; i < di.n; ++i) {
    // The index is computed in long so that i * R cannot overflow int on large inputs. For
    // example, R = 3, r = 1 and i = 2 give index 7.
    const double zi = di.z[static_cast<long>(i) * di.R + r];
    // Per the header this is z^2 / sigma^2. For example, z = 2 and sigma = 0.5 give 4 / 0.25 = 16.
    weights[i] = zi * zi / var(i);
  }
}
