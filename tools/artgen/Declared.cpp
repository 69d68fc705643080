/*
 * Each declared picture goes both into artgen's list and into one process-wide registry, and that
 * registry is later written out as XML image resources. Declare and DeclareLocation both go
 * through Add. Declarations and LocationDeclarations both go through Lines, which filters the
 * registry by location and keeps declaration order. A picture therefore appears in the output only
 * if it was declared before the text is built.
 */
#include "tools/artgen/Declared.h"

#include <deque>
#include <utility>
#include <vector>

namespace vc::art {
namespace {

struct Entry {
  std::string resource, file;
  int location = 0;  // 0: the board's file
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> all;
  return all;
}

void Add(std::vector<Picture>& list, Entry entry, std::function<Ref<TSurface>()> make) {
  // A deque's push_back never moves existing elements, so c_str pointers handed out earlier stay
  // valid.
  static std::deque<std::string> files;  // Picture names its file by a plain pointer
  files.push_back(entry.file);
  list.push_back({files.back().c_str(), std::move(make)});
  Entries().push_back(std::move(entry));
}

std::string Lines(int location) {
  std::string out;
  for (const Entry& e : Entries()) {
    if (e.location != location) continue;
    // For example, "images/board/x.png" becomes "data\images\board\x.png".
    std::string path = "data\\" + e.file;
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    out += "    <resource type=\"ImageResource\" name=\"" + e.resource + "\" file=\"" + path +
           "\" format=\"png\"/>\n";
  }
  return out;
}

}  // namespace

void Declare(std::vector<Picture>& list, const std::string& resource, const std::string& file,
             std::function<Ref<TSurface>()> make) {
  Add(list, Entry{resource, file, 0}, std::move(make));
}

void DeclareLocation(std::vector<Picture>& list, int location, const std::string& resource,
                     const std::string& file, std::function<Ref<TSurface>()> make) {
  Add(list, Entry{resource, file, location}, std::move(make));
}

std::string Declarations() {
  return Lines(0);
}

std::string LocationDeclarationsFile(int location) {
  return "ini/location" + std::to_string(location) + "_images.xml";
}

std::string LocationDeclarations(int location) {
  return Lines(location);
}

}  // namespace vc::art
