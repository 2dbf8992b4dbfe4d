// vlk_sample_gen <srcdir> <programdir>: writes the sample program folder.
#include "sample/gen/SampleFolder.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // argc counts the program name too, so two folder arguments make 3. Status 2 means wrong usage
    // and 1 a failed run, so scripts can tell them apart.
    if (argc != 3) {
        std::cerr << "usage: vlk_sample_gen <source folder> <program folder>\n";
        return 2;
    }
    try {
        vlk::sample::GenerateSampleFolder(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "vlk_sample_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
