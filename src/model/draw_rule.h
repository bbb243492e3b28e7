/*
 * Declares the prior draws. draw_tree grows a whole tree and calls draw_rule for each split;
 * draw_rule passes continuous predictors to draw_aa_cutpoint and categorical ones to
 * partition_levels.
 */
#ifndef QUORVANE_DRAW_RULE_H
#define QUORVANE_DRAW_RULE_H

#include <set>

#include "model/records.h"
#include "model/rng.h"
#include "model/tree.h"

// Decision rules and whole trees drawn from their prior.
void draw_rule(rule_t& rule, tree& t, int& nid, data_info& di, tree_prior_info& tpi, RNG& gen);
void draw_aa_cutpoint(rule_t& rule, tree& t, int& nid, data_info& di, tree_prior_info& tpi, RNG& gen);
void partition_levels(rule_t& rule, std::set<int>& avail_levels, tree_prior_info& tpi, RNG& gen);
void draw_tree(tree& t, data_info& di, tree_prior_info& tpi, RNG& gen);

#endif
