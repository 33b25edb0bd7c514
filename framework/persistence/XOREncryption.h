#pragma once
// The records' cipher: UTF-8 bytes of the text, each combined by exclusive or with the key's
// UTF-8 bytes repeated from the start (text byte i with key byte i mod key length), then
// standard Base64. Not secret against a reader with the key; it keeps casual edits out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HBPlugin {

class XOREncryption {
 public:
  XOREncryption() = delete;

  /// Base64 of the text's bytes combined with the key. Empty for an empty text or key.
  static std::string Encrypt(std::string_view text, std::string_view key);
  /// The text back; nullopt when `base64` is not valid Base64 or the key is empty. The bytes are
  /// returned as they come out: whether they are UTF-8 JSON is the reader's question.
  static std::optional<std::string> Decrypt(std::string_view base64, std::string_view key);
  /// The exclusive or applied to `data` in place; nothing for an empty key.
  static void Encode(std::vector<uint8_t>& data, const std::vector<uint8_t>& key);

  /// A fresh identifier text made once per run. Nothing uses it.
  static const std::string& SessionKey();
};

}  // namespace HBPlugin
