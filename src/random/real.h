// Moved to core/real.h; kept until the samplers include it from there.
#pragma once

#include "core/real.h"
