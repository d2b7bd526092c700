// Fixture of the layering check: a header of special/ that includes a layer
// below it, its own layer and, planted, the layer of the statistics above it.
#pragma once

#include "math/log.h"
#include "special/gamma.h"
#include "stats/spearman.h"
