/*
 * Combines text with a repeating key and wraps the result in Base64, or undoes both. One routine
 * serves both directions, because applying the same key bytes a second time restores the input:
 * Encrypt runs it before encoding, Decrypt after decoding.
 */
#include "framework/persistence/XOREncryption.h"

#include "framework/persistence/Base64.h"
#include "framework/persistence/Guid.h"

namespace HBPlugin {

namespace {

std::vector<uint8_t> BytesOf(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void XOREncryption::Encode(std::vector<uint8_t>& data, const std::vector<uint8_t>& key) {
  if (key.empty()) return;
  // With a 3-byte key, data byte 4 meets key byte 4 % 3 = 1. The return above keeps an empty key
  // from causing a modulo by zero.
  for (size_t i = 0; i < data.size(); ++i) data[i] ^= key[i % key.size()];
}

std::string XOREncryption::Encrypt(std::string_view text, std::string_view key) {
  if (text.empty() || key.empty()) return {};
  std::vector<uint8_t> bytes = BytesOf(text);
  Encode(bytes, BytesOf(key));
  return Base64::Encode(bytes);
}

std::optional<std::string> XOREncryption::Decrypt(std::string_view base64, std::string_view key) {
  if (key.empty()) return std::nullopt;
  auto bytes = Base64::Decode(base64);
  if (!bytes) return std::nullopt;
  Encode(*bytes, BytesOf(key));
  return std::string(bytes->begin(), bytes->end());
}

const std::string& XOREncryption::SessionKey() {
  static const std::string key = Guid::NewText();
  return key;
}

}  // namespace HBPlugin
