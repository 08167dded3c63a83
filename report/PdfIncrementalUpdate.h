#pragma once

#include "report/PdfObjectReader.h"

#include <map>
#include <string>
#include <string_view>

// Changes a PDF file by an incremental update: the file's bytes stay as they
// are, followed by new objects and new versions of its objects, their
// cross-reference table and a trailer that points back to the file's own.
class PdfIncrementalUpdate {
public:
    // `file` has read the bytes that the update will follow.
    explicit PdfIncrementalUpdate(const PdfObjectReader& file);

    // A new object; its number.
    int addObject(std::string body);
    void replaceObject(int number, std::string body);
    bool empty() const { return m_objects.empty(); }

    static std::string reference(int number);
    // The body of a stream object: the dictionary (its /Length set) and the data.
    static std::string streamBody(PdfDictionary dictionary, std::string_view data);
    // The same with the data Flate-compressed.
    static std::string compressedStreamBody(PdfDictionary dictionary, std::string_view data);

    // The file's bytes followed by the update.
    std::string appendTo(std::string pdf) const;

private:
    const PdfObjectReader& m_file;
    int m_nextNumber;
    std::map<int, std::string> m_objects;
};
