#include "engine/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

#include "foundation/Cipher.h"
#include "foundation/Errors.h"

namespace vc {

namespace {

// A save that keeps failing (a full disk, a folder made read-only) is told once, not on every
// attempt; a save that succeeds again makes the next failure news.
bool ReportSaveFailure(const std::string& path, const std::string& why) {
  ReportProblemOnce("save " + path, "cannot save \"" + path + "\": " + why);
  return false;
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

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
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
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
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
  if (::rename(linkPath.c_str(), BackupPathOf(path).c_str()) != 0) {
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
  if (tempPath.empty()) return fail(ErrnoText(errno));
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

  if (::rename(tempPath.c_str(), path.c_str()) != 0) return failAfterTemp(ErrnoText(errno));
  SyncFolder(path);
  ForgetProblem("save " + path);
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

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool MakePrivateFolders(const std::string& path) {
  if (path.empty()) return false;
  // Each step from the top, so that a fresh account without its parent folders works too.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string step = path.substr(0, end);
    if (!step.empty() && step.back() != '/' && ::mkdir(step.c_str(), 0700) != 0) {
      struct stat st;
      if (errno != EEXIST || ::stat(step.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    if (end == std::string::npos) return true;
  }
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
