#pragma once
// Small shared helpers: ranges, remapping, links, text clean-up and a light text obfuscation.

#include <climits>
#include <cstddef>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Random.h"

namespace HBPlugin {

namespace UtilsDetail {

template <class T>
concept TextPointer = std::is_same_v < std::decay_t<T>,
const char* > || std::is_same_v<std::decay_t<T>, char*>;

// Pointers, smart pointers and optionals: things that may be absent and are read through *.
template <class T>
concept Nullable = !TextPointer<T> && requires(const T& value) {
  static_cast<bool>(value);
  *value;
};

template <class T>
void AppendText(std::ostringstream& out, const T& value) {
  if constexpr (Nullable<T>) {
    if (value) {
      AppendText(out, *value);
    }
  } else if constexpr (TextPointer<T>) {
    if (value) {
      out << value << '\t';
    }
  } else {
    out << value << '\t';
  }
}

}  // namespace UtilsDetail

class Utils {
 public:
  /// Asset address of the configuration registry's template.
  static constexpr std::string_view ConfigsTemplateAddress = "Framework/Configs";

  /// A routine that instantiates the configuration registry's template, waits for it frame by
  /// frame and puts it under `parent` (a root when absent); logs "Unable to load Confgis!" when
  /// the load fails.
  static engine::Routine LoadConfigsTemplate(engine::Ref<engine::GameObject> parent);

  /// Appends every component of kind T found depth-first from `root` (children in order,
  /// inactive ones too) to `FoundList`.
  template <class T>
  static void FindAllComponents(engine::GameObject* root, std::vector<T*>& FoundList) {
    if (root == nullptr) return;
    for (T* c : root->GetComponentsInChildren<T>(true)) FoundList.push_back(c);
  }

  /// Identifier of this application in the game store.
  static constexpr std::string_view ApplicationId = "com.quorvelkeep.game";
  static constexpr std::string_view GameStoreUrlPrefix = "market://details?id=";
  /// The makers' page with the terms of use and the privacy policy.
  static constexpr std::string_view TermsAndPrivacyUrl = "https://quorvelkeep.example/privacy";
  /// The makers' profile on their photo-sharing network.
  static constexpr std::string_view InstagramUrl = "https://instagram.example/quorvelkeep";

  /// MinInclusive <= InValue <= MaxInclusive.
  static bool InRange(int InValue, int MinInclusive, int MaxInclusive);
  static bool InRange(float InValue, float MinInclusive, float MaxInclusive);

  /// Value moved from [AOld, BOld] onto [ANew, BNew] linearly, unclamped. An empty old range
  /// (AOld == BOld) gives ANew instead of dividing by zero.
  static float Remap(float Value, float AOld, float BOld, float ANew, float BNew);
  /// The same with ranges as (lower, upper) pairs. With bClamped the result is held inside
  /// To: below To.x gives To.x, else above To.y gives To.y.
  static float Remap(float Value, glm::vec2 From, glm::vec2 To, bool bClamped);

  /// InString without line feeds, carriage returns and spaces (tabs stay).
  static std::string RemoveAllWhitespacesAndNewLines(const std::string& InString);

  /// Hands url to the platform's opener; pageTitle is accepted for callers that name the
  /// page and is not used. False when the opener refused or failed.
  static bool OpenURL(const std::string& url, const std::string& pageTitle = {});
  /// GameStoreUrlPrefix + ApplicationId.
  static bool OpenGameStoreUrl();
  static bool OpenTermsAndPrivacyUrl();
  static bool OpenInstagramUrl();

  /// Every 16-bit unit exclusive-or'ed with the low 16 bits of Key; applying it twice gives
  /// the text back. Empty in, empty out. The result can hold unpaired surrogates, so keep
  /// it as UTF-16 rather than converting it to UTF-8.
  static std::u16string XorEncryption(const std::u16string& EncryptMe, int Key);
  /// XorEncryption of UTF-8 text (decoded with Utf8ToUtf16).
  static std::u16string XorEncryptionUtf8(std::string_view EncryptMe, int Key);
  /// Decodes UTF-8; each byte of a malformed sequence becomes U+FFFD.
  static std::u16string Utf8ToUtf16(std::string_view text);
  /// Encodes UTF-16; an unpaired surrogate becomes U+FFFD.
  static std::string Utf16ToUtf8(std::u16string_view text);

  /// A uniformly random element (engine::Random), or T{} for an absent or empty list.
  template <class T>
  static T GetRandomFromList(const std::vector<T>& Entries) {
    if (Entries.empty()) {
      return T{};
    }
    const int count = Entries.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(Entries.size());
    return Entries[static_cast<std::size_t>(engine::Random::Range(0, count))];
  }
  template <class T>
  static T GetRandomFromList(const std::vector<T>* Entries) {
    return Entries ? GetRandomFromList(*Entries) : T{};
  }

  /// "( " + each present element's text followed by a tab + " )"; "" for an absent or empty
  /// list. Null pointers and empty optionals are skipped; others are written with <<.
  template <class T>
  static std::string ListToString(const std::vector<T>& list) {
    if (list.empty()) {
      return {};
    }
    std::ostringstream out;
    out << std::boolalpha << "( ";
    for (const auto& element : list) {
      UtilsDetail::AppendText(out, element);
    }
    out << " )";
    return out.str();
  }
  template <class T>
  static std::string ListToString(const std::vector<T>* list) {
    return list ? ListToString(*list) : std::string();
  }
};

}  // namespace HBPlugin
