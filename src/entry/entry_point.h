/*
 * Generates the extern "C" .Call routines. Each routine takes a fixed count of SEXP parameters
 * a1..an, gathers them into an array and passes it, with its name table and converter, to
 * run_entry. The routine's name is built by pasting _Quorvane_ before the given name. The
 * parameter-list pairs are each built from the one before, up to 34 arguments. A larger count has
 * no macro and does not compile. In QV_ENTRY, a static_assert compares the name array's length
 * with n, so a table that disagrees with the count stops the build.
 */
#ifndef QUORVANE_ENTRY_POINT_H
#define QUORVANE_ENTRY_POINT_H

#include <Rinternals.h>

// The parameter lists of the .Call routines: QV_SEXPS_n declares n SEXP
// parameters a1..an and QV_SEXP_VALUES_n lists them, for the routines'
// declarations (entry/routines.h) and definitions (QV_ENTRY below).
#define QV_SEXPS_1 SEXP a1
// QV_SEXPS_3 expands to SEXP a1, SEXP a2, SEXP a3 and QV_SEXP_VALUES_3 to a1, a2, a3, and each
// pair extends the pair before by one.
#define QV_SEXP_VALUES_1 a1
#define QV_SEXPS_2 QV_SEXPS_1, SEXP a2
#define QV_SEXP_VALUES_2 QV_SEXP_VALUES_1, a2
#define QV_SEXPS_3 QV_SEXPS_2, SEXP a3
#define QV_SEXP_VALUES_3 QV_SEXP_VALUES_2, a3
#define QV_SEXPS_4 QV_SEXPS_3, SEXP a4
#define QV_SEXP_VALUES_4 QV_SEXP_VALUES_3, a4
#define QV_SEXPS_5 QV_SEXPS_4, SEXP a5
#define QV_SEXP_VALUES_5 QV_SEXP_VALUES_4, a5
#define QV_SEXPS_6 QV_SEXPS_5, SEXP a6
#define QV_SEXP_VALUES_6 QV_SEXP_VALUES_5, a6
#define QV_SEXPS_7 QV_SEXPS_6, SEXP a7
#define QV_SEXP_VALUES_7 QV_SEXP_VALUES_6, a7
#define QV_SEXPS_8 QV_SEXPS_7, SEXP a8
#define QV_SEXP_VALUES_8 QV_SEXP_VALUES_7, a8
#define QV_SEXPS_9 QV_SEXPS_8, SEXP a9
#define QV_SEXP_VALUES_9 QV_SEXP_VALUES_8, a9
// The count given to QV_ENTRY picks its pair by token pasting, so the ten-argument multi_predict
// uses this one.
#define QV_SEXPS_10 QV_SEXPS_9, SEXP a10
#define QV_SEXP_VALUES_10 QV_SEXP_VALUES_9, a10
#define QV_SEXPS_11 QV_SEXPS_10, SEXP a11
#define QV_SEXP_VALUES_11 QV_SEXP_VALUES_10, a11
#define QV_SEXPS_12 QV_SEXPS_11, SEXP a12
#define QV_SEXP_VALUES_12 QV_SEXP_VALUES_11, a12
#define QV_SEXPS_13 QV_SEXPS_12, SEXP a13
#define QV_SEXP_VALUES_13 QV_SEXP_VALUES_12, a13
#define QV_SEXPS_14 QV_SEXPS_13, SEXP a14
#define QV_SEXP_VALUES_14 QV_SEXP_VALUES_13, a14
#define QV_SEXPS_15 QV_SEXPS_14, SEXP a15
#define QV_SEXP_VALUES_15 QV_SEXP_VALUES_14, a15
#define QV_SEXPS_16 QV_SEXPS_15, SEXP a16
#define QV_SEXP_VALUES_16 QV_SEXP_VALUES_15, a16
#define QV_SEXPS_17 QV_SEXPS_16, SEXP a17
#define QV_SEXP_VALUES_17 QV_SEXP_VALUES_16, a17
#define QV_SEXPS_18 QV_SEXPS_17, SEXP a18
#define QV_SEXP_VALUES_18 QV_SEXP_VALUES_17, a18
#define QV_SEXPS_19 QV_SEXPS_18, SEXP a19
#define QV_SEXP_VALUES_19 QV_SEXP_VALUES_18, a19
#define QV_SEXPS_20 QV_SEXPS_19, SEXP a20
#define QV_SEXP_VALUES_20 QV_SEXP_VALUES_19, a20
#define QV_SEXPS_21 QV_SEXPS_20, SEXP a21
#define QV_SEXP_VALUES_21 QV_SEXP_VALUES_20, a21
#define QV_SEXPS_22 QV_SEXPS_21, SEXP a22
#define QV_SEXP_VALUES_22 QV_SEXP_VALUES_21, a22
#define QV_SEXPS_23 QV_SEXPS_22, SEXP a23
#define QV_SEXP_VALUES_23 QV_SEXP_VALUES_22, a23
#define QV_SEXPS_24 QV_SEXPS_23, SEXP a24
#define QV_SEXP_VALUES_24 QV_SEXP_VALUES_23, a24
#define QV_SEXPS_25 QV_SEXPS_24, SEXP a25
#define QV_SEXP_VALUES_25 QV_SEXP_VALUES_24, a25
#define QV_SEXPS_26 QV_SEXPS_25, SEXP a26
#define QV_SEXP_VALUES_26 QV_SEXP_VALUES_25, a26
#define QV_SEXPS_27 QV_SEXPS_26, SEXP a27
#define QV_SEXP_VALUES_27 QV_SEXP_VALUES_26, a27
#define QV_SEXPS_28 QV_SEXPS_27, SEXP a28
#define QV_SEXP_VALUES_28 QV_SEXP_VALUES_27, a28
#define QV_SEXPS_29 QV_SEXPS_28, SEXP a29
#define QV_SEXP_VALUES_29 QV_SEXP_VALUES_28, a29
#define QV_SEXPS_30 QV_SEXPS_29, SEXP a30
#define QV_SEXP_VALUES_30 QV_SEXP_VALUES_29, a30
#define QV_SEXPS_31 QV_SEXPS_30, SEXP a31
#define QV_SEXP_VALUES_31 QV_SEXP_VALUES_30, a31
#define QV_SEXPS_32 QV_SEXPS_31, SEXP a32
#define QV_SEXP_VALUES_32 QV_SEXP_VALUES_31, a32
#define QV_SEXPS_33 QV_SEXPS_32, SEXP a33
#define QV_SEXP_VALUES_33 QV_SEXP_VALUES_32, a33
#define QV_SEXPS_34 QV_SEXPS_33, SEXP a34
// 34 is the largest count, the one multi_fit takes, and a routine with more arguments needs
// further pairs here.
#define QV_SEXP_VALUES_34 QV_SEXP_VALUES_33, a34

// The routine _Quorvane_<name> of n arguments: its arguments, named by the n
// elements of the array `names`, go to `call` (SEXP call(const entry_args&))
// through run_entry (entry/entry_args.h).
#define QV_ENTRY(name, n, names, call)                                                     \
  static_assert(sizeof(names) / sizeof(names[0]) == n, "one name per argument");         \
  extern "C" SEXP _Quorvane_##name(QV_SEXPS_##n) {                                        \
    const SEXP values[] = {QV_SEXP_VALUES_##n};                                            \
    return run_entry(names, values, n, call);                                              \
  }

#endif
