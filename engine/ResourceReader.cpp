/*
 * Opens one resource root at a time, either a folder or a zip archive whose central directory is
 * indexed by lower-cased entry name when it is opened. TResourceSearch turns a file name into a
 * full path, tries the root it kept open, then walks the path's folder prefixes from the longest,
 * building a TResourceReader for each and keeping the one that answers. Damage met on the way is
 * collected from each reader into lastDamage_, so a caller can tell a damaged file from a missing
 * one. PackFolder is the build side and writes the archives these readers open.
 */
#include "engine/ResourceReader.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/ElHashList.h"
#include "foundation/Errors.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  // The error_code overloads turn a permission or I/O error into false instead of an exception,
  // and an empty path is never a folder.
  return !path.empty() && fs::is_directory(path, ec);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadLooseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The bad() check tells a failed read from the normal end of the file, so a partly read file
  // gives none.
  if (in.bad()) return std::nullopt;
  return data;
}

}  // namespace

// The order is folder, then the path as a file, then the path plus extension. For "data/images"
// and ".qdf" that is the folder data/images, else the file data/images, else data/images.qdf.
TResourceReader::TResourceReader(const std::string& path, const std::string& extension)
    : path_(path) {
  std::string p = path;
  if (!p.empty() && p.back() == '/') p.pop_back();
  // "res:" names data built into the program file, which this platform does not have.
  if (p.size() >= 4 && EqualsNoCase(std::string_view(p).substr(0, 4), "res:")) {
    // The root stays rtUnknown, so each read on it answers none.
    path_.erase(0, 4);
    return;
  }
  if (IsDirectory(p)) {
    rootType_ = rtDirectory;
    return;
  }
  std::string archive;
  if (IsRegularFile(p)) {
    archive = p;
  } else if (!extension.empty() && IsRegularFile(p + extension)) {
    archive = p + extension;
  } else {
    // Nothing is there: rtUnknown and not damaged, so the search treats this prefix as absent.
    return;
  }
  archivePath_ = archive;
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) {
    // rootType_ stays rtUnknown; the search then reads damaged_ to report the archive.
    damaged_ = true;
    ReportProblemOnce("archive " + archive,
                      "damaged archive \"" + DisplayPath(archive) + "\" cannot be opened");
    return;
  }
  zipFile_ = zip;
  rootType_ = rtStream;

  // Index the central directory once, so that each lookup is one hash probe instead of a scan.
  std::vector<char> name(65536);
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      // A failing entry ends the indexing, and the entries indexed before it stay readable.
      break;
    }
    unz64_file_pos pos;
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) break;
    // Names longer than the buffer were cut by minizip, so the length is capped to what was
    // actually copied.
    const size_t length = std::min<size_t>(info.size_filename, name.size() - 1);
    // The key is lower-cased the same way as in ReadZipEntry, so lookups ignore ASCII case.
    entries_.try_emplace(LowerCaseAscii(std::string_view(name.data(), length)),
                         EntryPos{pos.pos_in_zip_directory, pos.num_of_file});
  }
}

std::nullopt_t TResourceReader::ReportDamagedEntry(const std::string& entryName) {
  const std::string what =
      "damaged entry \"" + entryName + "\" in archive \"" + DisplayPath(archivePath_) + "\"";
  // Only the first damage is kept until TakeDamageSeen empties it.
  if (damageSeen_.empty()) damageSeen_ = what;
  // The key names both the archive and the entry, so each damaged entry is reported once.
  ReportProblemOnce(archivePath_ + ":" + entryName, what);
  return std::nullopt;
}

TResourceReader::~TResourceReader() {
  if (zipFile_) unzClose(static_cast<unzFile>(zipFile_));
}

std::optional<std::string> TResourceReader::ReadZipEntry(std::string entryName) {
  // For example, "Images\Ball.PNG" becomes "images/ball.png" in the lookup.
  std::replace(entryName.begin(), entryName.end(), '\\', '/');
  const auto found = entries_.find(LowerCaseAscii(entryName));
  if (found == entries_.end()) return std::nullopt;

  unzFile zip = static_cast<unzFile>(zipFile_);
  unz64_file_pos pos{found->second.posInZipDirectory, found->second.numFile};
  unz_file_info64 info;
  // The stored position is reached without a directory scan. An entry over kMaxPackedEntrySize, or
  // one that will not open, counts as damaged.
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.uncompressed_size > kMaxPackedEntrySize || unzOpenCurrentFile(zip) != UNZ_OK) {
    return ReportDamagedEntry(entryName);
  }
  const size_t size = size_t(info.uncompressed_size);
  std::string data;
  // Grow with what is actually read rather than trusting the declared size up front.
  data.reserve(std::min<size_t>(size, size_t(1) << 20));
  bool ok = true;
  char chunk[65536];
  while (data.size() < size) {
    const int n =
        unzReadCurrentFile(zip, chunk, unsigned(std::min(sizeof chunk, size - data.size())));
    // A read error, or an end of data before the declared size, marks the entry damaged.
    if (n <= 0) {
      ok = false;
      break;
    }
    data.append(chunk, size_t(n));
  }
  // Closing after the whole entry was read checks its CRC.
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  if (!ok) return ReportDamagedEntry(entryName);
  return data;
}

std::optional<std::string> TResourceReader::ReadBytes(const std::string& entryName) {
  try {
    switch (rootType_) {
      case rtDirectory: {
        // Folder roots join the entry under the root path; an rtUnknown root answers none.
        const std::string file = path_ + "/" + entryName;
        if (!IsRegularFile(file)) return std::nullopt;
        return ReadLooseFile(file);
      }
      case rtStream:
        return ReadZipEntry(entryName);
      default:
        return std::nullopt;
    }
  } catch (const std::exception&) {
    // Loading data is quiet: an entry that cannot be read is absent, and the caller that needs
    // it tells.
    return std::nullopt;
  }
}

std::unique_ptr<std::istream> TResourceReader::OpenStream(const std::string& entryName) {
  try {
    // A folder file is streamed straight from disk, while an archive entry is inflated whole into
    // a string stream.
    if (rootType_ == rtDirectory) {
      const std::string file = path_ + "/" + entryName;
      if (!IsRegularFile(file)) return nullptr;
      auto in = std::make_unique<std::ifstream>(file, std::ios::binary);
      if (!*in) return nullptr;
      return in;
    }
    if (std::optional<std::string> data = ReadBytes(entryName)) {
      return std::make_unique<std::istringstream>(std::move(*data), std::ios::binary);
    }
  } catch (const std::exception&) {
    // As in ReadBytes: an entry that cannot be opened is absent.
  }
  return nullptr;
}

std::string TResourceReader::ReadText(const std::string& entryName) {
  return ReadBytes(entryName).value_or(std::string());
}

TResourceSearch::TResourceSearch(std::string root, std::string extension)
    : root_(std::move(root)), extension_(std::move(extension)) {}

TResourceSearch::~TResourceSearch() = default;

void TResourceSearch::SetRoot(std::string root) {
  root_ = std::move(root);
  // Resetting destroys the reader, which closes its archive.
  cached_.reset();
}

void TResourceSearch::SetExtension(std::string extension) {
  extension_ = std::move(extension);
  cached_.reset();
}

void TResourceSearch::ClearCache() {
  cached_.reset();
}

// The search shared by the stream and byte forms: the cached root first, then every folder
// prefix from the longest. A miss in the cached root goes on to the full search, so whether a
// file is found never depends on what was read before.
template <class Result, class Open>
Result TResourceSearch::Search(const std::string& fileName, Open open) {
  // Cleared so that LastDamage describes only this search.
  lastDamage_.clear();
  // A file not found because a root on the way is damaged is damaged rather than missing.
  auto noteDamage = [this](TResourceReader& reader) {
    // The first damage met on the way is the one kept.
    if (!lastDamage_.empty()) return;
    if (reader.Damaged())
      lastDamage_ = "damaged archive \"" + DisplayPath(reader.ArchivePath()) + "\"";
    else
      lastDamage_ = reader.TakeDamageSeen();
  };
  std::string path = fileName;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return Result{};
  if (path.front() != '/') {
    if (!root_.empty())
      path = root_ + (root_.back() == '/' ? "" : "/") + path;
    else if (path.find('/') == std::string::npos)
      path = "./" + path;
  }

  std::optional<std::string> triedRoot;
  if (cached_) {
    const std::string& root = cached_->Path();
    // The cached root is used only when the path starts with it, ignoring case, followed by a "/".
    if (path.size() > root.size() && path[root.size()] == '/' &&
        EqualsNoCase(std::string_view(path).substr(0, root.size()), root)) {
      if (Result r = open(*cached_, path.substr(root.size() + 1))) return r;
      noteDamage(*cached_);
      // Remembered so that the loop below does not open the same root again.
      triedRoot = root;
    }
  }

  std::string rest = path;
  std::string entry;
  for (;;) {
    const size_t slash = rest.rfind('/');
    // For "data/images/ball.png", the loop tries "data/images" with "ball.png", then "data" with
    // "images/ball.png", and then stops because no slash is left. A lone leading "/" is never
    // tried as a root.
    if (slash == std::string::npos || slash == 0) return Result{};
    const std::string head = rest.substr(slash + 1);
    entry = entry.empty() ? head : head + "/" + entry;
    rest.resize(slash);
    if (triedRoot && rest == *triedRoot) continue;
    auto reader = std::make_unique<TResourceReader>(rest, extension_);
    // An unknown root may still be a damaged archive, so its damage is noted before going on.
    if (reader->RootType() == rtUnknown) {
      noteDamage(*reader);
      continue;
    }
    if (Result r = open(*reader, entry)) {
      // The answering reader replaces the kept one, and the old reader closes.
      cached_ = std::move(reader);
      return r;
    }
    noteDamage(*reader);
  }
}

std::optional<std::string> TResourceSearch::ReadBytes(const std::string& fileName) {
  return Search<std::optional<std::string>>(
      fileName,
      [](TResourceReader& reader, const std::string& entry) { return reader.ReadBytes(entry); });
}

std::unique_ptr<std::istream> TResourceSearch::OpenStream(const std::string& fileName) {
  return Search<std::unique_ptr<std::istream>>(
      fileName,
      [](TResourceReader& reader, const std::string& entry) { return reader.OpenStream(entry); });
}

std::string TResourceSearch::LoadText(const std::string& fileName) {
  return ReadBytes(fileName).value_or(std::string());
}

std::string StreamToText(std::istream* stream) {
  if (!stream) return {};
  std::string text((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
  // A failed read gives empty text rather than a partial one.
  if (stream->bad()) return {};
  return text;
}

std::string PackFolder(const std::string& folder, const std::string& archive) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "not a folder: " + folder;
  std::vector<std::pair<std::string, fs::path>> files;
  const fs::path out = fs::absolute(archive, ec);
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // An archive written inside the folder being packed is left out of itself.
    if (fs::absolute(it->path(), ec) == out) continue;
    files.emplace_back(it->path().lexically_relative(folder).generic_string(), it->path());
  }
  // A listing error gives a message, and no archive is created.
  if (ec) return "cannot list " + folder + ": " + ec.message();
  // Sorting by relative name fixes the entry order.
  std::sort(files.begin(), files.end());

  zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return "cannot create " + archive;
  std::string error;
  zip_fileinfo info{};
  info.dosDate = 0x00210000;  // 1980-01-01 00:00, so builds are reproducible
  std::vector<char> buffer(1 << 16);
  for (const auto& [name, path] : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read " + path.string();
      break;
    }
    // Files of 4 GiB or more get zip64 headers; when the size cannot be read, the comparison
    // against the failure value marks the file large.
    const bool large = fs::file_size(path, ec) >= 0xFFFFFFFFull;
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, large ? 1 : 0) != ZIP_OK) {
      error = "cannot add " + name;
      break;
    }
    // The file is copied in 64 KiB blocks; the last, shorter block is written by its gcount.
    while (in) {
      in.read(buffer.data(), std::streamsize(buffer.size()));
      if (in.gcount() > 0 &&
          zipWriteInFileInZip(zip, buffer.data(), unsigned(in.gcount())) != ZIP_OK) {
        error = "cannot write " + archive;
        break;
      }
    }
    if (in.bad() && error.empty()) error = "cannot read " + path.string();
    if (zipCloseFileInZip(zip) != ZIP_OK && error.empty()) error = "cannot write " + archive;
    if (!error.empty()) break;
  }
  if (zipClose(zip, nullptr) != ZIP_OK && error.empty()) error = "cannot write " + archive;
  // On any error the partly written archive is removed.
  if (!error.empty()) fs::remove(archive, ec);
  return error;
}

}  // namespace vc
