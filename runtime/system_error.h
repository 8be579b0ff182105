#pragma once

#include "runtime/vendrik_export.h"

#include <string>

namespace vendrik {

// The Italian text of a system error number ("Permesso negato", "Spazio su disco esaurito"):
// the system's own text is English whatever the user's language.
VENDRIK_EXPORT std::string systemErrorText(int error);

} // namespace vendrik
