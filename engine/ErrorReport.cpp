/*
 * Sends error lines once per place, and trace lines every time, to an optional stream and, for
 * errors, an optional callback; ReportSwallowed passes a caught exception's text to the engine and
 * absorbs anything the reporting throws.
 */
#include "engine/ErrorReport.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "engine/Engine.h"

namespace vc {

TErrorReport::TErrorReport() {
  const char* debug = std::getenv("VELLICHORD_DEBUG");
  if (debug && std::strcmp(debug, "1") == 0) Err = &std::cerr;
}

void TErrorReport::Report(const std::string& place, const std::string& message) {
  // insert fails for a place already in the set, so a repeat returns before any line is built.
  if (!reported_.insert(place).second) return;
  const std::string line = "error in " + place + ": " + message;
  if (Err) *Err << "vellichord: " << line << std::endl;
  if (Sink) Sink(line);
}

void TErrorReport::Trace(const std::string& line) {
  if (Err) *Err << "vellichord: " << line << std::endl;
}

void ReportSwallowed(IEngine* engine, const std::string& place, const std::exception& error) {
  if (!engine) return;
  try {
    engine->ReportError(place, error.what());
  } catch (...) {
    // The report of an error must not raise one.
  }
}

void ReportSwallowed(IEngine* engine, const std::string& place) {
  ReportSwallowed(engine, place, std::runtime_error("unknown error"));
}

}  // namespace vc
