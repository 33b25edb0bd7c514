/*
 * Builds a table's file name: "ru" gives "Locale_ru.json" or "Locale_ru.bytes".
 */
#include "framework/locale/LocaleData.h"

namespace HBPlugin {

std::string LocaleData::GetFileName(bool json) const { return "Locale_" + LanguageCode + (json ? ".json" : ".bytes"); }

}  // namespace HBPlugin
