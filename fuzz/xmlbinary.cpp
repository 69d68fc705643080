// The XML binary reader on arbitrary bytes. Oracles: only the library's own EXmlError comes out
// of a load; an accepted document is written again, with the options it was read with, into a
// form that reads back and writes the same bytes; its text form, when it has one, reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/SimpleXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vc;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Ref<IXmlDocument> doc = CreateXmlDocument();
  try {
    doc->LoadBinaryXML(input);
  } catch (const EXmlError&) {
    return 0;
  }
  if (size < 18) abort();
  const uint32_t options = uint32_t(data[14]) << 24 | uint32_t(data[15]) << 16 |
                           uint32_t(data[16]) << 8 | uint32_t(data[17]);
  const std::string bin = doc->GetBinaryXML(options);  // what was read can be written
  Ref<IXmlDocument> back = LoadXmlDocumentFromBinaryXML(bin);
  if (back->GetBinaryXML(options) != bin) abort();

  std::string text;
  try {
    text = doc->GetXML();
  } catch (const EXmlError&) {
    return 0;  // names or data that the text form cannot hold
  }
  if (back->GetXML() != text) abort();
  Ref<IXmlDocument> reread = CreateXmlDocument("", "1.0", "UTF-8", CreateNameTable(64).get());
  reread->LoadXML(text);
  const std::string text2 = reread->GetXML();
  reread->LoadXML(text2);
  if (reread->GetXML() != text2) abort();
  return 0;
}
