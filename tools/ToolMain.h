// The command line and the exit every build-time program shares: --help prints the usage and
// exits 0, an option the program does not take exits 2 before anything is read or written, and an
// error that ends the program is one line "<program>: <message>" on standard error, exit 1.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vc::tool {

// A command line the program cannot use: the message and the usage go to standard error, exit 2.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOption {
  std::string_view name;    // "--font"
  bool takesValue = false;  // the next argument is its value, even when it starts with "-"
};

struct TToolSpec {
  std::string_view name;   // "fontgen"
  std::string_view usage;  // the lines after "usage: ", each ended by a line feed
  std::vector<TOption> options;
};

inline void PrintUsage(const TToolSpec& spec, std::FILE* to) {
  std::fprintf(to, "usage: %.*s", int(spec.usage.size()), spec.usage.data());
}

inline int UsageFailure(const TToolSpec& spec, const std::string& message) {
  std::fprintf(stderr, "%.*s: %s\n", int(spec.name.size()), spec.name.data(), message.c_str());
  PrintUsage(spec, stderr);
  return 2;
}

// Checks the options of argv, then answers run(arguments after the program's name), reporting
// what it throws.
inline int ToolMain(int argc, char** argv, const TToolSpec& spec,
                    const std::function<int(const std::vector<std::string>&)>& run) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(spec, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg.size() < 2 || arg[0] != '-') continue;
    const TOption* known = nullptr;
    for (const TOption& option : spec.options)
      if (option.name == arg) known = &option;
    if (!known) return UsageFailure(spec, "unknown option " + arg);
    if (known->takesValue) ++i;
  }
  try {
    return run(args);
  } catch (const EUsageError& e) {
    return UsageFailure(spec, e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%.*s: %s\n", int(spec.name.size()), spec.name.data(), e.what());
    return 1;
  }
}

}  // namespace vc::tool
