#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace r08::sql {

struct Token {
    enum class Kind { Identifier, QuotedIdentifier, String, Number, Bind, Symbol, End };
    Kind kind = Kind::End;
    std::string text; // identifiers folded to upper case; quoted ones and strings as written (unescaped)
    std::size_t begin = 0, end = 0; // byte offsets in the statement
    int line = 1, column = 1;

    bool is(std::string_view symbolOrWord) const {
        return (kind == Kind::Symbol || kind == Kind::Identifier) && text == symbolOrWord;
    }
};

// The longest statement text the translator reads (the report's longest is a few kilobytes).
constexpr std::size_t kMaxStatementBytes = 1024 * 1024;

// Refuses a statement text that is longer than kMaxStatementBytes, holds a NUL character or is not
// valid UTF-8 (such bytes would reach the database and come back as text no reader can decode).
// The error gives the line and column, never the text.
void checkStatementText(std::string_view sql);

// Splits Oracle SQL text into tokens; comments are dropped. Throws TranslateError on a character
// or literal it cannot read.
std::vector<Token> tokenize(std::string_view sql);

// The first word of a statement ("SELECT", "UPDATE", ...) in upper case, after blanks, comments, a
// byte-order mark and opening parentheses; empty when the statement does not start with a word.
std::string leadingWord(std::string_view sql);

// "line 2, column 14" of a token, for error messages.
std::string describePosition(const Token &token);

} // namespace r08::sql
