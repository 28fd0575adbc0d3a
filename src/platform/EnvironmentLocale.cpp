// EnvironmentLocale.cpp: a locale object of its own, asked and let go.
#include "platform/EnvironmentLocale.h"

#include <langinfo.h>
#include <locale.h>

namespace platform {

std::string EnvironmentLocale::DecimalSeparator() {
  // "" takes each category from the environment, as setlocale(LC_ALL, "") would.
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, locale);
  std::string separator = radix && radix[0] != '\0' ? radix : ".";
  freelocale(locale);
  return separator;
}

}  // namespace platform
