#pragma once

#include "platform/report/PdfObjectReader.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

// Writes a PDF file anew from one that has been read: its objects in use,
// some of them replaced, new ones added, and one cross-reference table.
// Objects that a newer version supersedes are left out, so the file carries
// no dead copies.
class PdfRewriter {
public:
    // `file` has read the bytes that are written anew.
    explicit PdfRewriter(const PdfObjectReader& file);

    // A new object; its number.
    int addObject(std::string body);
    void replaceObject(int number, std::string body);
    // An object of the file that nothing refers to any longer.
    void removeObject(int number);

    static std::string reference(int number);
    // The body of a stream object: the dictionary (its /Length set) and the data.
    static std::string streamBody(PdfDictionary dictionary, std::string_view data);
    // The same with the data Flate-compressed at a zlib level (1 fastest, 9 smallest).
    static std::string compressedStreamBody(PdfDictionary dictionary, std::string_view data, int level = 9);

    // The whole file; empty when an object of the file that is kept cannot
    // be read.
    std::string write() const;

private:
    const PdfObjectReader& m_file;
    int m_nextNumber;
    std::map<int, std::string> m_objects;
    std::set<int> m_removed;
};
