#pragma once
// Book names the user sees and types, independent of any text's versification:
// display names of book codes, and typed names and abbreviations to codes.
#include <string>
#include <utility>
#include <vector>

namespace vlk {

class TbookRef {
public:
    using TNameList = std::vector<std::pair<std::string, std::string>>; // key, value in file order

    std::string PrgDir; // folder of "books.ini"

    TNameList BKS1List; // code = name for the heading of the verse-text memo
    TNameList BKS2List; // code = display name
    TNameList BKNList;  // typed name = code, sorted once after loading
    TNameList BKAList;  // typed abbreviation = code, sorted once after loading

    // Reads PrgDir + "books.ini"; a missing file or section leaves its lists empty.
    void Load();
    // Display name of a code (any case); empty when unknown.
    std::string BookName(const std::string& code) const;

    // The value of the first entry whose key matches without regard to ASCII case; empty when none.
    static std::string ValueOf(const TNameList& list, const std::string& key);
};

// Created and loaded at start-up by the application, which owns it.
extern TbookRef* BookRef;

} // namespace vlk
