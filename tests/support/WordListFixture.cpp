/*
 * Builds word-list and choice files from specs, parses word lists back, and sets up a text store
 * for tests. Entries form rings through their next index; WordListChunks splits them into an index
 * chunk and a text chunk, and ParseWordList joins the two again. Spec switches can leave out,
 * reorder or shorten chunks, so tests can also produce incomplete files.
 */
#include "tests/support/WordListFixture.h"

namespace vlk::test {

std::vector<WlEntry> SelfLinked(int n, const std::string& prefix) {
    std::vector<WlEntry> e;
    // Each entry's next is its own index, which makes it a ring of one.
    for (int i = 0; i < n; ++i) e.push_back({prefix + std::to_string(i), i, 0});
    return e;
}

// Appends further renderings and closes the ring at w. With three entries, w = 1 and two texts,
// the links run 1 to 3, 3 to 4 and 4 back to 1. The last entry keeps flags 0, the others get
// EntryFlagLinked. An empty list changes nothing.
void AddRing(std::vector<WlEntry>& entries, int w, const std::vector<std::string>& further) {
    int prev = w;
    for (const std::string& t : further) {
        const int idx = static_cast<int>(entries.size());
        entries[static_cast<std::size_t>(prev)].next = idx;
        entries[static_cast<std::size_t>(prev)].flags = EntryFlagLinked;
        entries.push_back({t, w, 0});
        prev = idx;
    }
}

std::string WordListXml(const WlXmlSpec& spec) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wordlist>\n";
    // An unset value leaves its element out, while an empty string still writes an empty element.
    // Text goes in as it stands, without escaping.
    auto el = [&](const char* name, const std::optional<std::string>& v) {
        if (v) x += std::string("  <") + name + ">" + *v + "</" + name + ">\n";
    };
    el("lng", spec.lng);
    el("id", spec.id);
    el("desS", spec.desS);
    el("helpFP", spec.helpFP);
    el("rights", spec.rights);
    el("type", spec.type);
    el("remap", spec.remap);
    el("rtl", spec.rtl);
    if (spec.chartable) {
        const CharTableSpec& c = *spec.chartable;
        x += "  <CHARTABLE>\n    <count>" + c.count + "</count>\n    <t1>" + c.text1 + "</t1>\n    <t2>" +
             c.text2 + "</t2>\n    <from>" + c.from + "</from>\n    <to>" + c.to + "</to>\n  </CHARTABLE>\n";
    }
    x += "</wordlist>\n";
    return x;
}

ChunkFileSpec WordListChunks(const WordListSpec& spec) {
    ChunkFileSpec f;
    f.kind = kKindWordList;
    // Applies to the header record and the XML only; index and texts are plain in either case.
    const std::uint16_t hv = spec.scrambled ? kChunkScrambled : kChunkPlain;
    if (spec.with1000) {
        std::uint8_t raw[TLineHeader::PackedSize];
        PackLineHeader(spec.header, raw);
        f.chunks.push_back(Chunk(1000, hv, 40, std::string(reinterpret_cast<char*>(raw), sizeof raw)));
        f.chunks.back().count = 1;
    }
    if (spec.with1100) f.chunks.push_back(Chunk(1100, hv, 1, spec.xml));
    ChunkSpec index;
    ChunkSpec texts;
    if (spec.with4020) {
        TByteWriter w;
        for (const WlEntry& e : spec.entries) {
            // One byte holds the length, so an entry's text can have at most 255 bytes. With the
            // four-byte link and the flags this makes the element size of 6 given below.
            w.U8(static_cast<std::uint8_t>(e.text.size()));
            w.I32(e.next);
            w.U8(e.flags);
        }
        index = Chunk(4020, kChunkPlain, 6, w.Take());
    }
    if (spec.with4030) {
        std::string t;
        for (const WlEntry& e : spec.entries) t += e.text;
        // Shortens the texts but not the lengths in the index: cutting 3 of 10 bytes leaves 7, and
        // the last entries then reach past the end. The minimum stops a larger cut at zero bytes.
        t.resize(t.size() - std::min<std::size_t>(t.size(), static_cast<std::size_t>(spec.textBytesCut)));
        texts = Chunk(4030, kChunkPlain, 1, t);
    }
    if (spec.textsBeforeIndex) {
        if (spec.with4030) f.chunks.push_back(texts);
        if (spec.with4020) f.chunks.push_back(index);
    } else {
        if (spec.with4020) f.chunks.push_back(index);
        if (spec.with4030) f.chunks.push_back(texts);
    }
    return f;
}

std::string WordListBytes(const WordListSpec& spec) { return ChunkFileBytes(WordListChunks(spec)); }

void WriteWordList(const std::string& path, const WordListSpec& spec) { WriteFile(path, WordListBytes(spec)); }

ChunkFileSpec ChoiceFileChunks(const std::vector<std::uint8_t>& choices, std::int32_t elementSize) {
    ChunkFileSpec f;
    f.kind = kKindChoices;
    f.chunks.push_back(
        Chunk(5100, kChunkPlain, elementSize, std::string(choices.begin(), choices.end())));
    return f;
}

void WriteChoiceFile(const std::string& path, const std::vector<std::uint8_t>& choices) {
    WriteChunkFile(path, ChoiceFileChunks(choices));
}

// An early return hands back what was read so far without reaching the assignment of ok at the
// end. A wrong header size or short texts clear the local ok but let the reading go on.
ParsedWordList ParseWordList(const std::string& bytes) {
    ParsedWordList p;
    TByteReader r(bytes);
    TFileHeader fh;
    if (!r.ReadFileHeader(fh) || fh.Kind != kKindWordList) return p;
    std::vector<std::uint8_t> lengths;
    bool ok = true;
    for (std::int32_t i = 0; i < fh.ChunkCount; ++i) {
        TChunkHeader c;
        if (!r.ReadChunkHeader(c)) return p;
        p.chunks.push_back(c);
        std::string data;
        if (!r.ReadString(data, static_cast<std::size_t>(c.Count) * static_cast<std::size_t>(c.Size))) return p;
        if (c.Version == kChunkScrambled) ScrambleBytes(data.data(), data.size());
        switch (c.Tag) {
        case 1000:
            if (data.size() == 40) UnpackLineHeader(reinterpret_cast<const std::uint8_t*>(data.data()), p.header);
            else ok = false;
            break;
        case 1100: p.xml = data; break;
        case 4020: {
            TByteReader e(data);
            for (std::int32_t k = 0; k < c.Count; ++k) {
                WlEntry w;
                lengths.push_back(e.U8());
                w.next = e.I32();
                w.flags = e.U8();
                p.entries.push_back(w);
            }
            break;
        }
        case 4030: {
            p.texts = data;
            std::size_t pos = 0;
            // Needs the lengths from chunk 4020. If the texts come first, lengths is still empty
            // and the entries keep empty texts.
            for (std::size_t k = 0; k < lengths.size() && k < p.entries.size(); ++k) {
                // Entries before the short one keep their text; the break leaves this loop only.
                if (pos + lengths[k] > data.size()) { ok = false; break; }
                p.entries[k].text = data.substr(pos, lengths[k]);
                pos += lengths[k];
            }
            break;
        }
        default: break;
        }
    }
    // Bytes left over after the last chunk also make the result not ok.
    p.ok = ok && r.AtEnd();
    return p;
}

WordListStore::WordListStore(const std::vector<std::string>& sublinear) {
    TintLin& t = *store_;
    t.DataDir = TintLin::DataDirFor(dir_.Path());
    t.PendingTextName = t.TextName = "NT";
    textDir_ = dir_.MakeDir("interlinear/NT");
    t.PendingTextDir = t.TextDir = textDir_;
    t.PendingLines.SetLineCount(static_cast<int>(sublinear.size()) + 1);
    t.PendingLines.Line(0).FileName = "NT.WL0";
    for (std::size_t i = 0; i < sublinear.size(); ++i)
        t.PendingLines.Line(static_cast<int>(i) + 1).FileName = sublinear[i];
    t.Lines = t.PendingLines;
}

void WordListStore::SetStream(const std::vector<std::uint16_t>& codes) {
    TintLin& t = *store_;
    t.Stream = codes;
    // Set before the two closing codes are added, so it names the last of the caller's codes: five
    // codes give StreamLast 4 and a Stream of seven. An empty list gives -1.
    t.StreamLast = static_cast<std::int32_t>(codes.size()) - 1;
    t.Stream.push_back(65001);
    t.Stream.push_back(16384);
}

// Makes changes to PendingLines current, the same copy the constructor ends with.
void WordListStore::Apply() { store_->Lines = store_->PendingLines; }

} // namespace vlk::test
