// The Spearman family's report of an impossible situation (the incomplete
// beta function's included): a message on the console, then one line read
// from it, through the platform's services.
#pragma once

#include <string_view>

namespace vrax::platform {

// Writes the message to the console and waits for one line of input; at
// the end of input it goes on.
void pause_on_console(std::string_view message);

}  // namespace vrax::platform
