// Hexadecimal decoding and deciphering of untrusted save-file text, then loading the result as
// a storage. Input: one byte giving the key length (0 to 25), the key, then the text. Oracles: the
// transformations invert each other, and a text that does not parse gives no storage (no throw).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/Cipher.h"
#include "foundation/XMLStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vc;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t keyLength = std::min<size_t>(data[0] % 26, size - 1);
  const std::string key(input.substr(1, keyLength));
  const std::string_view text = input.substr(1 + keyLength);

  const TStringFormat_HEX hex;
  const std::string bytes = hex.Decode(text);
  if (bytes.size() > text.size() / 2) abort();
  const std::string plain = TeaDecryptString(bytes, key);
  if (plain.size() != bytes.size()) abort();
  if (TeaEncryptString(plain, key) != bytes) abort();
  if (TCipher_Xtea(key).CodeString(text, paDecode, sfHex) != plain) abort();
  if (hex.Decode(hex.Encode(bytes)) != bytes) abort();
  if (!hex.IsValid(hex.Encode(bytes), true)) abort();

  // The deciphered text goes through the persistence service, as a loaded save file does; so
  // does the decoded text itself, which a save file written with an empty key would hold.
  for (const std::string* xml : {&plain, &bytes}) {
    Ref<IHierStorage> storage = LoadStorageFromString(*xml, false);
    if (!storage) continue;
    storage->ReadValue("name", "");
    for (int i = 0, n = std::min(storage->GetSectionCount("user"), 8); i < n; ++i) {
      if (!storage->GetSection("user", i)) abort();
    }
    QueryInterface<IHierStorageRoot>(storage)->SaveToString();
  }
  return 0;
}
