/*
 * Returns the library's version string, fixed when the library is compiled.
 */
#include "qivbillselect/version.h"

namespace qivbillselect {

const char* Version() { return QIVBILLSELECT_VERSION_STRING; }

} // namespace qivbillselect
