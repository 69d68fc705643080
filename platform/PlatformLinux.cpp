/*
 * Linux host services: a millisecond tick from the steady clock, a seed from VELLICHORD_SEED or
 * the wall clock, folders found from environment variables or the executable's location, addresses
 * opened by spawning xdg-open, and an exclusive flock on one data file at a time. Only LockFile
 * and the destructor share state, the locked descriptor and its path.
 */
#include "platform/PlatformLinux.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "foundation/NumberText.h"

extern char** environ;

namespace vc {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutableDir() {
  char buf[4096];
  // readlink writes no terminator, so the string is built from n bytes; a path that fills the
  // buffer comes back cut short.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An XDG base folder: the variable when it holds an absolute path, else $HOME + fallback.
std::string XdgDir(const char* variable, const char* fallback) {
  std::string dir = Env(variable);
  if (!dir.empty() && dir[0] == '/') return dir;
  std::string home = Env("HOME");
  // A relative or unset HOME gives an empty folder rather than a path relative to the working
  // directory.
  if (home.empty() || home[0] != '/') return {};
  return home + fallback;
}

}  // namespace

TLinuxHost::~TLinuxHost() {
  if (lockFd_ >= 0) close(lockFd_);
}

uint32_t TLinuxHost::GetTickMs() {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Microseconds are truncated to whole milliseconds, and the 32-bit result wraps about every 49.7
  // days.
  return uint32_t(uint64_t(us.count()) / 1000);
}

uint32_t TLinuxHost::GetRandomSeed() {
  // A fixed seed makes the same game every run, for the road tests.
  int64_t seed = 0;
  if (TryParseInt64(Env("VELLICHORD_SEED"), seed) && seed >= 0 && seed <= int64_t(UINT32_MAX))
    return uint32_t(seed);
  auto ns = std::chrono::system_clock::now().time_since_epoch().count();
  // XORs the high and low 32 bits of the clock count, so the high half is folded in instead of
  // dropped.
  return uint32_t(uint64_t(ns) ^ (uint64_t(ns) >> 32));
}

std::string TLinuxHost::GetResourcesDir() {
  std::string fromEnv = Env("VELLICHORD_RESOURCES");
  if (!fromEnv.empty()) return WithSlash(fromEnv);
  std::string exeDir = ExecutableDir();
  std::string beside = exeDir + "/resources";
  if (exeDir.empty()) return {};
  if (IsDir(beside)) return WithSlash(beside);
  std::string installed = exeDir + "/../share/vellichord";
  if (IsDir(installed)) return WithSlash(installed);
  // When neither folder exists, the path beside the executable is still returned.
  return WithSlash(beside);
}

std::string TLinuxHost::GetDataHome() {
  return XdgDir("XDG_DATA_HOME", "/.local/share");
}

bool TLinuxHost::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // Reaped aside so that a slow opener never holds up the frames.
  std::thread([pid] {
    int status;
    // Retried on EINTR so that the child is reaped and not left as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

TDataLock TLinuxHost::LockFile(const std::string& path, std::string& reason) {
  reason.clear();
  // Asking again for the held file keeps the current descriptor, since a second flock on a fresh
  // descriptor would be refused by this process's own lock.
  if (lockFd_ >= 0 && path == lockPath_) return TDataLock::Held;
  // Close-on-exec: an opened address's program must not keep the lock after the game ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = std::strerror(errno);
    return TDataLock::Unavailable;
  }
  int rc;
  while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return TDataLock::Busy;
    reason = std::strerror(error);
    return TDataLock::Unavailable;
  }
  // The old lock is released only after the new one is held, so a failed switch keeps the previous
  // file locked.
  if (lockFd_ >= 0) close(lockFd_);
  lockFd_ = fd;
  lockPath_ = path;
  return TDataLock::Held;
}

}  // namespace vc
