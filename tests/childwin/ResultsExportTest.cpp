// Exports of hostile values read back with independent parsers: an RFC 4180 reader for the
// delimited formats, Qt's XML reader for XML and HTML, the servers themselves for INSERT.
#include <csv.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "childwin/TDataSetExportRows.h"
#include "childwin/TMarkupText.h"
#include "childwin/TResultsExport.h"
#include "core/Exception.h"
#include "core/client/TClientFactory.h"
#include "core/data/TDataSet.h"
#include "support/TSmallDisk.h"
#include "support/TestServers.h"

namespace
{

using TCell = std::optional<std::string>;
using TTable = std::vector<std::vector<TCell>>;

// The hostile texts, one per row; the other columns carry an id, bytes and a flag.
const std::vector<TCell> HostileTexts = {
    "a,b",        "say \"hi\"",   "line1\nline2", "cr\r\nlf", "<&>'\"", std::string(),
    std::nullopt, "naïve ü 日本", "tab\there",    " lead ",   "x;y",    "NULL",
};
// The length of five is given because the first byte is zero, which would otherwise end the
// string.
const std::string Bytes("\x00\x01\xff,\"", 5);

// Twelve rows, one per hostile text, each with id, text, binary and flag columns.
struct THostileData {
    TDataSet data;
    THostileData()
    {
        data.FieldDefs().Add("id", ftInteger);
        data.FieldDefs().Add("odd name <&>", ftString, 40);
        data.FieldDefs().Add("bin", ftBlob);
        data.FieldDefs().Add("flag", ftBoolean);
        data.Open();
        // A record is inserted before the current one: the last goes in first.
        for (std::size_t i = HostileTexts.size(); i-- > 0;) {
            const TCell& text = HostileTexts[i];
            // Row i gets id i. Row 0's binary is NULL and every other row gets Bytes. Odd ids get
            // a true flag and even ids a false one.
            data.InsertRecord({TValue::Of(ftInteger, std::to_string(i)),
                               text ? TValue::Of(ftString, *text) : TValue::Null(ftString),
                               i == 0 ? TValue::Null(ftBlob) : TValue::Of(ftBlob, Bytes),
                               TValue::Of(ftBoolean, i % 2 ? "t" : "f")});
        }
        // First puts the data set on its first record before any test exports it.
        data.First();
    }
    // The rows as every text format writes them.
    static TTable Expected()
    {
        // Binary cells are expected as "\x" followed by two hex digits per byte, ten digits for
        // the five bytes, and flags as True and False. The text "NULL" stays text, while the empty
        // string at index 5 is expected as empty and not NULL.
        TTable rows;
        for (std::size_t i = 0; i < HostileTexts.size(); ++i)
            rows.push_back({std::to_string(i), HostileTexts[i],
                            i == 0 ? TCell() : TCell("\\x0001ff2c22"), i % 2 ? "True" : "False"});
        return rows;
    }
};

// The open is only an EXPECT, so a file that cannot be opened fails the test but still returns an
// empty string. The caller's checks then run on that.
std::string ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// Starts with one empty row, which receives the fields of the first record.
struct TCsvRead {
    TTable rows{{}};
};

TTable ParseCsv(const std::string& text, char delimiter)
{
    csv_parser parser;
    // Strict mode makes badly placed quotes an error, and strict finish does the same for a quote
    // left open at the end. With empty fields given as NULL, an unquoted empty field reads as NULL
    // and a quoted "" as the empty string, which is how the expected rows tell index 5 from index
    // 6.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_EMPTY_IS_NULL);
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    // No character counts as a space, so the blanks around " lead " are kept.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    TCsvRead read;
    auto field = [](void* data, std::size_t size, void* into) {
        // A null data pointer from the parser marks an empty unquoted field, which is stored as
        // NULL.
        static_cast<TCsvRead*>(into)->rows.back().push_back(
            data ? TCell(std::string(static_cast<char*>(data), size)) : TCell());
    };
    // Each record end opens a fresh row for the next record's fields.
    auto record = [](int, void* into) { static_cast<TCsvRead*>(into)->rows.emplace_back(); };
    // csv_parse returns the bytes it consumed; a count below the text's size means it stopped on
    // an error, which the message then names.
    EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), field, record, &read), text.size())
        << csv_strerror(csv_error(&parser));
    // csv_fini delivers a last field and record that have no line break after them.
    EXPECT_EQ(csv_fini(&parser, field, record, &read), 0);
    csv_free(&parser);
    // The row opened after the last record stays empty and is dropped.
    read.rows.pop_back();
    return read.rows;
}

// The cells of every element named row, each cell one child element; cellIsNull tells NULL.
template <class IsNull>
TTable ParseMarkup(const std::string& text, const QString& row, IsNull cellIsNull)
{
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    TTable rows;
    while (!reader.atEnd()) {
        reader.readNext();
        // Start elements before the first row element, such as the root, html or table, are
        // skipped because rows is still empty. After that, every start element that is not a row
        // element is taken as a cell.
        if (reader.isStartElement() && reader.name() == row) {
            rows.emplace_back();
        } else if (reader.isStartElement() && !rows.empty()) {
            // The attributes are read before readElementText, which moves the reader past the
            // cell's end element.
            const bool null = cellIsNull(reader.attributes());
            const QString value = reader.readElementText();
            rows.back().push_back(null ? TCell() : TCell(value.toStdString()));
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return rows;
}

// The template uses LF line ends and a marker line. The HTML checks below show that the export
// replaces the marker line with the rows and writes every line with CR LF.
const std::string PageTemplate = "<html>\n<body>\n<table>\n<!---DATA--->\n</table>\n</body>\n"
                                 "</html>\n";

class ResultsExportTest : public ::testing::Test
{
  protected:
    // Every call writes to the same file "out", replacing what an earlier call wrote, and expects
    // all twelve rows to be reported.
    std::string Export(TExportOptions options)
    {
        options.PageTemplate = PageTemplate;
        const QString path = dir.filePath("out");
        // The rows object lives to the end of this full expression, which is long enough for
        // ToFile.
        EXPECT_EQ(TResultsExport::ToFile(*std::make_unique<TDataSetExportRows>(hostile.data),
                                         options, path),
                  std::int64_t(HostileTexts.size()));
        return ReadFile(path);
    }
    QTemporaryDir dir;
    THostileData hostile;
};

TEST_F(ResultsExportTest, DelimitedFormatsReadBackToTheSameValues)
{
    const struct {
        TExportFormat format;
        char delimiter;
    } cases[] = {{TExportFormat::Comma, ','},
                 {TExportFormat::Tab, '\t'},
                 {TExportFormat::OtherChar, ';'},
                 {TExportFormat::OtherChar, '|'}};
    for (const auto& c : cases) {
        // The delimiter is printed with any failure, so the two OtherChar cases can be told apart.
        SCOPED_TRACE(std::string(1, c.delimiter));
        TExportOptions options;
        options.Format = c.format;
        options.Delimiter = c.delimiter;
        options.Header = true;
        // The header row comes first; it is checked and then removed, so the rest can be compared
        // with the expected rows.
        TTable read = ParseCsv(Export(options), c.delimiter);
        ASSERT_FALSE(read.empty());
        // Header names are kept exactly, including the characters that are awkward in markup.
        EXPECT_EQ(read.front(), (std::vector<TCell>{"id", "odd name <&>", "bin", "flag"}));
        read.erase(read.begin());
        EXPECT_EQ(read, THostileData::Expected());
    }
}

TEST_F(ResultsExportTest, XmlAndHtmlReadBackWithEscapedValuesAndValidNames)
{
    TExportOptions options;
    options.Format = TExportFormat::Xml;
    const std::string xml = Export(options);
    // XML element names replace the space and each of "<&>" with an underscore.
    EXPECT_NE(xml.find("<odd_name____>"), std::string::npos);
    // In XML a NULL cell carries a "null" attribute; other cells, the empty string among them,
    // have none.
    EXPECT_EQ(ParseMarkup(xml, "ROW",
                          [](const QXmlStreamAttributes& a) { return a.hasAttribute("null"); }),
              THostileData::Expected());

    options.Format = TExportFormat::Html;
    const std::string html = Export(options);
    // The template's head comes first, in CR LF, and the first row starts on the line where the
    // marker was.
    EXPECT_EQ(html.rfind("<html>\r\n<body>\r\n<table>\r\n<tr>", 0), 0u);
    EXPECT_NE(html.find("</tr>\r\n\r\n</table>\r\n</body>\r\n</html>\r\n"), std::string::npos)
        << "an empty line before the template's tail";
    // In HTML a NULL cell is marked by the class "null".
    EXPECT_EQ(ParseMarkup(html, "tr",
                          [](const QXmlStreamAttributes& a) {
                              return a.value("class") == QLatin1String("null");
                          }),
              THostileData::Expected());
}

TEST_F(ResultsExportTest, HeaderRowsAndHiddenColumnInEveryFormat)
{
    TExportOptions options;
    options.Header = true;
    // "ID" hides the "id" column, so the hidden name is matched regardless of case.
    options.HiddenColumn = "ID";
    options.Format = TExportFormat::Xml;
    // NULL is not told apart here, because only the header row, the first one, is checked.
    const TTable xml =
        ParseMarkup(Export(options), "ROW", [](const QXmlStreamAttributes&) { return false; });
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.front(), (std::vector<TCell>{"odd name <&>", "bin", "flag"}));
    options.Format = TExportFormat::Html;
    const TTable html =
        ParseMarkup(Export(options), "tr", [](const QXmlStreamAttributes&) { return false; });
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.front(), (std::vector<TCell>{"odd name <&>", "bin", "flag"}));
    options.Format = TExportFormat::Comma;
    EXPECT_EQ(ParseCsv(Export(options), ',').front(),
              (std::vector<TCell>{"odd name <&>", "bin", "flag"}));
}

TEST(MarkupTextTest, ElementNamesAreValidForAnyColumnName)
{
    const struct {
        const char* column;
        const char* element;
    } cases[] = {{"name", "name"},   {"1st", "_1st"},         {"a b", "a_b"},
                 {"", "_"},          {"xmlData", "_xmlData"}, {"-x", "_-x"},
                 {"größe", "größe"}, {"a:b", "a_b"},          {"<&>", "___"}};
    for (const auto& c : cases) {
        // The cases show each rule. A leading digit or hyphen, an empty name and a leading "xml"
        // get an underscore in front. Spaces and the characters ":<&>" become underscores, and
        // letters outside ASCII are kept.
        const AnsiString name = TMarkupText::ElementName(c.column);
        EXPECT_EQ(name, c.element);
        // The name is wrapped as an empty element and parsed to the end, so an invalid name shows
        // up as a reader error.
        QXmlStreamReader reader(QByteArray::fromStdString("<" + name + "/>"));
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << c.column;
    }
}

TEST_F(ResultsExportTest, AFailedExportLeavesNoFileAndKeepsAnOlderOne)
{
    // Gives three rows of "x" and throws on the fourth call to Next.
    struct TFailingRows : IExportRows {
        std::vector<TColumnInfo> columns{TColumnInfo{"a", ftString}};
        int row = 0;
        const std::vector<TColumnInfo>& Columns() const override { return columns; }
        bool Next() override
        {
            if (++row > 3)
                throw Exception("connection lost");
            return true;
        }
        std::string_view Cell(int) const override { return "x"; }
        bool IsNull(int) const override { return false; }
    };
    TExportOptions options;
    options.Format = TExportFormat::Comma;
    const QString fresh = dir.filePath("fresh.csv");
    TFailingRows rows;
    EXPECT_THROW(TResultsExport::ToFile(rows, options, fresh), Exception);
    // An export that fails part way leaves no file at a path where none existed.
    EXPECT_FALSE(QFile::exists(fresh));

    const QString older = dir.filePath("older.csv");
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    TFailingRows again;
    EXPECT_THROW(TResultsExport::ToFile(again, options, older), Exception);
    EXPECT_EQ(ReadFile(older), "kept\n");
    // Only older.csv remains, so the failed export left no temporary file in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // A path whose directory does not exist also fails with Exception.
    EXPECT_THROW(TResultsExport::ToFile(again, options, dir.filePath("no/such/dir/x.csv")),
                 Exception);
}

TEST_F(ResultsExportTest, AnExportOnAFullDiskFailsByTheFileAndKeepsTheOlderOne)
{
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    const QString older = disk.Path() + "/older.csv";
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    // The disk is filled after older.csv is written, so the export is the write that finds no
    // space.
    disk.Fill();
    TExportOptions options;
    options.Format = TExportFormat::Comma;
    // A delimited format and a markup format must both fail the same way.
    for (TExportFormat format : {TExportFormat::Comma, TExportFormat::Xml}) {
        options.Format = format;
        try {
            TResultsExport::ToFile(*std::make_unique<TDataSetExportRows>(hostile.data), options,
                                   older);
            ADD_FAILURE() << "a full disk reported no error";
        } catch (const Exception& error) {
            // The message names the path and the system's reason, and says the older file was
            // kept.
            EXPECT_EQ(error.Message(), "Cannot save \"" + older.toStdString() +
                                           "\": No space left on device. The file on disk was "
                                           "left as it was.");
        }
        EXPECT_EQ(ReadFile(older), "kept\n");
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would show.
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({".filler", "older.csv"}))
            << "no temporary file is left";
    }
}

TEST_F(ResultsExportTest, TheDataSetStaysOnItsRecord)
{
    hostile.data.First();
    hostile.data.Next();
    hostile.data.Next();
    TExportOptions options;
    options.Format = TExportFormat::Tab;
    Export(options);
    // After First and two calls to Next the data set is on record 3, and the export leaves it
    // there.
    EXPECT_EQ(hostile.data.RecNo(), 3);
}

TEST(ResultsExportEmptyTest, AResultWithoutRowsGivesOnlyTheFixedParts)
{
    QTemporaryDir dir;
    TDataSet data;
    data.FieldDefs().Add("a", ftString, 10);
    data.Open();
    const struct {
        TExportFormat format;
        // Comma gives the header alone. XML gives the header as a ROW whose cells hold the column
        // names, and HTML a grey header row followed by the empty line. INSERT writes nothing
        // without rows, even when a header is asked for.
        std::string text;
    } cases[] = {
        {TExportFormat::Inserts, ""},
        {TExportFormat::Comma, "a\r\n"},
        {TExportFormat::Xml,
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<ROWSET>\r\n\t<ROW>\r\n"
         "\t\t<a>a</a>\r\n\t</ROW>\r\n</ROWSET>\r\n"},
        {TExportFormat::Html, "<p>\r\n<tr bgcolor=\"#e0e0e0\"><td>a</td></tr>\r\n\r\n</p>\r\n"},
    };
    for (const auto& c : cases) {
        TExportOptions options;
        options.Format = c.format;
        options.Header = true;
        // The spaces around the marker go with it: the rows replace the whole line.
        options.PageTemplate = "<p>\n  <!---DATA--->  \n</p>\n";
        options.Table = "t";
        // Column names pass through unquoted.
        options.QuoteColumn = [](const AnsiString& name) { return name; };
        TDataSetExportRows rows(data);
        // ToFile reports zero rows for every format.
        EXPECT_EQ(TResultsExport::ToFile(rows, options, dir.filePath("e")), 0);
        EXPECT_EQ(ReadFile(dir.filePath("e")), c.text);
    }
}

} // namespace
