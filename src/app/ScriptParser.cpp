/*
 * Turns one script line into words in a single left-to-right pass, or into an error with no words,
 * so a caller never acts on half a command.
 */
#include "app/ScriptParser.h"

namespace app {

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

ScriptLine ScriptParser::parse(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  ScriptLine out;
  auto fail = [&](std::string why) {
    out.words.clear();
    out.error = std::move(why);
    return out;
  };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (true) {
    while (i < n && blank(text[i])) ++i;
    if (i == n) break;
    // In "get #Door # note" the first # is attached to a later word and stays, giving "get" and
    // "#Door"; the lone one ends the line.
    if (text[i] == '#' && (out.words.empty() || i + 1 == n || blank(text[i + 1]))) break;
    std::string word;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // An escaped quote can't close the word, so "a\" counts as unterminated.
        if (c == '\\' && i < n && (text[i] == '"' || text[i] == '\\')) {
          word += text[i++];
          continue;
        }
        word += c;
      }
      if (!closed) return fail("unterminated quote");
      if (i < n && !blank(text[i])) return fail("a closing quote must end the word");
    } else {
      while (i < n && !blank(text[i])) {
        if (text[i] == '"') return fail("a quote may only start a word");
        word += text[i++];
      }
    }
    out.words.push_back(std::move(word));
  }
  return out;
}

}  // namespace app
