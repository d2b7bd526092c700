// The check tools' random stream: SplitMix64 (tests/support/splitmix64.h).
#pragma once

#include "support/splitmix64.h"

namespace vrax::math_checks {

using SplitMix64 = vrax::testing::SplitMix64;

}  // namespace vrax::math_checks
