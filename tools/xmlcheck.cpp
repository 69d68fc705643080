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

#include "foundation/SimpleXML.h"

namespace {

int Usage() {
  std::fputs("usage: xmlcheck FILE\n       xmlcheck --binary FILE OUT\n", stderr);
  return 2;
}

std::string Where(const vc::EXmlError& error) {
  if (error.Line >= 0)
    return " at line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column);
  if (error.Offset >= 0) return " at offset " + std::to_string(error.Offset);
  return {};
}

int Fail(const std::string& file, const std::string& message) {
  std::cerr << file << ": error: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool binary = argc == 4 && std::string(argv[1]) == "--binary";
  if (!binary && argc != 2) return Usage();
  std::string file = argv[binary ? 2 : 1];
  try {
    vc::Ref<vc::IXmlDocument> doc = vc::LoadXmlDocumentFromFile(file);
    if (binary) {
      doc->SaveBinaryToFile(argv[3], 0);
    } else {
      std::string text = doc->GetXML();
      std::fwrite(text.data(), 1, text.size(), stdout);
      if (std::fflush(stdout) != 0) return Fail(file, "cannot write the output");
    }
  } catch (const vc::EXmlError& error) {
    return Fail(file, error.what() + Where(error));
  } catch (const std::exception& error) {
    return Fail(file, error.what());
  }
  return 0;
}
