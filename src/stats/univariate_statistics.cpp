// Univariate statistics over one call or a sequence of calls: argument
// checks, the workspace of a sequence, and the one-pass updating of the
// weighted mean and of the sums of second, third and fourth powers of the
// deviations (the pairwise-update formulas of Chan, Golub and LeVeque in
// their one-observation form, used with a negative frequency to remove rows).
#include "stats/univariate_statistics.h"

#include <cstddef>
#include <cstdlib>
#include <limits>

#include "core/real.h"
#include "errors/errors.h"
#include "errors/machine.h"
#include "errors/storage_failure.h"
#include "platform/platform.h"
#include "stats/univariate_final.h"
#include "stats/univariate_print.h"

namespace vrax {

using detail::held;

namespace {

// What lives from the first call of a sequence to its last.
struct UnivariateState {
  float* workspace = nullptr;  // held by the open sequence, else nullptr
  float* single_workspace = nullptr;  // held by an IDO 0 call while it runs
  bool sequence_open = false;
  std::int32_t invocation = 0;  // quoted by the frequency and weight messages
};

UnivariateState state;

inline std::ptrdiff_t offset(std::int32_t row, std::int32_t column, std::int32_t ld) {
  return static_cast<std::ptrdiff_t>(static_cast<std::int64_t>(column - 1) * ld + (row - 1));
}

// |NROW| without overflow: the most negative INTEGER counts as the largest.
inline std::int32_t row_count(std::int32_t nrow) {
  return nrow == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                          : std::abs(nrow);
}

// Workspace of 2*NVAR values, 7*NVAR for intermediate printing; nullptr when
// refused or when its size cannot be expressed.
float* obtain_workspace(std::int32_t nvar, bool for_printing) {
  const std::uint64_t values = static_cast<std::uint64_t>(nvar) * (for_printing ? 7u : 2u);
  const std::uint64_t bytes = values * sizeof(float);
  if (bytes > std::numeric_limits<std::size_t>::max()) return nullptr;
  return static_cast<float*>(platform::obtain_storage(static_cast<std::size_t>(bytes)));
}

// Walks the variables of a row: variable J is the J-th column of X other than
// IFRQ and IWT.
class VariableColumns {
 public:
  VariableColumns(std::int32_t ifrq, std::int32_t iwt) : ifrq_(ifrq), iwt_(iwt) {}
  std::int32_t next() {
    ++column_;
    while (column_ == ifrq_ || column_ == iwt_) ++column_;
    return column_;
  }

 private:
  std::int32_t ifrq_, iwt_;
  std::int32_t column_ = 0;
};

// The arguments of one U2STA call and accessors for X, STAT and the
// workspace.
struct Call {
  std::int32_t ido, nrow, nvar;
  const float* x;
  std::int32_t ldx, ifrq, iwt;
  float* stat;
  std::int32_t ldstat;
  std::int32_t& nmrows;
  float* first;  // first valid value of each variable, NaN until one is seen
  float* flag;   // 1.0 once a valid value different from the first is seen

  float value(std::int32_t row, std::int32_t column) const { return x[offset(row, column, ldx)]; }
  float* column(std::int32_t j) const { return stat + offset(1, j, ldstat); }
};

// STAT rows; the running moments M2, M3 and M4 sit in the rows of the
// variance, skewness and kurtosis they become.
using namespace stat_row;
constexpr int kM2 = kVariance, kM3 = kSkewness, kM4 = kKurtosis;

// Per-row coefficients of the update, from the ratio r = c/S of the
// observation's weight c to the new sum of weights S, and q = (1 - r) c.
struct Ratio {
  float r, q;
  double k3, k4;  // 1 - 2r and 1 - 3r(1 - r)
};

Ratio ratio_of(double c, float s) {
  Ratio k;
  k.r = held(c / s);
  k.q = held((1.0 - k.r) * c);
  k.k3 = 1.0 - 2.0 * k.r;
  k.k4 = 1.0 - 3.0 * k.r * (1.0 - k.r);
  return k;
}

// Adds (or, with a negative weight, removes) one observation x: the mean and
// the sums M2, M3, M4 of powers of the deviations about it.  M4 uses the old
// M2 and M3, M3 the old M2, and all the old mean.  Each single operation is
// done in float, which rounds exactly as double arithmetic rounded to float.
inline void update_moments(float* s, float x, const Ratio& k) {
  const float mean = s[kMean], m2 = s[kM2], m3 = s[kM3], m4 = s[kM4];
  const float d = x - mean;
  const float d2 = d * d, d3 = d2 * d, d4 = d3 * d, e = d * k.r;
  s[kM4] = held(m4 + k.k4 * d4 * k.q + (6.0 * m2 * e - 4.0 * m3) * e);
  s[kM3] = held(m3 + k.k3 * d3 * k.q - 3.0 * m2 * e);
  s[kM2] = held(m2 + static_cast<double>(d2) * k.q);
  s[kMean] = mean + e;
}

// The extremes and the first value and variation flag, while adding rows.
inline void update_extremes(float* s, float& first, float& flag, float x) {
  if (NANTST(first)) {
    s[kMinimum] = s[kMaximum] = x;
    first = x;
    return;
  }
  if (s[kMinimum] > x) s[kMinimum] = x;
  if (s[kMaximum] < x) s[kMaximum] = x;
  if (first != x) flag = 1.0f;
}

// The running values of the variables: STAT's columns and the workspace.
struct StatColumns {
  const Call& k;
  float* column(std::int32_t j) const { return k.column(j); }
  float& first(std::int32_t j) const { return k.first[j - 1]; }
  float& flag(std::int32_t j) const { return k.flag[j - 1]; }
};

// A single variable's running values copied into locals for the length of
// the call, so that they stay in registers instead of going through memory
// at every row.  Only the rows the updates write are copied in and back.
class SingleColumn {
 public:
  explicit SingleColumn(const Call& k) : k_(k), first_(k.first[0]), flag_(k.flag[0]) {
    for (int row : kCopiedRows) s_[row] = k.stat[row];
  }
  ~SingleColumn() {
    for (int row : kCopiedRows) k_.stat[row] = s_[row];
    k_.first[0] = first_;
    k_.flag[0] = flag_;
  }
  SingleColumn(const SingleColumn&) = delete;
  SingleColumn& operator=(const SingleColumn&) = delete;
  float* column(std::int32_t) { return s_; }
  float& first(std::int32_t) { return first_; }
  float& flag(std::int32_t) { return flag_; }

 private:
  static constexpr int kCopiedRows[6] = {kMean, kM2, kM3, kM4, kMinimum, kMaximum};
  const Call& k_;
  float s_[kMaximum + 1] = {};
  float first_, flag_;
};

// No observation, or no weight, is left: the running mean and sums restart.
inline void clear_moments(float* s) { s[kMean] = s[kM2] = s[kM3] = s[kM4] = 0.0f; }

void raise_negative_count() {
  E1MES(kTerminal, 10, "The number of nonmissing observations is less than zero.");
}

// MISOPT <= 0: a row with a missing value is left out as a whole, so one
// count n and one sum of weights S serve every variable.  They are taken from
// variable 1 and stored back into every column when the call ends.  Plain:
// no frequency or weight column (IFRQ and IWT 0), so every row has frequency
// SIGN and weight 1 and variable J is column J, known without asking C1WFR.
template <bool Plain, class Columns>
void add_whole_rows(const Call& k, Columns& columns, std::int32_t rows, std::int32_t sign) {
  float n = k.column(1)[kCount];
  float s = k.iwt > 0 ? k.column(1)[kWeightSum] : n;
  auto store_totals = [&] {
    for (std::int32_t j = 1; j <= k.nvar; ++j) {
      k.column(j)[kCount] = n;
      if (k.iwt > 0) k.column(j)[kWeightSum] = s;
    }
  };
  const std::int32_t missing_step = k.nrow > 0 ? 1 : -1;
  for (std::int32_t i = 1; i <= rows; ++i) {
    float freq, weight;
    if constexpr (Plain) {
      freq = held(sign);
      weight = 1.0f;
    } else {
      std::int32_t status;
      C1WFR(k.ido, state.invocation, k.x, k.ldx, i, sign, k.ifrq, k.iwt, k.nmrows, freq, weight, status);
      if (status == 3) break;
      if (status != 0) continue;
    }

    bool missing = false;
    VariableColumns scan(k.ifrq, k.iwt);
    for (std::int32_t j = 1; j <= k.nvar && !missing; ++j) missing = NANTST(k.value(i, Plain ? j : scan.next()));
    if (missing) {
      k.nmrows += missing_step;
      continue;
    }

    const double c = static_cast<double>(weight) * freq;
    const float new_n = n + freq;
    if (new_n < 0.0f) {
      raise_negative_count();
      break;
    }
    n = new_n;
    s = held(s + c);
    if (n == 0.0f) {
      for (std::int32_t j = 1; j <= k.nvar; ++j) clear_moments(columns.column(j));
      s = 0.0f;
      continue;
    }
    // Rows removed so that no weight is left while observations are: the
    // ratio would divide by zero, so the running values restart as for a
    // zero count and the final stage reports the zero sum of weights.
    const bool weighted = weight > 0.0f;
    const bool no_weight_left = weighted && s == 0.0f;
    const Ratio ratio = weighted && !no_weight_left ? ratio_of(c, s) : Ratio{};
    VariableColumns next_column(k.ifrq, k.iwt);
    for (std::int32_t j = 1; j <= k.nvar; ++j) {
      float* col = columns.column(j);
      const float x = k.value(i, Plain ? j : next_column.next());
      if (k.nrow > 0) update_extremes(col, columns.first(j), columns.flag(j), x);
      if (no_weight_left)
        clear_moments(col);
      else if (weighted)
        update_moments(col, x, ratio);
    }
  }
  store_totals();
}

// MISOPT > 0: every variable keeps its own count and sum of weights in its
// column and uses the valid values of its own column.
void add_elements(const Call& k, std::int32_t rows, std::int32_t sign) {
  const std::int32_t missing_step = k.nrow > 0 ? 1 : -1;
  for (std::int32_t i = 1; i <= rows; ++i) {
    float freq, weight;
    std::int32_t status;
    C1WFR(k.ido, state.invocation, k.x, k.ldx, i, sign, k.ifrq, k.iwt, k.nmrows, freq, weight, status);
    if (status == 3) return;
    if (status != 0) continue;

    bool missing = false;
    VariableColumns columns(k.ifrq, k.iwt);
    for (std::int32_t j = 1; j <= k.nvar; ++j) {
      float* col = k.column(j);
      const float x = k.value(i, columns.next());
      if (NANTST(x)) {
        missing = true;
        continue;
      }
      if (k.nrow > 0) update_extremes(col, k.first[j - 1], k.flag[j - 1], x);
      const float n = col[kCount] + freq;
      if (n < 0.0f) {
        raise_negative_count();
        return;
      }
      col[kCount] = n;
      if (n == 0.0f) {
        clear_moments(col);
        if (k.iwt > 0) col[kWeightSum] = 0.0f;
        continue;
      }
      if (!(weight > 0.0f)) continue;
      const double c = static_cast<double>(weight) * freq;
      const float s = held((k.iwt > 0 ? col[kWeightSum] : n - freq) + c);
      if (k.iwt > 0) col[kWeightSum] = s;
      if (s == 0.0f) {  // no weight left: restart, as in add_whole_rows
        clear_moments(col);
        continue;
      }
      update_moments(col, x, ratio_of(c, s));
    }
    if (missing) k.nmrows += missing_step;
  }
}

// IDO 0 or 1: counters, workspace and running values start afresh.
void start_sequence(const Call& k, std::int32_t& nmrows) {
  state.invocation = 1;
  nmrows = 0;
  for (std::int32_t j = 1; j <= k.nvar; ++j) {
    k.first[j - 1] = missing_value();
    k.flag[j - 1] = 0.0f;
    float* col = k.column(j);
    clear_moments(col);
    col[kStdDev] = 0.0f;
    col[kMinimum] = col[kMaximum] = missing_value();
    col[kCoefVariation] = col[kCount] = 0.0f;
    if (k.iwt > 0) col[kWeightSum] = 0.0f;
  }
}

}  // namespace

void C1WFR(std::int32_t IDO, std::int32_t invocation, const float* X, std::int32_t LDX, std::int32_t I,
           std::int32_t SIGN, std::int32_t IFRQ, std::int32_t IWT, std::int32_t& NMROWS, float& FREQ,
           float& WEIGHT, std::int32_t& STATUS) {
  // The name is registered only on the error paths, where the report needs
  // it: a push and pop without an error leave nothing behind.
  STATUS = 0;
  if (IFRQ > 0) {
    FREQ = X[offset(I, IFRQ, LDX)];
    if (NANTST(FREQ)) {
      NMROWS += SIGN;
      STATUS = 2;
    } else if (FREQ == 0.0f) {
      STATUS = 1;
      return;
    }
  }
  if (IWT > 0) {
    WEIGHT = X[offset(I, IWT, LDX)];
    if (NANTST(WEIGHT) && STATUS != 2) {
      NMROWS += SIGN;
      STATUS = 2;
    }
  }
  if (IFRQ <= 0) {
    FREQ = 1.0f;
  } else if (!NANTST(FREQ) && FREQ < 0.0f) {
    RoutineScope scope("C1WFR");
    E1VALI(1, I);
    E1VALR(1, FREQ);
    if (IDO <= 0) {
      E1MES(kFatal, 2, "The frequency for row %(I1) of X is %(R1).  Frequencies must be nonnegative.");
    } else {
      E1VALI(2, invocation);
      E1MES(kFatal, 2,
            "The frequency for row %(I1) of X on invocation number %(I2) of this routine is %(R1).  "
            "Frequencies must be nonnegative.");
    }
    STATUS = 3;
    return;
  }
  if (SIGN == -1) FREQ = -FREQ;
  if (IWT <= 0) {
    WEIGHT = 1.0f;
  } else if (!NANTST(WEIGHT) && WEIGHT < 0.0f) {
    RoutineScope scope("C1WFR");
    E1VALI(1, I);
    E1VALR(1, WEIGHT);
    if (IDO <= 0) {
      E1MES(kFatal, 1, "The weight for row %(I1) of X was %(R1).  Weights must be nonnegative.");
    } else {
      E1VALI(2, invocation);
      E1MES(kFatal, 1,
            "The weight for row %(I1) of X on invocation number %(I2) of this routine was %(R1).  "
            "Weights must be nonnegative.");
    }
    STATUS = 3;
  }
}

void U2STA(std::int32_t IDO, std::int32_t NROW, std::int32_t NVAR, const float* X, std::int32_t LDX,
           std::int32_t IFRQ, std::int32_t IWT, std::int32_t MISOPT, float CONPRM, float CONPRV,
           std::int32_t IPRINT, float* STAT, std::int32_t LDSTAT, std::int32_t& NMROWS,
           float* workspace) {
  RoutineScope scope(detail::kU2staName);
  std::int32_t code = 1;
  E1RNGI(IDO, "IDO", 0, 3, code);
  E1RNGI(NVAR, "NVAR", 1, -1, code);
  E1RNGI(IFRQ, "IFRQ", 0, -1, code);
  E1RNGI(IWT, "IWT", 0, -1, code);
  E1RNGI(IPRINT, "IPRINT", 0, 2, code);
  if (LDSTAT < 15) {
    E1VALI(1, LDSTAT);
    E1MES(kTerminal, 6, "LDSTAT = %(I1).  The leading dimension of STAT must be at least 15.");
  }
  if (N1RTY(0) >= kFatal) return;

  const Call call{IDO, NROW, NVAR, X, LDX, IFRQ, IWT, STAT, LDSTAT, NMROWS, workspace, workspace + NVAR};
  const bool finish_only = IDO == 3 && NROW == 0;
  if (!finish_only) {
    const std::int32_t rows = row_count(NROW);
    detail::raise_row_dimension_errors(rows, LDX);
    if (N1RTY(0) >= kFatal) return;

    if (IDO <= 1) {
      if (NROW <= 0) {
        E1VALI(1, NROW);
        E1VALI(2, IDO);
        E1MES(kTerminal, 7,
              "NROW = %(I1) and IDO = %(I2).  If NROW is nonpositive, IDO must be equal to 2 or 3.");
      }
      start_sequence(call, NMROWS);
    } else {
      ++state.invocation;
    }
    if (IDO != 2) {
      if (CONPRM >= 100.0f) {
        E1VALR(1, CONPRM);
        E1MES(kTerminal, 8,
              "CONPRM = %(R1).  The confidence level for the mean, CONPRM, must be less than 100.0.");
      }
      if (CONPRV >= 100.0f) {
        E1VALR(1, CONPRV);
        E1MES(kTerminal, 9,
              "CONPRV = %(R1).  The confidence level for the variance, CONPRV, must be less than "
              "100.0.");
      }
    }
    if (N1RTY(0) > 0) return;

    const std::int32_t sign = NROW < 0 ? -1 : 1;
    // The export has no frequency or weight column: its rows need no C1WFR.
    const bool plain = IFRQ <= 0 && IWT <= 0;
    if (MISOPT <= 0 && NVAR == 1) {
      SingleColumn single(call);
      if (plain)
        add_whole_rows<true>(call, single, rows, sign);
      else
        add_whole_rows<false>(call, single, rows, sign);
    } else if (MISOPT <= 0) {
      StatColumns columns{call};
      if (plain)
        add_whole_rows<true>(call, columns, rows, sign);
      else
        add_whole_rows<false>(call, columns, rows, sign);
    } else
      add_elements(call, rows, sign);
    if (N1RTY(0) >= kFatal) return;  // a negative frequency, weight or count ended the call
  }

  if (IDO == 1 || IDO == 2) {
    if (IPRINT == 2) detail::print_intermediate_statistics(NVAR, STAT, LDSTAT);
    return;
  }
  detail::univariate_final_stage(NVAR, IWT, CONPRM, CONPRV, STAT, LDSTAT, call.flag);
  if (IPRINT >= 1)
    detail::print_univariate_statistics(NVAR, STAT, LDSTAT, {CONPRM > 0.0f, CONPRV > 0.0f, IWT > 0});
}

void UVSTA(std::int32_t IDO, std::int32_t NROW, std::int32_t NVAR, const float* X, std::int32_t LDX,
           std::int32_t IFRQ, std::int32_t IWT, std::int32_t MISOPT, float CONPRM, float CONPRV,
           std::int32_t IPRINT, float* STAT, std::int32_t LDSTAT, std::int32_t& NMROWS) {
  RoutineScope scope(detail::kUvstaName);
  if (NVAR <= 0) {
    E1VALI(1, NVAR);
    E1MES(kTerminal, 1, "NVAR = %(I1).  The number of variables must be positive.");
  }
  if (IDO < 0 || IDO > 3) {
    E1VALI(1, IDO);
    E1MES(kTerminal, 2, "IDO = %(I1).  IDO must be either 0, 1, 2, or 3.");
  }
  if (IPRINT < 0 || IPRINT > 2) {
    E1VALI(1, IPRINT);
    E1MES(kTerminal, 3, " IPRINT = %(I1).  IPRINT must be either 0, 1, or 2.");
  }
  if (N1RCD(0) > 0) return;

  // Only one sequence at a time: its workspace is held from IDO 1 to IDO 3.
  if (IDO >= 2 && !state.sequence_open) {
    E1VALI(1, IDO);
    E1MES(kTerminal, 13, "IDO = %(I1).  No sequence of calls is open, so IDO must be either 0 or 1.");
    return;
  }
  if (IDO == 1 && state.sequence_open) {
    E1VALI(1, IDO);
    E1MES(kTerminal, 14, "IDO = %(I1).  A sequence of calls is open, so IDO must be either 0, 2, or 3.");
    return;
  }

  float* workspace = state.workspace;
  if (IDO <= 1) {
    // An IDO 0 call has a workspace of its own and leaves an open sequence
    // alone.
    workspace = obtain_workspace(NVAR, IDO == 1 && IPRINT == 2);
    if (workspace == nullptr) {
      detail::report_refused_storage(
          12, "NVAR", NVAR,
          "The required storage cannot be allocated.  The workspace allocation is based on NVAR = %(I1).");
      return;
    }
    if (IDO == 1) {
      state.workspace = workspace;
      state.sequence_open = true;
    } else {
      state.single_workspace = workspace;
    }
  }
  U2STA(IDO, NROW, NVAR, X, LDX, IFRQ, IWT, MISOPT, CONPRM, CONPRV, IPRINT, STAT, LDSTAT, NMROWS,
        workspace);
  if (IDO == 0 || IDO == 3) {
    platform::release_storage(workspace);
    if (IDO == 3) {
      state.workspace = nullptr;
      state.sequence_open = false;
    } else {
      state.single_workspace = nullptr;
    }
  }
}

namespace detail {

void raise_row_dimension_errors(std::int32_t rows, std::int32_t ldx) {
  std::int32_t code = 6;  // the skipped count check takes code 6
  E1DIMC(0, rows, "*ABS(NROW)", ldx, "LDX", code);
}

void reset_univariate_state() {
  // A call that ended the process never gave its workspace back.
  if (state.workspace != nullptr) platform::release_storage(state.workspace);
  if (state.single_workspace != nullptr) platform::release_storage(state.single_workspace);
  state = UnivariateState{};
}

bool univariate_sequence_open() { return state.sequence_open; }

}  // namespace detail
}  // namespace vrax
