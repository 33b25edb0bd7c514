#pragma once
// Facts about the application and the device it runs on: the version text and the system
// language.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class IAppFacts {
 public:
  virtual ~IAppFacts() = default;

  /// The application's version text ("0.1.0").
  virtual std::string Version() const = 0;
  /// The system language by its English name ("Russian", "English"), "Unknown" when it cannot be
  /// told, the way the phone engine named it.
  virtual std::string SystemLanguage() const = 0;
  /// The same language as a lower-case ISO 639 code ("ru"); empty when unknown.
  virtual std::string SystemLanguageCode() const = 0;
};

/// The desktop's facts: the version built into the program, and the language of the first of
/// LC_ALL, LC_MESSAGES and LANG that is set and not empty (the precedence the C library uses for
/// messages). "C" and "POSIX" name no language.
class DesktopAppFacts : public IAppFacts {
 public:
  /// Reads an environment variable; nullopt when it is not set.
  using Environment = std::function<std::optional<std::string>(const char* name)>;

  /// The project's version; the build passes it as QV_PROJECT_VERSION when it knows it.
  static const char* const kVersion;

  /// `environment` empty: the process environment.
  explicit DesktopAppFacts(Environment environment = {}, std::string version = kVersion);

  std::string Version() const override { return version_; }
  std::string SystemLanguage() const override;
  std::string SystemLanguageCode() const override;

  /// The language code of a locale name: "ru_RU.UTF-8" and "ru-RU" give "ru", "C" gives "".
  static std::string LanguageCodeOf(std::string_view localeName);
  /// "Russian" for "ru"; "Unknown" for a code without a name here.
  static std::string LanguageNameOf(std::string_view code);

 private:
  Environment environment_;
  std::string version_;
};

/// Test double with settable facts (English and "0.0.0-test" at construction).
class FakeAppFacts : public IAppFacts {
 public:
  std::string Version() const override { return version_; }
  std::string SystemLanguage() const override { return DesktopAppFacts::LanguageNameOf(code_); }
  std::string SystemLanguageCode() const override { return code_; }

  void SetVersion(std::string version) { version_ = std::move(version); }
  /// A language code ("ru"), or empty for an unknown language.
  void SetSystemLanguageCode(std::string code) { code_ = std::move(code); }

 private:
  std::string version_ = "0.0.0-test";
  std::string code_ = "en";
};

}  // namespace engine
