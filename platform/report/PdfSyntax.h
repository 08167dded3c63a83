#pragma once

#include <cstddef>
#include <string_view>

// The classes of characters that PDF's syntax splits its tokens by, shared by
// the readers of objects and of page contents.

inline bool isPdfWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

inline bool isPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

inline bool isPdfRegular(char c) { return !isPdfWhite(c) && !isPdfDelimiter(c); }

// The position of the next token, past white space and comments.
inline std::size_t skipPdfWhite(std::string_view pdf, std::size_t pos)
{
    while (pos < pdf.size()) {
        if (isPdfWhite(pdf[pos])) {
            ++pos;
        } else if (pdf[pos] == '%') {
            while (pos < pdf.size() && pdf[pos] != '\n' && pdf[pos] != '\r')
                ++pos;
        } else {
            break;
        }
    }
    return pos;
}

// The end of the run of regular characters (a name, number or keyword) that
// starts at the position.
inline std::size_t pdfRegularEnd(std::string_view pdf, std::size_t pos)
{
    while (pos < pdf.size() && isPdfRegular(pdf[pos]))
        ++pos;
    return pos;
}
