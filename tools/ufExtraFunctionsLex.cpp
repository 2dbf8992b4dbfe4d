// The lexicon tools of the maintenance form.
#include "tools/ufExtraFunctions.h"

namespace vlk {

void AddLexiconTools(TfrmExtraFunctions&) {}

} // namespace vlk
