// Reports captured as text instead of printed: the modern interface returns
// errors to its caller and never ends the process, yet gives the same
// reports as the sixteen exports.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace vrax {

// While an object lives, the calling thread's reports are collected in
// text() (records joined by '\n', without the stop line), its routines use
// an error state of their own that starts at the user level, and the end of
// the process becomes a platform::CapturedEnd exception (caught by
// capture_report).  Other threads and the exports' error state are not
// touched.  Captures nest.
class ReportCapture {
 public:
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  const std::string& text() const { return text_; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
  std::string text_;
  platform::RecordSink sink_;
  platform::RecordSink* previous_sink_ = nullptr;
};

// Runs `raise`, which reports through the error stack as an export would
// (and may end the process), and returns its report.
template <class Raise>
std::string capture_report(Raise&& raise) {
  ReportCapture capture;
  try {
    std::forward<Raise>(raise)();
  } catch (const platform::CapturedEnd&) {
  }
  return capture.text();
}

}  // namespace vrax
