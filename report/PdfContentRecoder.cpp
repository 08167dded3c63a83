/*
 * Copies a PDF content stream and rewrites the strings that text operators show in chosen fonts as
 * hex strings of two-byte codes. ContentRecoder reads tokens one at a time and collects string
 * operands until the next operator arrives. It tracks the current font through Tf, saved and
 * restored by q and Q. When a show operator runs in a listed font, each of its collected strings
 * is replaced by its recoded hex form. Input between rewritten strings is copied unchanged from
 * the last flushed offset. Malformed syntax gives nullopt.
 */
#include "report/PdfContentRecoder.h"

#include "platform/text/Cp932.h"
#include "platform/report/PdfSyntax.h"

#include <vector>

namespace {

constexpr std::size_t npos = std::string_view::npos;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // -1 marks a character that is not a hex digit; readHexString rejects the string when it sees
    // one.
    return -1;
}

std::string hexString(std::string_view bytes)
{
    // Upper-case digits, two per byte, so bytes 0x82 0xA0 become "<82A0>".
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size() + 2);
    text += '<';
    for (const char c : bytes) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 0xF];
    }
    text += '>';
    return text;
}

// A string operand: where it is written, and its bytes.
struct ShownString {
    // Offsets into the input; end is one past the closing delimiter, so the whole written string
    // can be replaced.
    std::size_t begin;
    std::size_t end;
    // The decoded bytes, with escapes and hex digits already resolved.
    std::string bytes;
};

class ContentRecoder {
public:
    ContentRecoder(std::string_view content, const std::set<std::string>& fonts) : m_in(content), m_fonts(fonts)
    {
        // Rewritten strings grow in size, so a quarter extra is reserved up front.
        m_out.reserve(content.size() + content.size() / 4);
    }

    std::optional<std::string> run()
    {
        while (true) {
            skipWhite();
            if (m_pos >= m_in.size())
                break;
            if (!readToken())
                return std::nullopt;
        }
        // The input after the last rewritten string is copied as it stands.
        m_out.append(m_in.substr(m_flushed));
        return std::move(m_out);
    }

private:
    void skipWhite() { m_pos = skipPdfWhite(m_in, m_pos); }

    bool readToken()
    {
        const std::size_t start = m_pos;
        const char c = m_in[m_pos];
        if (c == '(')
            return readLiteralString();
        // "<" not followed by a second "<" starts a hex string.
        if (c == '<' && m_in.substr(m_pos, 2) != "<<")
            return readHexString();
        if (c == '/') {
            m_pos = pdfRegularEnd(m_in, m_pos + 1);
            // The latest name is kept for Tf, whose font operand is the last name before it.
            m_lastName = m_in.substr(start + 1, m_pos - start - 1);
            return true;
        }
        if (c == '<' || c == '>') {
            if (m_in.substr(m_pos, 2) != "<<" && m_in.substr(m_pos, 2) != ">>")
                return false;
            m_pos += 2;
            m_depth += c == '<' ? 1 : -1;
            // A closing bracket with no opening one makes the depth negative and fails the read.
            return m_depth >= 0;
        }
        if (c == '[' || c == ']') {
            ++m_pos;
            m_depth += c == '[' ? 1 : -1;
            return m_depth >= 0;
        }
        if (!isPdfRegular(c))
            return false;
        m_pos = pdfRegularEnd(m_in, m_pos);
        const std::string_view word = m_in.substr(start, m_pos - start);
        if (isOperand(word))
            return true;
        return operatorRead(word);
    }

    bool isOperand(std::string_view word) const
    {
        const char c = word[0];
        // Inside an array or dictionary every word is an operand, so only words at depth 0 are
        // treated as operators.
        return m_depth > 0 || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || word == "true" ||
               word == "false" || word == "null";
    }

    bool operatorRead(std::string_view op)
    {
        if (op == "Tf") {
            // Recoding starts only when the name given to Tf is in the font set.
            m_recoding = m_fonts.count(std::string(m_lastName)) > 0;
        } else if (op == "q") {
            m_saved.push_back(m_recoding);
        } else if (op == "Q") {
            // A Q with no matching q leaves the state as it is.
            if (!m_saved.empty()) {
                m_recoding = m_saved.back();
                m_saved.pop_back();
            }
        } else if (op == "ID") {
            // Skipping the inline image data keeps its binary bytes from being read as tokens.
            if (!skipInlineImageData())
                return false;
        } else if (m_recoding && (op == "Tj" || op == "TJ" || op == "'" || op == "\"")) {
            // For TJ, the strings inside the array were collected too. For the quote operators,
            // the numbers were dropped as operands, and only the strings are rewritten.
            recodeStrings();
        }
        // Strings are cleared after every operator, so only the current operator's operands are
        // ever rewritten.
        m_strings.clear();
        return true;
    }

    // The operands written anew, their strings in two-byte codes.
    void recodeStrings()
    {
        for (const ShownString& shown : m_strings) {
            // The strings are held in reading order, so each copy starts where the previous
            // replacement ended.
            m_out.append(m_in.substr(m_flushed, shown.begin - m_flushed));
            m_out += hexString(twoByteCodes(shown.bytes));
            m_flushed = shown.end;
        }
    }

    bool readHexString()
    {
        const std::size_t begin = m_pos;
        std::string bytes;
        int high = -1;
        for (++m_pos; m_pos < m_in.size() && m_in[m_pos] != '>'; ++m_pos) {
            // White space between digits is ignored, as PDF allows.
            if (isPdfWhite(m_in[m_pos]))
                continue;
            const int value = hexValue(m_in[m_pos]);
            if (value < 0)
                return false;
            if (high < 0) {
                high = value;
            } else {
                bytes += char(high << 4 | value);
                high = -1;
            }
        }
        // A hex string without its closing ">" fails the read.
        if (m_pos >= m_in.size())
            return false;
        // An odd digit count is padded with a 0 low nibble, so "<A>" reads as 0xA0.
        if (high >= 0)
            bytes += char(high << 4);
        ++m_pos;
        m_strings.push_back({begin, m_pos, std::move(bytes)});
        return true;
    }

    bool readLiteralString()
    {
        const std::size_t begin = m_pos;
        std::string bytes;
        int open = 1;
        for (++m_pos; m_pos < m_in.size(); ++m_pos) {
            const char c = m_in[m_pos];
            if (c == '\\') {
                if (++m_pos >= m_in.size())
                    return false;
                readEscape(bytes);
            } else if (c == '(') {
                // Balanced parentheses inside the string are kept as bytes; only the matching
                // close ends it.
                ++open;
                bytes += c;
            } else if (c == ')') {
                if (--open == 0) {
                    ++m_pos;
                    m_strings.push_back({begin, m_pos, std::move(bytes)});
                    return true;
                }
                bytes += c;
            } else {
                bytes += c;
            }
        }
        // A string that never closes fails the read.
        return false;
    }

    // The escape whose character follows the backslash at m_pos; m_pos ends
    // on its last character.
    void readEscape(std::string& bytes)
    {
        const char c = m_in[m_pos];
        switch (c) {
        case 'n': bytes += '\n'; return;
        case 'r': bytes += '\r'; return;
        case 't': bytes += '\t'; return;
        case 'b': bytes += '\b'; return;
        case 'f': bytes += '\f'; return;
        case '\r': // a line continued
            if (m_pos + 1 < m_in.size() && m_in[m_pos + 1] == '\n')
                ++m_pos;
            return;
        case '\n': return;
        default: break;
        }
        // An unknown escape such as "\(" gives the character itself.
        if (c < '0' || c > '7') {
            bytes += c;
            return;
        }
        int value = 0;
        // At most three octal digits are read: "\101" gives 0x41, and "\777" is cut to 0xFF by the
        // mask.
        for (int digits = 0; digits < 3 && m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '7';
             ++digits, ++m_pos)
            value = value * 8 + (m_in[m_pos] - '0');
        // The caller's loop advances past the last character again, so m_pos steps back onto it.
        --m_pos;
        bytes += char(value & 0xFF);
    }

    // An inline image's data runs from past "ID" and one white-space byte to
    // "EI" standing alone.
    bool skipInlineImageData()
    {
        // m_pos sits on the byte right after "ID", and the + 1 skips that single white-space byte.
        std::size_t at = m_pos + 1;
        for (;;) {
            at = m_in.find("EI", at);
            if (at == npos)
                return false;
            // "EI" counts only with white space before it and white space or the end after it.
            // Matches inside the data are passed over.
            const bool alone = isPdfWhite(m_in[at - 1]) && (at + 2 == m_in.size() || isPdfWhite(m_in[at + 2]));
            if (alone) {
                m_pos = at + 2;
                return true;
            }
            at += 2;
        }
    }

    std::string_view m_in;
    const std::set<std::string>& m_fonts;
    std::string m_out;
    std::size_t m_pos = 0;
    // Input offset up to which every byte is already in m_out.
    std::size_t m_flushed = 0;
    // Nesting depth of arrays and dictionaries.
    int m_depth = 0;
    std::string_view m_lastName;
    bool m_recoding = false;
    // Recoding state saved by each q, in order.
    std::vector<bool> m_saved;
    std::vector<ShownString> m_strings;
};

} // namespace

std::string twoByteCodes(std::string_view cp932)
{
    std::string codes;
    codes.reserve(2 * cp932.size());
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        // A lead byte followed by a trail byte is kept as a pair. A lead byte at the very end is
        // treated as a single byte, so "A" followed by bytes 82 A0 gives 00 41 82 A0.
        if (isCp932LeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size()) {
            codes += cp932[i];
            codes += cp932[++i];
        } else {
            codes += '\0';
            codes += cp932[i];
        }
    }
    return codes;
}

std::optional<std::string> withTwoByteCodes(std::string_view content, const std::set<std::string>& fonts)
{
    return ContentRecoder(content, fonts).run();
}
