// Splits the lines of an automation script into words: words split on spaces and tabs, a word in
// double quotes may hold spaces and \" (and \\ for a backslash), and "#" starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// One script line split into words; no words for a blank or comment line. `error` says why a
/// malformed line could not be split (its words are then empty).
struct ScriptLine {
  std::vector<std::string> words;
  std::optional<std::string> error;
};

/// The tokenizer of the script language. A comment is a line whose first word starts with "#", or
/// the rest of a line from a word that is a lone "#"; elsewhere "#Name" is a word (a target by name).
/// Quotes only open a word and must close it: `a"b` and `"a"b` are malformed, as is a missing
/// closing quote. Inside quotes, \" is a quote and \\ a backslash; any other backslash stays as it is.
class ScriptParser {
public:
  /// Splits one line (without its newline; a trailing carriage return is ignored).
  static ScriptLine parse(std::string_view text);
};

}  // namespace app
