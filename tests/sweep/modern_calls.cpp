/*
 * Carries what a child saw of its calls to the parent as one string. In the child, each call is
 * noted with its status, problem and error text, and the log is then packed into length-prefixed
 * fields. The parent unpacks them in the same order, fails on any noted problem and otherwise
 * checks the layout of the error texts.
 */
#include "sweep/modern_calls.h"

#include "sweep/report_check.h"
#include "vrax.h"

namespace vrax::sweep {
namespace {

// Limits only the problems described; problems_ still counts them all.
constexpr std::size_t kProblemsKept = 5;

std::string thread_error_text() {
  // The first call has no buffer and serves to get the length; the second gets one more byte for
  // the terminator, which falls on the string's own.
  std::string text(vrax_error_text(nullptr, 0), '\0');
  vrax_error_text(text.data(), text.size() + 1);
  return text;
}

// Fields as "<length>:<bytes>", so that texts may hold any character.
void put(std::string& out, const std::string& field) { out += std::to_string(field.size()) + ":" + field; }

// From "3:abc1:E" at 0 it takes "abc" and moves at to 5, then takes "E". On a false return at and
// field are unchanged.
bool take(const std::string& in, std::size_t& at, std::string& field) {
  const std::size_t colon = in.find(':', at);
  if (colon == std::string::npos) return false;
  const std::size_t length = std::stoul(in.substr(at, colon - at));
  if (colon + 1 + length > in.size()) return false;
  field = in.substr(colon + 1, length);
  at = colon + 1 + length;
  return true;
}

}  // namespace

void CallLog::note(const std::string& call, std::int32_t status, const std::string& problem) {
  ++calls_;
  std::string what = problem;
  // Must be read before the thread makes another library call, which could replace the text.
  const std::string text = thread_error_text();
  if (status < VRAX_OK || status > VRAX_EFAIL)
    what = "status " + std::to_string(status) + " is no status code";
  else if (status != VRAX_OK && text.empty())
    what = "status " + std::to_string(status) + " without an error text";
  // The set keeps equal texts once, so many calls failing alike send a single copy.
  if (!text.empty()) texts_.insert({status != VRAX_OK, text});
  if (what.empty()) return;
  ++problems_;
  if (first_problems_.size() < kProblemsKept)
    first_problems_.push_back(call + " (status " + std::to_string(status) + "): " + what);
}

std::string CallLog::serialized() const {
  std::string out;
  put(out, std::to_string(calls_));
  put(out, std::to_string(problems_));
  put(out, std::to_string(first_problems_.size()));
  for (const std::string& p : first_problems_) put(out, p);
  for (const auto& [error, text] : texts_) {
    put(out, error ? "E" : "W");
    put(out, text);
  }
  return out;
}

std::string CallLog::judge(const std::string& serialized, std::size_t& made) {
  std::size_t at = 0;
  std::string calls, problems, shown;
  if (!take(serialized, at, calls) || !take(serialized, at, problems) || !take(serialized, at, shown))
    return "the child's notes are cut short";
  // Added before the verdict, so calls of a case that fails below are counted as well.
  made += std::stoul(calls);
  if (calls == "0") return "no call was made";
  if (problems != "0") {
    // With 7 problems in 40 calls this reads "7 of 40 calls unsound:", followed by the first five.
    std::string what = problems + " of " + calls + " calls unsound:";
    for (std::size_t i = std::stoul(shown); i > 0; --i) {
      std::string p;
      take(serialized, at, p);
      what += "\n    " + p;
    }
    return what;
  }
  std::string kind, text;
  // Ends at the end of the notes, where take finds no further colon; notes without texts pass.
  while (take(serialized, at, kind) && take(serialized, at, text)) {
    const bool error = kind == "E";
    // The text is the report the library would have printed, without its
    // stop line: put back, it must be a well-formed ending or warnings.
    const std::string output = text + "\n" + (error ? "Stop - Program terminated.\n" : "");
    if (const std::string what = check_reports(output, error); !what.empty())
      return std::string(error ? "an error's" : "a success's") + " text is no report (" + what + "):\n" + text;
  }
  return {};
}

void ModernCallsCase::run(std::string& result) {
  CallLog log;
  calls_(log);
  result = log.serialized();
}

std::string ModernCallsCase::judge(const Outcome& outcome) {
  if (!outcome.returned) return "the child did not come back";
  if (!outcome.output.empty()) return "printed: " + outcome.output;
  // Runs in the parent, so the static total grows across cases; a count kept in a child would
  // vanish with it.
  return CallLog::judge(outcome.result, calls_judged_);
}

}  // namespace vrax::sweep
