// The text stream file ".gs": the word stream, its chapter index and an XML
// part with the books, the variant readings and the testaments covered.
//
// XML values are stored in Windows-1252, the 8-bit code page of the store.
// A file is loaded whole or not at all: it is read into copies first, so a
// refused file leaves the text store as it was.
#include "platform/core/Files.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

constexpr std::uint16_t kGsXmlChunk = 1100;
constexpr std::uint16_t kGsStreamChunk = 3000;
constexpr std::uint16_t kGsChapterChunk = 3010;
constexpr std::uint16_t kStreamEndMarker = 65001; // verse 1
constexpr std::uint16_t kStreamEndCompanion = 16384; // book end

// Books and variants from the XML part into cp; false when the part is not valid.
bool ReadGsXml(const TXmlDocument& xml, TCalcpos& cp, std::vector<TvariantInfo>& variants) {
    const TXmlNode books = xml.FindFirst("BOOKS");
    const TXmlNode vars = xml.FindFirst("VARIANTS");
    if (!books || !vars) return false;

    cp.Found = false;
    // Every child node takes a book number, so a comment leaves an empty book.
    const int bookCount = books.ChildCount();
    if (bookCount > kMaxBooks) return false;
    for (int i = 1; i <= kMaxBooks; ++i) cp.Books[i] = Tbk_rec{};
    Tbk_rec& none = cp.Books[0];
    none = Tbk_rec{};
    none.Testament = '-';
    cp.BookCount = bookCount;
    for (int i = 1; i <= bookCount; ++i) {
        const TXmlNode b = books.Child(i - 1);
        if (!b.IsElement()) continue;
        if (b.AttributeCount() < 5) return false;
        long long chapters = 0;
        if (!XmlDecimal(b.Attribute(3), chapters) || chapters < 0 || chapters > 255) return false;
        Tbk_rec& r = cp.Books[i];
        r.Code = b.AttributeCp(0);
        r.BookName = b.AttributeCp(1);
        r.Abbrev = b.AttributeCp(2);
        r.ChapterTotal = static_cast<std::uint8_t>(chapters);
        r.Testament = b.Attribute(4) == "OT" ? 'A' : 'B';
    }

    variants.clear();
    cp.VariantCount = 0;
    for (int k = 1; k <= kMaxVariants; ++k) cp.VariantNames[k].clear();
    const int n = vars.ChildCount();
    for (int i = 0; i < n; ++i) {
        const TXmlNode v = vars.Child(i);
        if (!v.IsElement()) continue;
        if (v.AttributeCount() < 2) return false;
        TvariantInfo info;
        info.Siglum = v.AttributeCp(0);
        info.Description = v.AttributeCp(1);
        if (!cp.AddVariantName(info.Siglum + " : " + info.Description)) return false; // past 5
        variants.push_back(std::move(info));
    }
    return true;
}

} // namespace

int TintLin::LoadGs() {
    TChunkReader r;
    if (!r.LoadFile(PendingTextDir + PendingTextName + ".gs")) return 1;
    if (!r.Open(kKindTextStream) || r.ChunkCount() < 1) return 1;

    auto cp = std::make_unique<TCalcpos>(*Calcpos);
    std::vector<TvariantInfo> variants;
    TgsData stream;
    std::int32_t streamLast = -1;
    int faults = 0;
    bool xmlRead = false, streamRead = false, chaptersRead = false;

    while (faults == 0 && r.NextChunk()) {
        const TChunkHeader& h = r.Chunk();
        ChunkHeader = h;
        switch (h.Tag) {
        case kGsXmlChunk: {
            // Read plain whatever the chunk version says.
            const std::int64_t n = h.DataBytes();
            std::string text;
            if (n < 0 || n > static_cast<std::int64_t>(r.Data().Remaining()) ||
                !r.Data().ReadString(text, static_cast<std::size_t>(n)) || !Xml.Parse(text) ||
                !ReadGsXml(Xml, *cp, variants)) {
                ++faults;
                break;
            }
            xmlRead = true;
            break;
        }
        case kGsStreamChunk: {
            // Two bytes a code, whatever the size field says.
            const std::int64_t count = h.Count;
            if (count < 0 || count * 2 > static_cast<std::int64_t>(r.Data().Remaining())) {
                ++faults;
                break;
            }
            stream.assign(static_cast<std::size_t>(count) + 2, 0);
            for (std::int64_t i = 0; i < count; ++i) stream[static_cast<std::size_t>(i)] = r.Data().U16();
            stream[static_cast<std::size_t>(count)] = kStreamEndMarker;
            stream[static_cast<std::size_t>(count) + 1] = kStreamEndCompanion;
            streamLast = static_cast<std::int32_t>(count - 1);
            streamRead = true;
            break;
        }
        case kGsChapterChunk:
            // The table holds 1500 chapters and its sentinel; other record sizes are not ours.
            if (h.Size != static_cast<std::int32_t>(TChapterRec::PackedSize) ||
                !cp->ReadChapterTable(r.Data(), h.Count)) {
                ++faults;
                break;
            }
            chaptersRead = true;
            break;
        default:
            break;
        }
    }
    if (r.Broken()) ++faults;
    faults += !xmlRead + !streamRead + !chaptersRead;
    if (faults != 0) return faults;

    *Calcpos = std::move(*cp);
    Variants = std::move(variants);
    Stream = std::move(stream);
    StreamLast = streamLast;
    MaxStreamLast = std::max(MaxStreamLast, StreamLast);
    return 0;
}

std::string TintLin::ReadTextCoverage(const std::string& name) {
    const std::string path = DataDir + name + "/" + name + ".gs";
    if (!FileExistsNoCase(path)) return {};
    TChunkReader r;
    if (!r.LoadFile(path) || !r.Open(kKindTextStream)) return {};
    while (r.NextChunk()) {
        if (r.Chunk().Tag != kGsXmlChunk) continue;
        const std::int64_t n = r.Chunk().DataBytes();
        std::string text;
        if (n < 0 || n > static_cast<std::int64_t>(r.Data().Remaining()) ||
            !r.Data().ReadString(text, static_cast<std::size_t>(n)))
            return {};
        TXmlDocument xml;
        if (!xml.Parse(text)) return {};
        return xml.FindFirst("ONT").FirstChildTextCp();
    }
    return {};
}

} // namespace vlk
