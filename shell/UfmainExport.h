#pragma once
// What the main window takes out of its views: a verse into the Memo window
// and pictures of the interlinear window and of a grid. The rules apart from
// the widgets.
#include "store/UTypes.h"

#include <QImage>

#include <string>
#include <vector>

class QWidget;

namespace vlk {

// The picture name proposed for a passage: book code, chapter, "_", verse,
// ".png", with the viewer's book code ("LUC" is written "LUK").
std::string InterlinearPictureName(const TVerseRef& passage);
inline constexpr const char* GridPictureName = "CV0000.png";

// Which group's column gives a memo request's kind and font, and which its
// translation number: the search results (group 3) take kind and font from
// the interlinear window's column (group 1), the number from their own.
struct TMemoSource {
    int KindGroup = 1;
    int TrnGroup = 1;
};
TMemoSource MemoSourceOf(int group);

// The heading of a translation verse in the Memo: the raised name (0x14
// toggles), book, chapter:verse, then a blank.
std::string MemoVerseHeading(const std::string& translation, const std::string& book, const TVerseRef& ref);
// The Memo's caption over an own note: book, chapter:verse, "Notes".
std::string MemoNoteCaption(const std::string& book, const TVerseRef& ref);

// A grid drawn into a picture: the width of columns 0 .. lineColumns (the
// word column and one per line) + 1, the grid's height + 3.
QImage GridPicture(QWidget& grid, const std::vector<int>& columnWidths, int lineColumns);
// Asks for a name (proposed in the program folder) and writes the picture as
// PNG; a cancelled question writes nothing, a failed write is reported.
// Returns the name written, or empty.
std::string SavePicture(const QImage& picture, const std::string& proposedName, QWidget* parent);

} // namespace vlk
