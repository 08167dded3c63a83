#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A PDF dictionary: its entries in their order, each value as it is written.
class PdfDictionary {
public:
    struct Entry {
        std::string key; // without the slash
        std::string value;
    };

    // Null when the dictionary has no such entry.
    const std::string* value(std::string_view key) const;
    // The name a key holds, without the slash; empty when it holds none.
    std::string name(std::string_view key) const;
    // The number of the object a key refers to ("12 0 R", or the first one of
    // an array "[ 12 0 R ]"); 0 when it refers to none.
    int reference(std::string_view key) const;
    // The numbers of every object a key refers to: one reference or an array
    // of them.
    std::vector<int> references(std::string_view key) const;
    // Replaces the entry's value, or adds the entry at the end.
    void set(std::string_view key, std::string value);
    // The dictionary written out, one entry a line.
    std::string text() const;
    // Reads a dictionary written as "<< ... >>"; empty when it is none.
    static std::optional<PdfDictionary> parse(std::string_view text);

    std::vector<Entry> entries;
};

// Reads the objects of a PDF file through its classic cross-reference
// tables, as libharu and Qt write them (no cross-reference streams).
class PdfObjectReader {
public:
    // False when the file does not end in a cross-reference table and a
    // trailer that can be read.
    bool read(std::string_view pdf);

    const PdfDictionary& trailer() const { return m_trailer; }
    std::string_view bytes() const { return m_pdf; }
    // Where the last cross-reference table starts.
    std::size_t lastXrefOffset() const { return m_xrefOffset; }
    // The numbers of the objects in use, in ascending order.
    std::vector<int> objectNumbers() const;
    // The dictionary of an object (of a stream object, the stream's); empty
    // when the object is not in use or is no dictionary.
    std::optional<PdfDictionary> dictionary(int number) const;
    // A dictionary that a value holds, written in place or referred to.
    std::optional<PdfDictionary> dictionaryIn(const std::string& value) const;
    // What an object holds, as it is written between "obj" and "endobj" (a
    // stream object's dictionary and data included); empty when it cannot be
    // read.
    std::optional<std::string_view> objectBody(int number) const;
    // The data of a stream object as it is written (not decoded); empty when
    // it cannot be read.
    std::optional<std::string_view> streamData(int number) const;
    // Where the file's first object starts: what comes before it is the header.
    std::size_t firstObjectOffset() const;

private:
    // Where the object's value starts, past "n g obj"; npos when it is none.
    std::size_t valueStart(int number) const;
    // The stream data that follows a stream's dictionary ending at `pos`.
    std::optional<std::string_view> streamDataAt(std::size_t pos, const PdfDictionary& dictionary) const;

    // `listed`: the objects that newer sections already place or free.
    bool readXrefSection(std::size_t offset, std::set<int>& listed, std::optional<PdfDictionary>& trailer);

    std::string_view m_pdf;
    std::map<int, std::size_t> m_offsets;
    PdfDictionary m_trailer;
    std::size_t m_xrefOffset = 0;
};
