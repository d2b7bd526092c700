// The float and double twins of each reduction of the modern interface,
// for code that runs the same cases through both: Twin<T>::statistics and
// so on, and the name of the twin ("vrax_sort_f64").
#pragma once

#include <string>

#include "vrax.h"

namespace vrax::twins {

template <class T>
struct Twin;
template <>
struct Twin<float> {
  static constexpr const char* suffix = "";
  static constexpr auto statistics = &vrax_statistics;
  static constexpr auto histogram = &vrax_histogram;
  static constexpr auto quantiles = &vrax_quantiles;
  static constexpr auto sort = &vrax_sort;
  static constexpr auto spearman = &vrax_spearman;
  static constexpr auto convergence = &vrax_convergence;
};
template <>
struct Twin<double> {
  static constexpr const char* suffix = "_f64";
  static constexpr auto statistics = &vrax_statistics_f64;
  static constexpr auto histogram = &vrax_histogram_f64;
  static constexpr auto quantiles = &vrax_quantiles_f64;
  static constexpr auto sort = &vrax_sort_f64;
  static constexpr auto spearman = &vrax_spearman_f64;
  static constexpr auto convergence = &vrax_convergence_f64;
};

template <class T>
std::string name(const char* reduction) {
  return std::string("vrax_") + reduction + Twin<T>::suffix;
}

}  // namespace vrax::twins
