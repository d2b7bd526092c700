// The order of a column of doubles and its midranks.
#pragma once

#include <cstdint>
#include <vector>

namespace vrax::risk {

// order[k] is the row of the k-th smallest of x[0 .. n-1] , contiguous,
// equal values in the order of their rows; -0 and +0 are equal.  NaN is not
// allowed (the callers reject it first).
void sort_order(std::int64_t n, const double* x, std::vector<std::uint32_t>& order);

// The midranks (1 to n, the mean rank of a group of equal values) of x,
// rank[i] for row i, from its order.
void midranks(std::int64_t n, const double* x, const std::vector<std::uint32_t>& order,
              std::vector<double>& rank);

}  // namespace vrax::risk
