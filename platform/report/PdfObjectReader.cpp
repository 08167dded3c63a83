/*
 * Parses a PDF's classic cross-reference tables and the objects they locate, working on a
 * string_view of the file without copying it, so the file's bytes must outlive the reader and
 * every view it returns. read() follows startxref and each trailer's Prev chain into m_offsets,
 * keeping the first place met for each object number so that newer sections win. Lookups go
 * through valueStart, which checks the "n g obj" header at a recorded offset, then a small
 * tokenizer (valueEnd, containerEnd, literalStringEnd) finds where values end. PdfDictionary keeps
 * each entry's raw text, and its reference helpers parse that text again on demand.
 */
#include "platform/report/PdfObjectReader.h"

#include "platform/report/PdfSyntax.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Reads the run of regular characters at pos as one whole integer; end is set past that run even
// on failure. A run like "12a" fails because from_chars must consume all of it, and an empty run
// (pos at white space or a delimiter) fails too.
std::optional<long long> integerAt(std::string_view pdf, std::size_t pos, std::size_t& end)
{
    end = pdfRegularEnd(pdf, pos);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(pdf.data() + pos, pdf.data() + end, value);
    if (end == pos || ec != std::errc() || ptr != pdf.data() + end)
        return std::nullopt;
    return value;
}

// Matches the keyword only as a whole token: "obj" matches in "obj\n" or "obj<<" but not in
// "objx", since the next character must be white space, a delimiter or the end.
bool keywordAt(std::string_view pdf, std::size_t pos, std::string_view keyword)
{
    return pdf.substr(pos, keyword.size()) == keyword &&
           (pos + keyword.size() == pdf.size() || !isPdfRegular(pdf[pos + keyword.size()]));
}

std::size_t valueEnd(std::string_view pdf, std::size_t pos, int depth);

// Counts balanced parentheses from the opening one at pos, and a backslash skips the character
// after it so that "\)" does not close. For "(a(b)c)" open goes 1, 2, 1, 0 and the result is one
// past the last ')'; npos when the text ends first.
std::size_t literalStringEnd(std::string_view pdf, std::size_t pos)
{
    int open = 0;
    for (; pos < pdf.size(); ++pos) {
        if (pdf[pos] == '\\')
            ++pos;
        else if (pdf[pos] == '(')
            ++open;
        else if (pdf[pos] == ')' && --open == 0)
            return pos + 1;
    }
    return npos;
}

// The end of a sequence of values closed by `close` (an array or a
// dictionary), the closing token included.
std::size_t containerEnd(std::string_view pdf, std::size_t pos, std::string_view close, int depth)
{
    for (;;) {
        pos = skipPdfWhite(pdf, pos);
        if (pos >= pdf.size())
            return npos;
        if (pdf.substr(pos, close.size()) == close)
            return pos + close.size();
        // depth + 1 bounds the recursion: past 64 nested levels valueEnd gives npos instead of
        // going deeper.
        pos = valueEnd(pdf, pos, depth + 1);
        if (pos == npos)
            return npos;
    }
}

// The end of the value (or, in a container, the single token) that starts
// at pos; npos when it is cut short or nested too deeply.
std::size_t valueEnd(std::string_view pdf, std::size_t pos, int depth)
{
    if (pos >= pdf.size() || depth > 64)
        return npos;
    switch (pdf[pos]) {
    case '/': return pdfRegularEnd(pdf, pos + 1);
    case '(': return literalStringEnd(pdf, pos);
    case '[': return containerEnd(pdf, pos + 1, "]", depth);
    case '<':
        if (pdf.substr(pos, 2) == "<<")
            return containerEnd(pdf, pos + 2, ">>", depth);
        // A single '<' starts a hex string, which ends at the next '>'.
        pos = pdf.find('>', pos);
        return pos == npos ? npos : pos + 1;
    // Numbers, keywords such as true or null, and each part of "n g R" end at the first
    // non-regular character; a delimiter that starts no value, such as a stray ')' or ']', gives
    // an empty run and so npos.
    default: {
        const std::size_t end = pdfRegularEnd(pdf, pos);
        return end == pos ? npos : end;
    }
    }
}

// A value, with "n g R" taken as the one reference it is.
std::size_t entryValueEnd(std::string_view pdf, std::size_t pos)
{
    // Looks past an integer for a second integer and the keyword R. For "12 0 R /Next" it returns
    // the end of "R"; for "/W 5 /X" only "5" is taken, since what follows is not an integer.
    // Anything that is not an integer goes to valueEnd at depth 0.
    std::size_t end = 0;
    if (!integerAt(pdf, pos, end))
        return valueEnd(pdf, pos, 0);
    std::size_t genEnd = 0;
    const std::size_t gen = skipPdfWhite(pdf, end);
    if (gen < pdf.size() && integerAt(pdf, gen, genEnd)) {
        const std::size_t r = skipPdfWhite(pdf, genEnd);
        if (keywordAt(pdf, r, "R"))
            return r + 1;
    }
    return end;
}

// Splits "<< ... >>" into keys and raw values without resolving references or nested dictionaries,
// which stay as text. Duplicate keys are all kept in order, so value() later finds the first. A
// key that is not a name, a value that cannot be read, as in "<< /A >>", or a missing ">>" makes
// the whole dictionary fail.
std::optional<PdfDictionary> dictionaryAt(std::string_view pdf, std::size_t pos)
{
    pos = skipPdfWhite(pdf, pos);
    if (pdf.substr(pos, 2) != "<<")
        return std::nullopt;
    PdfDictionary dictionary;
    pos += 2;
    for (;;) {
        pos = skipPdfWhite(pdf, pos);
        if (pdf.substr(pos, 2) == ">>")
            return dictionary;
        if (pos >= pdf.size() || pdf[pos] != '/')
            return std::nullopt;
        const std::size_t keyEnd = pdfRegularEnd(pdf, pos + 1);
        const std::size_t valueStart = skipPdfWhite(pdf, keyEnd);
        const std::size_t end = entryValueEnd(pdf, valueStart);
        if (end == npos || end <= valueStart)
            return std::nullopt;
        dictionary.entries.push_back(
            {std::string(pdf.substr(pos + 1, keyEnd - pos - 1)), std::string(pdf.substr(valueStart, end - valueStart))});
        pos = end;
    }
}

} // namespace

// A linear search that returns the first entry with the key; the pointer stays valid only until an
// entry is added or removed.
const std::string* PdfDictionary::value(std::string_view key) const
{
    for (const Entry& entry : entries)
        if (entry.key == key)
            return &entry.value;
    return nullptr;
}

// Only a name with at least one character after the slash counts: "/Page" gives "Page", while "/",
// "12 0 R" or a missing key give an empty string.
std::string PdfDictionary::name(std::string_view key) const
{
    const std::string* text = value(key);
    return text && text->size() > 1 && (*text)[0] == '/' ? text->substr(1) : std::string();
}

namespace {

// The number of the object that the reference at pos names; 0 when there is
// none. `end` is set past it.
int referenceAt(std::string_view v, std::size_t pos, std::size_t& end)
{
    // Accepts only a full "n g R": entryValueEnd stops just past the first integer when no
    // generation and R follow, so end == numberEnd rejects a bare number. Object number 0,
    // negative numbers and numbers beyond int range also give 0, the value that means no
    // reference.
    const std::optional<long long> number = integerAt(v, pos, end);
    if (!number)
        return 0;
    const std::size_t numberEnd = end;
    end = entryValueEnd(v, pos);
    if (*number <= 0 || *number > 0x7FFFFFFF || end == numberEnd)
        return 0;
    return int(*number);
}

} // namespace

int PdfDictionary::reference(std::string_view key) const
{
    const std::string* text = value(key);
    if (!text)
        return 0;
    std::string_view v = *text;
    std::size_t end = 0;
    // Skips one leading '[' so that "[12 0 R 13 0 R]" gives 12, the same as "12 0 R".
    return referenceAt(v, skipPdfWhite(v, v.empty() || v[0] != '[' ? 0 : 1), end);
}

std::vector<int> PdfDictionary::references(std::string_view key) const
{
    std::vector<int> numbers;
    const std::string* text = value(key);
    if (!text)
        return numbers;
    std::string_view v = *text;
    // Takes references one after another until ']', the end of the text, or anything that is not a
    // reference: "[3 0 R 5 0 R /X]" gives {3, 5} and stops at "/X", and nothing signals that the
    // list was cut short.
    for (std::size_t pos = skipPdfWhite(v, v.empty() || v[0] != '[' ? 0 : 1); pos < v.size() && v[pos] != ']';) {
        std::size_t end = 0;
        const int number = referenceAt(v, pos, end);
        if (number == 0)
            break;
        numbers.push_back(number);
        pos = skipPdfWhite(v, end);
    }
    return numbers;
}

// An existing key keeps its position, so text() writes the keys in their order as read; when a key
// occurs twice only its first entry is updated.
void PdfDictionary::set(std::string_view key, std::string value)
{
    for (Entry& entry : entries)
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    entries.push_back({std::string(key), std::move(value)});
}

// White space and comments before "<<" are skipped, and whatever follows ">>" is ignored.
std::optional<PdfDictionary> PdfDictionary::parse(std::string_view text) { return dictionaryAt(text, 0); }

// Writes each raw value unchanged after its key, so an entry read by parse comes back as it was; a
// single entry Type "/Page" gives "<<\n/Type /Page\n>>".
std::string PdfDictionary::text() const
{
    std::string out = "<<\n";
    for (const Entry& entry : entries)
        out += '/' + entry.key + ' ' + entry.value + '\n';
    return out + ">>";
}

// Clears the offsets and the trailer first, then takes the last "startxref" in the file, reads the
// offset after it and walks the chain of sections. The set seen stops a Prev chain that loops back
// on itself, and only the first, newest section's trailer becomes m_trailer. A false return can
// leave m_offsets partly filled.
bool PdfObjectReader::read(std::string_view pdf)
{
    m_pdf = pdf;
    m_offsets.clear();
    m_trailer = {};
    const std::size_t startxref = pdf.rfind("startxref");
    if (startxref == npos)
        return false;
    std::size_t end = 0;
    // startxref + 9 skips the keyword itself.
    const std::optional<long long> offset = integerAt(pdf, skipPdfWhite(pdf, startxref + 9), end);
    if (!offset || *offset < 0 || std::size_t(*offset) >= pdf.size())
        return false;
    m_xrefOffset = std::size_t(*offset);
    // The newest section first: an object keeps the place it has there.
    std::set<std::size_t> seen;
    std::set<int> listed;
    std::size_t section = m_xrefOffset;
    for (;;) {
        if (!seen.insert(section).second)
            return false;
        std::optional<PdfDictionary> trailer;
        if (!readXrefSection(section, listed, trailer))
            return false;
        if (seen.size() == 1)
            m_trailer = *trailer;
        const std::string* prev = trailer->value("Prev");
        if (!prev)
            return true;
        // Prev is read from its raw text, so a Prev that is not a plain non-negative integer
        // within the file ends the read with false.
        const std::optional<long long> previous = integerAt(*prev, 0, end);
        if (!previous || *previous < 0 || std::size_t(*previous) >= pdf.size())
            return false;
        section = std::size_t(*previous);
    }
}

// Reads subsections of "first count", each followed by count entries of "offset generation n|f",
// until the trailer keyword, then parses the trailer dictionary. Entries are read as tokens, not
// by their fixed 20-byte width. A number already in listed from a newer section is ignored whether
// that entry was in use or free; free entries are also added to listed, so older sections cannot
// bring them back.
bool PdfObjectReader::readXrefSection(std::size_t offset, std::set<int>& listed, std::optional<PdfDictionary>& trailer)
{
    std::string_view pdf = m_pdf;
    std::size_t pos = skipPdfWhite(pdf, offset);
    if (!keywordAt(pdf, pos, "xref"))
        return false;
    pos += 4;
    for (;;) {
        pos = skipPdfWhite(pdf, pos);
        if (keywordAt(pdf, pos, "trailer")) {
            trailer = dictionaryAt(pdf, pos + 7);
            return trailer.has_value();
        }
        std::size_t end = 0;
        const std::optional<long long> first = integerAt(pdf, pos, end);
        const std::optional<long long> count = integerAt(pdf, skipPdfWhite(pdf, end), end);
        // The sum check keeps first + i within int for the cast below; first 2147483600 with count
        // 100 is refused.
        if (!first || !count || *first < 0 || *count < 0 || *first + *count > 0x7FFFFFFF)
            return false;
        pos = end;
        for (long long i = 0; i < *count; ++i) {
            const std::optional<long long> place = integerAt(pdf, skipPdfWhite(pdf, pos), end);
            const std::optional<long long> generation = integerAt(pdf, skipPdfWhite(pdf, end), end);
            pos = skipPdfWhite(pdf, end);
            if (!place || !generation || pos >= pdf.size() || (pdf[pos] != 'n' && pdf[pos] != 'f'))
                return false;
            const int number = int(*first + i);
            // An in-use entry whose offset lies outside the file is still listed, so it also hides
            // any older place for that number.
            if (listed.insert(number).second && pdf[pos] == 'n' && *place >= 0 && std::size_t(*place) < pdf.size())
                m_offsets.emplace(number, std::size_t(*place));
            ++pos;
        }
    }
}

// Ascending because m_offsets is an ordered map; it holds only in-use entries with an offset
// inside the file.
std::vector<int> PdfObjectReader::objectNumbers() const
{
    std::vector<int> numbers;
    for (const auto& [number, offset] : m_offsets)
        numbers.push_back(number);
    return numbers;
}

// Checks that the recorded offset really starts "number gen obj" for this number, so a table entry
// that points elsewhere gives npos rather than another object's data. The generation is read but
// not compared.
std::size_t PdfObjectReader::valueStart(int number) const
{
    const auto found = m_offsets.find(number);
    if (found == m_offsets.end())
        return npos;
    std::string_view pdf = m_pdf;
    std::size_t end = 0;
    std::size_t pos = skipPdfWhite(pdf, found->second);
    const std::optional<long long> objectNumber = integerAt(pdf, pos, end);
    pos = skipPdfWhite(pdf, end);
    const std::optional<long long> generation = integerAt(pdf, pos, end);
    pos = skipPdfWhite(pdf, end);
    if (objectNumber != number || !generation || !keywordAt(pdf, pos, "obj"))
        return npos;
    return pos + 3;
}

std::optional<PdfDictionary> PdfObjectReader::dictionary(int number) const
{
    const std::size_t start = valueStart(number);
    if (start == npos)
        return std::nullopt;
    return dictionaryAt(m_pdf, start);
}

// Tries the value as an inline "<< ... >>" first; otherwise a "n g R" value is looked up through
// dictionary(), and any other value gives nullopt.
std::optional<PdfDictionary> PdfObjectReader::dictionaryIn(const std::string& value) const
{
    std::optional<PdfDictionary> inPlace = PdfDictionary::parse(value);
    if (inPlace)
        return inPlace;
    std::size_t end = 0;
    const int number = referenceAt(value, skipPdfWhite(value, 0), end);
    return number > 0 ? dictionary(number) : std::nullopt;
}

// Needs "stream" followed by CRLF or LF (a bare CR is refused), then takes exactly Length bytes
// and checks that "endstream" follows, after optional white space. A Length written as a reference
// is resolved through objectBody, whose text must be a plain integer. With Length 5 and data
// starting at byte 100 it returns bytes 100 to 104.
std::optional<std::string_view> PdfObjectReader::streamDataAt(std::size_t pos, const PdfDictionary& dictionary) const
{
    std::string_view pdf = m_pdf;
    pos = skipPdfWhite(pdf, pos);
    if (!keywordAt(pdf, pos, "stream"))
        return std::nullopt;
    pos += 6;
    if (pdf.substr(pos, 2) == "\r\n")
        pos += 2;
    else if (pos < pdf.size() && pdf[pos] == '\n')
        pos += 1;
    else
        return std::nullopt;
    const std::string* lengthText = dictionary.value("Length");
    if (!lengthText)
        return std::nullopt;
    std::string_view length = *lengthText;
    if (const int number = dictionary.reference("Length")) {
        const std::optional<std::string_view> body = objectBody(number);
        if (!body)
            return std::nullopt;
        length = *body;
    }
    std::size_t end = 0;
    const std::optional<long long> size = integerAt(length, skipPdfWhite(length, 0), end);
    // Comparing with pdf.size() - pos keeps pos + size from running past the end of the file.
    if (!size || *size < 0 || std::size_t(*size) > pdf.size() - pos)
        return std::nullopt;
    const std::size_t dataEnd = pos + std::size_t(*size);
    if (!keywordAt(pdf, skipPdfWhite(pdf, dataEnd), "endstream"))
        return std::nullopt;
    return pdf.substr(pos, std::size_t(*size));
}

// Finds where the value after "obj" ends; when "stream" follows, the dictionary is parsed for
// Length and the end moves past "endstream", so the body spans the dictionary and the data.
// "endobj" must follow, or the result is nullopt.
std::optional<std::string_view> PdfObjectReader::objectBody(int number) const
{
    const std::size_t start = valueStart(number);
    if (start == npos)
        return std::nullopt;
    std::string_view pdf = m_pdf;
    const std::size_t valuePos = skipPdfWhite(pdf, start);
    std::size_t end = valueEnd(pdf, valuePos, 0);
    if (end == npos)
        return std::nullopt;
    if (keywordAt(pdf, skipPdfWhite(pdf, end), "stream")) {
        const std::optional<PdfDictionary> streamDictionary = dictionaryAt(pdf, valuePos);
        if (!streamDictionary)
            return std::nullopt;
        const std::optional<std::string_view> data = streamDataAt(end, *streamDictionary);
        if (!data)
            return std::nullopt;
        // data views into m_pdf, so the pointer difference gives the data's end as an offset into
        // the file.
        end = skipPdfWhite(pdf, std::size_t(data->data() + data->size() - pdf.data())) + 9; // past "endstream"
    }
    if (!keywordAt(pdf, skipPdfWhite(pdf, end), "endobj"))
        return std::nullopt;
    return pdf.substr(valuePos, end - valuePos);
}

// Unlike objectBody, this does not require "endobj" after the stream.
std::optional<std::string_view> PdfObjectReader::streamData(int number) const
{
    const std::size_t start = valueStart(number);
    if (start == npos)
        return std::nullopt;
    std::string_view pdf = m_pdf;
    const std::size_t valuePos = skipPdfWhite(pdf, start);
    const std::optional<PdfDictionary> streamDictionary = dictionaryAt(pdf, valuePos);
    const std::size_t end = valueEnd(pdf, valuePos, 0);
    if (!streamDictionary || end == npos)
        return std::nullopt;
    return streamDataAt(end, *streamDictionary);
}

// Starts from the xref offset, so a file with no object in use gives that offset; otherwise the
// lowest recorded object offset wins.
std::size_t PdfObjectReader::firstObjectOffset() const
{
    std::size_t first = m_xrefOffset;
    for (const auto& [number, offset] : m_offsets)
        first = std::min(first, offset);
    return first;
}
