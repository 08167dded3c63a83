// The help file QUORVI.CHM is compiled from help/ by scripts/build-help.sh
// and committed beside its sources. These tests hold the sources together
// (contents, index, links) and the committed file to them.

#include "tests/help/ChmArchive.h"
#include "tests/help/HelpProject.h"

#include "platform/text/Cp932.h"
#include "platform/ui/ShellOpen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <iconv.h>

namespace {

const QString HelpFolder = QStringLiteral(MIREVO_HELP_DIR);

// Bytes read under a character set as a strict viewer reads them: the text,
// or the offset of the first byte sequence that the set does not hold.
struct StrictReading {
    bool known = false; // the platform has a decoder for the set
    QString text;
    qsizetype refusedAt = -1;
};

// glibc's iconv, asked for neither transliteration nor skipping, stops at the
// first sequence the set lacks. (Qt's decoder for "Shift_JIS" does not: it
// reads CP932's extensions as well.)
StrictReading readStrictly(const QByteArray& bytes, const QByteArray& charset)
{
    StrictReading reading;
    const iconv_t cd = iconv_open("UTF-8", charset.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return reading;
    reading.known = true;
    QByteArray out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
        reading.refusedAt = bytes.size() - qsizetype(inLeft);
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    reading.text = QString::fromUtf8(out);
    return reading;
}

QByteArray hexBytes(const QByteArray& bytes) { return bytes.toHex(' ').toUpper(); }

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(project.load(HelpFolder)) << HelpFolder.toStdString(); }

    QSet<QString> contentsPages() const
    {
        QSet<QString> pages;
        for (const SitemapEntry& e : readSitemap(project.sourceText(project.options.value("Contents file"))))
            for (const QString& local : e.locals)
                pages.insert(local);
        return pages;
    }

    HelpProject project;
};

TEST_F(HelpFileTest, TheProjectCompilesEveryFileOfTheFolder)
{
    EXPECT_EQ(project.options.value("Compiled file"), QStringLiteral("QUORVI.CHM"));
    EXPECT_TRUE(project.options.value("Language").startsWith(QStringLiteral("0x411")));
    EXPECT_TRUE(project.files.contains(project.options.value("Default topic")));
    // chmcmd writes the binary keyword index without converting CP932, and
    // viewers that find one show its Japanese keywords garbled.
    EXPECT_EQ(project.options.value("Binary Index"), QStringLiteral("No"));

    const QStringList own = {QStringLiteral("quorvi.hhp"), project.options.value("Contents file"),
                             project.options.value("Index file"), project.options.value("Compiled file")};
    QStringList inFolder = QDir(HelpFolder).entryList(QDir::Files);
    inFolder.removeIf([&](const QString& name) { return own.contains(name); });
    QStringList listed = project.files;
    inFolder.sort();
    listed.sort();
    EXPECT_EQ(inFolder, listed) << "every file of help/ is named in [FILES], and nothing else";
    for (const QString& name : own)
        EXPECT_TRUE(QFile::exists(HelpFolder + QLatin1Char('/') + name)) << name.toStdString();
}

// Viewers render a page as HTML only with the HTML 4 type, and read Japanese
// help (language 0x411) in CP932: every character must have a CP932 form.
TEST_F(HelpFileTest, PagesArePlainHtml4InShiftJisWithATitle)
{
    static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    for (const QString& page : project.pages()) {
        SCOPED_TRACE(page.toStdString());
        const QString html = project.sourceText(page);
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("charset=Shift_JIS")));
        EXPECT_TRUE(title.match(html).hasMatch());
    }
    for (const QString& name : project.compiledFiles()) {
        const QByteArray utf8 = project.source(name);
        const QByteArray cp932 = project.compiled(name);
        EXPECT_EQ(QByteArray::fromStdString(cp932ToUtf8(std::string_view(cp932.constData(), size_t(cp932.size())))),
                  utf8)
            << name.toStdString() << " holds a character that CP932 lacks";
    }
}

// The check below is only as good as the decoder is strict.
TEST(StrictDecoderTest, ShiftJisRefusesWhatOnlyCp932Holds)
{
    struct Case {
        QByteArray bytes;
        QString text;            // as read, when the bytes are Shift_JIS
        qsizetype refusedAt = -1; // else where the decoder stops
    };
    const Case cases[] = {
        {QByteArray("\x93\xFA\x96\x7B\x8C\xEA \x83\x4E\xB1\x81\x7C"), QStringLiteral("日本語 クｱ−")},
        {QByteArray("\\~"), QStringLiteral("¥‾")}, // JIS X 0201's own characters at ASCII's places
        {QByteArray("a\x87\x94"), {}, 1},          // ∑, an NEC special character
        {QByteArray("\xFA\x40"), {}, 0},           // ⅰ, an IBM extension
        {QByteArray("\xF0\x40"), {}, 0},           // a user-defined character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexBytes(c.bytes).toStdString());
        const StrictReading reading = readStrictly(c.bytes, "Shift_JIS");
        ASSERT_TRUE(reading.known);
        EXPECT_EQ(reading.refusedAt, c.refusedAt);
        if (c.refusedAt < 0) {
            EXPECT_EQ(reading.text, c.text);
        }
    }
}

// What a line reads as in place of what its source wrote: each run of
// characters read as others where the two lines are of one length, else the
// one span between their longest common start and end.
struct Misreading {
    QString written;
    QString read;
};

// Alike looking characters are told apart by their code points.
std::string withCodePoints(const QString& text)
{
    QStringList codes;
    for (const uint c : text.toUcs4())
        codes << QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\"%1\" (%2)").arg(text, codes.join(QLatin1Char(' '))).toStdString();
}

QList<Misreading> misreadings(const QString& sourceLine, const QString& builtLine)
{
    const QList<uint> written = sourceLine.toUcs4();
    const QList<uint> read = builtLine.toUcs4();
    auto text = [](const QList<uint>& codePoints, qsizetype from, qsizetype to) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + from, to - from);
    };
    QList<Misreading> found;
    if (written.size() == read.size()) {
        for (qsizetype i = 0; i < written.size();) {
            if (written[i] == read[i]) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < written.size() && written[end] != read[end])
                ++end;
            found.append({text(written, i, end), text(read, i, end)});
            i = end;
        }
        return found;
    }
    qsizetype start = 0;
    while (start < written.size() && start < read.size() && written[start] == read[start])
        ++start;
    qsizetype writtenEnd = written.size();
    qsizetype readEnd = read.size();
    while (writtenEnd > start && readEnd > start && written[writtenEnd - 1] == read[readEnd - 1]) {
        --writtenEnd;
        --readEnd;
    }
    found.append({text(written, start, writtenEnd), text(read, start, readEnd)});
    return found;
}

// A viewer reads each page, and the contents and index, in the character set
// the file declares, and one with a strict decoder shows nothing of a page
// that holds a sequence outside that set (CP932's NEC and IBM extensions, such
// as ∑, are not Shift_JIS). Nor are ASCII's '\\' and '~': Shift_JIS has '¥'
// and '‾' at those bytes. And six two-byte codes are in both sets but name
// another character in each: CP932's － ～ ∥ ￠ ￡ ￢ are Shift_JIS's
// − 〜 ‖ ¢ £ ¬, which the viewer draws, and copies, in their place. The pages
// write all these characters as references, so that every built page, read
// strictly, is its source's text.
TEST_F(HelpFileTest, EveryBuiltPageReadsUnderTheCharacterSetItDeclares)
{
    ChmArchive chm(HelpFolder + QStringLiteral("/QUORVI.CHM"));
    ASSERT_TRUE(chm.isOpen()) << "QUORVI.CHM is not a readable CHM file";
    static const QRegularExpression declared(QStringLiteral("<meta [^>]*charset=([A-Za-z0-9_.:-]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList files = project.pages();
    files << project.options.value("Contents file") << project.options.value("Index file");
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QByteArray stored;
        ASSERT_TRUE(chm.read(name, stored)) << "not in QUORVI.CHM";
        const QRegularExpressionMatch charset = declared.match(QString::fromLatin1(stored));
        ASSERT_TRUE(charset.hasMatch()) << "declares no character set";
        const StrictReading reading = readStrictly(stored, charset.captured(1).toLatin1());
        ASSERT_TRUE(reading.known) << "no decoder for " << charset.captured(1).toStdString();
        auto line = [&](qsizetype offset) { return stored.left(offset).count('\n') + 1; };
        if (reading.refusedAt >= 0) {
            const QByteArray refused = stored.mid(reading.refusedAt, 2);
            ADD_FAILURE() << "line " << line(reading.refusedAt) << ": " << charset.captured(1).toStdString()
                          << " has no " << hexBytes(refused).toStdString() << " ("
                          << cp932ToUtf8(std::string_view(refused.constData(), size_t(refused.size())))
                          << " in CP932)";
            continue;
        }
        const QStringList written = project.sourceText(name).split(QLatin1Char('\n'));
        const QStringList read = reading.text.split(QLatin1Char('\n'));
        EXPECT_EQ(read.size(), written.size()) << "lines";
        for (qsizetype i = 0; i < qMin(written.size(), read.size()); ++i) {
            if (read[i] == written[i])
                continue;
            std::string what;
            for (const Misreading& m : misreadings(written[i], read[i]))
                what += "\n  " + withCodePoints(m.written) + " reads as " + withCodePoints(m.read);
            ADD_FAILURE() << "line " << i + 1 << " reads otherwise than its source:" << what;
        }
    }
}

TEST_F(HelpFileTest, TheContentsReachEveryPageAndOnlyPages)
{
    const QStringList pageList = project.pages();
    const QSet<QString> pages(pageList.begin(), pageList.end());
    const QSet<QString> listed = contentsPages();
    EXPECT_EQ(pages - listed, QSet<QString>()) << "pages missing from the contents";
    EXPECT_EQ(listed - pages, QSet<QString>()) << "contents entries that point at no page";
    for (const SitemapEntry& e : readSitemap(project.sourceText(project.options.value("Contents file"))))
        EXPECT_EQ(e.names.size(), 1) << "a contents entry has one name";
}

TEST_F(HelpFileTest, IndexEntriesPointAtPages)
{
    const QStringList pages = project.pages();
    const auto entries = readSitemap(project.sourceText(project.options.value("Index file")));
    EXPECT_FALSE(entries.empty());
    for (const SitemapEntry& e : entries) {
        ASSERT_FALSE(e.names.isEmpty());
        SCOPED_TRACE(e.names.first().toStdString());
        EXPECT_FALSE(e.locals.isEmpty());
        // A keyword with several pages names each of them before its page.
        EXPECT_EQ(e.names.size(), e.locals.size() == 1 ? 1 : e.locals.size() + 1);
        for (const QString& local : e.locals)
            EXPECT_TRUE(pages.contains(local)) << local.toStdString();
    }
}

TEST_F(HelpFileTest, EveryLinkInsideTheHelpResolves)
{
    for (const QString& page : project.pages()) {
        for (const QString& link : pageLinks(project.sourceText(page))) {
            SCOPED_TRACE((page + QStringLiteral(" -> ") + link).toStdString());
            EXPECT_FALSE(link.contains(QStringLiteral("://")) || link.startsWith(QStringLiteral("mailto:")))
                << "the help links only to its own pages";
            const QString target = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            const QString file = target.isEmpty() ? page : target;
            ASSERT_TRUE(project.files.contains(file));
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(pageAnchors(project.sourceText(file)).contains(anchor));
            }
        }
    }
}

TEST_F(HelpFileTest, TheCommittedFileMatchesItsSources)
{
    ChmArchive chm(HelpFolder + QStringLiteral("/QUORVI.CHM"));
    ASSERT_TRUE(chm.isOpen()) << "QUORVI.CHM is not a readable CHM file";
    for (const QString& name : project.compiledFiles()) {
        QByteArray stored;
        EXPECT_TRUE(chm.read(name, stored)) << name.toStdString() << " is not in QUORVI.CHM";
        EXPECT_TRUE(stored == project.compiled(name))
            << name.toStdString() << " differs from its source: run scripts/build-help.sh";
    }
    // Nothing else, but the note the compiler adds.
    QStringList extra = chm.files();
    extra.removeIf([&](const QString& name) {
        return project.compiledFiles().contains(name) || name == QLatin1String("_#_README_#_");
    });
    EXPECT_EQ(extra, QStringList()) << "QUORVI.CHM holds files that help/ no longer has";

    QByteArray binaryIndex;
    EXPECT_FALSE(chm.read(QStringLiteral("$WWKeywordLinks/BTree"), binaryIndex)) << "the index is read from index.hhk";

    const QMap<int, QByteArray> system = chm.systemRecords();
    auto text = [&](int code) { return QString::fromStdString(cp932ToUtf8(system.value(code).constData())); };
    EXPECT_EQ(text(0), project.options.value("Contents file"));
    EXPECT_EQ(text(1), project.options.value("Index file"));
    EXPECT_EQ(text(2), project.options.value("Default topic"));
    EXPECT_EQ(text(3), project.options.value("Title"));
    ASSERT_GE(system.value(4).size(), 4);
    EXPECT_EQ(qFromLittleEndian<quint32>(system.value(4).constData()), 0x411u) << "Japanese";
}

// scripts/deps.sh installs a viewer, so that F1 shows the help on a fresh machine.
TEST_F(HelpFileTest, ThisMachineHasAProgramThatOpensTheHelp)
{
    EXPECT_FALSE(documentLauncher(HelpFolder + QStringLiteral("/QUORVI.CHM")).program.isEmpty());
}

} // namespace
