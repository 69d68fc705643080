// Every build-time program answers --help with its usage and refuses an option it does not take
// before reading or writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

TEST(ToolOptionsTest, HelpAnswersTheUsageAndAnUnknownOptionIsRefused) {
  const test::TempFolder dir("vc-tools");
  const std::string out = (dir / "out").string(), err = (dir / "err").string();
  // Each tool with arguments it would otherwise act on, so that a refusal is no accident.
  const std::vector<std::pair<std::string, std::vector<std::string>>> tools = {
      {"datapack", {"pack", dir.String(), (dir / "a.qdf").string()}},
      {"xmlcheck", {(dir / "a.xml").string()}},
      {"fontgen", {"--size", "12", "--png", (dir / "a.png").string()}},
      {"artgen", {(dir / "art").string()}},
      {"soundgen", {"click", (dir / "a.wav").string()}},
  };
  for (const auto& [name, args] : tools) {
    SCOPED_TRACE(name);
    const std::string program = VC_BINARY_DIR "/tools/" + name;
    for (const char* help : {"--help", "-h"}) {
      std::vector<std::string> withHelp = args;
      withHelp.push_back(help);
      EXPECT_EQ(test::RunTool(program, withHelp, err, out), 0);
      EXPECT_EQ(test::ReadFile(out).rfind("usage: " + name, 0), 0u) << test::ReadFile(out);
      EXPECT_EQ(test::ReadFile(err), "");
    }
    std::vector<std::string> withUnknown = args;
    withUnknown.insert(withUnknown.begin(), "--no-such-option");
    EXPECT_EQ(test::RunTool(program, withUnknown, err, out), 2);
    const std::string said = test::ReadFile(err);
    EXPECT_EQ(said.rfind(name + ": unknown option --no-such-option\nusage: " + name, 0), 0u)
        << said;
    EXPECT_EQ(test::ReadFile(out), "");
    // Nothing was made: no archive, picture, sound or folder named after an option.
    for (const char* made : {"a.qdf", "a.png", "a.wav", "art", "--help", "-h"})
      EXPECT_FALSE(fs::exists(dir / made)) << made;
    EXPECT_FALSE(fs::exists("--help"));
  }
}

}  // namespace
}  // namespace vc
