// Files of the resources folder, found loose in folders or as entries of packed files.
//
// A relative path such as data/images/ball.png is tried against each folder prefix, longest
// first: the prefix as a folder, else the prefix plus the packed-file extension as a zip
// archive, the rest of the path naming the file or entry. Archive entries match without regard
// to ASCII case. The root that answered last stays open, so consecutive files of one archive do
// not reopen it.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace vc {

enum TRootType : uint8_t { rtUnknown = 0, rtDirectory = 1, rtStream = 2 };

// Entries larger than this give no data, whatever the archive declares.
constexpr uint64_t kMaxPackedEntrySize = uint64_t(256) << 20;

// One opened root: a folder or a zip archive (path, else path plus extension). Never raises.
class TResourceReader {
 public:
  explicit TResourceReader(const std::string& path, const std::string& extension = ".zip");
  ~TResourceReader();
  TResourceReader(const TResourceReader&) = delete;
  TResourceReader& operator=(const TResourceReader&) = delete;

  const std::string& Path() const { return path_; }
  TRootType RootType() const { return rootType_; }
  // The archive file the root names; empty for a folder or nothing.
  const std::string& ArchivePath() const { return archivePath_; }
  // An archive file is there but is no readable zip archive (reported once).
  bool Damaged() const { return damaged_; }
  // The damage the last reads met (an entry that would not inflate), taken once.
  std::string TakeDamageSeen() { return std::exchange(damageSeen_, {}); }

  // The whole file or inflated entry; none when the root does not hold it or it cannot be read.
  std::optional<std::string> ReadBytes(const std::string& entryName);
  // A stream over the file or entry, positioned at 0; null when ReadBytes gives none (a folder
  // file is opened as a file stream).
  std::unique_ptr<std::istream> OpenStream(const std::string& entryName);
  // The entry as text; empty when it cannot be opened.
  std::string ReadText(const std::string& entryName);

 private:
  std::optional<std::string> ReadZipEntry(std::string entryName);
  // Reports once that the archive's entry exists but cannot be read; answers none.
  std::nullopt_t ReportDamagedEntry(const std::string& entryName);

  std::string path_;
  std::string archivePath_;
  TRootType rootType_ = rtUnknown;
  bool damaged_ = false;
  std::string damageSeen_;
  void* zipFile_ = nullptr;  // unzFile
  struct EntryPos {
    uint64_t posInZipDirectory;
    uint64_t numFile;
  };
  // Lower-cased entry name -> central directory position; the first entry of a name wins.
  std::unordered_map<std::string, EntryPos> entries_;
};

// The search over one resources folder. Relative names are joined to the root (the current
// folder when the root is empty); "\\" and "/" both separate. Holds the root that answered last.
class TResourceSearch {
 public:
  explicit TResourceSearch(std::string root = {}, std::string extension = ".zip");
  TResourceSearch(const TResourceSearch&) = delete;
  TResourceSearch& operator=(const TResourceSearch&) = delete;
  ~TResourceSearch();

  const std::string& Root() const { return root_; }
  // Both close the root kept open.
  void SetRoot(std::string root);
  void SetExtension(std::string extension);

  // None when no root holds the file.
  std::optional<std::string> ReadBytes(const std::string& fileName);
  // The same search answered as a stream owned by the caller; null when nothing is found.
  std::unique_ptr<std::istream> OpenStream(const std::string& fileName);
  // The file's bytes as text; empty when nothing is found.
  std::string LoadText(const std::string& fileName);
  // Closes the root kept open (the next search opens it again).
  void ClearCache();
  // What damage the last search met on its way (a damaged archive or entry), empty when none.
  const std::string& LastDamage() const { return lastDamage_; }

 private:
  template <class Result, class Open>
  Result Search(const std::string& fileName, Open open);

  std::string root_;
  std::string extension_;
  std::unique_ptr<TResourceReader> cached_;
  std::string lastDamage_;
};

// The rest of the stream as text; empty on a read error or without a stream.
std::string StreamToText(std::istream* stream);

// Writes a zip archive of every regular file below folder, entries named by their paths relative
// to it with "/" and deflated, in name order with a fixed time stamp so that equal input gives an
// equal archive. Answers an error message, empty on success.
std::string PackFolder(const std::string& folder, const std::string& archive);

}  // namespace vc
