#include "tools/artgen/Declared.h"

#include <deque>
#include <utility>
#include <vector>

namespace vc::art {
namespace {

struct Entry {
  std::string resource, file;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> all;
  return all;
}

}  // namespace

void Declare(std::vector<Picture>& list, const std::string& resource, const std::string& file,
             std::function<Ref<TSurface>()> make) {
  static std::deque<std::string> files;  // Picture names its file by a plain pointer
  files.push_back(file);
  list.push_back({files.back().c_str(), std::move(make)});
  Entries().push_back({resource, file});
}

std::string Declarations() {
  std::string out;
  for (const Entry& e : Entries()) {
    std::string path = "data\\" + e.file;
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    out += "    <resource type=\"ImageResource\" name=\"" + e.resource + "\" file=\"" + path +
           "\" format=\"png\"/>\n";
  }
  return out;
}

}  // namespace vc::art
