// The XML text reader on arbitrary bytes. Oracles: only the library's own EXmlError comes out of
// a load; an accepted document writes text that reads back to the same text; the binary form of
// the tree, with 8-bit and with 16-bit strings, reads back to the same text too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/SimpleXML.h"

namespace {

using namespace vc;

// True when the text survives the trip through 16-bit characters (valid UTF-8 does).
bool SurvivesWideForm(const std::string& text) {
  if (text.empty()) return true;
  int32_t n = Utf8ToUnicodeBuf(nullptr, 0, text.data(), int32_t(text.size()));
  std::u16string wide(size_t(n), u'\0');
  n = Utf8ToUnicodeBuf(wide.data(), n, text.data(), int32_t(text.size()));
  wide.resize(size_t(n - 1));
  return Utf8EncodeStr(wide) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A table of its own, so that the shared table does not grow with every input.
  Ref<IXmlDocument> doc = CreateXmlDocument("", "1.0", "UTF-8", CreateNameTable(64).get());
  try {
    doc->LoadXML(input);
  } catch (const EXmlError&) {
    return 0;
  }
  const bool binaryInput = IsBinaryXml(input);
  std::string text;
  try {
    text = doc->GetXML();
  } catch (const EXmlError&) {
    // Only a tree from the binary form may hold what the text form cannot say.
    if (!binaryInput) abort();
    return 0;
  }

  Ref<IXmlDocument> again = CreateXmlDocument("", "1.0", "UTF-8", CreateNameTable(64).get());
  again->LoadXML(text);  // the writer's output is always accepted
  const std::string text2 = again->GetXML();
  // Text from the reader reads back the same; a tree from the binary form may first lose
  // blank-only texts, so it must be stable from the second writing on.
  if (binaryInput) {
    again->LoadXML(text2);
    if (again->GetXML() != text2) abort();
    return 0;
  }
  if (text2 != text) abort();

  for (uint32_t options : {0u, 1u}) {
    if (options == 1 && !SurvivesWideForm(text)) continue;
    Ref<IXmlDocument> back = LoadXmlDocumentFromBinaryXML(doc->GetBinaryXML(options));
    if (back->GetXML() != text) abort();
  }
  return 0;
}
