#include "platform/console_pause.h"

#include "platform/platform.h"

namespace vrax::platform {

void pause_on_console(std::string_view message) {
  write_record(6, message);
  read_console_line();
}

}  // namespace vrax::platform
