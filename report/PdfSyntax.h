#pragma once

// The classes of characters that PDF's syntax splits its tokens by, shared by
// the readers of objects and of page contents.

inline bool isPdfWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

inline bool isPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

inline bool isPdfRegular(char c) { return !isPdfWhite(c) && !isPdfDelimiter(c); }
