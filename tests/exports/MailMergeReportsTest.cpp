/*
 * Tests the program's document exports: mail-merge templates filled from tab-separated data,
 * Word-style reports that merge a query into a template and hand the result to a presenter, report
 * definition files rendered to PDF, the queue that opens a Crystal Report viewer form, and the
 * text listing of a form's fields. The merged-document tests swap the program's presenter out with
 * SetMergedDocumentPresenter, which hands back the one it replaces, and put it back afterwards.
 * The database fixtures run once per engine from TestEngines. Results are checked through external
 * tools run by RunTool: pdftotext reads text from PDFs, pdftoppm rasterises pages, and zbarimg
 * decodes barcodes.
 */
#include "core/AppError.h"
#include "core/AppInfo.h"
#include "form_framework/CrystalReport.h"
#include "form_framework/DataWindow.h"
#include "core/Database.h"
#include "form_framework/FormFieldsToText.h"
#include "form_framework/FormRegistry.h"
#include "exports/MailMerge.h"
#include "exports/PrintPreview.h"
#include "support/ExternalTools.h"
#include "support/PromptRecorder.h"
#include "core/Recordset.h"
#include "exports/ReportFiles.h"
#include "support/TestDatabase.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zIdentity.h"
#include "form_framework/zLabel.h"
#include "form_framework/zText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <map>

namespace {

// --- The program's preview of merged documents ---------------------------------------------------

// Holds what is handed to it, so a test can take the program's own presenter out and use it.
class NoPresenter final : public MergedDocumentPresenter {
public:
    // Both calls take the document by value as a unique_ptr and do nothing with it, so the
    // document is destroyed as each call returns.
    void preview(std::unique_ptr<QTextDocument>, const QString&) override { }
    void print(std::unique_ptr<QTextDocument>, const QString&) override { }
};

TEST(MergedDocumentPreview, ALetterOpensAtItsPageWidthAndPrintsWordsThatCanBeFound)
{
    // The shipped notification template is read from the source tree, so the test follows whatever
    // markup that file holds.
    QFile templateFile(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/Reports/Notification.html"));
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    TabData data;
    data.names = { QStringLiteral("Notification_Type"), QStringLiteral("Send_To_Name"),
        QStringLiteral("City_State_ZIP"), QStringLiteral("Notification_Text") };
    data.records = { { QStringLiteral("Release Notice"), QStringLiteral("Jane Official"),
        QStringLiteral("Springfield, IL 62701"),
        QStringLiteral("Please collect your property from our office; the staff will find it.") } };
    QStringList missing;
    // One record merges into a single letter, and the missing-field list is not checked here.
    std::unique_ptr<QTextDocument> letter = MergeTemplate(QString::fromUtf8(templateFile.readAll()), data, missing);

    // Installing NoPresenter returns the program's own presenter. The test then calls preview on
    // that presenter directly, and the PrintPreview window it opens is the thing under test.
    std::unique_ptr<MergedDocumentPresenter> program = SetMergedDocumentPresenter(std::make_unique<NoPresenter>());
    // The top-level widgets are listed before preview runs, so the new PrintPreview can be picked
    // out as the one widget that was not there before.
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    program->preview(std::move(letter), QStringLiteral("Notification"));
    // The program's presenter is reinstalled at once, so later tests see the real one even if an
    // assertion below ends this test early.
    SetMergedDocumentPresenter(std::move(program));
    PrintPreview* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && qobject_cast<PrintPreview*>(widget))
            window = qobject_cast<PrintPreview*>(widget);
    }
    ASSERT_NE(window, nullptr) << "the letter has no preview of the program's";
    // The window is resized and pending events are processed before anything is measured, so the
    // fit-to-width zoom has laid the page out at the final view size.
    window->resize(1000, 800);
    QApplication::processEvents();
    // The page spans the view's width: read, not a stamp in a corner.
    QPrintPreviewWidget* preview = window->previewWidget();
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    auto* view = preview->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    double pageWidth = 0;
    // Each scene item is mapped into view coordinates and the widest is kept as the page width.
    // With a 980-pixel viewport, for example, the page must be wider than 784 pixels to pass.
    for (QGraphicsItem* page : view->scene()->items())
        pageWidth = std::max(pageWidth, view->mapFromScene(page->sceneBoundingRect()).boundingRect().width() * 1.0);
    EXPECT_GT(pageWidth, view->viewport()->width() * 0.8) << "page " << pageWidth << " of " << view->viewport()->width();

    // Its Print button asks the program's print dialog; the printed words are letters, not
    // ligature glyphs.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("letter.pdf"));
    // The chooser stands in for the print dialog. It points the printer at a PDF file and returns
    // true as if the user had accepted, so no dialog blocks the test.
    PrintPreview::setPrinterChooser([&pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QAction* print = nullptr;
    // The Print action is found by its text across every toolbar of the window, and the last match
    // wins.
    for (QToolBar* tools : window->findChildren<QToolBar*>()) {
        for (QAction* action : tools->actions()) {
            if (action->text() == QLatin1String("Print"))
                print = action;
        }
    }
    ASSERT_NE(print, nullptr);
    print->trigger();
    // The chooser is cleared right after the print, so no later print in the process writes to
    // this test's temporary file.
    PrintPreview::setPrinterChooser(nullptr);
    window->close();
    // The "-" argument sends pdftotext's output to stdout, which RunTool returns as the text to
    // search.
    const QString text = RunTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    for (const char* word : { "Springfield", "office", "Official", "find" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in\n" << text.toStdString();
    // "find", "office" and "Official" contain fi and ffi. The text must not hold the single
    // ligature code points in their place, or a search for those words in the PDF would miss.
    EXPECT_FALSE(text.contains(QChar(0xFB01)) || text.contains(QChar(0xFB03))) << text.toStdString();
}

// --- Data files -------------------------------------------------------------------------------

TEST(TabData, ValuesWithTabsLineBreaksAndQuotesReadBackWhole)
{
    // The result set is filled one column at a time with appendText or appendNull, and each row is
    // closed by finishRow. The Id column is always null, so it must export as an empty field.
    Recordset rs;
    rs.addResultSet({ { QStringLiteral("Code"), ColumnType::Text }, { QStringLiteral("Note"), ColumnType::Text },
                      { QStringLiteral("Id"), ColumnType::Integer } });
    const QString awkward[] = { QStringLiteral("a\tb"), QStringLiteral("line 1\r\nline 2"), QStringLiteral("\"quoted\" start"),
                                QStringLiteral("inner \" quote") };
    for (const QString& value : awkward) {
        rs.appendText(0, QStringLiteral("C"));
        rs.appendText(1, value);
        rs.appendNull(2);
        rs.finishRow();
    }
    rs.finishResultSet();
    const QString text = TabDataText(rs);
    // A value holding a tab is wrapped in double quotes, a null exports as nothing, and every line
    // ends in CRLF, the header line included.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Code\tNote\tId\r\nC\t\"a\tb\"\t\r\n")));
    // A quote inside a value that holds no tab or line break is written as it stands, with no
    // quoting added.
    EXPECT_TRUE(text.contains(QStringLiteral("\tinner \" quote\t")));
    // Parsing the exported text must give back every awkward value unchanged, including the
    // embedded CRLF, and the null as an empty string.
    const TabData data = ParseTabData(text);
    EXPECT_EQ(data.names, (QStringList { QStringLiteral("Code"), QStringLiteral("Note"), QStringLiteral("Id") }));
    ASSERT_EQ(data.records.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data.records[i], (QStringList { QStringLiteral("C"), awkward[i], QString() }));
}

TEST(MailMergeTemplate, MalformedTemplatesAreRefused)
{
    TabData data;
    data.names = { QStringLiteral("A") };
    data.records = { { QStringLiteral("1") } };
    QStringList missing;
    // In order: a record start with no end, an end with no start, an unclosed field, a field with
    // no name, and two record blocks in one template. Each must throw.
    for (const char* bad : { "<!-- BEGIN RECORD -->{{A}}", "{{A}} <!-- END RECORD -->", "{{A", "{{}}",
                             "<!-- BEGIN RECORD -->a<!-- END RECORD --><!-- BEGIN RECORD -->b<!-- END RECORD -->" })
        EXPECT_ANY_THROW(MergeTemplate(QString::fromUtf8(bad), data, missing)) << bad;
}

TEST(MailMergeTemplate, EveryRecordIsMergedAndMissingFieldsNamedOnce)
{
    TabData data;
    data.names = { QStringLiteral("Name") };
    data.records = { { QStringLiteral("Ann <A&B>") }, { QStringLiteral("Bob") } };
    QStringList missing;
    // The data has no Rank column, and {{Rank}} and {{rank}} appear side by side. The expectation
    // of a single "Rank" entry means the two spellings are reported as one missing field.
    auto document = MergeTemplate(QStringLiteral("<html><body><p>{{Name}} {{Rank}} {{rank}}</p></body></html>"), data, missing);
    EXPECT_EQ(missing, QStringList { QStringLiteral("Rank") });
    const QString text = document->toPlainText();
    // The angle brackets and ampersand reach the plain text as characters, so the value is
    // inserted as text and not read as markup.
    EXPECT_TRUE(text.contains(QStringLiteral("Ann <A&B>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bob")));
}

// A line of nothing but empty fields leaves no gap; a line with any text of its own, or any value,
// stays.
TEST(MailMergeTemplate, ALineOfEmptyFieldsIsLeftOutWithItsBreak)
{
    TabData data;
    data.names = { QStringLiteral("Name"), QStringLiteral("Street1"), QStringLiteral("Street2"), QStringLiteral("City"),
        QStringLiteral("Country") };
    data.records = { { QStringLiteral("Ann Lee"), QStringLiteral("1 Main St"), QString(), QStringLiteral("Springfield"),
        QString() } };
    // Each case pairs a template line sequence with the plain text the merged document must show.
    // The record has Street2 and Country empty.
    const struct {
        const char* lines;
        const char* printed;
    } cases[] = {
        { "{{Name}}<br/>{{Street1}}<br/>{{Street2}}<br/>{{City}}", "Ann Lee\n1 Main St\nSpringfield" },
        // The last line empty: the break before it goes.
        { "{{Name}}<br/>{{City}}<br>{{Country}}", "Ann Lee\nSpringfield" },
        // Empty lines in a row, markup around them, any spelling of the break.
        { "{{Name}}<BR />{{Street2}}<br/><small> {{Street2}} {{Country}} </small><br/>{{City}}",
            "Ann Lee\nSpringfield" },
        { "{{Street1}}<br/>{{Street2}}<br/>{{Country}}", "1 Main St" },
        // Text of the line's own, or a field with a value, keeps the line.
        { "{{Name}}<br/>Country: {{Country}}<br/>{{City}}", "Ann Lee\nCountry: \nSpringfield" },
        { "{{Name}}<br/>{{Street2}}{{City}}", "Ann Lee\nSpringfield" },
        // A field the data lacks is empty too.
        { "{{Name}}<br/>{{Apartment}}<br/>{{City}}", "Ann Lee\nSpringfield" },
        // An empty line made by the template itself is kept.
        { "{{Name}}<br/><br/>{{City}}", "Ann Lee\n\nSpringfield" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList missing;
        const auto document = MergeTemplate(
            QStringLiteral("<html><body><p>%1</p></body></html>").arg(QString::fromUtf8(c.lines)), data, missing);
        // QTextDocument renders a <br> as QChar::LineSeparator in plain text, so it is turned into
        // '\n' before the comparison.
        EXPECT_EQ(
            document->toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')), QString::fromUtf8(c.printed));
    }
}

// --- Word reports on the database ---------------------------------------------------------------

class RecordingPresenter final : public MergedDocumentPresenter {
public:
    // The documents and titles go into static members because the presenter object itself belongs
    // to the program once it is installed. The tests reach the recordings through the class, and
    // SetUp clears them.
    void preview(std::unique_ptr<QTextDocument> document, const QString& title) override
    {
        previews.push_back(std::move(document));
        titles << title;
    }
    void print(std::unique_ptr<QTextDocument> document, const QString& title) override
    {
        printed.push_back(std::move(document));
        titles << title;
    }
    static inline std::vector<std::unique_ptr<QTextDocument>> previews;
    static inline std::vector<std::unique_ptr<QTextDocument>> printed;
    static inline QStringList titles;
};

// A literal three-row statement needs no table, so it runs unchanged on every engine. The rows are
// joined with CRLF.
const QString kLabelsStatement = QStringLiteral("SELECT 'Evidence labels' AS \"Title\", 'C-0000000001' AS \"Code\", 'Knife' AS \"Name\"\r\n"
                                                "UNION ALL SELECT 'Evidence labels', 'C-0000000002', 'Gun'\r\n"
                                                "UNION ALL SELECT 'Evidence labels', 'C-0000000003', 'Phone'");

class WordReports : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the recordings and prompts are cleared against a ready
        // database.
        DatabaseTest::SetUp();
        Prompts().clear();
        RecordingPresenter::previews.clear();
        RecordingPresenter::printed.clear();
        RecordingPresenter::titles.clear();
        // The program's presenter is kept in m_previous and restored in TearDown, so no other test
        // sees RecordingPresenter.
        m_previous = SetMergedDocumentPresenter(std::make_unique<RecordingPresenter>());
        QDir().mkpath(GetMainPath() + QStringLiteral("Reports"));
        // QFile::copy will not overwrite an existing file, so any earlier copy of the template is
        // removed first.
        QFile::remove(TemplatePath(QStringLiteral("Sample Labels")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/Reports/Sample Labels.html"),
                                TemplatePath(QStringLiteral("Sample Labels"))));
    }
    void TearDown() override
    {
        SetMergedDocumentPresenter(std::move(m_previous));
        DatabaseTest::TearDown();
    }
    std::unique_ptr<MergedDocumentPresenter> m_previous;
};

TEST_P(WordReports, ThreeRecordsGiveThreeLabelsWhoseBarcodesDecode)
{
    // A stale data file is replaced without a question.
    {
        // A file holding junk is left where the merge data file goes. The merge must overwrite it
        // without raising any prompt.
        QFile stale(MergeDataPath(QStringLiteral("Sample Labels")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    // The final true asks for a preview, which RecordingPresenter records in previews. False, as
    // in the printing test, records into printed instead.
    WordReport(QStringLiteral("Sample Labels"), kLabelsStatement, QStringLiteral("Sample Labels"), true);
    ASSERT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.at(0).text.toStdString();
    ASSERT_EQ(RecordingPresenter::previews.size(), 1u);
    // The data file is written under Temp/ and named after the third argument. It starts with the
    // header and the first row, so the stale content is gone.
    QFile dataFile(GetMainPath() + QStringLiteral("Temp/Sample Labels.txt"));
    ASSERT_TRUE(dataFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dataFile.readAll().startsWith("Title\tCode\tName\r\nEvidence labels\tC-0000000001\tKnife\r\n"));

    // Drawn at three times the layout's resolution, as a page rendered for a printer would be: the
    // barcodes are sized for paper, narrower than a screen pixel per bar.
    QTextDocument* document = RecordingPresenter::previews.front().get();
    // A 1000-wide layout is drawn at three times its size inside a 10-unit margin. A document of
    // 1000 by 600, for example, gives a 3060 by 1860 image.
    document->setTextWidth(1000);
    QImage page((document->size().toSize() + QSize(20, 20)) * 3, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(3, 3);
        painter.translate(10, 10);
        document->drawContents(&painter);
    }
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("labels.png"));
    ASSERT_TRUE(page.save(png));
    // -Sdisable turns off every symbology and -Scode39.enable turns Code 39 back on, so only the
    // labels' barcodes are reported. Each line reads "CODE-39:" followed by the code.
    QStringList decoded = RunTool(QStringLiteral("zbarimg"),
        { QStringLiteral("--quiet"), QStringLiteral("-Sdisable"), QStringLiteral("-Scode39.enable"), png })
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The decode order depends on where zbarimg finds the barcodes in the image, so the lines are
    // sorted before comparison.
    decoded.sort();
    EXPECT_EQ(decoded, (QStringList { QStringLiteral("CODE-39:C-0000000001"), QStringLiteral("CODE-39:C-0000000002"),
                                      QStringLiteral("CODE-39:C-0000000003") }));
}

// The shipped three-column label sheet printed to PDF as the print preview prints it: every label
// whole on one page, its texts in that page's text layer and its barcode decodable from that page
// rendered at 300 dpi; a sheet of several pages breaks between label rows.
TEST_P(WordReports, EveryLabelOfAPrintedSheetIsWholeAndDecodes)
{
    // The record counts run from a single label to several pages, and one case uses A4 instead of
    // Letter.
    const struct {
        int records;
        QPageSize::PageSizeId page;
    } cases[]
        = { { 1, QPageSize::Letter }, { 3, QPageSize::A4 }, { 25, QPageSize::Letter }, { 70, QPageSize::Letter } };
    for (const auto& sheet : cases) {
        SCOPED_TRACE(sheet.records);
        RecordingPresenter::previews.clear();
        // The recursive CTE counts i from 1 to the record count. Codes are "C-00000000" followed
        // by 10 + i, so i = 1 gives C-0000000011 and i = 70 gives C-0000000080. Names run from
        // Label 101 upward.
        const QString statement
            = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)\r\n"
                             "SELECT 'Evidence labels' AS \"Title\", 'C-00000000' || (10 + i) AS \"Code\", "
                             "'Label ' || (100 + i) AS \"Name\" FROM n ORDER BY i")
                  .arg(sheet.records);
        ASSERT_TRUE(WordReport(QStringLiteral("Sample Labels"), statement, QStringLiteral("Sample Labels"), true));
        ASSERT_EQ(RecordingPresenter::previews.size(), 1u);

        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(sheet.page));
        // The recorded document is printed straight to a PDF printer, the same call a print from
        // the preview would make.
        RecordingPresenter::previews.front()->print(&printer);

        // Per page: the codes its barcodes carry and its text.
        RunTool(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                folder.filePath(QStringLiteral("page")) });
        std::map<QString, QStringList> barcodePages; // code -> pages where it decodes
        QStringList pageTexts;
        static const QRegularExpression pageNumber(QStringLiteral("(\\d+)\\.png$"));
        for (const QString& file : QDir(folder.path()).entryList({ QStringLiteral("page*.png") })) {
            // The page number is taken from the file name and stripped of leading zeros, so a
            // zero-padded "07" becomes "7" and matches the number passed to pdftotext.
            const QString page = pageNumber.match(file).captured(1).remove(QRegularExpression(QStringLiteral("^0+")));
            const QStringList codes = RunTool(QStringLiteral("zbarimg"),
                { QStringLiteral("--quiet"), QStringLiteral("-Sdisable"), QStringLiteral("-Scode39.enable"),
                    folder.filePath(file) })
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& code : codes)
                barcodePages[code.mid(8)] << page;
            // Each page's text starts with its page number and a newline, so pagesHolding can read
            // the number back from the first section.
            pageTexts << page + QLatin1Char('\n')
                    + RunTool(QStringLiteral("pdftotext"),
                        { QStringLiteral("-layout"), QStringLiteral("-f"), page, QStringLiteral("-l"), page, pdf,
                            QStringLiteral("-") });
        }
        // Returns the numbers of the pages whose text contains the string, in the same file order
        // used to fill barcodePages, so the joined lists compare equal when the pages agree.
        auto pagesHolding = [&](const QString& text) {
            QStringList pages;
            for (const QString& pageText : pageTexts) {
                if (pageText.contains(text))
                    pages << pageText.section(QLatin1Char('\n'), 0, 0);
            }
            return pages;
        };
        // The number of distinct decoded codes must equal the record count, so no barcode is lost
        // and none decodes as a stray value.
        EXPECT_EQ(barcodePages.size(), static_cast<size_t>(sheet.records));
        for (int i = 1; i <= sheet.records; ++i) {
            const QString code = QStringLiteral("C-00000000%1").arg(10 + i);
            const QString name = QStringLiteral("Label %1").arg(100 + i);
            const QStringList where = barcodePages[code];
            // A code that decodes on two pages, or on none, means a label was split across pages
            // or cut off.
            EXPECT_EQ(where.size(), 1) << code.toStdString() << " decodes on pages "
                                       << where.join(QLatin1Char(',')).toStdString();
            // The code and name under and over the barcode stand on the barcode's page.
            const std::string pages = where.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(pagesHolding(code).join(QLatin1Char(',')).toStdString(), pages) << code.toStdString();
            EXPECT_EQ(pagesHolding(name).join(QLatin1Char(',')).toStdString(), pages)
                << name.toStdString() << "\n"
                << pageTexts.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_P(WordReports, PrintingPrintsTheMergedRecordsNotTheTemplate)
{
    // Passing false sends the merged document to print instead of preview.
    WordReport(QStringLiteral("Sample Labels"), kLabelsStatement, QStringLiteral("Sample Labels"), false);
    ASSERT_EQ(RecordingPresenter::printed.size(), 1u);
    const QString text = RecordingPresenter::printed.front()->toPlainText();
    for (const char* name : { "Knife", "Gun", "Phone" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(text.contains(QStringLiteral("{{")));
}

TEST_P(WordReports, EmptyResultMissingTemplateAndMissingFields)
{
    // A statement with no rows produces the single "No records found." prompt and writes no data
    // file.
    WordReport(QStringLiteral("Sample Labels"), QStringLiteral("SELECT 'x' AS \"Code\" WHERE 1 = 0"), QStringLiteral("Empty"), true);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.at(0).text, QStringLiteral("No records found."));
    EXPECT_FALSE(QFile::exists(MergeDataPath(QStringLiteral("Empty"))));

    Prompts().clear();
    WordReport(QStringLiteral("No Such Template"), kLabelsStatement, QStringLiteral("X"), true);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.at(0).text, QStringLiteral("Cannot find template <") + TemplatePath(QStringLiteral("No Such Template")) + QStringLiteral(">"));

    Prompts().clear();
    // The statement supplies only Code, so the prompt ends with the template's two other fields,
    // Title and Name. The preview is still produced.
    WordReport(QStringLiteral("Sample Labels"), QStringLiteral("SELECT 'C-0000000009' AS \"Code\""), QStringLiteral("Partial"), true);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.at(0).text.endsWith(QStringLiteral("<Title>, <Name>"))) << Prompts().boxes.at(0).text.toStdString();
    EXPECT_EQ(RecordingPresenter::previews.size(), 1u);
}

// --- Report files -------------------------------------------------------------------------------

const char* const kReport = R"(<?xml version="1.0"?>
<Report title="Items by Location" orientation="portrait">
  <PageFooter left="Evidence room" right="Page {Page} of {Pages}"/>
  <Group field="Location" caption="Location: {Location}" totals="yes"/>
  <Column field="Item" caption="Item" width="3"/>
  <Column field="Value" caption="Value" width="1" align="right" total="sum"/>
</Report>
)";

// Each test starts with Items.rpt written from kReport into the Reports folder.
class ReportFiles : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Prompts().clear();
        QDir().mkpath(GetMainPath() + QStringLiteral("Reports"));
        QFile file(GetMainPath() + QStringLiteral("Reports/Items.rpt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kReport);
    }
};

TEST_P(ReportFiles, RenderedPdfHoldsTitleRowsAndTotals)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("items.pdf"));
    // Vault holds 10 + 32 = 42 and Shelf holds 5, so the grand total is 47. Three rows fit on one
    // page, giving "Page 1 of 1".
    RenderReportToPdf(GetMainPath() + QStringLiteral("Reports/Items.rpt"),
                      QStringLiteral("SELECT 'Vault' AS \"Location\", 'Knife' AS \"Item\", 10 AS \"Value\"\r\n"
                                     "UNION ALL SELECT 'Vault', 'Gun', 32\r\n"
                                     "UNION ALL SELECT 'Shelf', 'Phone', 5"),
                      pdf);
    const QString text = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    for (const char* expected : { "Items by Location", "Location: Vault", "Knife", "Gun", "Location: Shelf", "Phone",
                                  "Total Location: Vault", "42", "Grand Total", "47", "Page 1 of 1", "Evidence room" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// The title stands once on a page: in its own band, or where a header or footer shows it instead.
TEST_P(ReportFiles, TheTitleIsPrintedOnceOnEveryPage)
{
    const struct {
        const char* name;
        const char* bands;
    } reports[] = {
        { "no page header", "" },
        { "a header naming the room", R"(<PageHeader left="Evidence room"/>)" },
        { "the title in the header", R"(<PageHeader center="{Title}"/>)" },
        { "the title in the footer", R"(<PageFooter left="{Title}" right="Page {Page} of {Pages}"/>)" },
    };
    QTemporaryDir folder;
    QString rows = QStringLiteral("SELECT 'Vault' AS \"Location\", 'Knife 0' AS \"Item\", 1 AS \"Value\"");
    // 120 rows are built so the report runs past one page, which the assertion below checks.
    for (int i = 1; i < 120; ++i)
        rows += QStringLiteral("\r\nUNION ALL SELECT 'Vault', 'Knife %1', 1").arg(i);
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        const QString path = folder.filePath(QStringLiteral("Titled.rpt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(R"(<Report title="Items by Location">)") + report.bands
            + R"(<Column field="Item" caption="Item"/><Column field="Value" caption="Value" align="right"/></Report>)");
        file.close();
        const QString pdf = folder.filePath(QStringLiteral("titled.pdf"));
        ASSERT_TRUE(RenderReportToPdf(path, rows, pdf));
        const QStringList pages
            = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2) << "the rows fill more than one page";
        for (const QString& page : pages) {
            if (page.trimmed().isEmpty())
                continue;
            EXPECT_EQ(page.count(QStringLiteral("Items by Location")), 1) << page.toStdString();
        }
    }
}

// Where text stands on its line of pdftotext -layout output: the first line holding the pattern,
// and the start and end column of the match.
struct Placed {
    // Both columns stay -1 when no line matches.
    qsizetype start = -1;
    qsizetype end = -1;
};
Placed placeOf(const QString& layout, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    // Only the first matching line counts, even if later lines also match.
    for (const QString& line : layout.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = expression.match(line);
        if (match.hasMatch())
            return { match.capturedStart(), match.capturedEnd() };
    }
    return {};
}

TEST_P(ReportFiles, ColumnsKeepAGapAndTotalsStandUnderTheirOwnColumn)
{
    const Engine engine = GetParam();
    // SchemaToken gives the engine's spelling of the {NAME} column type, so the same table
    // definition works on each engine.
    ASSERT_TRUE(Act_ExecuteSQL(
        QStringLiteral("CREATE TABLE Report_Cases (Case_ID INTEGER, Status %1, Case_Name %1, Items INTEGER, Box %1)")
            .arg(SchemaToken(engine, QStringLiteral("{NAME}")))));
    ASSERT_TRUE(
        Act_ExecuteSQL(QStringLiteral("INSERT INTO Report_Cases (Case_ID, Status, Case_Name, Items, Box) VALUES "
                                      "(15, 'Closed', 'Knife', 20, 'B1'), (16, 'Open', 'Gun', 7, 'B2')")));
    // Right-aligned narrow columns beside left-aligned ones, totals in adjacent columns, and a first
    // column with a total of its own, where the caption of the totals would otherwise stand.
    QFile file(GetMainPath() + QStringLiteral("Reports/Cases.rpt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<Report title="Cases">
  <Column field="Case_ID" caption="ID" width="0.6" align="right" total="count"/>
  <Column field="Status" caption="Status" width="1.2"/>
  <Column field="Case_Name" caption="Name" width="3"/>
  <Column field="Items" caption="Items" width="0.6" align="right" total="sum"/>
  <Column field="Box" caption="Box" width="0.6" total="count"/>
</Report>)");
    file.close();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("cases.pdf"));
    ASSERT_TRUE(RenderReportToPdf(file.fileName(),
        QStringLiteral("SELECT Case_ID, Status, Case_Name, Items, Box FROM Report_Cases ORDER BY Case_ID"), pdf));
    const QString text = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    SCOPED_TRACE(text.toStdString());
    // The " +" in each pattern requires at least one space between neighbouring values, so
    // adjacent columns must not run together.
    for (const char* separate : { "\\bID +Status +Name +Items +Box\\b", "\\b15 +Closed +Knife +20 +B1\\b",
             "\\b16 +Open +Gun +7 +B2\\b", "Grand Total" })
        EXPECT_TRUE(placeOf(text, QString::fromUtf8(separate)).start >= 0) << separate;
    // Each total under its own column: right-aligned figures end where the column's values end,
    // left-aligned ones start where they start, and the caption stands on a line of its own.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The totals line holds only the ID count of 2, the Items sum of 20 + 7 = 27 and the Box count
    // of 2. Status and Name have no totals.
    const QString totals = lines.filter(QRegularExpression(QStringLiteral("^ *2 +27 +2 *$"))).value(0);
    const QString row = lines.filter(QStringLiteral("Knife")).value(0);
    ASSERT_FALSE(totals.isEmpty());
    auto endOf = [](const QString& line, const QString& value, qsizetype from = 0) {
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("\\b") + value + QStringLiteral("\\b")).match(line, from);
        return match.hasMatch() ? match.capturedEnd() : -1;
    };
    auto startOf = [](const QString& line, const QString& value, qsizetype from = 0) {
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("\\b") + value + QStringLiteral("\\b")).match(line, from);
        return match.hasMatch() ? match.capturedStart() : -1;
    };
    // Search for \b2\b finds the first 2, the ID count, because the word boundary keeps it from
    // matching inside 27. Right-aligned values must end within one column of the row's value.
    EXPECT_LE(qAbs(endOf(totals, QStringLiteral("2")) - endOf(row, QStringLiteral("15"))), 1);
    EXPECT_LE(qAbs(endOf(totals, QStringLiteral("27")) - endOf(row, QStringLiteral("20"))), 1);
    // The Box count is searched after the end of 27. Because Box is left-aligned, its start is
    // compared with where B1 starts.
    EXPECT_LE(qAbs(startOf(totals, QStringLiteral("2"), endOf(totals, QStringLiteral("27")))
                  - startOf(row, QStringLiteral("B1"))),
        1);
}

TEST_P(ReportFiles, MalformedFilesAndMissingFieldsAreNamed)
{
    // The definitions thrown out are a column with no field, an unclosed tag, and an unknown total
    // kind.
    EXPECT_THROW(ParseReportDefinition("<Report><Column/></Report>", QStringLiteral("a.rpt")), AppError);
    EXPECT_THROW(ParseReportDefinition("<Report", QStringLiteral("a.rpt")), AppError);
    EXPECT_THROW(ParseReportDefinition("<Report><Column field=\"A\" total=\"median\"/></Report>", QStringLiteral("a.rpt")), AppError);
    try {
        // Reaching the next line means no exception was thrown, which the test records as a
        // failure.
        LoadReportDefinition(QStringLiteral("/no/such.rpt"));
        ADD_FAILURE();
    } catch (const AppError& error) {
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Cannot read report </no/such.rpt>"))) << error.description().toStdString();
    }
    ReportPreview preview;
    // Items.rpt needs Value but the statement gives only Item, so Act_ShowReport returns false and
    // shows one prompt naming the field.
    EXPECT_FALSE(preview.Act_ShowReport(GetMainPath() + QStringLiteral("Reports/Items.rpt"), QStringLiteral("SELECT 1 AS \"Item\"")));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes.at(0).text.contains(QStringLiteral("needs the field <Value>"))) << Prompts().boxes.at(0).text.toStdString();
}

TEST_P(ReportFiles, ShowCrystalReportQueuesFileAndStatementForTheViewer)
{
    // The values are static locals so the capture-free factory lambda can write them and the test
    // can read them after the form is built.
    static QString seenFile;
    static QString seenSql;
    // The factory reads the viewer's parameters while the form is being created, so the
    // expectations hold only if ShowCrystalReport stores them before it opens the form.
    FormRegistry::registerForm(QStringLiteral("frmCrystal"), [] {
        auto* window = new DataWindow(QStringLiteral("frmCrystal"));
        FormParamDict& parameters = FormParams::entry(QStringLiteral("frmCrystal"));
        seenFile = parameters.value(QStringLiteral("ReportFile")).toString();
        seenSql = parameters.value(QStringLiteral("SQL")).toString();
        return window;
    });
    SetReportViewerWindow(QStringLiteral("frmCrystal"));
    // The bare file name is resolved under the Reports folder of the main path.
    ShowCrystalReport(QStringLiteral("Items.rpt"), QStringLiteral("SELECT 1"));
    EXPECT_EQ(seenFile, GetMainPath() + QStringLiteral("Reports/Items.rpt"));
    EXPECT_EQ(seenSql, QStringLiteral("SELECT 1"));

    // A report file that does not exist gives exactly one prompt, with the resolved path in angle
    // brackets.
    ShowCrystalReport(QStringLiteral("Missing.rpt"), QStringLiteral("SELECT 1"));
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_EQ(Prompts().boxes.at(0).text, QStringLiteral("Cannot find Crystal Report <") + GetMainPath() + QStringLiteral("Reports/Missing.rpt>"));
}

// Each fixture runs once per engine returned by TestEngines, with test names built by
// EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, WordReports, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ReportFiles, ::testing::ValuesIn(TestEngines()), EngineTestName);

// --- Field listing ------------------------------------------------------------------------------

TEST(FieldListingOrder, TopThenLeftWithTheListingsOwnExchanges)
{
    // Read against the expected order, entries sort by the fourth value first and then by the
    // third. D (5, 0) and C (50, 0) come first, B and A tie at (10, 20), and E (0, 40) comes last.
    std::vector<FieldEntry> entries { { QStringLiteral("A"), {}, 10, 20 }, { QStringLiteral("B"), {}, 10, 20 }, { QStringLiteral("C"), {}, 50, 0 },
                                      { QStringLiteral("D"), {}, 5, 0 }, { QStringLiteral("E"), {}, 0, 40 } };
    SortFieldEntries(entries);
    QStringList order;
    for (const FieldEntry& entry : entries)
        order << entry.GoodName;
    // D and C share the top line; A and B tie and the walk from the end leaves them reversed.
    EXPECT_EQ(order, (QStringList { QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("E") }));
    std::vector<FieldEntry> none;
    // An empty list must come back empty without error.
    SortFieldEntries(none);
    EXPECT_TRUE(none.empty());
}

class FieldListing : public DatabaseTest {
};

TEST_P(FieldListing, ListsVisibleApplicableFieldsInPlaceOrder)
{
    // The fields are children of the window, so they are deleted along with it.
    DataWindow window(QStringLiteral("frmItem"));
    window.resize(600, 400);
    auto* name = new zText(&window);
    name->setGoodName(QStringLiteral("Item Name"));
    name->move(200, 40);
    name->setValue(QStringLiteral("Knife"));
    auto* id = new zIdentity(&window);
    id->setGoodName(QStringLiteral("Item ID"));
    id->move(10, 10);
    id->setValue(42);
    auto* hidden = new zText(&window);
    hidden->setGoodName(QStringLiteral("Hidden"));
    hidden->move(0, 0);
    // Hidden widgets are left out of the listing, whatever their position.
    hidden->hide();
    auto* notApplicable = new zText(&window);
    notApplicable->setGoodName(QStringLiteral("Serial"));
    // Serial is visible but marked not applicable, so it is left out. The unnamed zLabel is left
    // out as well.
    notApplicable->setApplicable(false);
    notApplicable->move(0, 5);
    auto* label = new zLabel(&window);
    label->move(0, 1);
    auto* colour = new zText(&window);
    colour->setGoodName(QStringLiteral("Colour"));
    colour->move(10, 40);

    // Nine lines in total: the title, a blank line, the creation and database lines, a blank line,
    // and three fields in place order. The last element is empty because the text ends in CRLF.
    const QStringList lines = FieldListingText(&window, QStringLiteral("Item Info")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.at(0), QStringLiteral("Item Info"));
    EXPECT_EQ(lines.at(1), QString());
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Created on ")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Database: ")));
    EXPECT_EQ(lines.at(4), QString());
    // Item ID is highest at top 10. Colour and Item Name share top 40, and Colour's left of 10
    // puts it before Item Name's 200. Colour has no value, so nothing follows its tab.
    EXPECT_EQ(lines.at(5), QStringLiteral("Item ID:\t42"));
    EXPECT_EQ(lines.at(6), QStringLiteral("Colour:\t"));
    EXPECT_EQ(lines.at(7), QStringLiteral("Item Name:\tKnife"));
    EXPECT_EQ(lines.at(8), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldListing, ::testing::ValuesIn(TestEngines()), EngineTestName);

} // namespace
