#include "store/Cparsing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vlk;

namespace {

std::vector<std::string> Decoded(const std::string& code) {
    std::vector<std::string> out;
    Tparsing p;
    p.OutList = &out;
    p.Decode(code);
    return out;
}

const std::string I = "<ms>    </ms>";

struct Case {
    const char* code;
    std::vector<std::string> lines;
};

} // namespace

TEST(Parsing, TableOfCodes) {
    const Case cases[] = {
        {"vqp3ms", {"<c1>Verb</c1>", I + " qal perfect", I + " 3rd person masculine singular"}},
        // Aramaic table has no "q": only the form word remains.
        {"vqp3ms%", {"<c1>Verb</c1>", I + " perfect", I + " 3rd person masculine singular"}},
        {"vNp3ms%", {"<c1>Verb</c1>", I + " peal perfect", I + " 3rd person masculine singular"}},
        {"Pp", {"<c1>Particle</c1>", I + " preposition"}},
        {"x", {"<c1>Paragraph</c1>"}},
        {"ncmsa", {"<c1>Noun</c1>", I + " common", I + " masculine singular absolute"}},
        {"ncfsc3ms", {"<c1>Noun</c1>", I + " common", I + " feminine singular construct",
                      I + " 3rd person masculine singular"}},
        {"npi", {"<c1>Noun</c1>", I + " proper name", I + " interrogative"}},
        {"afpd", {"<c1>Adjective</c1>", I + " feminine plural determined"}},
        {"ucmsa", {"<c1>cardinal</c1>", I + " masculine singular absolute"}},
        {"pi3ms", {"<c1>Pronoun</c1>", I + " independent 3rd person masculine singular"}},
        {"vqPmsa", {"<c1>Verb</c1>", I + " qal participle", I + " masculine singular absolute"}},
        // Suffix group introduced by "X".
        {"PpX2ms", {"<c1>Particle</c1>", I + " preposition", "<ms>  <c1>X</c1></ms> 2nd person masculine singular"}},
        // Verb extras: one letter, then the "{1}" and "{2}" forms.
        {"vqi1cph", {"<c1>Verb</c1>", I + " qal imperfect", I + " 1st person common plural paragogic <i>he</i>"}},
        {"vqi1cs{1}Cf", {"<c1>Verb</c1>", I + " qal imperfect", I + " 1st person common singular cohortative in form only"}},
        {"vqp3ms{2}", {"<c1>Verb</c1>", I + " qal perfect", I + " 3rd person masculine singular consecutive perfect"}},
        // Unknown first letter and unknown second letter of a noun add nothing more.
        {"Z123", {}},
        {"nz", {"<c1>Noun</c1>"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.code), c.lines) << "code " << c.code;
}

TEST(Parsing, PartsJoinedByMiddleDot) {
    std::vector<std::string> expected = {"<c1>Particle</c1>", I + " conjunction",
                                         "<c1>Verb</c1>", I + " qal perfect", I + " 3rd person masculine singular"};
    EXPECT_EQ(Decoded("Pc\xB7vqp3ms"), expected);
    // Empty parts between separators add nothing.
    EXPECT_EQ(Decoded("\xB7Pc\xB7\xB7vqp3ms\xB7"), expected);
}

TEST(Parsing, TruncatedAndOddCodesAreSafe) {
    // Every prefix of a long code decodes without reading past the part (run under the sanitizers).
    const std::string longest = "vqi1cs{1}Cf\xB7ncfsc3ms\xB7pi3ms\xB7PpX2ms{2}";
    for (std::size_t n = 0; n <= longest.size(); ++n) Decoded(longest.substr(0, n));
    for (const char* c : {"v", "v%", "%", "nc", "np", "a", "u", "p", "P", "vq{", "vq{1", "vq{1}", "PpX", "PpX{"})
        Decoded(c);
    // A letter that no rule takes ends the part without looping.
    EXPECT_EQ(Decoded("Pp3msZ3ms"), (std::vector<std::string>{"<c1>Particle</c1>", I + " preposition",
                                                           I + " 3rd person masculine singular"}));
}

TEST(Parsing, NoListIsHarmless) {
    Tparsing p;
    p.Decode("vqp3ms");
}
