// Errors that a frame swallows (a widget or screen that throws and is skipped) are reported
// here, so that skipping them does not hide them.
#pragma once

#include <exception>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>

namespace vc {

class IEngine;

class TErrorReport {
 public:
  // Writes to stderr when the environment has VELLICHORD_DEBUG=1.
  TErrorReport();

  // One line, "error in PLACE: MESSAGE", the first time a place reports; later reports of
  // the same place are dropped, so a failure repeated every frame costs one line.
  void Report(const std::string& place, const std::string& message);
  // A line on what the game does, every time, only where VELLICHORD_DEBUG=1 sends it.
  void Trace(const std::string& line);

  // Where lines go besides stderr (a test's log).
  std::function<void(const std::string&)> Sink;
  std::ostream* Err = nullptr;

 private:
  std::set<std::string> reported_;
};

// Reports through the engine when there is one.
void ReportSwallowed(IEngine* engine, const std::string& place, const std::exception& error);
// The same for an exception of no standard class.
void ReportSwallowed(IEngine* engine, const std::string& place);

}  // namespace vc
