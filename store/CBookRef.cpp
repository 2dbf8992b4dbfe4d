/*
 * Loads four key and value lists from one ini file and answers lookups in them by linear search.
 * Load must run before BookName, which otherwise finds empty lists.
 */
#include "store/CBookRef.h"

#include "platform/core/Files.h"
#include "platform/core/IniStore.h"

#include <algorithm>

namespace vlk {

TbookRef* BookRef = nullptr;

namespace {

// Whole "key=value" lines compared without regard to ASCII case.
bool LineLess(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b) {
    const std::string la = ToLowerAscii(a.first + "=" + a.second);
    const std::string lb = ToLowerAscii(b.first + "=" + b.second);
    return la < lb;
}

} // namespace

void TbookRef::Load() {
    IniStore ini(JoinPath(PrgDir, "books.ini"));
    BKS1List = ini.ReadSectionValues("BKS1");
    BKS2List = ini.ReadSectionValues("BKS2");
    BKNList = ini.ReadSectionValues("BKN");
    BKAList = ini.ReadSectionValues("BKA");
    // ValueOf takes the first match, so this order decides between duplicate keys: of "jn=b" and
    // "JN=a" the second wins. Lines differing only in case keep their file order.
    std::stable_sort(BKNList.begin(), BKNList.end(), LineLess);
    std::stable_sort(BKAList.begin(), BKAList.end(), LineLess);
}

std::string TbookRef::ValueOf(const TNameList& list, const std::string& key) {
    for (const auto& kv : list)
        if (EqualsNoCase(kv.first, key)) return kv.second;
    // A key with an empty value gives the same answer as a missing key.
    return {};
}

std::string TbookRef::BookName(const std::string& code) const { return ValueOf(BKS2List, code); }

} // namespace vlk
