/*
 * Loads a books ini file from a temporary program folder into the lists of TbookRef and looks
 * names up in them. Each test sets PrgDir before Load, because that is where the file is sought,
 * and then reads the lists directly or through BookName and ValueOf. The cases cover letter case,
 * sorting, a second "=" in a line and a missing file.
 */
#include "store/CBookRef.h"

#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace vlk;

TEST(BookRef, LoadsSectionsAndLooksUpWithoutRegardToCase) {
    vlk::test::TempProgramDir dir;
    vlk::test::WriteBooksIni(dir.Path(), {
        {"BKS1", {{"GEN", "The First Book of Moses"}, {"LUK", "Luke"}}},
        {"bks2", {{"Gen", "Genesis"}, {"LUK", "Luke = Lukas"}, {"JHN", "John"}}},
        {"BKN", {{"matthew", "MAT"}, {"Genesis", "GEN"}, {"john", "JHN"}}},
    });
    TbookRef ref;
    ref.PrgDir = dir.Path();
    ref.Load();

    // GEN stands in two sections: BookName answers "Genesis" from bks2, not "The First Book of
    // Moses" from BKS1.
    EXPECT_EQ(ref.BookName("GEN"), "Genesis");
    EXPECT_EQ(ref.BookName("gen"), "Genesis");
    EXPECT_EQ(ref.BookName("luk"), "Luke = Lukas"); // only the first "=" separates
    // MAT occurs only as a value in BKN, never as a key of bks2, so the name is empty.
    EXPECT_EQ(ref.BookName("MAT"), "");
    EXPECT_EQ(TbookRef::ValueOf(ref.BKS1List, "Gen"), "The First Book of Moses");

    // Sorted once, without regard to case; the missing section stays empty.
    ASSERT_EQ(ref.BKNList.size(), 3u);
    EXPECT_EQ(ref.BKNList[0].first, "Genesis");
    EXPECT_EQ(ref.BKNList[1].first, "john");
    EXPECT_EQ(ref.BKNList[2].first, "matthew");
    EXPECT_EQ(TbookRef::ValueOf(ref.BKNList, "JOHN"), "JHN");
    EXPECT_TRUE(ref.BKAList.empty());
    // The display list keeps the file's order.
    EXPECT_EQ(ref.BKS2List[0].first, "Gen");
    EXPECT_EQ(ref.BKS2List[2].first, "JHN");
}

TEST(BookRef, MissingFileGivesEmptyListsAndEmptyNames) {
    vlk::test::TempProgramDir dir;
    TbookRef ref;
    ref.PrgDir = dir.Path();
    ref.Load();
    EXPECT_TRUE(ref.BKS1List.empty());
    EXPECT_TRUE(ref.BKS2List.empty());
    EXPECT_TRUE(ref.BKNList.empty());
    EXPECT_TRUE(ref.BKAList.empty());
    EXPECT_EQ(ref.BookName("GEN"), "");
}

TEST(BookRef, FileNameFoundWithoutRegardToCase) {
    vlk::test::TempProgramDir dir;
    vlk::test::WriteFile(dir.File("Books.INI"), "[BKA]\r\nMt=MAT\r\nGn=GEN\r\n");
    TbookRef ref;
    ref.PrgDir = dir.Path();
    ref.Load();
    ASSERT_EQ(ref.BKAList.size(), 2u);
    // The file lists Mt first; sorting puts Gn ahead.
    EXPECT_EQ(ref.BKAList[0].first, "Gn");
    EXPECT_EQ(TbookRef::ValueOf(ref.BKAList, "mt"), "MAT");
}
