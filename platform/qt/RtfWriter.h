#pragma once
// RTF of a range of a text document, for the clipboard (Qt itself neither
// reads nor writes RTF). The output is 7-bit: Windows-1252 characters above
// 127 are written as \'hh, any other character as \uN? with one fallback.
// Fonts and colours are numbered in order of first use, so a table entry can
// never stand for two faces.
//
// Per paragraph: \pard, its tab stops (document pixels at 96 dpi, 15 twips
// each), the runs, \par. Per run: face, size, bold, italic, underline, raise
// (a baseline offset or superscript alignment), colour and background.
#include <string>

class QTextDocument;

namespace vlk {

// The characters from..to (document positions; to < 0: the end) of doc.
std::string WriteRtf(const QTextDocument& doc, int from = 0, int to = -1);

} // namespace vlk
