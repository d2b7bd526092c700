/*
 * Sends the message out first, then reads a console line and drops it.
 */
#include "stats/console_pause.h"

#include "platform/platform.h"

namespace vrax::detail {

void pause_on_console(std::string_view message) {
  platform::write_record(6, message);
  platform::read_console_line();
}

}  // namespace vrax::detail
