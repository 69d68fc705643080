// xmlcheck: reads an XML file in text or binary form and prints it in text form, or converts it
// to the binary form. Data authors check their files with it; fuzz findings replay through it.
//
//   xmlcheck FILE               print FILE as the writer writes it
//   xmlcheck --binary FILE OUT  write the binary form of FILE to OUT
//
// Exit status 0 on success, 1 on an error (one line on standard error), 2 on bad usage.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/SimpleXML.h"
#include "tools/ToolMain.h"

namespace {

int Fail(const std::string& file, const std::string& message) {
  std::cerr << file << ": error: " << message << '\n';
  return 1;
}

int Run(const std::vector<std::string>& args) {
  const bool binary = args.size() == 3 && args[0] == "--binary";
  if (!binary && (args.size() != 1 || args[0] == "--binary"))
    throw vc::tool::EUsageError("wrong arguments");
  const std::string& file = args[binary ? 1 : 0];
  try {
    vc::Ref<vc::IXmlDocument> doc = vc::LoadXmlDocumentFromFile(file);
    if (binary) {
      doc->SaveBinaryToFile(args[2], 0);
    } else {
      std::string text = doc->GetXML();
      std::fwrite(text.data(), 1, text.size(), stdout);
      if (std::fflush(stdout) != 0) return Fail(file, "cannot write the output");
    }
  } catch (const vc::EXmlError& error) {
    return Fail(file, vc::DescribeXmlError(error));
  } catch (const std::exception& error) {
    return Fail(file, error.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const vc::tool::TToolSpec spec{
      "xmlcheck", "xmlcheck FILE\n       xmlcheck --binary FILE OUT\n", {{"--binary"}}};
  return vc::tool::ToolMain(argc, argv, spec, Run);
}
