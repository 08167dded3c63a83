/*
 * Writes a read PDF anew as a single file. The bytes before the first object are kept as they are.
 * The objects then follow in number order, each being a replacement, the original body, or nothing
 * when removed, with added objects merged in by number. One cross-reference table starting at 0
 * and a trailer without /Prev close the file. The writing is a merge of the reader's object
 * numbers with the sorted map of new bodies, so added and replaced objects land where their
 * numbers fall.
 */
#include "report/PdfRewriter.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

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
std::string xrefEntry(std::size_t offset, bool inUse)
{
    // In-use entries have generation 0 and 'n'. Free entries have offset 0, generation 65535 and
    // 'f'. Both are 20 bytes: ten digits, space, five digits, space, one letter, CR LF.
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu %05d %c\r\n", offset, inUse ? 0 : 65535, inUse ? 'n' : 'f');
    return entry;
}

} // namespace

PdfRewriter::PdfRewriter(const PdfObjectReader& file) : m_file(file), m_nextNumber(trailerSize(file.trailer())) {}

int PdfRewriter::addObject(std::string body)
{
    const int number = m_nextNumber++;
    m_objects[number] = std::move(body);
    return number;
}

void PdfRewriter::replaceObject(int number, std::string body) { m_objects[number] = std::move(body); }

// Because write checks replacements first, a number that is both replaced and removed is still
// written with its new body.
void PdfRewriter::removeObject(int number) { m_removed.insert(number); }

std::string PdfRewriter::reference(int number) { return std::to_string(number) + " 0 R"; }

std::string PdfRewriter::streamBody(PdfDictionary dictionary, std::string_view data)
{
    dictionary.set("Length", std::to_string(data.size()));
    std::string body = dictionary.text();
    body += "\nstream\r\n";
    body += data;
    body += "\r\nendstream";
    return body;
}

std::string PdfRewriter::compressedStreamBody(PdfDictionary dictionary, std::string_view data, int level)
{
    QByteArray compressed = qCompress(reinterpret_cast<const uchar*>(data.data()), qsizetype(data.size()), level);
    compressed.remove(0, 4); // Qt's own length prefix; the rest is the zlib stream
    dictionary.set("Filter", "/FlateDecode");
    return streamBody(std::move(dictionary), std::string_view(compressed.constData(), std::size_t(compressed.size())));
}

std::string PdfRewriter::write() const
{
    const std::string_view original = m_file.bytes();
    // The header and anything else before the first object is copied verbatim; everything after it
    // is rebuilt.
    std::string pdf(original.substr(0, m_file.firstObjectOffset()));
    // The original size is only a capacity estimate; the result may be larger or smaller.
    pdf.reserve(original.size());
    std::map<int, std::size_t> offsets;
    auto writeObject = [&](int number, std::string_view body) {
        offsets[number] = pdf.size();
        pdf += std::to_string(number);
        pdf += " 0 obj\n";
        pdf += body;
        pdf += "\nendobj\n";
    };
    auto added = m_objects.begin();
    // Merge step: every added or replaced number below the current file number is written first.
    // The order stays ascending as long as objectNumbers yields ascending numbers.
    for (int number : m_file.objectNumbers()) {
        for (; added != m_objects.end() && added->first < number; ++added)
            writeObject(added->first, added->second);
        if (added != m_objects.end() && added->first == number) {
            writeObject(number, added->second);
            ++added;
            continue;
        }
        if (m_removed.count(number))
            continue;
        const std::optional<std::string_view> body = m_file.objectBody(number);
        // One unreadable kept object abandons the whole file, so the caller gets an empty string
        // rather than a file with a hole.
        if (!body)
            return {};
        writeObject(number, *body);
    }
    // Added objects numbered above the file's last object, which is where addObject puts them, are
    // written here.
    for (; added != m_objects.end(); ++added)
        writeObject(added->first, added->second);

    // With objects 1 to 39 written and m_nextNumber 42, size is 42; with nothing written it is 1.
    const int size = std::max(m_nextNumber, offsets.empty() ? 1 : offsets.rbegin()->first + 1);
    const std::size_t xref = pdf.size();
    // A single subsection from 0 covers every number below size. With objects 1, 2 and 4 written
    // and size 5, the entries are 0 free, 1 and 2 in use, 3 free, 4 in use.
    pdf += "xref\n0 " + std::to_string(size) + '\n';
    for (int number = 0; number < size; ++number) {
        const auto found = offsets.find(number);
        pdf += found == offsets.end() ? xrefEntry(0, false) : xrefEntry(found->second, true);
    }
    PdfDictionary trailer = m_file.trailer();
    trailer.set("Size", std::to_string(size));
    // The file now has one table, so a leftover /Prev would point at offsets of the old bytes.
    std::erase_if(trailer.entries, [](const PdfDictionary::Entry& entry) { return entry.key == "Prev"; });
    pdf += "trailer\n" + trailer.text() + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
