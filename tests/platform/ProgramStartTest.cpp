// The real program started as a player starts it: one copy at a time on the player's data, a
// copy killed outright leaves nothing in the way of the next, and a start without a display
// says so in one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ProductConstants.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToolRun.h"

namespace vc {
namespace {

using namespace std::chrono_literals;

// The environment of this process without the named variables, with the given ones added.
std::vector<std::string> Environment(const std::vector<std::string>& without,
                                     const std::vector<std::string>& with) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const std::string& name : without) dropped = dropped || entry.rfind(name + "=", 0) == 0;
    for (const std::string& added : with)
      dropped = dropped || entry.rfind(added.substr(0, added.find('=') + 1), 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), with.begin(), with.end());
  return env;
}

// Starts the program with `env`, its output and errors into `outPath`; its process id, or -1.
pid_t Start(std::vector<std::string> env, const std::string& outPath) {
  std::string program = VC_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit status once the process ends; -1 when it ended otherwise, or was still running after
// `limit` (it is then killed).
int WaitExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process holds a flock on the file, as the system lists its locks.
bool HoldsLock(pid_t pid, const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, owner, device;
    in >> number >> kind >> mode >> access >> owner >> device;
    if (kind != "FLOCK" || owner != std::to_string(pid)) continue;
    // The device and inode as "major:minor:inode".
    if (device.substr(device.rfind(':') + 1) == std::to_string(st.st_ino)) return true;
  }
  return false;
}

// Waits until the running process holds the lock; false when it ended or took too long.
bool WaitForLock(pid_t pid, const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    if (HoldsLock(pid, path)) return true;
    int status;
    if (waitpid(pid, &status, WNOHANG) != 0) return false;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Leaks are checked by the other tests; SDL's drivers leave some a sanitizer cannot attribute.
std::string NoLeakCheck() {
  const char* old = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (old && *old ? std::string(old) + ":" : "") +
         "detect_leaks=0";
}

// Waits until the process catches SIGTERM (its display layer turns the signal into a request
// to quit); false when it ended or took too long.
bool WaitForTermHandler(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0 &&
          (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0)
        return true;
    int ended;
    if (waitpid(pid, &ended, WNOHANG) != 0) return false;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ProgramStartTest : public ::testing::Test {
 protected:
  // No display a message box could reach: the copy that ends must not wait for a person.
  std::vector<std::string> Env() {
    return Environment({"DISPLAY", "WAYLAND_DISPLAY"},
                       {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                        "XDG_DATA_HOME=" + temp_.String() + "/data",
                        "XDG_CONFIG_HOME=" + temp_.String() + "/config", NoLeakCheck()});
  }
  std::string Out(const std::string& name) { return temp_.String() + "/" + name; }

  test::TempFolder temp_{"vc-start"};
  const std::string lock_ =
      temp_.String() + "/data/" + MakerFolder + "/" + ProductFolder + "/" + DataLockFile;
};

TEST_F(ProgramStartTest, ASecondCopyOnTheSameDataEndsAndAKilledOneLeavesNoLock) {
  const pid_t first = Start(Env(), Out("first"));
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForLock(first, lock_)) << test::ReadFile(Out("first"));

  const pid_t second = Start(Env(), Out("second"));
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitExit(second, 60s), 1);
  const std::vector<std::string> told = Lines(test::ReadFile(Out("second")));
  ASSERT_EQ(told.size(), 1u) << test::ReadFile(Out("second"));
  EXPECT_NE(told[0].find("vellichord: the game is already running"), std::string::npos) << told[0];
  // The first goes on, still the owner.
  int status;
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
  EXPECT_TRUE(HoldsLock(first, lock_));

  kill(first, SIGKILL);
  waitpid(first, &status, 0);
  const pid_t third = Start(Env(), Out("third"));
  ASSERT_GT(third, 0);
  EXPECT_TRUE(WaitForLock(third, lock_)) << test::ReadFile(Out("third"));
  EXPECT_TRUE(WaitForTermHandler(third));
  kill(third, SIGTERM);
  EXPECT_EQ(WaitExit(third, 60s), 0) << test::ReadFile(Out("third"));
}

TEST_F(ProgramStartTest, WithoutADisplayTheStartSaysSoInOneLine) {
  // Nor a driver asked for: the sound, which would complain of its own, never starts.
  const pid_t pid =
      Start(Environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"},
                        {"XDG_DATA_HOME=" + temp_.String() + "/data",
                         "XDG_CONFIG_HOME=" + temp_.String() + "/config",
                         "XDG_RUNTIME_DIR=" + temp_.String(), NoLeakCheck()}),
            Out("nodisplay"));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid, 60s), 1);
  const std::string text = test::ReadFile(Out("nodisplay"));
  const std::vector<std::string> told = Lines(text);
  ASSERT_EQ(told.size(), 1u) << text;
  EXPECT_EQ(told[0].rfind("vellichord: cannot open the display", 0), 0u) << text;
}

}  // namespace
}  // namespace vc
