/*
 * Turns a mangled type name into its bare class name, keeping the mangled text when demangling
 * fails.
 */
#include "framework/managers/AManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace HBPlugin {

std::string ShortTypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string full = (status == 0 && demangled) ? demangled.get() : mangled;
  // Drop template arguments, then the namespaces.
  if (const size_t angle = full.find('<'); angle != std::string::npos) full.erase(angle);
  // Template arguments had to go first: in `A<b::C>` the last `::` lies inside them.
  if (const size_t colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}

}  // namespace HBPlugin
