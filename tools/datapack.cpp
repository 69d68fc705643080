// datapack: enciphers description files and packs folders into archives for the resources folder,
// with the same code the engine reads them with.
//
//   datapack encipher --key KEY IN OUT   hexadecimal text of the enciphered file (empty key: copy)
//   datapack decipher --key KEY IN OUT   the reverse
//   --config-key in place of --key KEY   the engine's configuration key (the data build uses it)
//   datapack pack DIR OUT                zip archive of DIR's files, deflated
//   datapack cat ROOT PATH               bytes the packed-file search finds for PATH under ROOT
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ProductConstants.h"
#include "engine/ResourceReader.h"
#include "foundation/Cipher.h"
#include "tools/ToolMain.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "datapack: " << message << "\n";
  return 1;
}

[[noreturn]] void Usage() {
  throw vc::tool::EUsageError("wrong arguments");
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  out.close();
  return bool(out);
}

int Code(const std::vector<std::string>& args, vc::TPAction action) {
  std::string key, in, out;
  if (args.size() == 5 && args[1] == "--key") {
    key = args[2], in = args[3], out = args[4];
  } else if (args.size() == 4 && args[1] == "--config-key") {
    key = vc::ConfigurationKey, in = args[2], out = args[3];
  } else {
    Usage();
  }
  std::string data;
  if (!ReadFile(in, data)) return Fail("cannot read " + in);
  if (!key.empty()) data = vc::TCipher_Xtea(key).CodeString(data, action, vc::sfHex);
  if (!WriteFile(out, data)) return Fail("cannot write " + out);
  return 0;
}

int Cat(const std::vector<std::string>& args) {
  if (args.size() != 3) Usage();
  vc::TResourceSearch search(args[1], vc::PackedResourceExtension);
  const std::optional<std::string> data = search.ReadBytes(args[2]);
  if (!data) return Fail("not found: " + args[2]);
  std::cout.write(data->data(), std::streamsize(data->size()));
  std::cout.flush();
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) Usage();
  if (args[0] == "encipher") return Code(args, vc::paEncode);
  if (args[0] == "decipher") return Code(args, vc::paDecode);
  if (args[0] == "pack") {
    if (args.size() != 3) Usage();
    const std::string error = vc::PackFolder(args[1], args[2]);
    return error.empty() ? 0 : Fail(error);
  }
  if (args[0] == "cat") return Cat(args);
  Usage();
}

}  // namespace

int main(int argc, char** argv) {
  const vc::tool::TToolSpec spec{"datapack",
                                 "datapack encipher|decipher --key KEY|--config-key IN OUT\n"
                                 "       datapack pack DIR OUT\n"
                                 "       datapack cat ROOT PATH\n",
                                 {{"--key", true}, {"--config-key"}}};
  return vc::tool::ToolMain(argc, argv, spec, Run);
}
