#include "engine/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <map>
#include <mutex>
#include <set>

#include "foundation/Cipher.h"
#include "foundation/Errors.h"

namespace vc {

namespace {

std::mutex failingMutex;
std::set<std::string> failingPaths;
TSaveFailures saveFailures;
TSaveFault saveFault;

// A full disk or a read-only folder fails every file of a level's end and every later save; the
// player hears of it once, until each failing file has saved again.
constexpr const char* kSaveProblem = "save";

bool ReportSaveFailure(const std::string& path, const std::string& why) {
  const std::lock_guard<std::mutex> lock(failingMutex);
  failingPaths.insert(path);
  ++saveFailures.Count;
  saveFailures.Reason = why;
  // News also when the report was forgotten elsewhere: then only this file is known to fail.
  if (ReportProblemOnce(kSaveProblem,
                        "progress cannot be saved: cannot save \"" + path + "\": " + why))
    failingPaths = {path};
  return false;
}

void ForgetSaveFailure(const std::string& path) {
  const std::lock_guard<std::mutex> lock(failingMutex);
  if (failingPaths.erase(path) && failingPaths.empty()) ForgetProblem(kSaveProblem);
}

// False with errno set when the test's fault fails this step.
bool Injected(TSaveStep step, const std::string& path) {
  if (!saveFault) return false;
  const int err = saveFault(step, path);
  if (err == 0) return false;
  errno = err;
  return true;
}

// Folders that MakePrivateFolders could not make, with the cause; a save into one of them is told
// that cause.
std::map<std::string, int> unmadeFolders;

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

int UnmadeFolderCause(const std::string& folder, int otherwise) {
  const std::lock_guard<std::mutex> lock(failingMutex);
  const auto it = unmadeFolders.find(WithoutTrailingSlashes(folder));
  return it == unmadeFolders.end() ? otherwise : it->second;
}

std::string ErrnoText(int err) {
  return std::strerror(err);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    if (Injected(TSaveStep::ssWrite, path)) return false;
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A name next to path that no other save (of this or another program) uses; the caller creates
// it exclusively and takes another on EEXIST.
std::string TempNameFor(const std::string& path, const char* kind) {
  static std::atomic<unsigned> counter{0};
  const auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[96];
  std::snprintf(suffix, sizeof suffix, ".%s-%ld-%u-%llx", kind, static_cast<long>(::getpid()),
                counter.fetch_add(1), stamp & 0xFFFFFFull);
  return path + suffix;
}

int CreateUniqueTemp(const std::string& path, const char* kind, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = TempNameFor(path, kind);
    if (Injected(TSaveStep::ssCreate, tempPath)) return -1;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes data into a fresh temporary file beside path and flushes it to disk. Answers the
// temporary name, or empty with errno set.
std::string WriteTemp(const std::string& path, const char* kind, std::string_view data) {
  std::string tempPath;
  const int fd = CreateUniqueTemp(path, kind, tempPath);
  if (fd < 0) return {};
  bool ok =
      WriteAll(fd, data, tempPath) && !Injected(TSaveStep::ssSync, tempPath) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    errno = err;
    return {};
  }
  return tempPath;
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems cannot flush a folder; the rename itself is done
  ::close(fd);
}

// Makes the current file the backup, replacing the backup in one rename. A hard link costs
// nothing; where the file system has none, the file is copied.
bool KeepAsBackup(const std::string& path, std::string& error) {
  std::string linkPath;
  bool linked = false;
  for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
    linkPath = TempNameFor(path, "bak");
    if (::link(path.c_str(), linkPath.c_str()) == 0) {
      linked = true;
    } else if (errno == ENOENT) {
      return true;  // another program renamed the file away meanwhile; nothing to keep
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (!linked) {
    std::string old;
    if (ReadWholeFile(path, old) != TReadResult::rrRead) {
      error = "cannot read the previous file to keep it";
      return false;
    }
    linkPath = WriteTemp(path, "bak", old);
    if (linkPath.empty()) {
      error = "cannot keep the previous file: " + ErrnoText(errno);
      return false;
    }
  }
  if (Injected(TSaveStep::ssRename, BackupPathOf(path)) ||
      ::rename(linkPath.c_str(), BackupPathOf(path).c_str()) != 0) {
    error = "cannot keep the previous file: " + ErrnoText(errno);
    ::unlink(linkPath.c_str());
    return false;
  }
  // When the backup already was this very file (another program kept it a moment ago), rename
  // does nothing and leaves the link's name behind.
  ::unlink(linkPath.c_str());
  return true;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// Renames without replacing an existing target; false with errno EEXIST when the name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (Injected(TSaveStep::ssRename, to)) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& contents, size_t maxSize) {
  contents.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? TReadResult::rrMissing : TReadResult::rrUnreadable;
  }
  struct stat st;
  TReadResult result = TReadResult::rrRead;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > maxSize) {
    result = TReadResult::rrUnreadable;
  } else {
    contents.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        result = TReadResult::rrUnreadable;
        break;
      }
      if (n == 0) break;
      if (contents.size() + static_cast<size_t>(n) > maxSize) {  // grew while being read
        result = TReadResult::rrUnreadable;
        break;
      }
      contents.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (result != TReadResult::rrRead) contents.clear();
  return result;
}

std::string MoveAsideAsCorrupt(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  for (int n = 0; n < 10000; ++n) {
    const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
    if (RenameNoReplace(path, target)) return target;
    if (errno != EEXIST) break;
  }
  return {};
}

bool SaveFileSafely(const std::string& path, std::string_view contents, const TFileCheck& check) {
  const auto fail = [&](const std::string& why) { return ReportSaveFailure(path, why); };
  const std::string tempPath = WriteTemp(path, "tmp", contents);
  if (tempPath.empty()) {
    // A folder that could not be made is missing for a cause ("permission denied", say) that
    // the player can act on; "no such file" would only mislead.
    const int err = errno;
    return fail(ErrnoText(err == ENOENT ? UnmadeFolderCause(FolderOf(path), err) : err));
  }
  const auto failAfterTemp = [&](const std::string& why) {
    ::unlink(tempPath.c_str());
    return fail(why);
  };

  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    bool good = S_ISREG(st.st_mode);
    if (good && check) {
      std::string old;
      good = ReadWholeFile(path, old) == TReadResult::rrRead && check(old);
    }
    std::string error;
    if (good) {
      if (!KeepAsBackup(path, error)) return failAfterTemp(error);
    } else {
      // A damaged file must not push out a good backup; it is kept aside instead.
      const std::string aside = MoveAsideAsCorrupt(path);
      if (aside.empty()) return failAfterTemp("cannot move the damaged file aside");
      ReportProblem("damaged file \"" + path + "\" kept as \"" + aside + "\"");
    }
  } else if (errno != ENOENT) {
    return failAfterTemp(ErrnoText(errno));
  }

  if (Injected(TSaveStep::ssRename, path) || ::rename(tempPath.c_str(), path.c_str()) != 0)
    return failAfterTemp(ErrnoText(errno));
  SyncFolder(path);
  ForgetSaveFailure(path);
  return true;
}

TLoadResult LoadFileSafely(const std::string& path, const TFileCheck& check) {
  std::string text;
  const auto accepted = [&](TReadResult read) {
    return read == TReadResult::rrRead && check(text);
  };
  const auto setAside = [](const std::string& damaged) {
    const std::string aside = MoveAsideAsCorrupt(damaged);
    if (aside.empty())
      ReportProblem("damaged file \"" + damaged + "\" could not be moved aside");
    else
      ReportProblem("damaged file \"" + damaged + "\" kept as \"" + aside + "\"");
  };

  const TReadResult read = ReadWholeFile(path, text);
  if (accepted(read)) return TLoadResult::lrLoaded;
  if (read != TReadResult::rrMissing) setAside(path);

  // A file missing beside its backup was set aside by an earlier run that ended before saving
  // again; starting empty then would let the next saves push the good backup out.
  const std::string backup = BackupPathOf(path);
  const TReadResult readBackup = ReadWholeFile(backup, text);
  if (accepted(readBackup)) return TLoadResult::lrLoadedBackup;
  if (readBackup != TReadResult::rrMissing) setAside(backup);
  return read == TReadResult::rrMissing && readBackup == TReadResult::rrMissing
             ? TLoadResult::lrMissing
             : TLoadResult::lrDamaged;
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    for (const std::string_view kind : {".tmp-", ".bak-"}) {
      const size_t at = name.rfind(kind);
      if (at == std::string_view::npos || at == 0) continue;
      // The writer's process id, then "-<counter>-<stamp>" as TempNameFor makes them.
      const std::string_view rest = name.substr(at + kind.size());
      long pid = 0;
      size_t digits = 0;
      while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
        pid = pid * 10 + (rest[digits++] - '0');
      if (digits == 0 || digits >= rest.size() || rest[digits] != '-' || pid <= 0) continue;
      if (std::count(rest.begin() + digits, rest.end(), '-') != 2) continue;
      // A live writer, this program or another one saving at the same time, keeps its files.
      if (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
      stale.emplace_back(name);
      break;
    }
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) {
    struct stat st;
    const std::string path = PathInFolder(folder, name);
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
      ++removed;
  }
  return removed;
}

TSaveFailures SaveFailuresSoFar() {
  const std::lock_guard<std::mutex> lock(failingMutex);
  return saveFailures;
}

void SetSaveFault(TSaveFault fault) {
  saveFault = std::move(fault);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

namespace {

bool MakeFolders(const std::string& path) {
  // Each step from the top, so that a fresh account without its parent folders works too.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string step = path.substr(0, end);
    if (!step.empty() && step.back() != '/') {
      struct stat st;
      if (::stat(step.c_str(), &st) != 0 && Injected(TSaveStep::ssFolder, step)) return false;
      if (::mkdir(step.c_str(), 0700) != 0) {
        if (errno != EEXIST) return false;
        if (::stat(step.c_str(), &st) != 0) return false;
        if (!S_ISDIR(st.st_mode)) {
          errno = ENOTDIR;
          return false;
        }
      }
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace

bool MakePrivateFolders(const std::string& path) {
  if (path.empty()) return false;
  const bool made = MakeFolders(path);
  const int err = errno;
  {
    const std::lock_guard<std::mutex> lock(failingMutex);
    if (made)
      unmadeFolders.erase(WithoutTrailingSlashes(path));
    else
      unmadeFolders[WithoutTrailingSlashes(path)] = err;
  }
  errno = err;
  return made;
}

// --- Store documents ---

Ref<IHierStorage> ParseStoreText(const std::string& text, const std::string& key) {
  try {
    const std::string xml =
        key.empty() ? text : TCipher_Xtea(key).CodeString(text, paDecode, sfHex);
    if (xml.empty()) return nullptr;
    // The player's files never borrow from other files.
    return LoadStorageFromString(xml, false);
  } catch (const std::exception&) {
    return nullptr;  // a wrong key or a damaged file: the caller keeps the file aside
  }
}

std::string StoreTextOf(IHierStorageRoot& storage, const std::string& key) {
  std::string text = storage.SaveToString();
  if (!key.empty()) text = TCipher_Xtea(key).CodeString(text, paEncode, sfHex);
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

TLoadResult LoadStoreDocument(const std::string& path, const std::string& key,
                              Ref<IHierStorage>& storage) {
  storage = nullptr;
  // A store is loaded when the program starts: what killed saves of earlier runs left goes.
  RemoveStaleTemporaryFiles(FolderOf(path));
  return LoadFileSafely(path, [&](const std::string& text) {
    storage = ParseStoreText(text, key);
    return bool(storage);
  });
}

bool SaveStoreDocument(const std::string& path, const std::string& key, IHierStorageRoot& storage) {
  std::string text;
  try {
    text = StoreTextOf(storage, key);
  } catch (const std::exception& error) {
    return ReportSaveFailure(path, error.what());
  }
  return SaveFileSafely(path, text,
                        [&](const std::string& old) { return bool(ParseStoreText(old, key)); });
}

std::vector<Ref<IHierStorage>> ChildSections(IHierStorage* storage, const std::string& name) {
  std::vector<Ref<IHierStorage>> sections;
  const Ref<IXmlNode> node = storage ? storage->GetNode() : nullptr;
  if (!node) return sections;
  const Ref<IXmlDocument> document = node->GetOwnerDocument();
  const Ref<IXmlNodeList> children = node->GetChildNodes();
  for (int32_t i = 0; children && i < children->GetCount(); ++i) {
    const Ref<IXmlNode> child = children->GetItem(i);
    if (child->GetNodeType() != xnt_Element || child->GetNodeName() != name) continue;
    Ref<TXMLStorage> section = Create<TXMLStorage>();
    section->SetOuterStorageEnabled(false);
    section->Attach(child, document);
    sections.push_back(section);
  }
  return sections;
}

TLoadResult LoadStoreObject(const std::string& folder, const std::string& fileName,
                            const std::string& key, IPersistObject& object,
                            const std::string& defaultPath) {
  Ref<IHierStorage> storage;
  const TLoadResult result = LoadStoreDocument(PathInFolder(folder, fileName), key, storage);
  if (!storage && !defaultPath.empty()) {
    std::string text;
    if (ReadWholeFile(defaultPath, text) == TReadResult::rrRead)
      storage = ParseStoreText(text, key);
  }
  if (storage) object.LoadFromStorage(storage.get());
  return result;
}

bool SaveStoreObject(const std::string& folder, const std::string& fileName, const std::string& key,
                     const std::string& rootName, IPersistObject& object) {
  const Ref<IHierStorageRoot> storage = CreateStorage(rootName);
  if (!storage) return false;
  storage->SaveObject(&object);
  return SaveStoreDocument(PathInFolder(folder, fileName), key, *storage);
}

}  // namespace vc
