// XML parsing: our text reader against pugixml and tinyxml2. Each run parses a document into a
// tree and walks every node (names, attributes, text), so that a lazy parser gains nothing.
//
// Cases: "widgets", about 5 MB of nested widget declarations as the screens and templates use;
// "bigtext", one element holding a 1 MB text node; "templates", 200 small widget templates of
// about 300 bytes parsed one after another.
#include <benchmark/benchmark.h>

#include <tinyxml2.h>

#include <pugixml.hpp>
#include "foundation/SimpleXML.h"

#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Small fixed-seed generator so every run measures the same documents.
class TGen {
 public:
  // The state advances by a fixed linear congruential step. Dropping the low 8 bits leaves 24-bit
  // results.
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // The modulo gives 0 to n-1, so n must match the array it indexes: 10 for kTypes and 18 for
  // kWords.
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  // Every generator starts from this value, so each document is the same on every run. Changing
  // the order of the draws below changes every document.
  uint32_t state_ = 12345;
};

const char* const kTypes[] = {"button",  "label",   "image",    "animation", "checkbox",
                              "editbox", "listbox", "trackbar", "text",      "motion"};
const char* const kWords[] = {"play",  "options", "quit", "level", "score", "lives",
                              "bonus", "web",     "ball", "ring",  "map",   "profile",
                              "sound", "music",   "hint", "timer", "combo", "letter"};

// Each indent is a new line followed by two spaces per depth level.
void Indent(std::string& out, int depth) {
  out += '\n';
  out.append(size_t(depth) * 2, ' ');
}

// One widget declaration with attributes, a parameter list and, below maxDepth, children.
void AppendWidget(std::string& out, TGen& gen, int depth, int maxDepth) {
  // The word is drawn once and reused in both the name and the caption.
  const char* type = kTypes[gen.Below(10)];
  const char* word = kWords[gen.Below(18)];
  Indent(out, depth);
  out += "<widget name=\"";
  out += type;
  out += '_';
  out += word;
  out += '_';
  out += std::to_string(gen.Below(1000));
  out += "\" type=\"";
  out += type;
  out += "\" x=\"" + std::to_string(gen.Below(640)) + "\" y=\"" + std::to_string(gen.Below(480));
  out += "\" z=\"" + std::to_string(gen.Below(20)) + "\" visible=\"yes\"";
  // On average, one widget in three gets the anchor attributes and one in four gets a click sound.
  if (gen.Below(3) == 0) out += " anchor_left=\"yes\" transparentlevel=\"255\"";
  if (gen.Below(4) == 0) out += " sound_click=\"sound_buttonclick\"";
  out += '>';
  Indent(out, depth + 1);
  out += "<params>";
  // Each widget has one to three params, whose values are wrapped in percent signs.
  for (uint32_t i = 0, n = 1 + gen.Below(3); i < n; ++i) {
    Indent(out, depth + 2);
    out += "<param name=\"";
    out += kWords[gen.Below(18)];
    out += "\" value=\"%";
    out += kWords[gen.Below(18)];
    out += "%\"/>";
  }
  Indent(out, depth + 1);
  out += "</params>";
  if (gen.Below(5) == 0) {
    Indent(out, depth + 1);
    out += "<caption>Press to ";
    out += word;
    // The &amp; entity makes each parser handle an escape inside text.
    out += " &amp; go on</caption>";
  }
  // Depth grows by 2 per nesting level, because the widgets wrapper takes one level. With depth 2
  // and maxDepth 5, a top widget has children at depth 4, and those children at depth 6 have none.
  if (depth < maxDepth) {
    Indent(out, depth + 1);
    out += "<widgets>";
    // Each nesting level holds one to four children.
    for (uint32_t i = 0, n = 1 + gen.Below(4); i < n; ++i)
      AppendWidget(out, gen, depth + 2, maxDepth);
    Indent(out, depth + 1);
    out += "</widgets>";
  }
  Indent(out, depth);
  out += "</widget>";
}

std::string MakeWidgetDocument(size_t size) {
  TGen gen;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<window name=\"GS_Bench\" type=\"window\">";
  out += "\n  <!-- generated widget declarations -->\n  <widgets>";
  while (out.size() < size) AppendWidget(out, gen, 2, 2 + int(gen.Below(4)));
  out += "\n  </widgets>\n</window>\n";
  return out;
}

std::string MakeBigTextDocument(size_t size) {
  TGen gen;
  std::string text;
  // Words are added until there are at least size bytes. About one separator in twelve is a
  // newline.
  while (text.size() < size) {
    text += kWords[gen.Below(18)];
    text += gen.Below(12) == 0 ? '\n' : ' ';
  }
  return "<text name=\"story\" type=\"text\">" + text + "</text>";
}

std::vector<std::string> MakeTemplates(int count) {
  // A single generator serves all templates, so each template differs.
  TGen gen;
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string t = "<template name=\"tpl_" + std::to_string(i) + "\" type=\"button\">";
    // Widgets are added until the template reaches at least 270 bytes, so it ends a little past
    // that, plus the closing tag.
    while (t.size() < 270) {
      t += "<widget name=\"";
      t += kWords[gen.Below(18)];
      t += "\" type=\"";
      t += kTypes[gen.Below(10)];
      t += "\" x=\"" + std::to_string(gen.Below(640)) + "\"/>";
    }
    t += "</template>";
    out.push_back(std::move(t));
  }
  return out;
}

const std::string& WidgetDocument() {
  // 5 << 20 is 5,242,880 bytes. The static is built on the first call, which happens before
  // RunOne's timed loop, so generation is never measured.
  static const std::string doc = MakeWidgetDocument(5 << 20);
  return doc;
}
const std::string& BigTextDocument() {
  // 1 << 20 is 1,048,576 bytes of text.
  static const std::string doc = MakeBigTextDocument(1 << 20);
  return doc;
}
const std::vector<std::string>& Templates() {
  static const std::vector<std::string> docs = MakeTemplates(200);
  return docs;
}

// The walk adds up the lengths of everything a loader reads, so nothing can be skipped.
size_t WalkPugi(pugi::xml_node node) {
  // In pugixml an element's value and a text node's name are empty strings, so each node adds only
  // what it really holds.
  size_t sum = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    sum += std::char_traits<char>::length(child.name());
    sum += std::char_traits<char>::length(child.value());
    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
      sum += std::char_traits<char>::length(a.name()) + std::char_traits<char>::length(a.value());
    sum += WalkPugi(child);
  }
  return sum;
}

size_t ParsePugi(const std::string& text) {
  pugi::xml_document doc;
  // parse_minimal turns off pugixml's optional parsing steps. Any parse error aborts the process,
  // so a failed parse can never pass for a fast run.
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_minimal)) abort();
  return WalkPugi(doc);
}

size_t WalkTiny(const tinyxml2::XMLNode* node) {
  size_t sum = 0;
  for (const tinyxml2::XMLNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    // An element adds its name and its attributes. Any other node, such as text, a comment or a
    // declaration, adds its Value instead.
    if (const tinyxml2::XMLElement* e = child->ToElement()) {
      sum += std::char_traits<char>::length(e->Name());
      for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
        sum +=
            std::char_traits<char>::length(a->Name()) + std::char_traits<char>::length(a->Value());
    } else {
      sum += std::char_traits<char>::length(child->Value());
    }
    // The recursion also visits non-element nodes, which have no children and so add nothing more.
    sum += WalkTiny(child);
  }
  return sum;
}

size_t ParseTiny(const std::string& text) {
  tinyxml2::XMLDocument doc;
  // Any parse error aborts the process, as in ParsePugi.
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) abort();
  return WalkTiny(&doc);
}

// A string variant counts its raw text. Any other non-empty type is converted back to its XML text
// to be counted, and an empty variant counts 0.
size_t ValueSize(const vc::Variant& v) {
  if (v.VarType() == vc::varString) return v.RawString().size();
  return v.IsEmpty() ? 0 : vc::VarToXmlStr(v).size();
}

size_t WalkOurs(const vc::TXmlNode& node) {
  size_t sum = 0;
  // A node without a child list returns 0 at once, skipping the name-table lookup.
  const vc::TXmlNodeList* childs = node.ChildsIfAny();
  if (!childs) return 0;
  // Names are stored as IDs and resolved through the document's name table.
  const vc::TXmlNameTable& table = *node.NameTable();
  for (const auto& child : childs->Items()) {
    switch (child->Type()) {
      case vc::xnt_Element:
        sum += table.GetName(static_cast<const vc::TXmlElement&>(*child).NameID()).size();
        // An element can hold an inline value apart from any text child, so that value is counted
        // too.
        sum += ValueSize(static_cast<const vc::TXmlElement&>(*child).InlineValue());
        break;
      case vc::xnt_Text:
        sum += ValueSize(static_cast<const vc::TXmlText&>(*child).Value());
        break;
      case vc::xnt_CDATASection:
      case vc::xnt_Comment:
        // CDATA sections and comments are both read as character data.
        sum += static_cast<const vc::TXmlCharacterData&>(*child).Data().size();
        break;
      case vc::xnt_ProcessingInstruction:
        sum += table.GetName(child->GetNodeNameID()).size();
        sum += static_cast<const vc::TXmlProcessingInstruction&>(*child).Data().size();
        break;
    }
    // Attributes are visited for every child type. Each attribute holds either raw text or a typed
    // variant.
    for (const vc::TXmlAttrData& a : child->Attrs())
      sum +=
          table.GetName(a.NameID).size() + (a.IsText() ? a.Text().size() : ValueSize(*a.Typed()));
    sum += WalkOurs(*child);
  }
  return sum;
}

size_t ParseOurs(const std::string& text) {
  vc::Ref<vc::IXmlDocument> doc = vc::CreateXmlDocument();
  doc->LoadXML(text);
  // The walk needs the concrete document node, which is reached through GetObject.
  return WalkOurs(*static_cast<const vc::TXmlDocument*>(doc->GetObject()));
}

template <size_t (*Parse)(const std::string&)>
void RunOne(benchmark::State& state, const std::string& text) {
  // Each iteration parses and walks the whole text, and DoNotOptimize keeps the returned sum
  // alive.
  for (auto _ : state) benchmark::DoNotOptimize(Parse(text));
  // Throughput is measured in input bytes, the same for all three libraries on a given case.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

template <size_t (*Parse)(const std::string&)>
void RunTemplates(benchmark::State& state) {
  const auto& docs = Templates();
  size_t bytes = 0;
  // The total size of the 200 templates is counted once per iteration, since each iteration parses
  // all of them.
  for (const auto& d : docs) bytes += d.size();
  for (auto _ : state)
    for (const auto& d : docs) benchmark::DoNotOptimize(Parse(d));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

template <size_t (*Parse)(const std::string&)>
void BenchWidgets(benchmark::State& state) {
  // These wrappers bind one document to RunOne, so that each parser's instance can be registered
  // with BENCHMARK.
  RunOne<Parse>(state, WidgetDocument());
}
template <size_t (*Parse)(const std::string&)>
void BenchBigText(benchmark::State& state) {
  RunOne<Parse>(state, BigTextDocument());
}

}  // namespace

// The widgets case reports in milliseconds, while bigtext and templates report in microseconds.
BENCHMARK(BenchWidgets<ParseOurs>)->Name("BM_XmlParse/widgets/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BenchWidgets<ParsePugi>)
    ->Name("BM_XmlParse/widgets/pugixml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchWidgets<ParseTiny>)
    ->Name("BM_XmlParse/widgets/tinyxml2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BenchBigText<ParseOurs>)->Name("BM_XmlParse/bigtext/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BenchBigText<ParsePugi>)
    ->Name("BM_XmlParse/bigtext/pugixml")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BenchBigText<ParseTiny>)
    ->Name("BM_XmlParse/bigtext/tinyxml2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RunTemplates<ParseOurs>)
    ->Name("BM_XmlParse/templates/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RunTemplates<ParsePugi>)
    ->Name("BM_XmlParse/templates/pugixml")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RunTemplates<ParseTiny>)
    ->Name("BM_XmlParse/templates/tinyxml2")
    ->Unit(benchmark::kMicrosecond);

// Freed memory stays with the process: on this kind of virtual machine a fresh page costs
// more than the parsing of its bytes, and every library would otherwise pay it on each run.
int main(int argc, char** argv) {
  // With these settings, requests below 1 GiB are served from the heap rather than by their own
  // mmap. Free memory at the top of the heap is kept until it passes 1 GiB.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  // Initialize consumes the benchmark flags. Any argument left over ends the program with exit
  // code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
