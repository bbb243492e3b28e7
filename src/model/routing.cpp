/*
 * Prints the console message for each reason a decision rule could not route an observation. Only
 * the unresolved continuous case also prints the value and the cutpoint.
 */
#include "model/routing.h"

#include "model/console.h"

void print_route_failure(route_failure why, double x, double c) {
  switch (why) {
    case route_failure::no_cont:
      console_line() << "[get_bn]: encountered continuous decision rule but no continuous predictors were supplied!";
      break;
    case route_failure::unresolved_cont:
      console_line() << "[get_bn]: could not resolve continuous decision rule: ";
      // get_bn reports this case only when side_of_value gives go_nowhere, so here x or c is NaN.
      console_line() << "    x = " << x << " and c = " << c;
      break;
    case route_failure::no_cat:
      console_line() << "[get_bn]: encountered categorical decision rule but no categorical predictors were supplied!";
      break;
    case route_failure::both_sets:
      console_line() << "[get_bn]: value of categorical predictor in both left & right cutset!";
      break;
    case route_failure::neither_set:
      console_line() << "[get_bn]: could not find value of categorical predictor in either left or right cutset!";
      break;
  }
}
