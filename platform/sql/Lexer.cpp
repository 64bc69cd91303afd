#include "platform/sql/Lexer.h"

#include <cctype>

#include <QString>

#include "platform/core/Text.h"
#include "platform/sql/TranslateError.h"

namespace r08::sql {

namespace {

bool isIdentStart(unsigned char c) {
    return std::isalpha(c) || c >= 0x80;
}
bool isIdentPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}
// What SQLite takes in a ":NAME" parameter, whatever Oracle would.
bool isBindPart(unsigned char c) {
    return c < 0x80 && (std::isalnum(c) || c == '_');
}

// Unquoted names fold to upper case, non-ASCII letters included.
std::string upperCase(const std::string &name) {
    std::string out = name;
    bool ascii = true;
    for (char &c : out) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        c = core::toUpperAscii(c);
    }
    if (ascii)
        return out;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper().toStdString();
}

class Lexer {
public:
    explicit Lexer(std::string_view sql) : s_(sql) {
        // Editors may save a byte-order mark before the statement; it is not part of it.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            out.push_back(next());
            if (out.back().kind == Token::Kind::End)
                return out;
        }
    }

    Token next() {
        skipBlanksAndComments();
        Token t;
        t.begin = pos_;
        t.line = line_;
        t.column = column();
        if (pos_ >= s_.size()) {
            t.kind = Token::Kind::End;
            t.end = pos_;
            return t;
        }
        read(t);
        t.end = pos_;
        return t;
    }

private:
    // Columns count characters, not bytes, so positions match what an editor shows.
    int column() const { return characters_ + 1; }
    unsigned char at(std::size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }

    void advance() {
        const unsigned char c = at(pos_);
        if (c == '\n') {
            ++line_;
            characters_ = 0;
        } else if ((c & 0xC0) != 0x80) { // not a UTF-8 continuation byte
            ++characters_;
        }
        ++pos_;
    }

    [[noreturn]] void fail(const std::string &what, int line, int col) { throw syntaxError(line, col, what); }

    [[noreturn]] void unsupported(const std::string &what, const Token &t) {
        throw unsupportedConstruct(t.line, t.column, what);
    }

    void skipBlanksAndComments() {
        while (pos_ < s_.size()) {
            const unsigned char c = at(pos_);
            if (std::isspace(c)) {
                advance();
            } else if (c == '-' && at(pos_ + 1) == '-') {
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    advance();
            } else if (c == '/' && at(pos_ + 1) == '*') {
                const int line = line_, col = column();
                advance();
                advance();
                while (pos_ < s_.size() && !(s_[pos_] == '*' && at(pos_ + 1) == '/'))
                    advance();
                if (pos_ >= s_.size())
                    fail("comment not closed", line, col);
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    void read(Token &t) {
        const unsigned char c = at(pos_);
        if (isIdentStart(c)) {
            t.kind = Token::Kind::Identifier;
            t.text = upperCase(readName());
            return;
        }
        if (c == '"') {
            t.kind = Token::Kind::QuotedIdentifier;
            advance();
            while (pos_ < s_.size() && s_[pos_] != '"') {
                t.text += s_[pos_];
                advance();
            }
            if (pos_ >= s_.size())
                fail("quoted name not closed", t.line, t.column);
            advance();
            if (t.text.empty())
                fail("empty quoted name", t.line, t.column);
            return;
        }
        if (c == '\'') {
            t.kind = Token::Kind::String;
            advance();
            for (;;) {
                if (pos_ >= s_.size())
                    fail("text literal not closed", t.line, t.column);
                if (s_[pos_] == '\'') {
                    if (at(pos_ + 1) == '\'') {
                        t.text += '\'';
                        advance();
                        advance();
                        continue;
                    }
                    advance();
                    return;
                }
                t.text += s_[pos_];
                advance();
            }
        }
        if (std::isdigit(c) || (c == '.' && std::isdigit(at(pos_ + 1)))) {
            t.kind = Token::Kind::Number;
            while (std::isdigit(at(pos_)))
                t.text += s_[pos_], advance();
            if (at(pos_) == '.' && at(pos_ + 1) != '.') {
                t.text += '.', advance();
                while (std::isdigit(at(pos_)))
                    t.text += s_[pos_], advance();
            }
            if ((at(pos_) == 'e' || at(pos_) == 'E') &&
                (std::isdigit(at(pos_ + 1)) ||
                 ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && std::isdigit(at(pos_ + 2))))) {
                t.text += 'E', advance();
                if (at(pos_) == '+' || at(pos_) == '-')
                    t.text += s_[pos_], advance();
                while (std::isdigit(at(pos_)))
                    t.text += s_[pos_], advance();
            }
            if (isIdentStart(at(pos_)) && at(pos_) < 0x80)
                fail("invalid number", t.line, t.column);
            return;
        }
        if (c == ':' && (isIdentStart(at(pos_ + 1)) || std::isdigit(at(pos_ + 1)) || at(pos_ + 1) == '"')) {
            t.kind = Token::Kind::Bind;
            advance();
            // The name goes to SQLite as ":NAME", which takes neither quotes nor other characters.
            if (at(pos_) == '"')
                unsupported("quoted bind name", t);
            t.text = upperCase(readName());
            for (char ch : t.text)
                if (!isBindPart(static_cast<unsigned char>(ch)))
                    unsupported("bind name :" + t.text + " (only letters A-Z, digits and '_')", t);
            return;
        }
        static const char *const kTwoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":="};
        for (const char *op : kTwoChar) {
            if (s_.substr(pos_, 2) == op) {
                t.kind = Token::Kind::Symbol;
                t.text.assign(op, 2); // by length: GCC 12 at -O3 warns falsely on assigning the literal
                advance();
                advance();
                if (t.text == "!=" || t.text == "^=")
                    t.text = "<>";
                return;
            }
        }
        if (std::string_view("(),.;+-*/=<>@").find(static_cast<char>(c)) != std::string_view::npos) {
            t.kind = Token::Kind::Symbol;
            t.text = static_cast<char>(c);
            advance();
            return;
        }
        std::string shown = c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : "\\x" + [&] {
            static const char *hex = "0123456789ABCDEF";
            return std::string{hex[c >> 4], hex[c & 15]};
        }();
        fail("unexpected character '" + shown + "'", t.line, t.column);
    }

    std::string readName() {
        const std::size_t from = pos_;
        while (pos_ < s_.size() && isIdentPart(at(pos_)))
            advance();
        return std::string(s_.substr(from, pos_ - from));
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int characters_ = 0; // before pos_ on its line
};

// The length of the valid UTF-8 sequence at s[i], or 0: no overlong forms, no surrogates, nothing
// past U+10FFFF.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = at(i);
    const auto continuation = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
        return at(k) >= low && at(k) <= high;
    };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

void checkStatementText(std::string_view sql) {
    if (sql.size() > kMaxStatementBytes)
        throw TranslateError("SQL statement too long (" + std::to_string(sql.size()) + " bytes, at most " +
                             std::to_string(kMaxStatementBytes) + ")");
    int line = 1, column = 1;
    for (std::size_t i = 0; i < sql.size();) {
        const std::size_t n = utf8Length(sql, i);
        const char *what = n == 0 ? "invalid UTF-8" : sql[i] == '\0' ? "NUL character" : nullptr;
        if (what)
            throw syntaxError(line, column, std::string(what) + " in the statement text");
        if (sql[i] == '\n')
            ++line, column = 1;
        else
            ++column;
        i += n;
    }
}

std::vector<Token> tokenize(std::string_view sql) {
    checkStatementText(sql);
    return Lexer(sql).run();
}

std::string leadingWord(std::string_view sql) {
    try {
        Lexer lexer(sql);
        for (Token t = lexer.next();; t = lexer.next()) {
            if (t.kind == Token::Kind::Symbol && t.text == "(")
                continue;
            return t.kind == Token::Kind::Identifier ? t.text : std::string();
        }
    } catch (const TranslateError &) {
        return {};
    }
}

std::string describePosition(const Token &token) {
    return describePosition(token.line, token.column);
}

} // namespace r08::sql
