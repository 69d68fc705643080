// Safe saving and loading of the player's files (profiles, high scores, level records, options).
//
// A save never touches the old file until the new one is whole on disk: the text goes to a
// uniquely named temporary file in the same folder, is flushed, the previous good file is kept as
// "<name>.bak", and the new file is renamed over the old one; the folder is flushed last. A crash
// at any moment leaves the old or the new file, whole, and of two programs saving at once the
// last rename wins whole.
//
// A file that cannot be read, or that the caller judges damaged, is renamed aside as
// "<name>.corrupt-<UTC time>" (never deleted, never overwritten) and the backup is tried.
// Files are read with plain file I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XMLStorage.h"

namespace vc {

// Answers true when the text read from a file is usable. It may keep what it parsed.
using TFileCheck = std::function<bool(const std::string& contents)>;

enum class TReadResult {
  rrRead,        // the whole file is in contents
  rrMissing,     // no file of that name
  rrUnreadable,  // something is there that cannot be read as a file (a folder, an I/O error)
};

// No player file comes near this; a larger one is taken for damage rather than read into memory.
constexpr size_t kMaxSaveFileSize = size_t(64) << 20;

// Reads the whole file with plain file I/O; a file larger than maxSize is unreadable.
TReadResult ReadWholeFile(const std::string& path, std::string& contents,
                          size_t maxSize = kMaxSaveFileSize);

// Writes contents as described above. Answers false after a failure; the old file and its
// backup are then as they were. The player hears once, in one line on standard error, that
// progress cannot be saved: when a save fails while no other is failing. A file whose save
// succeeds again stops counting as failing. When check is given, an existing
// file that fails it (or is no regular file) is not made the backup: it is moved aside instead.
bool SaveFileSafely(const std::string& path, std::string_view contents,
                    const TFileCheck& check = nullptr);

enum class TLoadResult {
  lrLoaded,        // the file itself was accepted
  lrLoadedBackup,  // the file was damaged or missing; its backup was accepted
  lrMissing,       // there is neither the file nor a backup
  lrDamaged,       // what was there was damaged; nothing usable is left
};

// Reads the file and offers it to check. A file that cannot be read or is refused is moved
// aside (one line on standard error); then, also when the file is missing, "<path>.bak" is
// offered the same way.
TLoadResult LoadFileSafely(const std::string& path, const TFileCheck& check);

// Renames the file (or whatever stands at path) to "<path>.corrupt-<UTC time>", adding "-1",
// "-2" ... when that name is taken. Answers the new name, or empty when the rename failed.
std::string MoveAsideAsCorrupt(const std::string& path);

// folder + "/" + name, without doubling a "/" the folder ends in.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Creates the folder and every missing folder above it, each with mode 0700. True when the folder
// exists afterwards; false with errno telling why a folder could not be made. A save into a
// folder it could not make reports that cause rather than the missing folder.
bool MakePrivateFolders(const std::string& path);

// Removes the temporary files that saves into the folder left behind when their program was
// killed: names "<file>.tmp-<pid>-..." and "<file>.bak-<pid>-..." whose process is gone. Answers
// how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

// The saves that failed since the program started, and why the latest did (the system's error
// text). The game compares the count with the one it started with to tell the player on screen.
struct TSaveFailures {
  uint64_t Count = 0;
  std::string Reason;
};
TSaveFailures SaveFailuresSoFar();

// The steps of a save that touch the disk. A test fails one as a full disk or a read-only folder
// would: the fault answers the errno for that step and path, 0 to let it run.
// ssFolder is the making of a missing folder of the path.
enum class TSaveStep { ssCreate, ssWrite, ssSync, ssRename, ssFolder };
using TSaveFault = std::function<int(TSaveStep step, const std::string& path)>;
// Null removes the fault.
void SetSaveFault(TSaveFault fault);

// The backup's name.
inline std::string BackupPathOf(const std::string& path) {
  return path + ".bak";
}

// --- Store documents: the XML of a store file, enciphered in hexadecimal text under a key ---

// The storage on the document element of a store file's text: deciphered with key when the key
// is not empty, then parsed with outer-storage references switched off. Null when the text is
// empty, does not parse, or has no root element.
Ref<IHierStorage> ParseStoreText(const std::string& text, const std::string& key);
// The file text of a storage's document: enciphered as one line when the key is not empty, else
// the XML itself; a line feed ends it.
std::string StoreTextOf(IHierStorageRoot& storage, const std::string& key);
// LoadFileSafely with ParseStoreText as the check; storage holds what was accepted. The stale
// temporary files of the folder are removed first.
TLoadResult LoadStoreDocument(const std::string& path, const std::string& key,
                              Ref<IHierStorage>& storage);
// SaveFileSafely of StoreTextOf; the previous file becomes the backup only when it parses.
bool SaveStoreDocument(const std::string& path, const std::string& key, IHierStorageRoot& storage);

// --- Player stores: one object kept as a store document in the user data folder ---

// Loads folder/fileName (or its backup) with LoadStoreDocument into object. When that leaves no
// document and defaultPath is not empty, the default file is read in its place: it is not the
// player's file, so it is only read, never moved aside.
TLoadResult LoadStoreObject(const std::string& folder, const std::string& fileName,
                            const std::string& key, IPersistObject& object,
                            const std::string& defaultPath = {});
// Saves object as the document element rootName of folder/fileName with SaveStoreDocument.
bool SaveStoreObject(const std::string& folder, const std::string& fileName, const std::string& key,
                     const std::string& rootName, IPersistObject& object);

// The child sections of that name, in order, found in one pass over the children. The
// sections follow no outer storage.
std::vector<Ref<IHierStorage>> ChildSections(IHierStorage* storage, const std::string& name);

}  // namespace vc
