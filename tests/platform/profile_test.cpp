/*
 * Checks reading and writing of single values in ini files, using real files in a temporary
 * folder. A test puts down exact bytes or starts without a file, calls the read or write function
 * with a UTF-16 path, and compares the value returned or the whole file byte for byte, so a
 * changed line end or a lost blank shows up. Some tests also list the folder, to catch anything a
 * write left beside the file.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

namespace numora {
namespace {

// GoogleTest builds a new fixture for each test, so file names can repeat between tests without
// one seeing another's files.
class Profile : public ::testing::Test {
protected:
    Text path(const QString& name) const { return dir_.filePath(name).toStdU16String(); }
    // The same place as path() gives, but as bytes for the standard streams and the POSIX calls.
    std::string file(const QString& name) const { return dir_.filePath(name).toStdString(); }

    // Binary mode keeps CR and LF as given. An existing file is emptied first, and the temporary
    // stream closes at the end of the statement, so the bytes are in the file before the next call
    // reads it.
    void put(const QString& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::string contents(const QString& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Hidden entries are included so that a leftover with a leading dot is seen too.
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// Names match without regard to case and the first match wins: Form/Top is 32, neither the later
// TOP=8 nor the 9 under the second [form]. One pair of equal quotes comes off and the blanks
// inside it stay; an unequal pair or a single quote is part of the value. A line starting with a
// semicolon is no key, even when asked for by its full text.
TEST_F(Profile, ReadsValuesByTheProfileRules) {
    put("a.ini",
        "top=1\n"
        "; a comment\r\n"
        "[Form]\r\n"
        "Top = 32\r\n"
        "LEFT=\"  7 \"\n"
        "TOP=8\n"
        "Height='12'\n"
        "Width='12\"\n"
        "Empty=\n"
        "Quote=\"\n"
        "; Hidden=1\n"
        "\tSpaced Key \t=  a = b  \n"
        "Name=\xE5\x86\x99\xE7\x9C\x9F\n"
        "[ Option ]\n"
        "Number Position=\t-2\t\n"
        "[Other]\n"
        "Top=99\n"
        "[form]\n"
        "Top=9");
    // An empty value, a missing key and a missing section all read as empty text, so a caller
    // cannot tell them apart.
    struct {
        Text section;
        Text key;
        Text value;
    } const cases[] = {
        {u"Form", u"Top", u"32"},      {u"FORM", u"top", u"32"},
        {u"Form", u"Left", u"  7 "},   {u"Form", u"Height", u"12"},
        {u"Form", u"Width", u"'12\""}, {u"Form", u"Empty", u""},
        {u"Form", u"Quote", u"\""},    {u"Form", u"Hidden", u""},
        {u"Form", u"; Hidden", u""},   {u"form", u"SPACED KEY", u"a = b"},
        {u"Form", u"Name", u"写真"},   {u"Option", u"number position", u"-2"},
        {u"Other", u"Top", u"99"},     {u"Form", u"Missing", u""},
        {u"Missing", u"Top", u""},     {u"", u"top", u""},
    };
    for (const auto& c : cases) {
        // Sections and keys in the table are ASCII, so narrowing them unit by unit is enough for
        // the message.
        EXPECT_EQ(readProfileString(path("a.ini"), c.section, c.key), c.value)
            << std::string(c.section.begin(), c.section.end()) << "/"
            << std::string(c.key.begin(), c.key.end());
    }
}

TEST_F(Profile, MissingFileByteOrderMarkAndLongValues) {
    EXPECT_EQ(readProfileString(path("none.ini"), u"Form", u"Top"), u"");
    // A folder in place of the file reads like a missing file.
    EXPECT_EQ(readProfileString(dir_.path().toStdU16String(), u"Form", u"Top"), u"");

    // The three bytes of the mark stand before the bracket and must not hide the first section.
    // Values are cut at 2047 characters: 3000 and 2048 both come back as 2047, and 2047 comes back
    // whole.
    put("b.ini", "\xEF\xBB\xBF[Form]\nTop=5\nLong=" + std::string(3000, '7') + "\nAtLimit=" +
                     std::string(2047, '6') + "\nOverLimit=" + std::string(2048, '5') + "\n");
    EXPECT_EQ(readProfileString(path("b.ini"), u"Form", u"Top"), u"5");
    EXPECT_EQ(readProfileString(path("b.ini"), u"Form", u"Long"), Text(2047, u'7'));
    EXPECT_EQ(readProfileString(path("b.ini"), u"Form", u"AtLimit"), Text(2047, u'6'));
    EXPECT_EQ(readProfileString(path("b.ini"), u"Form", u"OverLimit"), Text(2047, u'5'));
}

// The last write returns to Form when Option already follows it, so its key must go after Width
// and before the blank line that separates the sections.
TEST_F(Profile, WritesANewFileSectionBySection) {
    const Text ini = path("new.ini");
    const struct {
        Text section, key, value;
    } writes[] = {
        {u"Form", u"Top", u"10"},
        {u"Form", u"Left", u"10"},
        {u"Form", u"Height", u"400"},
        {u"Form", u"Width", u"480"},
        {u"Option", u"Number Position", u"1"},
        {u"Option", u"Digit Number", u"0"},
        {u"Option", u"Character Size", u"0"},
        {u"Form", u"ActivePageIndex", u"0"},
    };
    for (const auto& w : writes) {
        ASSERT_TRUE(writeProfileString(ini, w.section, w.key, w.value));
    }
    EXPECT_EQ(contents("new.ini"),
              "[Form]\n"
              "Top=10\n"
              "Left=10\n"
              "Height=400\n"
              "Width=480\n"
              "ActivePageIndex=0\n"
              "\n"
              "[Option]\n"
              "Number Position=1\n"
              "Digit Number=0\n"
              "Character Size=0\n");
    EXPECT_EQ(entries(), QStringList{"new.ini"});
}

// Replacing a value keeps the key's spelling and the blanks around the equals sign but drops the
// old quotes: tOp = '5' becomes tOp = 32. The commented-out Left does not count as the key, so a
// new line is added after the section's last line that is not blank. The unended Note line gets a
// CR LF before Digit Number follows it.
TEST_F(Profile, AWriteKeepsEveryOtherLineOfAHandWrittenFile) {
    const std::string before =
        "; settings of taro\r\n"
        "[form]\r\n"
        "tOp = '5'\r\n"
        "Colour=\"blue\"\r\n"
        "; Left=3\r\n"
        "\r\n"
        "[Tools]\r\n"
        "Editor=vi\r\n"
        "\r\n"
        "[OPTION]\r\n"
        "number position=2\r\n"
        "Note=last line without an ending";
    put("t.ini", before);
    ASSERT_TRUE(writeProfileString(path("t.ini"), u"Form", u"Top", u"32"));
    ASSERT_TRUE(writeProfileString(path("t.ini"), u"Form", u"Left", u"-40"));
    ASSERT_TRUE(writeProfileString(path("t.ini"), u"Option", u"Number Position", u"0"));
    ASSERT_TRUE(writeProfileString(path("t.ini"), u"Option", u"Digit Number", u"3"));
    ASSERT_TRUE(writeProfileString(path("t.ini"), u"Extra", u"Key", u"1"));
    EXPECT_EQ(contents("t.ini"),
              "; settings of taro\r\n"
              "[form]\r\n"
              "tOp = 32\r\n"
              "Colour=\"blue\"\r\n"
              "; Left=3\r\n"
              "Left=-40\r\n"
              "\r\n"
              "[Tools]\r\n"
              "Editor=vi\r\n"
              "\r\n"
              "[OPTION]\r\n"
              "number position=0\r\n"
              "Note=last line without an ending\r\n"
              "Digit Number=3\r\n"
              "\r\n"
              "[Extra]\r\n"
              "Key=1\r\n");
    EXPECT_EQ(entries(), QStringList{"t.ini"});
}

// Each file gets one write and is then read back; every line end and every place a key can
// land. A line ends at LF, CR LF or a lone CR, for reading as for writing.
TEST_F(Profile, AWriteLandsWhereTheReadFindsIt) {
    // New lines take the line end the file uses, and LF where it has none. A section line without
    // its closing bracket still opens the section. Blanks after the last line end stay behind an
    // added key, but a new section goes after them, with an empty line between.
    struct {
        const char* title;
        std::string before;
        Text section, key, value;
        std::string after;
    } const cases[] = {
        {"CR LF", "[Form]\r\nTop=1\r\n", u"Form", u"Left", u"2", "[Form]\r\nTop=1\r\nLeft=2\r\n"},
        {"LF", "[Form]\nTop=1\n", u"Form", u"Left", u"2", "[Form]\nTop=1\nLeft=2\n"},
        {"lone CR after a section line", "[Form\r", u"Form", u"Top", u"100", "[Form\rTop=100\r"},
        {"lone CR throughout", "[Form]\rTop=1\r[Option]\rX=1", u"Form", u"Left", u"2",
         "[Form]\rTop=1\rLeft=2\r[Option]\rX=1"},
        {"lone CR inside a CR LF file", "[Form]\r\nTop=1\rLeft=1\r\n", u"Form", u"Left", u"5",
         "[Form]\r\nTop=1\rLeft=5\r\n"},
        {"CR CR LF", "[Form]\r\r\nTop=1\r\r\n", u"Form", u"Top", u"2", "[Form]\r\r\nTop=2\r\r\n"},
        {"no line end at the end", "[Form]\nTop=1", u"Form", u"Left", u"2",
         "[Form]\nTop=1\nLeft=2\n"},
        {"no line end at all", "[Form]", u"Form", u"Top", u"1", "[Form]\nTop=1\n"},
        {"blanks after the last line end", "[Form]\nTop=1\n   ", u"Form", u"Left", u"2",
         "[Form]\nTop=1\nLeft=2\n   "},
        {"a tab alone after the last line end", "[Form]\nTop=1\n\t", u"Form", u"Top", u"32",
         "[Form]\nTop=32\n\t"},
        {"a new section after a last line of blanks", "[Form]\r\nTop=1\r\n \t", u"Option", u"X",
         u"1", "[Form]\r\nTop=1\r\n \t\r\n\r\n[Option]\r\nX=1\r\n"},
        {"new section after a last line without an end", "[Form]\r\nTop=1", u"Option", u"X", u"1",
         "[Form]\r\nTop=1\r\n\r\n[Option]\r\nX=1\r\n"},
        {"the first of two equal keys", "[Form]\nTop=1\ntop=2\n", u"Form", u"Top", u"3",
         "[Form]\nTop=3\ntop=2\n"},
        {"the first of two equal sections", "[Form]\nTop=1\n[form]\nLeft=2\n", u"Form", u"Left",
         u"3", "[Form]\nTop=1\nLeft=3\n[form]\nLeft=2\n"},
        {"a section without keys, another after it", "; head\n[Form]\n[Option]\nX=1\n", u"Form",
         u"Top", u"1", "; head\n[Form]\nTop=1\n[Option]\nX=1\n"},
        {"a section without keys, blank lines after it", "[Form]\n\n\n[Option]\n", u"Form", u"Top",
         u"1", "[Form]\nTop=1\n\n\n[Option]\n"},
        {"a section without keys at the end", "[Option]\nX=1\n[Form]\n", u"Form", u"Top", u"1",
         "[Option]\nX=1\n[Form]\nTop=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Replaces the file of the case before, so no case builds on another's result.
        put("w.ini", c.before);
        ASSERT_TRUE(writeProfileString(path("w.ini"), c.section, c.key, c.value));
        EXPECT_EQ(contents("w.ini"), c.after);
        // The bytes alone would not show that reader and writer agree: of two equal keys, for
        // example, the write must change the one the read stops at.
        EXPECT_EQ(readProfileString(path("w.ini"), c.section, c.key), c.value);
    }
}

TEST_F(Profile, AWriteKeepsTheFilePermissions) {
    put("p.ini", "[Form]\nTop=1\n");
    // Set outright, so the starting mode does not depend on the umask of the test run. Under the
    // common umask 022 a new file would get 0644, which would reveal a write that lost the mode.
    ASSERT_EQ(::chmod(file("p.ini").c_str(), 0640), 0);
    ASSERT_TRUE(writeProfileString(path("p.ini"), u"Form", u"Top", u"2"));
    struct stat st {};
    ASSERT_EQ(::stat(file("p.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A new file follows the umask: 0666 without the bits of 027 is 0640.
    const mode_t previous = ::umask(027);
    // The result is kept and checked only after the umask is put back, because a failed ASSERT
    // leaves the test at once and the umask belongs to the whole process.
    const bool written = writeProfileString(path("q.ini"), u"Form", u"Top", u"2");
    ::umask(previous);
    ASSERT_TRUE(written);
    ASSERT_EQ(::stat(file("q.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Three targets that cannot be written: a plain file as the parent, a missing parent, and a folder
// under the file's own name.
TEST_F(Profile, AWriteThatCannotBeMadeLeavesEverythingAsItWas) {
    put("plain", "not a folder");
    EXPECT_FALSE(writeProfileString(path("plain/taro.ini"), u"Form", u"Top", u"1"));
    EXPECT_FALSE(writeProfileString(path("missing/taro.ini"), u"Form", u"Top", u"1"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
    EXPECT_FALSE(writeProfileString(path("folder.ini"), u"Form", u"Top", u"1"));
    EXPECT_EQ(contents("plain"), "not a folder");
    // Neither the missing parent nor a partly written file may appear. The extra parentheses keep
    // the comma in the list from splitting the macro's arguments.
    EXPECT_EQ(entries(), (QStringList{"folder.ini", "plain"}));
}

}  // namespace
}  // namespace numora
