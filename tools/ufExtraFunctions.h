#pragma once
#include "render/UTxtDrw.h"
#include "store/cIntLin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlk {

// ---------------------------------------------------------------------------
// Word-list tools (ufExtraFunctionsWL.cpp): their text conversions, kept pure
// so that the menu handlers only gather input, call them and store the result.
// Texts are bytes of Windows-1252: "·" is 0xB7, "»" 0xBB.

inline constexpr char MiddleDot = '\xB7';
inline constexpr char RightGuillemet = '\xBB';

// True when line L exists and its list file is name (ASCII case ignored with anyCase).
bool LineNamed(const TintLin& store, int L, std::string_view name, bool anyCase);

// "Strong+G (NT)": "G" before the first digit of every run of digits. Run
// twice, it adds a second "G".
std::string StrongPlusG(std::string_view text);
// "Strong first 0->H (OT)": a "0" that begins a run of digits becomes "H",
// unless it is the text's last character.
std::string StrongFirst0ToH(std::string_view text);
// "WL change 1": italic runs become light.
std::string ItalicToLight(std::string_view tagged);
// "Remove end points TrnLit": texts longer than 3 lose the leftmost "·" at
// position 3 or later that has no "·" in the two places before it.
std::string RemoveEndPoint(std::string_view text);
// "Make Etymological Subl": entry i of line 4 from entry i of lines 1..3;
// null for a line whose list is shorter than i + 1.
std::string EtymologicalText(const std::string* line1, const std::string* line2, const std::string* line3);

// "Make Signs WHNA"/"WLC": categories 0-4 of the cell, the flagged variants'
// "V" + siglum put in front, last one first; "." when nothing is marked.
// sigla: the text's variants in order (at most five are looked at).
std::string SignsWhna(const TLayoutCell& cell, const std::vector<std::string>& sigla);

// "Make Signs GNT_V": the bracket texts pending per variant and outside any
// variant live for the whole run, across pages.
class TSignsGntV {
public:
    // The text for a word cell; " " when nothing is marked.
    std::string Word(const TLayoutCell& cell, const std::vector<std::string>& sigla) const;
    // A sign cell: an opening bracket (6) sets, a closing one (7) clears the
    // pending texts; other signs change nothing.
    void Sign(const TLayoutCell& cell, const std::vector<std::string>& sigla);

    std::array<std::string, 5> Pending;
    std::string Outside;
};

// "Text Change 1": where line 2 has "/" a "·" without style goes into line 1's
// runs, walking both backwards; light runs are stepped over. t1 is returned as
// read when it is empty, t2 is 2 characters or shorter or ends with "|".
std::string TextChange1(const std::string& t1, const std::string& t2);
// "Text Change 2": a leading "h" dropped, then the transliteration turned into
// font letters (transliteration on, Hebrew off, the other options as given).
std::string TextChange2(std::string text, TViewOptions options);
// "Text Change 3": "to-" + line 3 when line 1 holds "Dat" and line 3 is not
// empty and does not begin with "to-"; nothing to write otherwise.
std::optional<std::string> TextChange3(std::string_view line1, std::string_view line3);
// "Check Dots CHES": "%%%" when the two texts hold different numbers of "·".
std::string CheckDotsText(std::string_view a, std::string_view b);
// "Take Lemma from StrongLex": the lemma in the third line of the Strong's
// entry view: after its first blank up to the next blank (that blank not
// kept); empty without a second blank.
std::string LemmaFromEntryLine(std::string_view line);

// The key file "key2.txt": one record per Strong's number 0..9000, four fields,
// "_" for a field that is empty or a lone 0x85.
inline constexpr int KeyTableMax = 9000;
struct TKeyTable {
    std::vector<std::optional<std::array<std::string, 4>>> Records = std::vector<std::optional<std::array<std::string, 4>>>(KeyTableMax + 1);
    std::int32_t Limit = 0; // the highest number read
};
// Lines that cannot be taken, or only in part, are logged.
TKeyTable ParseKeyFile(std::string_view bytes, std::vector<std::string>& log);

// "via Strong" for one word: t is its line-1 rendering.
struct TViaStrong {
    enum Kind { Skip, NoNumber, OutOfRange, Write };
    Kind What = Skip;
    std::string Text; // for Write
};
TViaStrong ViaStrong(const std::string& t, const TKeyTable& keys);

// An entry tool on line L: every new text of entries 1..count-1 computed
// first; a text over 255 bytes or holding TAB, CR or LF is logged with its
// entry number and nothing changes. Then the list is saved; a failed save
// puts the old entries back and is reported. True when saved.
bool RunEntryTool(TintLin& store, int L, const std::function<std::string(const std::string&)>& convert,
                  std::vector<std::string>& log);
// "Make Transliteration": line 1 gets exactly the main list's entries, each
// its own ring, shaped with transliteration and Hebrew on; the options come back.
bool MakeTransliteration(TintLin& store, std::vector<std::string>& log);
// "Make Etymological Subl": line 4 from lines 1-3; refused while line 4 holds
// fewer entries than the main list.
bool MakeEtymological(TintLin& store, std::vector<std::string>& log);

} // namespace vlk
