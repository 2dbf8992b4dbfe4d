#pragma once
// Factory settings for a synthetic program folder, of the kind the sample
// ships: "Default.ini/VLK.ini" naming a preset of the testament's text with
// its nineteen lines, all visible, start passage MAT 1:1 (GEN 1:1 for the Old
// Testament) and the first translation in one column beside the text.
#include "bench/gen/SyntheticText.h"

#include <string>

namespace vlk::synth {

// The preset's name: the text's name ("SYNNT", "SYNOT").
void WriteSyntheticFactoryFiles(const std::string& programDir, Testament t);

} // namespace vlk::synth
