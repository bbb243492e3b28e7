#ifndef QUORVANE_NESTING_H
#define QUORVANE_NESTING_H

#include <vector>

#include "model/records.h"
#include "model/structure_queries.h"
#include "model/tree.h"


// Raises an error naming the first observation whose level codes break a
// nesting of `nestings` (its fine level does not lie in its coarse level).
// Rules drawn with nest_c take the levels reachable through the nestings, so
// such an observation could not be routed once the tree splits on them.
// x_cat holds n observations of p_cat codes each; `name` names the matrix.
void check_nestings_hold(const int* x_cat, int n, int p_cat, const std::vector<hi_lo_map>& nestings,
                         const char* name);

#endif
