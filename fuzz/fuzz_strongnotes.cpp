// Strong's notes: a block file read number by number into a rich-text
// control; a note saved from what was loaded loads back with the same texts
// and formats, and every line's codes survive a decode and encode.
#include "fuzz/FuzzSupport.h"
#include "sample/writers/Notes.h"
#include "store/UmemoNote.h"

using namespace vlk;

namespace {

constexpr std::uint32_t kFont = 0x112233;

std::vector<TRichLine> Load(std::int32_t n, bool& found) {
    writers::MemoryRichSink sink;
    sink.Font = kFont;
    TmemoNote memo;
    memo.DBDir = fuzz::WorkDir() + "snotes";
    memo.FolderPrefix = "G";
    memo.FilePrefix = "G";
    memo.Ext = "txt";
    memo.RichEdit = &sink;
    memo.LoadNote(n);
    found = memo.Found;
    return sink.Lines();
}

// A line that the save has to change so that it cannot read as a key.
bool KeyLike(const std::vector<TRichLine>& doc) {
    for (const TRichLine& line : doc) {
        std::string text;
        for (const TRichRun& r : line) text += r.Text;
        if (text.size() >= 7 && text.find_first_not_of("0123456789 ") == std::string::npos) return true;
        if (text.find_first_of("\r\n") != std::string::npos) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Codes of any line: what they decode to encodes to codes that decode the same.
    for (std::size_t from = 0; from < text.size() && from < 4096;) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const TRichLine runs = TmemoNote::DecodeLine(text.substr(from, end - from), kFont);
        writers::MemoryRichSink a, b;
        for (const TRichRun& r : runs) a.Insert(r.Text, r.Colour, r.Bold, r.Italic);
        for (const TRichRun& r : TmemoNote::DecodeLine(TmemoNote::EncodeLine(a.Lines().front()), kFont))
            b.Insert(r.Text, r.Colour, r.Bold, r.Italic);
        FUZZ_CHECK(a.Lines() == b.Lines());
        from = end + 1;
    }

    fuzz::ClearWorkDir();
    fuzz::WriteBytes(fuzz::WorkFile("snotes/G03/G03100.txt"), text);
    for (std::int32_t n = 3100; n < 3110; ++n) {
        bool found = false;
        const std::vector<TRichLine> doc = Load(n, found);
        if (!found || KeyLike(doc)) continue;
        writers::MemoryRichSink sink;
        sink.Font = kFont;
        // The editor as a load leaves it: the note's lines, then the empty line
        // the load ends with, which is no line of the note.
        sink.Doc = doc;
        sink.Doc.emplace_back();
        TmemoNote memo;
        memo.DBDir = fuzz::WorkDir() + "snotes";
        memo.FolderPrefix = "G";
        memo.FilePrefix = "G";
        memo.Ext = "txt";
        memo.RichEdit = &sink;
        FUZZ_CHECK(memo.SaveNote(n));
        bool again = false;
        FUZZ_CHECK(Load(n, again) == doc);
        FUZZ_CHECK(again);
        break;
    }
    return 0;
}
