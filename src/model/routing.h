#ifndef QUORVANE_ROUTING_H
#define QUORVANE_ROUTING_H

// Why an observation could not be sent down a decision rule.
enum class route_failure { no_cont, unresolved_cont, no_cat, both_sets, neither_set };

// Prints the console line(s) of a routing failure; x and c are the value and
// the cutpoint of an unresolved continuous rule (ignored otherwise).
void print_route_failure(route_failure why, double x, double c);

#endif
