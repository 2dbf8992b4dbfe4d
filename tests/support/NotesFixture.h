#pragma once
// Writers for note data: note files of verse-note folders and Strong's note
// block files, and an in-memory rich-text control for the note loaders and
// savers (all kept in sample/writers).
#include "platform/core/RichSink.h"
#include "sample/writers/Notes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vlk::test {

using writers::MemoryRichSink;
using writers::NoteEntry;
using writers::NoteFileText;
using writers::WriteNoteFile;
using writers::WriteChapterNotes;

} // namespace vlk::test
