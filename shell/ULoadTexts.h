#pragma once
// Loading the texts: the original text with its main word list and the
// sublinear lines of the pending line table (lines that are missing or fail
// to load are dropped and the others close up), the translations, the
// translation table and the columns that refer to it, and the start passage.
// A short load log goes to a sink (the splash window, a recorder in tests).
#include "store/cIntLin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

// Text runs of the load log: size in points, colour 0x00BBGGRR.
class ILoadLog {
public:
    virtual ~ILoadLog() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& utf8, int size, TColor colour) = 0;
    virtual void NewLine() = 0;
    virtual void Repaint() = 0;
};
// Installs log (not owned); nullptr: the log is dropped.
void SetLoadLog(ILoadLog* log);
ILoadLog& LoadLog();

// The loaded translations: names of their folders without ".t".
extern std::int32_t TranslationCount;
extern BoundedArray<std::string, 1, 10> TranslationNames;
// Last position of the original text's word stream.
extern std::int32_t LastStreamPos;

// Folders of IntLin->DataDir not starting with ".", sorted without regard to case.
std::vector<std::string> TextList();
// Chooses the pending text, loads its stream and lines. False after the
// message the user must see (no text, main list missing or incomplete).
bool LoadOriginalText();
// withMain: loads every list; otherwise reads the headers only. False when
// the main list is missing or (withMain) incomplete.
bool LoadSublinearLines(bool withMain);
void AddLoadLogLine(int line);
void FindTranslations();
void SetupTranslation(int n);
void SetupTranslations();
void CloseTranslationFiles();
// Each column of the three groups takes the table entry its stored name
// (kind letter and name) names, or entry 1; 'T' columns take that
// translation's number (0 when none is loaded: they draw nothing).
void AssignTranslationColumns();
// The kind letter of a stored column name: "O" (other text) is a verse-note database.
char StoredColumnKind(const std::string& stored);
void ShowStartPassage();

// The character-table values of the last lines asked about, for the search
// form's alphabet bar: one set for the original-text line, one for the others.
struct TCharTableSet {
    std::int32_t Count = 0;
    std::string Text1;
    std::string Text2;
    bool operator==(const TCharTableSet&) const = default;
};
extern TCharTableSet OrgCharTable;
extern TCharTableSet LineCharTable;
// The line's search-assistant file has a non-empty entry "1" in [wizard].
bool LineHasWizard(int line);

} // namespace vlk
