// Word-list files (".WL0" main list, ".wl" sublinear lists): line header, XML
// header with the character map, the entry index and the entry texts.
#include "store/cIntLin.h"

#include "platform/core/Cp1252.h"
#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UXml.h"
#include "store/cIntLinFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlk {

namespace {

constexpr std::uint16_t kTagLineHeader = 1000;
constexpr std::uint16_t kTagXmlHeader = 1100;
constexpr std::uint16_t kTagEntryIndex = 4020;
constexpr std::uint16_t kTagEntryTexts = 4030;
constexpr std::int32_t kEntryRecordSize = 6;
constexpr std::size_t kMaxEntryText = 255;

bool HeaderVersion(std::uint16_t v) { return v == kChunkPlain || v == kChunkScrambled; }

// The data of the current chunk that the file really holds.
std::string_view ChunkBytes(TChunkReader& r) {
    std::string_view all = r.Data().Data();
    const std::size_t start = std::min(r.ChunkDataStart(), all.size());
    const std::int64_t want = r.Chunk().DataBytes();
    const std::size_t have = all.size() - start;
    const std::size_t n = want < 0 ? 0 : std::min<std::size_t>(have, static_cast<std::size_t>(want));
    return all.substr(start, n);
}

// First step of the full and header loads. Every character-table field goes:
// a list without a table must show nothing of the one before it. The header
// and the XML text go too, since a save writes them into this list's file.
void ClearLineRecord(Tsubl& s) {
    s.Header = TLineHeader{};
    s.XmlText.clear();
    s.Remap = 0;
    s.RightToLeft = false;
    s.CharTableCount = 0;
    s.SpecialId = 0;
    s.ListType.clear();
    s.CharTableText1.clear();
    s.CharTableText2.clear();
    s.SpareText.clear();
    s.Id.clear();
    s.desS.clear();
    s.helpFP.clear();
    s.rights.clear();
}

bool Decimal(const std::string& text, std::int32_t& out) {
    long long v = 0;
    if (!XmlDecimal(text, v) || v < INT32_MIN || v > INT32_MAX) {
        out = 0;
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

// Cuts ring links that leave the list, run into another word's ring or their
// own (a cycle that misses the start) or go past the longest ring, so every
// walk from a word's entry comes back to it (or to 0) within MaxRenderings
// steps. Sound rings claim their entries first; a broken ring then keeps only
// what no other ring holds. Further entries follow the main list's entries;
// without a main list they need only follow the word's own entry.
std::int32_t CheckRings(std::vector<Twlistrec>& e, std::int32_t mainCount) {
    const std::int32_t n = static_cast<std::int32_t>(e.size());
    const bool known = mainCount > 0;
    const std::int32_t words = known ? std::min(mainCount, n) : n;
    auto at = [&](std::int32_t i) -> Twlistrec& { return e[static_cast<std::size_t>(i)]; };
    std::vector<bool> claimed(static_cast<std::size_t>(n), false);
    std::vector<std::int32_t> seen(static_cast<std::size_t>(n), -1);
    std::vector<bool> sound(static_cast<std::size_t>(words), false);
    auto follows = [&](std::int32_t w, std::int32_t next, int steps) {
        const std::int32_t lowest = known ? words : w + 1;
        return next >= lowest && next < n && !claimed[static_cast<std::size_t>(next)] && steps < MaxRenderings;
    };
    for (std::int32_t w = 0; w < words; ++w) {
        if (claimed[static_cast<std::size_t>(w)]) continue;
        bool ok = false;
        std::int32_t cur = w;
        for (int steps = 1;; ++steps) {
            const std::int32_t next = at(cur).next;
            if (next == w || next == 0) {
                ok = true;
                break;
            }
            if (!follows(w, next, steps) || seen[static_cast<std::size_t>(next)] == w) break;
            seen[static_cast<std::size_t>(next)] = w;
            cur = next;
        }
        if (!ok) continue;
        sound[static_cast<std::size_t>(w)] = true;
        for (cur = at(w).next; cur != w && cur != 0; cur = at(cur).next) claimed[static_cast<std::size_t>(cur)] = true;
    }
    // Without a main list every entry may be a word's own; a broken ring must
    // still not take the head of a sound one, or cutting it would rewrite that
    // word's link and a later edit would write into its ring.
    auto soundHead = [&](std::int32_t i) { return i < words && sound[static_cast<std::size_t>(i)]; };
    std::int32_t cut = 0;
    for (std::int32_t w = 0; w < words; ++w) {
        if (sound[static_cast<std::size_t>(w)] || claimed[static_cast<std::size_t>(w)]) continue;
        std::int32_t cur = w;
        for (int steps = 1;; ++steps) {
            const std::int32_t next = at(cur).next;
            if (next == w || next == 0) break;
            if (!follows(w, next, steps) || soundHead(next)) {
                at(cur).next = w;
                ++cut;
                break;
            }
            claimed[static_cast<std::size_t>(next)] = true;
            cur = next;
        }
    }
    return cut;
}

void WriteLineHeaderChunk(TChunkWriter& w, const TLineHeader& h) {
    std::uint8_t raw[TLineHeader::PackedSize];
    PackLineHeader(h, raw);
    w.BeginChunk(kTagLineHeader, kChunkScrambled, 1, static_cast<std::int32_t>(sizeof raw));
    w.WriteData(raw, static_cast<std::int32_t>(sizeof raw));
}

void WriteXmlChunk(TChunkWriter& w, const std::string& xml) {
    w.BeginChunk(kTagXmlHeader, kChunkScrambled, static_cast<std::int32_t>(xml.size()), 1);
    w.WriteData(xml.data(), static_cast<std::int32_t>(xml.size()));
}

using intlin::PlainFileName;

} // namespace

// ---------------------------------------------------------------------------
// XML header

namespace {

// Reads the XML header into s and builds the line's map in map. CharFrom and
// CharTo are the store's shared scratch fields.
void ReadXmlHeader(TXmlDocument& xml, const std::string& text, Tsubl& s, std::u16string& from,
                   std::u16string& to, TCharMapList& map) {
    from.clear();
    to.clear();
    if (text.empty()) return;
    if (!xml.Parse(text)) return; // fields keep their cleared values
    auto field = [&](const char* name, std::string& out) {
        TXmlNode n = xml.FindFirst(name);
        if (n && n.ChildCount() > 0) out = n.FirstChildTextCp();
    };
    field("lng", s.lng);
    field("id", s.Id);
    field("desS", s.desS);
    field("helpFP", s.helpFP);
    field("rights", s.rights);
    field("type", s.ListType);
    if (TXmlNode n = xml.FindFirst("remap")) Decimal(n.FirstChildText(), s.Remap);
    if (TXmlNode n = xml.FindFirst("rtl")) s.RightToLeft = n.FirstChildText() == "1";
    if (TXmlNode table = xml.FindFirst("CHARTABLE")) {
        const int count = table.ChildCount();
        for (int i = 0; i < count; ++i) {
            TXmlNode c = table.Child(i);
            if (c.Name() != "count") continue;
            Decimal(c.FirstChildText(), s.CharTableCount);
            for (int k = 1; k <= 4; ++k) {
                TXmlNode v = table.Child(i + k);
                if (!v || v.ChildCount() == 0) continue;
                switch (k) {
                case 1: s.CharTableText1 = v.FirstChildTextCp(); break;
                case 2: s.CharTableText2 = v.FirstChildTextCp(); break;
                case 3: from = Utf8ToUtf16(v.FirstChildText()); break;
                case 4: to = Utf8ToUtf16(v.FirstChildText()); break;
                }
            }
            break;
        }
    }
    if (EqualsNoCase(s.Id, "P_WHM")) s.SpecialId = 1;
    if (to.empty()) return;
    if (from.size() != to.size()) {
        s.Remap = 0;
        return;
    }
    map.assign(256, TCharMapElem{});
    for (std::size_t i = 0; i < from.size(); ++i) {
        const char16_t c = from[i];
        if (c == u' ' || c >= 256) continue; // the map holds 8-bit codes only
        map[c].to = to[i];
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Loaders

std::int32_t TintLin::LoadWordList(int L) {
    if (L < 0 || L > 19) return 5;
    Tsubl& s = PendingLines.Line(L);
    ClearLineRecord(s);
    CharFrom.clear();
    CharTo.clear();
    CharMaps[L].clear();
    PendingCharMaps[L].clear();
    std::vector<Twlistrec>& entries = Entries[L];
    entries.clear();
    s.EntryCount = 0;
    s.Capacity = 0;
    EntryLengths.clear();
    if (L == 0) max_wl = 0;

    TChunkReader r;
    if (!r.LoadFile(PendingTextFolder() + s.FileName) || !r.Open(kKindWordList)) return 5;
    std::int32_t missing = 4;
    if (r.ChunkCount() < 1) return missing;
    bool haveIndex = false;
    bool shortTexts = false;
    while (r.NextChunk()) {
        const TChunkHeader& c = r.Chunk();
        const bool truncated = r.ChunkTruncated();
        if (c.Tag == kTagLineHeader && HeaderVersion(c.Version)) {
            std::uint8_t raw[TLineHeader::PackedSize];
            if (!truncated && c.DataBytes() >= 40 && r.ReadChunkData(raw, 40)) {
                UnpackLineHeader(raw, s.Header);
                --missing;
            }
        } else if (c.Tag == kTagXmlHeader && HeaderVersion(c.Version)) {
            std::string text;
            if (!truncated && c.DataBytes() <= INT32_MAX &&
                r.ReadChunkData(text, static_cast<std::int32_t>(c.DataBytes()))) {
                s.XmlText = std::move(text);
                ReadXmlHeader(Xml, s.XmlText, s, CharFrom, CharTo, CharMaps[L]);
                --missing;
            }
        } else if (c.Tag == kTagEntryIndex && c.Version == kChunkPlain) {
            // A broken index is not read at all: half an index would pair texts with the wrong entries.
            if (truncated || c.Size != kEntryRecordSize || c.Count < 0) continue;
            TByteReader in(ChunkBytes(r));
            const std::int32_t n = c.Count;
            // Room for the first block of added renderings, which would
            // otherwise move the whole list on the first one.
            entries.reserve(static_cast<std::size_t>(n) + 100);
            entries.assign(static_cast<std::size_t>(n), Twlistrec{});
            EntryLengths.assign(static_cast<std::size_t>(n), 0);
            for (std::int32_t i = 0; i < n; ++i) {
                EntryLengths[static_cast<std::size_t>(i)] = in.U8();
                entries[static_cast<std::size_t>(i)].next = in.I32();
                entries[static_cast<std::size_t>(i)].flags = in.U8();
            }
            s.EntryCount = n;
            s.Capacity = n - 1;
            haveIndex = true;
            --missing;
        } else if (c.Tag == kTagEntryTexts && c.Version == kChunkPlain) {
            // Texts without an index before them are no texts of this list.
            if (!haveIndex) continue;
            --missing;
            std::string_view data = ChunkBytes(r);
            std::size_t pos = 0;
            for (std::size_t i = 0; i < EntryLengths.size(); ++i) {
                const std::size_t len = static_cast<std::size_t>(EntryLengths[i]);
                if (data.size() - pos < len) {
                    shortTexts = true;
                    break;
                }
                entries[i].text.assign(data.substr(pos, len));
                pos += len;
            }
            EntryLengths.clear();
        }
    }
    if (shortTexts) ++missing;
    if (CheckRings(entries, L == 0 ? s.EntryCount : PendingLines.Line(0).EntryCount) > 0) ++missing;
    // Every entry of the main list is a word's own; renderings added later lie above.
    if (L == 0) max_wl = std::max(s.EntryCount - 1, 0);
    PendingCharMaps[L] = CharMaps[L];
    return missing;
}

void TintLin::LoadWordListHeader(int L) {
    if (L < -1 || L > 19) return;
    Tsubl& s = PendingLines.Line(L);
    ClearLineRecord(s);
    CharFrom.clear();
    CharTo.clear();
    PendingCharMaps[L].clear();
    TChunkReader r;
    if (!r.LoadFile(PendingTextFolder() + s.FileName) || !r.Open(kKindWordList)) return;
    while (r.NextChunk()) {
        const TChunkHeader& c = r.Chunk();
        if (!HeaderVersion(c.Version) || r.ChunkTruncated()) continue;
        if (c.Tag == kTagLineHeader) {
            std::uint8_t raw[TLineHeader::PackedSize];
            if (c.DataBytes() >= 40 && r.ReadChunkData(raw, 40)) UnpackLineHeader(raw, s.Header);
        } else if (c.Tag == kTagXmlHeader && c.DataBytes() <= INT32_MAX) {
            std::string text;
            if (r.ReadChunkData(text, static_cast<std::int32_t>(c.DataBytes()))) {
                s.XmlText = std::move(text);
                ReadXmlHeader(Xml, s.XmlText, s, CharFrom, CharTo, PendingCharMaps[L]);
            }
        }
    }
}

void TintLin::LoadWordListInfo(int L) {
    if (L < -1 || L > 19) return;
    Tsubl& s = PendingLines.Line(L);
    s.Remap = 0;
    s.RightToLeft = false;
    PendingCharMaps[L].clear();
    TChunkReader r;
    if (!r.LoadFile(PendingTextFolder() + s.FileName) || !r.Open(kKindWordList)) return;
    while (r.NextChunk()) {
        const TChunkHeader& c = r.Chunk();
        if (c.Tag != kTagXmlHeader || !HeaderVersion(c.Version) || r.ChunkTruncated() ||
            c.DataBytes() > INT32_MAX)
            continue;
        std::string text;
        if (r.ReadChunkData(text, static_cast<std::int32_t>(c.DataBytes()))) {
            s.XmlText = std::move(text);
            ReadXmlHeader(Xml, s.XmlText, s, CharFrom, CharTo, PendingCharMaps[L]);
        }
    }
}

void TintLin::ApplyPendingCharMaps() {
    for (int L = -1; L <= 19; ++L) CharMaps[L] = PendingCharMaps[L];
}

TintLin::TFileStamp TintLin::FileStampOf(const std::string& path) {
    TFileStamp s;
    struct stat st{};
    if (::stat(ResolvePath(path).c_str(), &st) != 0) return s;
    s.Mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.Size = static_cast<std::int64_t>(st.st_size);
    s.Inode = static_cast<std::int64_t>(st.st_ino);
    return s;
}

std::vector<int> TintLin::ReloadChangedLines() {
    std::vector<int> reloaded;
    if (TextDir.empty()) return reloaded;
    const std::string dir = WithTrailingSlash(TextDir);
    for (int L = 1; L < Lines.Count() && L <= 19; ++L) {
        const std::string& name = Lines.Line(L).FileName;
        const auto at = static_cast<std::size_t>(L);
        if (!PlainFileName(name) || (ListStamps[at].Size < 0 && ChoiceStamps[at].Size < 0)) continue;
        if (FileStampOf(dir + name) == ListStamps[at] && FileStampOf(dir + name + "x") == ChoiceStamps[at]) continue;
        // The loaders read the pending copy of the line from the pending folder:
        // point both at the active ones for this load and give them back after.
        const Tsubl pending = PendingLines.Line(L);
        const auto pendingMaps = PendingCharMaps[L];
        const std::string pendingName = PendingTextName, pendingDir = PendingTextDir;
        PendingTextName = TextName;
        PendingTextDir = TextDir;
        PendingLines.Line(L) = Lines.Line(L);
        const std::int32_t edits = Lines.Line(L).EditCnt;
        // A file that does not read whole now (being replaced, damaged) keeps what this copy has.
        auto entries = Entries[L];
        auto choices = Choices[L];
        auto maps = CharMaps[L];
        if (LoadLine(L) == 0) {
            Tsubl loaded = PendingLines.Line(L);
            loaded.EditCnt = edits;
            Lines.Line(L) = loaded;
            reloaded.push_back(L);
        } else {
            Entries[L] = std::move(entries);
            Choices[L] = std::move(choices);
            CharMaps[L] = std::move(maps);
        }
        PendingLines.Line(L) = pending;
        PendingCharMaps[L] = pendingMaps;
        PendingTextName = pendingName;
        PendingTextDir = pendingDir;
    }
    return reloaded;
}

namespace {

// An exclusive lock on the folder's lock file; -1 without one (a read-only folder).
int LockTextFolder(const std::string& textDir) {
    const std::string path = WithTrailingSlash(textDir) + ".edit.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    return fd;
}

} // namespace

TTextFolderLock::TTextFolderLock(TintLin& store) : store_(&store) {
    if (store_->FolderLockDepth++ > 0 || store_->TextDir.empty()) return;
    store_->FolderLockFd = LockTextFolder(store_->TextDir);
    // Without a lock file (a read-only folder) nothing can be saved there either; the check still runs.
    Reloaded = store_->ReloadChangedLines();
}

TTextFolderLock::TTextFolderLock(const std::string& textDir) {
    if (textDir.empty()) return;
    // A second descriptor of this process would wait for the first one for ever.
    if (IntLin && IntLin->FolderLockDepth > 0 && !IntLin->TextDir.empty() &&
        WithTrailingSlash(IntLin->TextDir) == WithTrailingSlash(textDir))
        return;
    fd_ = LockTextFolder(textDir);
}

TTextFolderLock::~TTextFolderLock() {
    if (!store_) {
        if (fd_ >= 0) ::close(fd_);
        return;
    }
    if (--store_->FolderLockDepth > 0) return;
    if (store_->FolderLockFd >= 0) ::close(store_->FolderLockFd);  // the lock goes with the descriptor
    store_->FolderLockFd = -1;
}

std::int32_t TintLin::LoadLine(int L) {
    std::int32_t result = 0;
    if (L >= 1 && L <= 19) {
        // Choices of the list that used this slot before must not be shown or
        // saved with this one: what the file does not give is "nothing chosen".
        Choices[L].clear();
        if (ReadChoiceFile(L) > 0) result |= 1;
        const std::size_t n = StreamLast >= 0 ? static_cast<std::size_t>(StreamLast) + 1 : 0;
        if (Choices[L].size() < n) Choices[L].resize(n, static_cast<std::uint8_t>(NoChoice));
    }
    if (LoadWordList(L) > 0) result |= 2;
    if (L >= 1 && L <= 19) {
        const std::string path = PendingTextFolder() + PendingLines.Line(L).FileName;
        ListStamps[static_cast<std::size_t>(L)] = FileStampOf(path);
        ChoiceStamps[static_cast<std::size_t>(L)] = FileStampOf(path + "x");
    }
    return result;
}

bool TintLin::LoadPendingLines(bool full, std::vector<std::string>& report) {
    const std::string folder = PendingTextFolder();
    const int count = PendingLines.Count();
    StrongLine = 0;
    CompareLineA = 0;
    CompareLineB = 0;
    WordInfoLine = 0;
    bool ok = true;
    if (full) {
        ClearEntries();
        const std::string& mainName = PendingLines.Line(0).FileName;
        if (mainName.empty() || !FileExistsNoCase(folder + mainName)) {
            report.push_back(PendingTextName + ".WL0 - not found!  Could not load the Main text");
            ok = false;
        } else if (LoadWordList(0) > 0) {
            report.push_back(PendingTextName + ".WL0  Could not load the Main text");
            ok = false;
        }
    }
    if (ok) {
        for (int L = 1; L < count; ++L) {
            const std::string& name = PendingLines.Line(L).FileName;
            if (name.empty() || !FileExistsNoCase(folder + name)) {
                report.push_back(name + " - not found!");
                // Nothing of the list that used this slot before may be shown or
                // saved under this name; the views read a choice at every position.
                PendingCharMaps[L].clear();
                if (full) {
                    CharMaps[L].clear();
                    PendingLines.Line(L).EntryCount = 0;
                    PendingLines.Line(L).Capacity = 0;
                    const std::size_t n = StreamLast >= 0 ? static_cast<std::size_t>(StreamLast) + 1 : 0;
                    Choices[L].assign(n, static_cast<std::uint8_t>(NoChoice));
                }
                continue;
            }
            if (!full) {
                LoadWordListInfo(L);
                continue;
            }
            if (LoadLine(L) > 0) report.push_back(name + "  Could not load the Sublinear");
        }
    }
    for (int L = 1; L < count; ++L) {
        const Tsubl& s = PendingLines.Line(L);
        if (StrongLine == 0 && EqualsNoCase(s.FileName, "strong.wl")) StrongLine = L;
        if (CompareLineA == 0 && EqualsNoCase(s.FileName, "CGTS.wl")) CompareLineA = L;
        if (CompareLineB == 0 && EqualsNoCase(s.FileName, "CGES_id.wl")) CompareLineB = L;
        if (WordInfoLine == 0 && EqualsNoCase(s.FileName, "P_WHM.wl") && s.SpecialId == 1) WordInfoLine = L;
    }
    ReadEditInfo();
    return ok;
}

// ---------------------------------------------------------------------------
// Writers

bool TintLin::SaveWordList(int L) {
    if (L < 0 || L > 19) return false;
    const Tsubl& s = Lines.Line(L);
    if (!PlainFileName(s.FileName) || TextDir.empty()) return false;
    const std::vector<Twlistrec>& entries = Entries[L];
    if (s.EntryCount < 0 || static_cast<std::size_t>(s.EntryCount) > entries.size()) return false;
    const std::size_t n = static_cast<std::size_t>(s.EntryCount);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A length byte cannot hold more; a wrapped length would shift every later text.
        if (entries[i].text.size() > kMaxEntryText) return false;
        total += static_cast<std::int64_t>(entries[i].text.size());
    }
    if (total > INT32_MAX) return false;

    TChunkWriter w(kKindWordList);
    TLineHeader h = s.Header;
    h.Changed = DateTimeNow();
    WriteLineHeaderChunk(w, h);
    WriteXmlChunk(w, s.XmlText);
    w.BeginChunk(kTagEntryIndex, kChunkPlain, s.EntryCount, kEntryRecordSize);
    w.Out().Reserve(w.Out().Size() + n * kEntryRecordSize + static_cast<std::size_t>(total) + 12);
    for (std::size_t i = 0; i < n; ++i) {
        w.Out().U8(static_cast<std::uint8_t>(entries[i].text.size()));
        w.Out().I32(entries[i].next);
        w.Out().U8(entries[i].flags);
    }
    w.BeginChunk(kTagEntryTexts, kChunkPlain, static_cast<std::int32_t>(total), 1);
    for (std::size_t i = 0; i < n; ++i) w.Out().Bytes(entries[i].text);
    if (!w.SaveToFile(WithTrailingSlash(TextDir) + s.FileName)) return false;
    // The record follows the file, so what shows and names the last save is this one.
    Lines.Line(L).Header.Changed = h.Changed;
    if (L >= 1) ListStamps[static_cast<std::size_t>(L)] = FileStampOf(WithTrailingSlash(TextDir) + s.FileName);
    return true;
}

std::string TintLin::RefusedLineFile(int L) const {
    if (L < 1 || L > 19 || L >= Lines.Count()) return "line " + std::to_string(L);
    const std::string list = WithTrailingSlash(TextDir) + Lines.Line(L).FileName;
    return FirstReplaceRefused({list, list + "x"});
}

std::string TintLin::SaveLineFiles(int L) {
    if (std::string refused = RefusedLineFile(L); !refused.empty()) return refused;
    const std::string list = WithTrailingSlash(TextDir) + Lines.Line(L).FileName;
    if (!SaveWordList(L)) return list;
    if (!SaveChoiceFile(L)) return list + "x";
    return {};
}

bool TintLin::CreateWordListFile(const std::string& name, const std::string& xmlText) {
    if (!PlainFileName(name)) return false;
    if (xmlText.size() > INT32_MAX) return false;
    const std::int32_t n = Lines.Line(0).EntryCount;
    if (n < 0) return false;
    TChunkWriter w(kKindWordList);
    TLineHeader h;
    h.Version = {1, 0, 0, 0};
    h.Created = h.Changed = DateTimeNow();
    WriteLineHeaderChunk(w, h);
    WriteXmlChunk(w, xmlText);
    w.BeginChunk(kTagEntryIndex, kChunkPlain, n, kEntryRecordSize);
    for (std::int32_t i = 0; i < n; ++i) {
        w.Out().U8(0);
        w.Out().I32(i);
        w.Out().U8(0);
    }
    w.BeginChunk(kTagEntryTexts, kChunkPlain, 0, 1);
    return w.SaveToFile(PendingTextFolder() + name + ".wl");
}

} // namespace vlk
