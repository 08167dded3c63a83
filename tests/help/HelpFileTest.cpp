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

namespace {

const QString HelpFolder = QStringLiteral(MIREVO_HELP_DIR);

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
