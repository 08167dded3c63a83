/*
 * Builds an incremental update for a PDF that a PdfObjectReader has read. New objects get numbers
 * from the trailer's /Size upward, and replaced objects keep their own numbers. appendTo writes
 * the bodies after the file's unchanged bytes, then a cross-reference table of consecutive-number
 * runs, then a copy of the old trailer with /Size raised and /Prev pointing at the file's last
 * table. The static helpers build stream bodies that callers then add or use as replacements.
 */
#include "report/PdfIncrementalUpdate.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// A missing or unreadable /Size leaves 0 and gives 1, so object 0, the head of the free list, is
// never handed out.
int trailerSize(const PdfDictionary& trailer)
{
    const std::string* text = trailer.value("Size");
    int size = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), size);
    return std::max(size, 1);
}

// One entry of a cross-reference table: exactly 20 bytes.
std::string xrefEntry(std::size_t offset)
{
    // A ten-digit offset, a space, generation 00000, a space, 'n' and CR LF make 20 bytes, the
    // fixed width that lets a reader index entries by position.
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
    return entry;
}

} // namespace

PdfIncrementalUpdate::PdfIncrementalUpdate(const PdfObjectReader& file)
    : m_file(file), m_nextNumber(trailerSize(file.trailer()))
{
}

int PdfIncrementalUpdate::addObject(std::string body)
{
    // Post-increment, so successive calls number objects consecutively from the original /Size.
    const int number = m_nextNumber++;
    m_objects[number] = std::move(body);
    return number;
}

void PdfIncrementalUpdate::replaceObject(int number, std::string body) { m_objects[number] = std::move(body); }

std::string PdfIncrementalUpdate::reference(int number) { return std::to_string(number) + " 0 R"; }

std::string PdfIncrementalUpdate::streamBody(PdfDictionary dictionary, std::string_view data)
{
    dictionary.set("Length", std::to_string(data.size()));
    std::string body = dictionary.text();
    body += "\nstream\r\n";
    body += data;
    body += "\r\nendstream";
    return body;
}

std::string PdfIncrementalUpdate::compressedStreamBody(PdfDictionary dictionary, std::string_view data)
{
    QByteArray compressed = qCompress(reinterpret_cast<const uchar*>(data.data()), qsizetype(data.size()), 9);
    compressed.remove(0, 4); // Qt's own length prefix; the rest is the zlib stream
    dictionary.set("Filter", "/FlateDecode");
    return streamBody(std::move(dictionary), std::string_view(compressed.constData(), std::size_t(compressed.size())));
}

std::string PdfIncrementalUpdate::appendTo(std::string pdf) const
{
    if (m_objects.empty())
        return pdf;
    // The first "N 0 obj" must start its own line, not join the file's last line.
    if (!pdf.empty() && pdf.back() != '\n')
        pdf += '\n';
    std::map<int, std::size_t> offsets;
    for (const auto& [number, body] : m_objects) {
        // The offset is taken before the "N 0 obj" header, which is where the table entry must
        // point.
        offsets[number] = pdf.size();
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n";
    // Splits the sorted numbers into subsections of consecutive numbers: numbers 5, 6, 7 and 12
    // give "5 3" with three entries, then "12 1" with one.
    for (auto run = offsets.begin(); run != offsets.end();) {
        auto end = std::next(run);
        while (end != offsets.end() && end->first == std::prev(end)->first + 1)
            ++end;
        pdf += std::to_string(run->first) + ' ' + std::to_string(std::distance(run, end)) + '\n';
        for (; run != end; ++run)
            pdf += xrefEntry(run->second);
    }
    PdfDictionary trailer = m_file.trailer();
    // Size must exceed the highest number written, including a replaceObject number at or above
    // m_nextNumber: with m_nextNumber 40 and object 45 replaced, Size is 46.
    trailer.set("Size", std::to_string(std::max(m_nextNumber, offsets.rbegin()->first + 1)));
    // /Prev chains to the file's own table, so objects that the update does not touch are still
    // found there.
    trailer.set("Prev", std::to_string(m_file.lastXrefOffset()));
    pdf += "trailer\n" + trailer.text() + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
