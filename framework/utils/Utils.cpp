/*
 * Checks and remaps ranges, cleans and converts text, opens links and loads the configuration
 * template. The link helpers all end in OpenURL, which returns the platform opener's answer. The
 * two UTF converters decode one code point at a time and leave the writing to AppendUtf16 and
 * AppendUtf8, replacing malformed input instead of failing. XorEncryptionUtf8 builds on that
 * decoding, while LoadConfigsTemplate is a coroutine that spans frames.
 */
#include "framework/utils/Utils.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"

#include <cstdint>

#include "engine/platform/Platform.h"

namespace HBPlugin {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Writes one to four bytes, six payload bits in each continuation byte: U+20AC becomes E2 82 AC.
// It does not check its input, so callers must have replaced lone surrogates already.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Code points from 0x10000 up need a surrogate pair: U+1F600 leaves offset 0xF600, whose upper and
// lower ten bits give D83D DE00.
void AppendUtf16(std::u16string& out, std::uint32_t codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
  } else {
    const std::uint32_t offset = codePoint - 0x10000;
    out += static_cast<char16_t>(0xD800 + (offset >> 10));
    out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
  }
}

}  // namespace

bool Utils::InRange(int InValue, int MinInclusive, int MaxInclusive) {
  return MinInclusive <= InValue && InValue <= MaxInclusive;
}

// A NaN in any argument gives false, as do bounds in the wrong order.
bool Utils::InRange(float InValue, float MinInclusive, float MaxInclusive) {
  return MinInclusive <= InValue && InValue <= MaxInclusive;
}

// A descending old range works as well: 2 from [10, 0] onto [0, 100] gives -8 / -10 * 100 = 80.
float Utils::Remap(float Value, float AOld, float BOld, float ANew, float BNew) {
  if (AOld == BOld) {
    return ANew;
  }
  return (Value - AOld) / (BOld - AOld) * (BNew - ANew) + ANew;
}

float Utils::Remap(float Value, glm::vec2 From, glm::vec2 To, bool bClamped) {
  float result = To.x;
  if (From.x != From.y) {
    result = To.x + (Value - From.x) / (From.y - From.x) * (To.y - To.x);
  }
  // The clamp takes To.x as the lower bound, so it needs To.x <= To.y.
  if (bClamped) {
    if (result < To.x) {
      return To.x;
    }
    if (result > To.y) {
      return To.y;
    }
  }
  return result;
}

std::string Utils::RemoveAllWhitespacesAndNewLines(const std::string& InString) {
  std::string result;
  result.reserve(InString.size());
  for (const char c : InString) {
    // Comparing single bytes cannot damage UTF-8 text, because the bytes of multi-byte characters
    // are all 0x80 or above.
    if (c != '\n' && c != '\r' && c != ' ') {
      result += c;
    }
  }
  return result;
}

bool Utils::OpenURL(const std::string& url, const std::string& /*pageTitle*/) {
  return engine::Platform::UrlOpener()->Open(url);
}

bool Utils::OpenGameStoreUrl() { return OpenURL(std::string(GameStoreUrlPrefix) + std::string(ApplicationId)); }

bool Utils::OpenTermsAndPrivacyUrl() { return OpenURL(std::string(TermsAndPrivacyUrl)); }

bool Utils::OpenInstagramUrl() { return OpenURL(std::string(InstagramUrl)); }

std::u16string Utils::XorEncryption(const std::u16string& EncryptMe, int Key) {
  // Converting the key to unsigned is defined for negative keys too (modulo 2^32).
  const auto key = static_cast<std::uint32_t>(Key) & 0xFFFFu;
  std::u16string result(EncryptMe);
  for (char16_t& unit : result) {
    unit = static_cast<char16_t>(static_cast<std::uint32_t>(unit) ^ key);
  }
  return result;
}

// To get the text back, pass the result to XorEncryption with the same key and then to
// Utf16ToUtf8. Malformed input bytes come back as U+FFFD.
std::u16string Utils::XorEncryptionUtf8(std::string_view EncryptMe, int Key) {
  return XorEncryption(Utf8ToUtf16(EncryptMe), Key);
}

std::u16string Utils::Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no byte yields more than one UTF-16 unit.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // Smallest code point that needs this sequence length. E0 80 80 decodes to 0, below 0x800, and
    // is rejected as overlong.
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
      length = 1;
      codePoint = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      codePoint = lead & 0x1Fu;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      codePoint = lead & 0x0Fu;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      codePoint = lead & 0x07u;
      minimum = 0x10000;
    }
    // A length still at 0 marks a byte that cannot start a sequence. The size test keeps the loop
    // from reading past the end of a truncated one.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) {
        valid = false;
      } else {
        codePoint = (codePoint << 6) | (next & 0x3Fu);
      }
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (valid && (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) {
      valid = false;
    }
    if (valid) {
      AppendUtf16(out, codePoint);
      i += length;
    } else {
      out += kReplacement;
      // Moving on by a single byte lets decoding resume at the next good character: E2 82 41 gives
      // two replacements and then "A".
      ++i;
    }
  }
  return out;
}

std::string Utils::Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t unit = text[i];
    // The bound is tested before text[i + 1] is read. D83D DE00 combines to 0x10000 + 0xF400 +
    // 0x200 = U+1F600, and the extra step of i skips the low half.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const std::uint32_t low = text[i + 1];
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

engine::Routine Utils::LoadConfigsTemplate(engine::Ref<engine::GameObject> parent) {
  auto handle = engine::AssetRegistry::Current().InstantiateAsync(ConfigsTemplateAddress);
  while (!handle.IsDone()) co_await engine::NextFrame{};
  engine::GameObject* instance = handle.Result();
  if (!handle.Succeeded() || instance == nullptr) {
    engine::Log::Error("Unable to load Confgis!");
    co_return;
  }
  // The parent is tested after the wait, not before, because it may have changed while frames
  // passed.
  if (parent) instance->SetParent(parent.Get(), false);
}

}  // namespace HBPlugin
