#include "entry/group_args.h"

design_args read_design(const entry_args& a, int n_train) {
  design_args d = {n_train,
                   a.integer_matrix("incl_mat"),
                   a.numeric_matrix("tX_cont_train"),
                   a.integer_matrix("tX_cat_train"),
                   a.numeric_matrix("tX_cont_test"),
                   a.integer_matrix("tX_cat_test")};
  return d;
}

modifier_args read_modifiers(const entry_args& a) {
  modifier_args m = {a.numeric_matrix("tZ_train"), a.numeric_matrix("tZ_test")};
  return m;
}

structure_args read_structure(const entry_args& a, bool sparse_prior) {
  structure_args s;
  s.cutpoints_list = a.optional_list("cutpoints_list");
  s.cat_levels_list = a.optional_list("cat_levels_list");
  s.edge_mat_list = a.optional_list("edge_mat_list");
  s.nest_list = a.optional_list("nest_list");
  s.cut_type = a.whole_number("cut_type");
  s.sparse = sparse_prior ? a.flag("sparse") : false;
  s.a_u = sparse_prior ? a.number("a_u") : 1.0;
  s.b_u = sparse_prior ? a.number("b_u") : 1.0;
  s.nest_v = a.flag("nest_v");
  s.nest_v_option = a.whole_number("nest_v_option");
  s.nest_c = a.flag("nest_c");
  return s;
}

chain_args read_chain(const entry_args& a) {
  chain_args c;
  c.nd = a.whole_number("nd");
  c.burn = a.whole_number("burn");
  c.thin = a.whole_number("thin");
  c.save_samples = a.flag("save_samples");
  c.save_trees = a.flag("save_trees");
  c.verbose = a.flag("verbose");
  c.print_every = a.whole_number("print_every");
  return c;
}

prior_args read_prior(const entry_args& a) {
  prior_args p;
  p.M = a.whole_number("M");
  p.alpha = a.number("alpha");
  p.beta = a.number("beta");
  p.mu0 = a.number("mu0");
  p.tau = a.number("tau");
  return p;
}

ensemble_args read_ensembles(const entry_args& a) {
  ensemble_args e = {a.integer_vector("M"), a.numeric_vector("alpha"), a.numeric_vector("beta"),
                     a.numeric_vector("mu0"), a.numeric_vector("tau")};
  return e;
}

sigma_prior_args read_sigma_prior(const entry_args& a) {
  sigma_prior_args s;
  s.sigma_init = a.number("sigma_init");
  s.nu = a.number("nu");
  s.lambda = a.number("lambda");
  return s;
}
