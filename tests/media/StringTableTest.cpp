/*
 * Checks the global string table. Load reads strings-utf8.txt from the test's temporary folder,
 * and Translate turns texts that start with str. into their loaded texts. A missing key is
 * returned as it is, added to the table with an empty text and logged once. Duplicate keys in the
 * file are logged as well. The table is static, so every test clears it before and after running.
 */
#include "media/StringTable.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

class StringTableTest : public testing::Test {
protected:
    // Clearing first keeps entries left by earlier tests, including keys added by Translate, out
    // of this one.
    void SetUp() override {
        StringTable::Clear();
        Files.SetDataFolder("data");
        Files.MountPack("pack.boo");
    }
    void TearDown() override { StringTable::Clear(); }

    void WriteStrings(const std::string& text) const { folder.Write("strings-utf8.txt", text); }

    TempFolder folder{TempFolder::Enter::Yes};
};

// Only parenthesised lists with a key and a text give entries. A key alone, a bracketed list and a
// loose value give none, and the second str.hello replaces the first.
TEST_F(StringTableTest, LoadsEveryNamedListWithATextLaterOnesWinning) {
    WriteStrings("(str.hello \"Hello, world\")\n"
                 "(str.menu.play Play)\n"
                 "(str.alone)\n"
                 "[str.unnamed text]\n"
                 "loose_value\n"
                 "(str.hello \"Hi\")\n"
                 "(str.sub (nested list))\n");
    LogCapture log;
    StringTable::Load();
    EXPECT_EQ(StringTable::Translate("str.hello"), "Hi");
    // The key given twice is named, once; the others are not.
    EXPECT_EQ(log.Text(), "strings-utf8.txt gives the key str.hello more than once: its last "
                          "text is used\n");
    EXPECT_EQ(StringTable::Translate("str.menu.play"), "Play");
    const auto& entries = StringTable::Entries();
    EXPECT_FALSE(entries.contains("str.alone"));
    EXPECT_FALSE(entries.contains("str.unnamed"));
    EXPECT_FALSE(entries.contains(""));
    // A list where the text should be gives an empty text: the key shows.
    EXPECT_EQ(StringTable::Translate("str.sub"), "str.sub");
}

// The first miss adds the key with an empty text. The second lookup finds that empty entry and
// still shows the key.
TEST_F(StringTableTest, AMissingKeyShowsItselfAndIsAdded) {
    WriteStrings("(str.known Known)\n");
    StringTable::Load();
    EXPECT_EQ(StringTable::Translate("str.unknown"), "str.unknown");
    ASSERT_TRUE(StringTable::Entries().contains("str.unknown"));
    EXPECT_EQ(StringTable::Entries().at("str.unknown"), "");
    EXPECT_EQ(StringTable::Translate("str.unknown"), "str.unknown");
}

// A missing key is one log line naming it, however often it is drawn; a known key, a key with
// an empty text and a text that is no key are not logged.
TEST_F(StringTableTest, AMissingKeyIsNamedInTheLogOnce) {
    WriteStrings("(str.known Known)\n(str.blank \"\")\n");
    StringTable::Load();
    // Capturing starts after Load, so only the messages from Translate are checked.
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        for (const char* text :
             {"str.known", "str.blank", "plain text", "str.missing_one", "str.missing_two"}) {
            StringTable::Translate(text);
        }
    }
    EXPECT_EQ(log.Text(),
              "The string table strings-utf8.txt has no key str.missing_one: it shows as itself\n"
              "The string table strings-utf8.txt has no key str.missing_two: it shows as itself\n");
}

// The prefix must be exactly str. at the very start. A change of case, a missing dot or a leading
// space makes the text show as itself, even where the file has it as a key like Play, and such
// texts are not added.
TEST_F(StringTableTest, OnlyTextsBeginningWithTheKeyPrefixAreLookedUp) {
    WriteStrings("(Play \"Translated\")\n(str.x X)\n");
    StringTable::Load();
    for (const char* text : {"Play", "str", "str_x", "Str.x", "", " str.x"}) {
        EXPECT_EQ(StringTable::Translate(text), text);
    }
    EXPECT_FALSE(StringTable::Entries().contains("str_x"));
    EXPECT_EQ(StringTable::Translate("str.x"), "X");
}

// ErrorOf returns the message of what Load raises when the file is absent.
TEST_F(StringTableTest, AMissingFileIsFatal) {
    EXPECT_THAT(ErrorOf([] { StringTable::Load(); }),
                HasSubstr("Cannot find file strings-utf8.txt"));
}

} // namespace
