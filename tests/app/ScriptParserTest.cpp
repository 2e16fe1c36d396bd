// The script tokenizer: words, quotes, escapes and comments, and the lines it refuses.
#include <gtest/gtest.h>

#include "app/ScriptParser.h"

namespace app::tests {
namespace {

// Gives single script lines to ScriptParser::parse and checks the returned ScriptLine, which holds
// either the words or an error. One table covers lines that must split, including blank and
// comment lines that give no words, and the other covers quotes that must be refused with a fixed
// message.
struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(ScriptParser, SplitsWordsQuotesAndComments) {
  // A # opens a comment at the start of a line or as a word by itself; attached to text after
  // another word it is kept, since "#Revive" names a target. Inside quotes a backslash escapes a
  // quote or a backslash and otherwise stays, so C:\temp\n survives unchanged.
  const SplitCase cases[] = {
      {"frames 10", {"frames", "10"}},
      {"  frames\t 10  ", {"frames", "10"}},
      {"frames 10\r", {"frames", "10"}},
      {"", {}},
      {"   ", {}},
      {"# a comment", {}},
      {"   #comment without a space", {}},
      {"frames 10 # the rest is a comment", {"frames", "10"}},
      {"frames 10 #", {"frames", "10"}},
      {"press #Revive", {"press", "#Revive"}},
      {"get #Revive # and a comment", {"get", "#Revive"}},
      {"frames 10 #note", {"frames", "10", "#note"}},
      {"set A Text.text \"two  words\"", {"set", "A", "Text.text", "two  words"}},
      {"say \"a \\\"quoted\\\" word\"", {"say", "a \"quoted\" word"}},
      {"say \"back\\\\slash\"", {"say", "back\\slash"}},
      {"say \"C:\\temp\\n\"", {"say", "C:\\temp\\n"}},
      {"say \"\"", {"say", ""}},
      {"say \"# not a comment\"", {"say", "# not a comment"}},
      {"say \"#\" x", {"say", "#", "x"}},
      {"get Canvas/Pause_Panel/Resume", {"get", "Canvas/Pause_Panel/Resume"}},
  };
  for (const auto& c : cases) {
    const ScriptLine parsed = ScriptParser::parse(c.line);
    EXPECT_FALSE(parsed.error) << c.line << ": " << parsed.error.value_or("");
    EXPECT_EQ(parsed.words, c.words) << c.line;
  }
}

struct RefuseCase {
  const char* line;
  const char* error;
};

TEST(ScriptParser, RefusesMalformedQuotes) {
  const RefuseCase cases[] = {
      {"say \"open", "unterminated quote"},
      {"say \"ends with an escaped quote\\\"", "unterminated quote"},
      {"say a\"b\"", "a quote may only start a word"},
      {"say \"a\"b", "a closing quote must end the word"},
      {"say \"a\"\"b\"", "a closing quote must end the word"},
  };
  for (const auto& c : cases) {
    const ScriptLine parsed = ScriptParser::parse(c.line);
    ASSERT_TRUE(parsed.error) << c.line;
    EXPECT_EQ(*parsed.error, c.error) << c.line;
    // A refused line gives no words at all, so nothing of it can be run by mistake.
    EXPECT_TRUE(parsed.words.empty()) << c.line;
  }
}

}  // namespace
}  // namespace app::tests
