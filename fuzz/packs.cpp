// Packed archives (.qdf) on arbitrary bytes: the reader opens what minizip accepts, reads every
// entry the central directory names, and gives the same bytes as a block, a stream or text;
// a damaged archive or entry gives none, never a crash or an endless read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/ResourceReader.h"

namespace {

// The names in central directory records ("PK\1\2"), found by scanning, so that the reader is
// asked for what the archive claims to hold whatever minizip makes of it.
std::set<std::string> ClaimedNames(std::string_view bytes) {
  std::set<std::string> names;
  for (size_t at = bytes.find("PK\1\2"); at != std::string_view::npos && names.size() < 16;
       at = bytes.find("PK\1\2", at + 4)) {
    if (at + 46 > bytes.size()) break;
    const size_t length = uint8_t(bytes[at + 28]) | size_t(uint8_t(bytes[at + 29])) << 8;
    if (at + 46 + length > bytes.size()) continue;
    names.emplace(bytes.substr(at + 46, length));
  }
  names.emplace("a.xml");
  return names;
}

const std::string& Folder() {
  static const std::string folder = [] {
    static char name[] = "/tmp/fuzz-packs-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    // The folder is emptied after each input; only the folder itself is left to go.
    std::atexit([] { ::rmdir(name); });
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vc;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string archive = Folder() + "/data.qdf";
  if (FILE* file = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    std::abort();
  }
  const std::set<std::string> names = ClaimedNames(bytes);
  {
    TResourceReader reader(Folder() + "/data", ".qdf");
    for (const std::string& name : names) {
      const std::optional<std::string> block = reader.ReadBytes(name);
      const std::unique_ptr<std::istream> stream = reader.OpenStream(name);
      if (bool(block) != bool(stream)) std::abort();
      if (block && StreamToText(stream.get()) != *block) std::abort();
      if (block && reader.ReadText(name) != *block) std::abort();
      reader.TakeDamageSeen();
    }
  }
  // The same archive through the search of a resources folder, as the engine finds its files.
  TResourceSearch search(Folder(), ".qdf");
  for (const std::string& name : names) search.ReadBytes("data/" + name);
  ::unlink(archive.c_str());
  return 0;
}
