/*
 * Tests quick-search text normalization and record matching, the keyed input history, and string
 * splitting, all through the data layer's free functions and globals. NormalizeSearchText turns
 * text into full-width, upper-case katakana forms. SetQuickSearchText sets the global
 * QuickSearchText, and MatchesSearch checks a record against it, together with a sale when the
 * record has one. The History fixture pins the clock so each AddInputHistory gets a predictable
 * Order stamp, and it reads candidates back through GetInputHistory. Outputs are seeded with stale
 * values so each case also shows whether a call replaces or clears them.
 */
#include "DataTestSupport.h"

#include "data/Mrvinfodef.h"

namespace {

using QuickSearch = DataTest;

// Sets only the item number and trade name; every other field keeps what the default constructor
// gives it.
StockRecord item(const QString& itemNumber, const QString& tradeName)
{
    StockRecord r;
    r.ItemNumber = itemNumber;
    r.TradeName = tradeName;
    return r;
}

TEST(Normalize, FullWidthKatakanaUpperCase)
{
    struct Case {
        const char16_t *in, *out;
    };
    // Half-width katakana with a voiced or semi-voiced mark folds into one full-width character,
    // as in ｶﾞ to ガ. A lone half-width voiced mark becomes U+309B. Hiragana becomes katakana.
    // Latin letters, digits, the comma, the space, the wave dash and the minus become full-width
    // upper-case forms.
    const Case cases[] = {
        {u"ｱｲｳ", u"アイウ"}, {u"あいう", u"アイウ"}, {u"ｶﾞﾊﾟｳﾞ", u"ガパヴ"}, {u"ﾞ", u"\u309B"},
        {u"abc", u"ＡＢＣ"},   {u"ａｂｃ", u"ＡＢＣ"}, {u"a b", u"Ａ\u3000Ｂ"},  {u"1,500", u"１，５００"},
        {u"〜−", u"～－"},     {u"~-", u"～－"},
    };
    for (const Case& c : cases) {
        // Seeded with "old" so the equality check below proves the output is replaced rather than
        // appended to.
        QString out = QStringLiteral("old");
        EXPECT_TRUE(NormalizeSearchText(QString::fromUtf16(c.in), out));
        EXPECT_EQ(out, QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
    }
}

TEST_F(QuickSearch, MatchesAcrossWidthKanaAndCase)
{
    const SalesRecord noSale;
    StockRecord hiragana = item(QStringLiteral("A-0001"), QStringLiteral("あいう"));
    StockRecord katakana = item(QStringLiteral("A-0002"), QStringLiteral("アイウ"));
    StockRecord latin = item(QStringLiteral("A-0003"), QStringLiteral("ＡＢＣ box"));
    // The half-width query matches both the hiragana and the katakana trade names because both
    // sides compare in the same normalized form. The full-width Latin record does not contain it.
    SetQuickSearchText(QStringLiteral("ｱｲｳ"));
    EXPECT_TRUE(hiragana.MatchesSearch(noSale));
    EXPECT_TRUE(katakana.MatchesSearch(noSale));
    EXPECT_FALSE(latin.MatchesSearch(noSale));
    // Lower-case half-width "abc" finds the full-width upper-case "ＡＢＣ" in the trade name.
    SetQuickSearchText(QStringLiteral("abc"));
    EXPECT_TRUE(latin.MatchesSearch(noSale));
    // Right after a successful MatchesSearch, MatchesLastSearch also answers true for the same
    // record.
    EXPECT_TRUE(latin.MatchesLastSearch());
    // An empty query matches every record.
    SetQuickSearchText(QString());
    EXPECT_TRUE(QuickSearchText.isEmpty());
    // The cached SearchText is set by hand here; the check below shows that an empty query neither
    // rebuilds it nor clears it.
    latin.SearchText = QStringLiteral("unchanged");
    EXPECT_TRUE(latin.MatchesSearch(noSale));
    EXPECT_EQ(latin.SearchText, QStringLiteral("unchanged"));
}

TEST_F(QuickSearch, SearchesTheListedFieldsOnly)
{
    const SalesRecord noSale;
    // Only StockingFee is searched among these numbers. The same 1500 in StockingTax, Expense or
    // the photo file name does not make byTax match.
    StockRecord byFee = item(QStringLiteral("A-0001"), QStringLiteral("x"));
    byFee.StockingFee = 1500;
    StockRecord byTax = item(QStringLiteral("A-0002"), QStringLiteral("y"));
    byTax.StockingTax = 1500;
    byTax.Expense = 1500;
    byTax.Photo = QStringLiteral("1500.jpg");
    SetQuickSearchText(QStringLiteral("1500"));
    EXPECT_TRUE(byFee.MatchesSearch(noSale));
    EXPECT_FALSE(byTax.MatchesSearch(noSale));

    StockRecord joined = item(QStringLiteral("AB-0001"), QStringLiteral("テスト"));
    // A query that spans the end of the item number and the trade name still matches this record.
    SetQuickSearchText(QStringLiteral("0001 テスト"));
    EXPECT_TRUE(joined.MatchesSearch(noSale));

    StockRecord described = item(QStringLiteral("A-0003"), QStringLiteral("z"));
    // Both the multi-line Description and the Note are searched. Finding "line2" shows that text
    // after a line break counts.
    described.Description = QStringLiteral("line1\r\nline2");
    described.Note = QStringLiteral("備考です");
    SetQuickSearchText(QStringLiteral("line2"));
    EXPECT_TRUE(described.MatchesSearch(noSale));
    SetQuickSearchText(QStringLiteral("備考"));
    EXPECT_TRUE(described.MatchesSearch(noSale));
}

TEST_F(QuickSearch, SaleFieldsCountOnlyWhenThereIsASale)
{
    StockRecord r = item(QStringLiteral("A-0001"), QStringLiteral("x"));
    SalesRecord s;
    s.SellingPrice = 98765;
    s.SalesDay = QStringLiteral("2024/05/06");
    SetQuickSearchText(QStringLiteral("98765"));
    // A SalesRecord whose ItemNumber is empty means no sale, so its price is ignored.
    EXPECT_FALSE(r.MatchesSearch(s)); // empty ItemNumber: no sale
    s.ItemNumber = QStringLiteral("A-0001");
    EXPECT_TRUE(r.MatchesSearch(s));
    // Once there is a sale, the sale day is searched as text too.
    SetQuickSearchText(QStringLiteral("2024/05/06"));
    EXPECT_TRUE(r.MatchesSearch(s));
}

// ---------------------------------------------------------------- input history

class History : public DataTest {
protected:
    // Pins the clock to one fixed day at the given time, so the Order stamp of each
    // AddInputHistory is predictable. Calls made without a new at() share the same stamp.
    void at(int hour, int minute, int second)
    {
        setClockOverride([=] { return LocalTime{2024, 3, 15, hour, minute, second, 0}; });
    }
    // The "stale" seed shows that GetInputHistory replaces the list rather than appending to it.
    static QStringList candidates(const QString& key)
    {
        QStringList list{QStringLiteral("stale")};
        GetInputHistory(key, list);
        return list;
    }
};

TEST_F(History, MostRecentFirstAndUniquePairs)
{
    const QString key = QStringLiteral("TradeNameEdit");
    at(9, 0, 0);
    AddInputHistory(key, QStringLiteral("腕時計"));
    at(9, 0, 1);
    AddInputHistory(key, QStringLiteral("財布"));
    AddInputHistory(QStringLiteral("OtherEdit"), QStringLiteral("別"));
    // Candidates are newest first within one key. The entry under OtherEdit is not listed.
    EXPECT_EQ(candidates(key), (QStringList{QStringLiteral("財布"), QStringLiteral("腕時計")}));

    at(13, 5, 9);
    // Re-adding an existing key/content pair refreshes its Order and moves it to the front. It
    // adds no duplicate, so the size stays 3.
    AddInputHistory(key, QStringLiteral("腕時計"));
    EXPECT_EQ(candidates(key), (QStringList{QStringLiteral("腕時計"), QStringLiteral("財布")}));
    EXPECT_EQ(InputHistory.size(), 3u);
    const auto it = std::find_if(InputHistory.begin(), InputHistory.end(),
                                 [](const HistoryRecord& h) { return h.Content == QStringLiteral("腕時計"); });
    EXPECT_EQ(it->Order, QStringLiteral("20240315130509"));

    // Kept sorted by key.
    EXPECT_EQ(InputHistory.front().Key, QStringLiteral("OtherEdit"));

    // Empty content is not stored.
    AddInputHistory(key, QString());
    EXPECT_EQ(InputHistory.size(), 3u);
    // An unknown key gives an empty list, which also drops the stale seed.
    EXPECT_TRUE(candidates(QStringLiteral("NoSuchEdit")).isEmpty());
}

TEST_F(History, Delete)
{
    const QString key = QStringLiteral("TradeNameEdit");
    at(9, 0, 0);
    AddInputHistory(key, QStringLiteral("a"));
    AddInputHistory(key, QStringLiteral("b"));
    // Empty content, and a content stored only under another key, delete nothing.
    DeleteInputHistory(key, QString());
    DeleteInputHistory(QStringLiteral("OtherEdit"), QStringLiteral("a"));
    EXPECT_EQ(InputHistory.size(), 2u);
    DeleteInputHistory(key, QStringLiteral("a"));
    EXPECT_EQ(candidates(key), QStringList{QStringLiteral("b")});
}

TEST(SplitStringTest, Cases)
{
    struct Case {
        const char16_t *text, *delimiter;
        bool result;
        QStringList parts;
    };
    // Empty pieces between delimiters are kept. The last piece is trimmed of surrounding
    // whitespace and dropped when that leaves it empty, while earlier pieces keep their spaces, so
    // " a " survives. A multi-character delimiter works as one unit. An empty text or an empty
    // delimiter returns false and clears the list.
    const Case cases[] = {
        {u"a--b", u"-", true, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {u"a-b-", u"-", true, {QStringLiteral("a"), QStringLiteral("b")}},
        {u"a- b  \t", u"-", true, {QStringLiteral("a"), QStringLiteral("b")}},
        {u" a -b", u"-", true, {QStringLiteral(" a "), QStringLiteral("b")}},
        {u"abc", u"-", true, {QStringLiteral("abc")}},
        {u"a::b", u"::", true, {QStringLiteral("a"), QStringLiteral("b")}},
        {u"", u"-", false, {}},
        {u"abc", u"", false, {}},
    };
    for (const Case& c : cases) {
        QStringList parts{QStringLiteral("stale")};
        EXPECT_EQ(SplitString(QString::fromUtf16(c.text), QString::fromUtf16(c.delimiter), parts), c.result);
        EXPECT_EQ(parts, c.parts) << QString::fromUtf16(c.text).toStdString();
    }
}

} // namespace
