// SPDX-License-Identifier: MIT
// An answer compared piece by piece with the kept text: the verdict and the text it keeps.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/ArrivingAnswer.h"

namespace vistela {
namespace {

// The pieces are appended in their order, and the last field is the verdict expected once the
// answer has ended.
struct Case {
    const char* name;
    std::string kept;
    std::vector<std::string> pieces;
    bool same;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The fixture holds no state. Each case builds its own answer in the test body.
class ArrivingAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ArrivingAnswerTest, GivesTheVerdictAndTheWholeText) {
    const Case& c = GetParam();
    std::string whole;
    ArrivingAnswer answer;
    // The kept text belongs to the case, which outlives the answer. That matters because the
    // answer can hand out a view of the kept bytes themselves.
    answer.Start(c.kept, 3);
    for (const std::string& piece : c.pieces) {
        answer.Append(piece);
        whole += piece;
        // The text must be right after every piece, not only at the end. After "ab" against a kept
        // "abcdef" it reads "ab", although nothing has differed yet.
        EXPECT_EQ(answer.Text(), whole);
    }
    // Only the end can settle a short answer: "abc" agrees with the start of "abcdef" in every
    // byte received, and is different only because nothing follows.
    answer.End();
    EXPECT_EQ(answer.SameAsKept(), c.same);
    EXPECT_EQ(answer.Size(), whole.size());
    EXPECT_EQ(answer.Text(), whole);
    // Only a text that differs is stored, whole.
    EXPECT_EQ(answer.TakeStored(), c.same ? "" : whole);
}

// A difference may show up late. In longer_after_the_end the first piece equals the whole kept
// text and the second makes it differ, so the stored text must still begin with the bytes that had
// matched. The names become test names, which is why they use only letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivingAnswerTest,
    ::testing::Values(Case{"same_in_pieces", "abcdef", {"ab", "cd", "ef"}, true},
                      Case{"both_empty", "", {}, true},
                      Case{"differs_in_the_last_piece", "abcdef", {"abc", "deX"}, false},
                      Case{"differs_at_the_first_byte", "abc", {"x", "bc"}, false},
                      Case{"shorter", "abcdef", {"abc"}, false},
                      Case{"longer_in_one_piece", "abc", {"abcd"}, false},
                      Case{"longer_after_the_end", "abc", {"abc", "d"}, false},
                      Case{"empty_against_text", "abc", {}, false},
                      Case{"text_against_empty", "", {"a"}, false},
                      Case{"empty_pieces_count_for_nothing", "ab", {"", "a", "", "b"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArrivingAnswer, NotModifiedIsTheKeptTextWithoutACopy) {
    const std::string kept = "the kept text";
    ArrivingAnswer answer;
    answer.Start(kept);
    answer.EndAsKept();
    EXPECT_TRUE(answer.SameAsKept());
    EXPECT_EQ(answer.Text(), kept);
    // Equal addresses, not just equal characters, show that no copy was made. The kept string must
    // therefore stay alive for as long as this text is used.
    EXPECT_EQ(answer.Text().data(), kept.data());
    EXPECT_EQ(answer.TakeStored(), "");
}

}  // namespace
}  // namespace vistela
