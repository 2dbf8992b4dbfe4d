// vlk_synth_gen <program folder> <nt|ot> [seed]: writes a synthetic program
// folder of a whole testament.
#include "bench/gen/SynthFactory.h"
#include "bench/gen/SyntheticText.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

// Returns 0 on success, 1 when writing throws and 2 for wrong arguments, so a calling script can
// tell them apart.
int main(int argc, char** argv) {
    using namespace vlk::synth;
    // Stays empty without a second argument, which leads to the usage message below.
    const std::string which = argc >= 3 ? argv[2] : "";
    if ((argc != 3 && argc != 4) || (which != "nt" && which != "ot")) {
        std::cerr << "usage: vlk_synth_gen <program folder> <nt|ot> [seed]\n";
        return 2;
    }
    SynthOptions o;
    o.testament = which == "nt" ? Testament::New : Testament::Old;
    // Text that is not a number gives seed 0, as strtoull reports no error by itself.
    if (argc == 4) o.seed = std::strtoull(argv[3], nullptr, 10);
    try {
        // Runs first because it creates the program folder, which then exists when the factory
        // files are written.
        const SynthSummary s = WriteSyntheticFolder(argv[1], o);
        WriteSyntheticFactoryFiles(argv[1], o.testament);
        std::int64_t entries = 0;
        for (std::int64_t e : s.entries) entries += e;
        std::cout << "vlk_synth_gen: " << TextName(o.testament) << " (seed " << o.seed << "): " << s.books
                  << " books, " << s.chapters << " chapters, " << s.verses << " verses, " << s.words << " words of "
                  << s.formsUsed << " forms, " << s.streamCodes << " stream codes, " << entries
                  << " entries in " << kSublinearLines << " lines; " << o.translations << " translations of "
                  << s.translationWords << " words (" << s.translationForms << " forms)\n";
    } catch (const std::exception& e) {
        std::cerr << "vlk_synth_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
