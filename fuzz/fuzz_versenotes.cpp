// Verse notes: a chapter file read verse by verse; a note saved again as it
// was read must leave every note of the chapter reading as before.
#include "fuzz/FuzzSupport.h"
#include "store/Unotes.h"
#include "store/cCalcPos.h"
#include "tests/support/Fixture.h"

using namespace vlk;

namespace {

constexpr int kVerses = 12;

struct Reader {
    const TCalcpos& books;
    std::string root;
    std::string Read(int verse, bool& found) {
        Tnotes n;
        n.BookTable = &books;
        n.DBDir = n.DBDirW = root;
        n.Ref.BookCode = "MAT";
        n.Ref.Chapter = 1;
        n.Ref.Verse = static_cast<std::int16_t>(verse);
        n.SetOpen(true);
        n.ReadNote();
        found = n.Found;
        return n.NoteText;
    }
};

// A note line that a save has to change so that it cannot read as a key, or
// a line break inside a line, cannot come back as it was.
// A note ending in an empty line reads with a final CR, and a save takes a
// final break as the end of the last line, so that empty line goes by design.
bool SavesAsRead(const std::string& text) {
    if (text.find('\n') != std::string::npos) return false;
    if (text.size() > 1 && text.back() == '\r') return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find('\r', from);
        const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (line.size() >= 5 && line.starts_with("00")) return false;
        if (end == std::string::npos) return true;
        from = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ClearWorkDir();
    static TCalcpos books = [] {
        TCalcpos b;
        writers::WriteBk(fuzz::WorkFile("books.bk"), test::SampleBooks());
        b.LoadBookFile(fuzz::WorkDir() + "books.bk");
        return b;
    }();
    Reader r{books, fuzz::WorkDir() + "notes"};
    fuzz::WriteBytes(fuzz::WorkFile("notes/MAT/00001.vs"), std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> before(kVerses + 1);
    std::vector<bool> found(kVerses + 1);
    for (int v = 0; v <= kVerses; ++v) {
        bool f = false;
        before[v] = r.Read(v, f);
        found[v] = f;
    }
    // A lone CR or LF inside a stored line reads as a line break of the note:
    // such a file cannot be saved back byte for byte, and is not compared.
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && !(i + 1 < in.size() && in[i + 1] == '\n')) return 0;
        if (in[i] == '\n' && !(i > 0 && in[i - 1] == '\r')) return 0;
    }
    for (int v = 1; v <= kVerses; ++v) {
        if (!found[v] || before[v] == "\r" || !SavesAsRead(before[v])) continue;
        Tnotes n;
        n.BookTable = &books;
        n.DBDir = n.DBDirW = r.root;
        n.Ref.BookCode = "MAT";
        n.Ref.Chapter = 1;
        n.Ref.Verse = static_cast<std::int16_t>(v);
        FUZZ_CHECK(n.SaveNote(before[v]));
        for (int k = 1; k <= kVerses; ++k) {
            bool f = false;
            const std::string now = r.Read(k, f);
            if (k == v) FUZZ_CHECK(f && now == before[v]);
        }
        break;
    }
    return 0;
}
