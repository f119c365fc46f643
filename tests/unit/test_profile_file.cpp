// SPDX-License-Identifier: MIT
// Profile files on real temporary files: the reading rules, the writing rules, and that a
// failed write leaves the old file as it was.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "common/ProfileFile.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

// Runs ReadProfileValue and WriteProfileValue on a Param.ini in a fresh temporary folder and
// compares values and raw bytes. Three tables drive the parameterised tests: reads, accepted
// writes and refused writes. Single tests add decoding, permissions, a missing folder and a write
// that fails partway. The helpers open files in binary mode, so line ends and byte-order marks
// reach the comparison unchanged. Writes are also followed by a count of the folder's entries,
// where a leftover temporary file would show.
void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The stream buffer iterators copy each byte and skip no white space, which formatted reading
// would. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the iterator to its end and does not descend into subfolders. A missing folder makes the
// iterator throw, so the folder must exist.
std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// ----- Reading -----

struct ReadCase {
    const char* name;
    std::optional<std::string> content;  // none: no file at all
    std::string section;
    std::string key;
    std::string defaultValue;
    // One more than the number of characters that can come back: 255 allows 254, and 4 cuts the
    // default "abcdef" to "abc".
    int bufferSize;
    std::string expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages instead of the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state: each case makes its own folder in the test body, so cases cannot see each
// other's files.
class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, FindsTheValueOrTheDefault) {
    const ReadCase& c = GetParam();
    testing::TempDir folder;
    const fs::path file = folder.Path() / "Param.ini";
    // Tests the optional, not the text: an empty string would still create an empty file, and only
    // nullopt leaves the file missing.
    if (c.content) WriteFile(file, *c.content);
    EXPECT_EQ(ReadProfileValue(c.section, c.key, c.defaultValue, c.bufferSize, file.string()),
              c.expected);
}

// The piece is a string so that a letter of two bytes can be repeated whole. A count of zero or
// less gives an empty text.
std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// A default of "dflt" tells a missing key from an empty value: EmptyValueIsNotTheDefault expects
// "", MissingSection expects "dflt". LongValueCutByCharacters has 300 letters of two bytes each
// and expects 254 letters, 508 bytes, so a cut that counted bytes would fail. The last argument
// makes the name field the test name; names must therefore be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileReadTest,
    ::testing::Values(
        ReadCase{"MissingFile", std::nullopt, "Param", "Page", "dflt", 255, "dflt"},
        ReadCase{"MissingSection", "[Other]\nPage=o\n", "Param", "Page", "dflt", 255, "dflt"},
        ReadCase{"MissingKey", "[Param]\nLangue=fr\n", "Param", "Page", "", 255, ""},
        ReadCase{"KeyOnlyInAnotherSection", "[Other]\nPage=o\n[Param]\nLangue=fr\n", "Param",
                 "Page", "dflt", 255, "dflt"},
        ReadCase{"KeyBeforeAnySection", "Page=z\n[Param]\n", "Param", "Page", "dflt", 255, "dflt"},
        ReadCase{"EmptyValueIsNotTheDefault", "[Param]\nPage=\n", "Param", "Page", "dflt", 255, ""},
        ReadCase{"LetterCase", "[pArAm]\nPAGE=x\n", "Param", "page", "", 255, "x"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ \tParam  ]  \n \t Page  =  a b \t\n", "Param",
                 "Page", "", 255, "a b"},
        ReadCase{"BlanksInTheQuery", "[Param]\nPage=x\n", " Param ", "\tPage ", "", 255, "x"},
        ReadCase{"DoubleQuotes", "[Param]\nPage=\"  q  \"\n", "Param", "Page", "", 255, "  q  "},
        ReadCase{"SingleQuotes", "[Param]\nPage='q'\n", "Param", "Page", "", 255, "q"},
        ReadCase{"OnlyOnePairDropped", "[Param]\nPage=\"\"q\"\"\n", "Param", "Page", "", 255,
                 "\"q\""},
        ReadCase{"MismatchedQuotesStay", "[Param]\nPage=\"q'\n", "Param", "Page", "", 255, "\"q'"},
        ReadCase{"LoneQuoteStays", "[Param]\nPage=\"\n", "Param", "Page", "", 255, "\""},
        ReadCase{"EqualsInsideTheValue", "[Param]\nPage=http://h/?a=b\n", "Param", "Page", "", 255,
                 "http://h/?a=b"},
        ReadCase{"FirstDuplicateKeyWins", "[Param]\nPage=1\npage=2\n", "Param", "Page", "", 255,
                 "1"},
        ReadCase{"FirstDuplicateSectionWins", "[Param]\nPage=1\n[PARAM]\nPage=2\n", "Param", "Page",
                 "", 255, "1"},
        ReadCase{"OnlyTheFirstDuplicateSectionIsSearched", "[Param]\nA=1\n[Param]\nPage=2\n",
                 "Param", "Page", "dflt", 255, "dflt"},
        ReadCase{"LongValueCut", "[Param]\nPage=" + Repeat("x", 300) + "\n", "Param", "Page", "",
                 255, Repeat("x", 254)},
        ReadCase{"LongValueCutByCharacters", "[Param]\nPage=" + Repeat("\xC3\xA9", 300) + "\n",
                 "Param", "Page", "", 255, Repeat("\xC3\xA9", 254)},
        ReadCase{"ValueOf254Whole", "[Param]\nPage=" + Repeat("y", 254) + "\n", "Param", "Page", "",
                 255, Repeat("y", 254)},
        ReadCase{"DefaultCutToo", std::nullopt, "Param", "Page", "abcdef", 4, "abc"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[Param]\nPage=x\n", "Param", "Page", "", 255, "x"},
        ReadCase{"CrLfLineEnds", "[Param]\r\nPage=x\r\nLangue=fr\r\n", "Param", "Page", "", 255,
                 "x"},
        ReadCase{"LastLineWithoutEnd", "[Param]\nPage=x", "Param", "Page", "", 255, "x"},
        ReadCase{"CommentedKey", "[Param]\n;Page=c\n  ; Page=d\nPage=x\n", "Param", "Page", "", 255,
                 "x"},
        ReadCase{"OnlyCommentedKey", "[Param]\n;Page=c\n", "Param", "Page", "dflt", 255, "dflt"},
        ReadCase{"CommentedSection", ";[Param]\nPage=c\n", "Param", "Page", "dflt", 255, "dflt"},
        ReadCase{"TextAfterSectionName", "[Param] ; the settings\nPage=x\n", "Param", "Page", "",
                 255, "x"},
        ReadCase{"Utf8Value",
                 "[Param]\nLangue=fran\xC3\xA7"
                 "ais\n",
                 "Param", "Langue", "", 255,
                 "fran\xC3\xA7"
                 "ais"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ----- Writing -----

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // none: no file yet
    std::string section;
    std::string key;
    // Must also survive the read-back in the test: at most 254 characters, no blanks at either end
    // and no enclosing pair of quotes, since the reader drops those.
    std::string value;
    std::string after;  // the whole file, byte for byte
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

// Checks the same write three ways: the bytes show that nothing else moved, the reader shows that
// the value is found again, and the entry count shows that no second file remains.
TEST_P(ProfileWriteTest, ChangesOnlyTheOneValue) {
    const WriteCase& c = GetParam();
    testing::TempDir folder;
    const fs::path file = folder.Path() / "Param.ini";
    if (c.before) WriteFile(file, *c.before);
    // An assertion, not an expectation: after a refused write the comparisons below would only
    // repeat the same failure.
    ASSERT_NE(WriteProfileValue(c.section, c.key, c.value, file.string()), 0);
    EXPECT_EQ(ReadFile(file), c.after);
    EXPECT_EQ(ReadProfileValue(c.section, c.key, "dflt", 255, file.string()), c.value);
    EXPECT_EQ(EntryCount(folder.Path()), 1u) << "a temporary file was left behind";
}

// Laid out so that a careless write changes some byte: another section with its own Page comes
// first, the key in [Param] is indented, blanks surround an equals sign, and comments and empty
// lines stand between the entries.
const std::string kRichFile =
    "; written by hand\n"
    "[Other]\n"
    "Page=keep me\n"
    "\n"
    "[Param]\n"
    "; the page to watch\n"
    "Langue = fr\n"
    "  Page = old value\n"
    "DelaiInfo=5\n"
    "\n"
    "[Last]\n"
    "A=1\n";

// In ReplacesKeepingEverythingElse, "  Page = old value" becomes "  Page =new": the text up to and
// including the equals sign stays, and all behind it is replaced, the blank too. In
// AddsKeyAfterLastFilledLineOfSection the new line goes behind DelaiInfo=5 and before the empty
// line, so the gap ahead of [Last] remains. Added lines take the line end the file already uses,
// as the two CrLf rows show.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"NewFile", std::nullopt, "Param", "Page", "http://h/",
                  "[Param]\nPage=http://h/\n"},
        WriteCase{"EmptyFile", "", "Param", "Page", "x", "[Param]\nPage=x\n"},
        WriteCase{"ReplacesKeepingEverythingElse", kRichFile, "Param", "Page", "new",
                  "; written by hand\n[Other]\nPage=keep me\n\n[Param]\n; the page to watch\n"
                  "Langue = fr\n  Page =new\nDelaiInfo=5\n\n[Last]\nA=1\n"},
        WriteCase{"AddsKeyAfterLastFilledLineOfSection", kRichFile, "PARAM", "Extra", "e",
                  "; written by hand\n[Other]\nPage=keep me\n\n[Param]\n; the page to watch\n"
                  "Langue = fr\n  Page = old value\nDelaiInfo=5\nExtra=e\n\n[Last]\nA=1\n"},
        WriteCase{"AddsSectionAtTheEnd", kRichFile, "New", "K", "v", kRichFile + "[New]\nK=v\n"},
        WriteCase{"AddsSectionAfterLastLineWithoutEnd", "[Other]\nA=1", "Param", "Page", "x",
                  "[Other]\nA=1\n[Param]\nPage=x\n"},
        WriteCase{"AddsKeyToSectionOnLastLine", "[Param]", "Param", "Page", "x",
                  "[Param]\nPage=x\n"},
        WriteCase{"MatchesLetterCase", "[PARAM]\nPAGE=old\n", "Param", "Page", "new",
                  "[PARAM]\nPAGE=new\n"},
        WriteCase{"FirstDuplicateChanged", "[Param]\nPage=1\n[Param]\nPage=2\n", "Param", "Page",
                  "new", "[Param]\nPage=new\n[Param]\nPage=2\n"},
        WriteCase{"CommentedKeyNotTaken", "[Param]\n;Page=c\n", "Param", "Page", "x",
                  "[Param]\n;Page=c\nPage=x\n"},
        WriteCase{"KeepsCrLf", "[Param]\r\nLangue=fr\r\n", "Param", "Page", "x",
                  "[Param]\r\nLangue=fr\r\nPage=x\r\n"},
        WriteCase{"KeepsCrLfForNewSection", "[Other]\r\nA=1\r\n", "Param", "Page", "x",
                  "[Other]\r\nA=1\r\n[Param]\r\nPage=x\r\n"},
        WriteCase{"KeepsByteOrderMark", "\xEF\xBB\xBF[Param]\nPage=old\n", "Param", "Page", "x",
                  "\xEF\xBB\xBF[Param]\nPage=x\n"},
        WriteCase{"Utf8Value", std::nullopt, "Param", "Page", "caf\xC3\xA9",
                  "[Param]\nPage=caf\xC3\xA9\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Has no field for the content before or after: each row starts from kRichFile and must end with
// it.
struct RefusedCase {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileRefusedWriteTest : public ::testing::TestWithParam<RefusedCase> {};

// Each of these would add or change other lines than the one value.
TEST_P(ProfileRefusedWriteTest, LeavesTheFileUntouched) {
    const RefusedCase& c = GetParam();
    testing::TempDir folder;
    const fs::path file = folder.Path() / "Param.ini";
    WriteFile(file, kRichFile);
    // Zero is the failure result, and it must go together with an unchanged file and no extra
    // entry in the folder.
    EXPECT_EQ(WriteProfileValue(c.section, c.key, c.value, file.string()), 0);
    EXPECT_EQ(ReadFile(file), kRichFile);
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

// LineFeedInValue would put a DelaiInfo=1 line ahead of the real DelaiInfo=5, and since the first
// duplicate wins, the period would change. EqualsInKey would store "DelaiInfo=1=x", which reads as
// key DelaiInfo with value "1=x". BlankKey is empty once its blanks are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileRefusedWriteTest,
    ::testing::Values(RefusedCase{"LineFeedInValue", "Param", "Page", "x\nDelaiInfo=1"},
                      RefusedCase{"CarriageReturnInValue", "Param", "Page", "x\rDelaiInfo=1"},
                      RefusedCase{"LineBreakInKey", "Param", "Page\n[Evil]", "x"},
                      RefusedCase{"LineBreakInSection", "Param]\nPage=x\n[P", "Page", "x"},
                      RefusedCase{"EmptySection", "", "Page", "x"},
                      RefusedCase{"BlankKey", "Param", "  ", "x"},
                      RefusedCase{"EqualsInKey", "Param", "DelaiInfo=1", "x"},
                      RefusedCase{"BracketInSection", "Param]x", "Page", "x"},
                      // Bytes that are not UTF-8 would turn the file into a Windows-1252 one.
                      RefusedCase{"ValueNotUtf8", "Param", "Page", "quoted\xFF\xFF"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A Windows-1252 file whose only byte that is not UTF-8 is the value written: the new file
// would read as UTF-8, and the other value "\xC3\xA9" ("Ã©") as another letter.
TEST(ProfileWriteFileTest, RefusesAWriteThatWouldChangeHowTheFileDecodes) {
    testing::TempDir folder;
    const fs::path file = folder.Path() / "Param.ini";
    const std::string content = "[Param]\nA=\xC3\xA9\nPage=\xE9t\xE9\n";
    WriteFile(file, content);
    // Establishes the starting point: the lone E9 bytes make the whole file Windows-1252, so the
    // two bytes of A count as two letters, and each comes back as two bytes of UTF-8.
    ASSERT_EQ(ReadProfileValue("Param", "A", "", 255, file.string()), "\xC3\x83\xC2\xA9");
    EXPECT_EQ(WriteProfileValue("Param", "Page", "x", file.string()), 0);
    EXPECT_EQ(ReadFile(file), content);
}

#ifndef _WIN32  // permission bits are a POSIX matter
TEST(ProfileWriteFileTest, KeepsThePermissionsOfTheFile) {
    testing::TempDir folder;
    const fs::path file = folder.Path() / "Param.ini";
    WriteFile(file, "[Param]\nPage=old\n");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a file
    // created in place of the old one without its bits would be noticed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_NE(WriteProfileValue("Param", "Page", "new", file.string()), 0);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

TEST(ProfileWriteFileTest, DoesNotCreateTheFolder) {
    testing::TempDir folder;
    const fs::path file = folder.Path() / "missing" / "Param.ini";
    EXPECT_EQ(WriteProfileValue("Param", "Page", "x", file.string()), 0);
    EXPECT_FALSE(fs::exists(file.parent_path()));
    // Also rules out a temporary file left in the existing parent folder.
    EXPECT_EQ(EntryCount(folder.Path()), 0u);
}

#ifndef _WIN32  // the file-size limit is a POSIX facility
// Lowers the largest file size this process may write, with the signal that would end it
// ignored, so that writes beyond it fail with EFBIG even for the super-user.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because its default action would end the test
    // process at the first write beyond the limit. Only the soft limit is lowered; the hard one
    // stays, so an ordinary user may raise the soft limit again afterwards.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Undoes the steps in reverse: the limit goes up first, so the default signal action is never
    // back in force while the low limit still holds.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    // False when the system refused the lower limit. A test must check it, or its write would
    // succeed and prove nothing about failures.
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

TEST(ProfileWriteFileTest, FailedWriteKeepsTheOldFile) {
    testing::TempDir folder;
    const fs::path file = folder.Path() / "Param.ini";
    const std::string old = "; keep\n[Param]\nPage=http://old.example/\nLangue=fr\n";
    WriteFile(file, old);
    const std::string big(8000, 'z');

    // Starts at a value other than zero, so the zero expected below can only come from the call.
    int result = -1;
    {
        // The old file is far below 4096 bytes and the new one would exceed 8000, so the write
        // starts normally and fails partway. The limit covers the whole process, other output
        // files included, so the block ends before the checks; a failed assertion inside it also
        // restores the limit through the destructor.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        result = WriteProfileValue("Param", "Page", big, file.string());
    }
    EXPECT_EQ(result, 0);
    // The old content must be complete, which a write straight into the existing file could not
    // ensure once it had been truncated.
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(EntryCount(folder.Path()), 1u) << "the temporary file was left behind";

    // With the limit gone the same write goes through.
    ASSERT_NE(WriteProfileValue("Param", "Page", big, file.string()), 0);
    // The buffer of 9000 leaves room for all 8000 characters; the usual 255 would return 254 of
    // them and the comparison would fail.
    EXPECT_EQ(ReadProfileValue("Param", "Page", "", 9000, file.string()), big);
}
#endif  // _WIN32

}  // namespace
}  // namespace vistela
