/*
 * Sends problem lines either to a settable sink or, by default, to standard error after the
 * program's short name. It keeps a set of keys already reported, so a repeated problem is told
 * once.
 */
#include "foundation/Errors.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace vc {

namespace {

struct TProblemReports {
  TProblemSink sink;
  std::set<std::string> reported;
};

TProblemReports& Reports() {
  static TProblemReports reports;
  return reports;
}

}  // namespace

void ReportProblem(std::string_view line) {
  TProblemReports& reports = Reports();
  if (reports.sink) {
    reports.sink(std::string(line));
    return;
  }
  // The GNU short program name, without its directory.
  std::string text = program_invocation_short_name;
  text += ": ";
  text += line;
  text += '\n';
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

bool ReportProblemOnce(const std::string& key, std::string_view line) {
  // set::insert answers false when the key is already present, which suppresses the repeat.
  if (!Reports().reported.insert(key).second) return false;
  ReportProblem(line);
  return true;
}

void ForgetProblem(const std::string& key) {
  Reports().reported.erase(key);
}

void SetProblemSink(TProblemSink sink) {
  Reports().sink = std::move(sink);
  Reports().reported.clear();
}

std::string DisplayPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace vc
