// The foundation library's error classes. Every error the library raises on purpose derives from
// EFoundationError and carries the system's fixed English message ("Hash not found." ...), so a
// caller can catch the library's failures without catching everything else.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace vc
