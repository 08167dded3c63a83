/*
 * Appends an incremental update that shows a PDF's pages in a new order, repeats included.
 * flatPageTree reads the catalog, the one-level page tree and each page through PdfObjectReader.
 * repeatPdfPages then copies the original bytes, writes a new page object for each later showing
 * of a page, rewrites the page tree root with the new Kids and Count, and ends with an xref
 * section and a trailer whose Prev links back to the original table. Repeat objects are numbered
 * from the old trailer's Size.
 */
#include "platform/report/PdfPageRepeats.h"

#include "platform/report/PdfObjectReader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The integer a value holds; -1 when it holds none.
long long integerIn(const std::string* value)
{
    // White space around the digits or any trailing text gives -1, since the whole string must be
    // the number.
    long long number = -1;
    if (!value)
        return -1;
    const char* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, number);
    return ec == std::errc() && ptr == end ? number : -1;
}

// A page tree of one level: the root, whose kids are all pages.
struct FlatPageTree {
    int rootNumber = 0;
    PdfDictionary root;
    std::vector<int> pageNumbers;
    std::vector<PdfDictionary> pages;
};

// Fails unless Root names a /Catalog, its Pages a /Pages root and each kid a /Page; a kid that is
// itself /Pages, as in a deeper tree, makes it fail.
std::optional<FlatPageTree> flatPageTree(const PdfObjectReader& file)
{
    const std::optional<PdfDictionary> catalog = file.dictionary(file.trailer().reference("Root"));
    if (!catalog || catalog->name("Type") != "Catalog")
        return std::nullopt;
    FlatPageTree tree;
    tree.rootNumber = catalog->reference("Pages");
    std::optional<PdfDictionary> root = file.dictionary(tree.rootNumber);
    if (!root || root->name("Type") != "Pages")
        return std::nullopt;
    tree.root = std::move(*root);
    tree.pageNumbers = tree.root.references("Kids");
    // The kids are read up to the first value that is no reference: the
    // count tells when that cut them short.
    if (integerIn(tree.root.value("Count")) != static_cast<long long>(tree.pageNumbers.size()))
        return std::nullopt;
    for (int number : tree.pageNumbers) {
        std::optional<PdfDictionary> page = file.dictionary(number);
        if (!page || page->name("Type") != "Page")
            return std::nullopt;
        tree.pages.push_back(std::move(*page));
    }
    return tree;
}

// A later showing of a page. Annotations belong to one page each, so the
// repeat has none.
PdfDictionary repeatOf(PdfDictionary page)
{
    std::erase_if(page.entries, [](const PdfDictionary::Entry& entry) { return entry.key == "Annots"; });
    return page;
}

// One entry of a cross-reference table: exactly 20 bytes.
QByteArray xrefEntry(qsizetype offset)
{
    // Ten digits, " 00000 n", then a space and LF make 20 bytes, e.g. offset 1234 gives
    // "0000001234 00000 n \n"; the buffer leaves room for snprintf's terminator.
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
    return QByteArray(entry, 20);
}

// Writes "number 0 obj", the body and "endobj"; every new object has generation 0.
void appendObject(QByteArray& pdf, long long number, const std::string& body)
{
    pdf += QByteArray::number(number);
    pdf += " 0 obj\n";
    pdf.append(body.data(), static_cast<qsizetype>(body.size()));
    pdf += "\nendobj\n";
}

} // namespace

QByteArray repeatPdfPages(const QByteArray& pdf, const std::vector<int>& order)
{
    PdfObjectReader file;
    if (order.empty() || !file.read(std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size()))))
        return {};
    const std::optional<FlatPageTree> tree = flatPageTree(file);
    if (!tree || std::any_of(order.begin(), order.end(), [&](int index) {
            return index < 0 || static_cast<std::size_t>(index) >= tree->pages.size();
        }))
        return {};
    // Size is one more than the highest object number, so repeat objects numbered from here do not
    // collide with existing ones.
    const long long firstNew = integerIn(file.trailer().value("Size"));
    if (firstNew <= 0)
        return {};

    QByteArray updated;
    updated.reserve(pdf.size() + 1024 + static_cast<qsizetype>(order.size()) * 200);
    updated += pdf;
    // Keeps the update on its own line after the original end of file.
    if (!updated.endsWith('\n') && !updated.endsWith('\r'))
        updated += '\n';

    std::string kids = "[";
    std::vector<bool> shown(tree->pages.size());
    std::vector<qsizetype> repeatOffsets;
    // The first showing of an index reuses the original page object and each later one gets the
    // next new number. With Size 20 and order {0, 1, 0, 0}, Kids becomes "[P0 0 R P1 0 R 20 0 R 21
    // 0 R]", objects 20 and 21 being copies of page 0. Pages left out of order are dropped from
    // Kids.
    for (int index : order) {
        long long number = tree->pageNumbers[index];
        if (shown[index]) {
            number = firstNew + static_cast<long long>(repeatOffsets.size());
            repeatOffsets.push_back(updated.size());
            appendObject(updated, number, repeatOf(tree->pages[index]).text());
        }
        shown[index] = true;
        kids += std::to_string(number) + " 0 R ";
    }
    kids += ']';

    // The root keeps its object number, so this version replaces the old one in the newest xref
    // section; its offset is taken before it is written.
    PdfDictionary root = tree->root;
    root.set("Kids", std::move(kids));
    root.set("Count", std::to_string(order.size()));
    const qsizetype rootOffset = updated.size();
    appendObject(updated, tree->rootNumber, root.text());

    const qsizetype xrefOffset = updated.size();
    // One subsection holds the root alone, then one contiguous subsection holds the repeats,
    // numbered consecutively from firstNew.
    updated += "xref\n" + QByteArray::number(tree->rootNumber) + " 1\n" + xrefEntry(rootOffset);
    if (!repeatOffsets.empty()) {
        updated += QByteArray::number(firstNew) + ' ' + QByteArray::number(qsizetype(repeatOffsets.size())) + '\n';
        for (qsizetype offset : repeatOffsets)
            updated += xrefEntry(offset);
    }
    // Copies the old trailer's entries, Root included, with Size raised by the repeats and Prev
    // set to the last original section.
    PdfDictionary trailer = file.trailer();
    trailer.set("Size", std::to_string(firstNew + static_cast<long long>(repeatOffsets.size())));
    trailer.set("Prev", std::to_string(file.lastXrefOffset()));
    const std::string trailerText = trailer.text();
    updated += "trailer\n";
    updated.append(trailerText.data(), static_cast<qsizetype>(trailerText.size()));
    updated += "\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return updated;
}
