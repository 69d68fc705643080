// The foundation library's error classes. Every error the library raises on purpose derives from
// EFoundationError and carries the system's fixed English message ("Hash not found." ...), so a
// caller can catch the library's failures without catching everything else.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vc {

class EFoundationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by the hash list (module ElHashList) and, through it, by the keyed collections.
class EElHashListError : public EFoundationError {
 public:
  using EFoundationError::EFoundationError;
};

// A problem the player should hear of that does not stop the program (a damaged resource, a save
// that failed): one line on standard error after the program's name, written in one piece so that
// lines of concurrent programs do not interleave.
void ReportProblem(std::string_view line);
// ReportProblem unless key was reported since it was last forgotten; answers whether it reported.
// A damage met on every lookup or every save attempt is so told once.
bool ReportProblemOnce(const std::string& key, std::string_view line);
void ForgetProblem(const std::string& key);
// Where the lines go instead of standard error (tests observe them); null restores standard
// error. Either way the keys reported once are forgotten.
using TProblemSink = std::function<void(const std::string& line)>;
void SetProblemSink(TProblemSink sink);

// A file name as a person reads it: the data writes "\" between folders in places.
std::string DisplayPath(std::string_view path);

}  // namespace vc
