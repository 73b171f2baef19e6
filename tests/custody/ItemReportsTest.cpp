// The shipped item reports and batch labels over a fresh database on both engines: the item
// history and chain of custody, opened from the item window and printed, hold every action that
// concerns the item (on the item, its case, or a batch holding either); the three label prints of a
// batch carry barcodes that decode to the batch's own records.

#include "../reference_tables/ReferenceFixture.h"

#include "administration/Administration.h"
#include "administration/frmCrystal.h"
#include "cases/CaseWindows.h"
#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/RecordCodes.h"
#include "exports/MailMerge.h"
#include "exports/PrintPreview.h"
#include "exports/ReportFiles.h"
#include "custody/CustodyWindows.h"
#include "form_framework/WindowList.h"
#include "declared_windows/DeclaredRecordWindow.h"
#include "support/CaseRows.h"
#include "support/ExternalTools.h"
#include "support/MergedDocuments.h"
#include "support/PromptRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>

namespace {

// SetUp builds case CN-1 with item IN-1, case CN-2 with IN-2 and IN-3, the Evidence Room, and
// batch BOX-9 holding case CN-1 and item IN-2, then records four actions. IN-1's reports must show
// the actions on it, its case and the batch, and leave out the one on IN-2.
class ItemReports : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        // Nothing is set up for a skipped engine or after a failed base setup.
        if (IsSkipped() || HasFailure())
            return;
        RegisterAdministrationForms();
        RegisterCaseWindows();
        RegisterCustodyWindows();
        // Held in an optional so the recording presenter is installed for the test and reset at
        // the start of TearDown, before the database goes.
        m_presenter.emplace();
        // The program folder's reports, as the build ships them.
        const QString reports = GetMainPath() + QStringLiteral("Reports/");
        // The Reports folder may not exist yet under the program folder.
        QDir().mkpath(reports);
        for (const char* file : { "Item History.rpt", "Chain of Custody.rpt", "Barcode Labels - Batches.html",
                 "Barcode Labels - Cases.html", "Barcode Labels - Items.html" }) {
            // QFile::copy won't overwrite an existing file, so any old copy is removed first.
            QFile::remove(reports + QLatin1String(file));
            // Taken from the source tree's program_files/Reports, the same files the reports are
            // read from at run time.
            ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/Reports/") + QLatin1String(file),
                reports + QLatin1String(file)))
                << file;
        }
        // Only the payroll code is set; the created employee becomes the officer.
        CaseClassNames names;
        names.payroll = QStringLiteral("P-7");
        const CaseClasses classes = InsertCaseClasses(names);
        officer = classes.employee;
        // A second employee, whose "P-8" the report must print for the case photograph.
        clerk = InsertEmployee(QStringLiteral("P-8"));
        caseID = InsertCase(classes, QStringLiteral("CN-1"));
        otherCase = InsertCase(classes, QStringLiteral("CN-2"));
        // Inserted directly so the item gets its description; insert returns the RETURNING
        // identity.
        item = insert(QStringLiteral("INSERT INTO Items (Case_ID, Item_Number, Item_Description) "
                                     "VALUES (%1, 'IN-1', 'Grey bicycle') RETURNING Item_ID")
                          .arg(caseID));
        // IN-3 is given no actions, for the empty-report case.
        otherItem = InsertItem(otherCase, QStringLiteral("IN-2"));
        lonelyItem = InsertItem(otherCase, QStringLiteral("IN-3"));
        room = insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code) VALUES ('Evidence Room', "
                                     "'ER') RETURNING Location_ID"));
        // The batch type is looked up by its code; the clerk is its creator.
        batch = insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                      "Batch_Type_ID) SELECT 'BOX-9', '2024-03-08 09:00:00', %1, Batch_Type_ID "
                                      "FROM Batch_Types WHERE Batch_Type_Code = 'COURT' RETURNING Batch_ID")
                           .arg(clerk));
        // The batch holds the first item's case and the second item itself.
        insert(QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Case_ID) VALUES (%1, %2) RETURNING Batch_Item_ID")
                   .arg(batch)
                   .arg(caseID));
        // The batch holds the other item directly, next to the first item's whole case.
        insert(QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Item_ID) VALUES (%1, %2) RETURNING Batch_Item_ID")
                   .arg(batch)
                   .arg(otherItem));
        // Inserts an action type with present and past names, a code, the lowest action time
        // identity, and the identity of the table named by table, looked up by name.
        const auto actionType = [&](const char* present, const char* past, const char* code, const char* table) {
            return insert(QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, "
                                         "Item_Action_Type_Name_Past, Item_Action_Type_Code, Item_Action_Time_ID, "
                                         "Related_DB_Table_ID) SELECT '%1', '%2', '%3', "
                                         "(SELECT MIN(Item_Action_Time_ID) FROM Item_Action_Times), "
                                         "(SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = '%4') "
                                         "RETURNING Item_Action_Type_ID")
                              .arg(QLatin1String(present), QLatin1String(past), QLatin1String(code), QLatin1String(table)));
        };
        // Its past name "Stored" is the word the reports print and the test searches for.
        const int store = actionType("Store", "Stored", "STORE", "Item_Locations");
        const int photograph = actionType("Photograph", "Photographed", "PHOTO", "");
        const int court = actionType("Take to Court", "Taken to Court", "COURT", "");
        // The subject clause picks what the action is on: an item, a case or a batch. A failed
        // ASSERT returns only from this lambda, so the failure is recorded and SetUp carries on.
        const auto act = [&](const QString& subject, int type, int performer, const char* when, int location) {
            ASSERT_TRUE(Act_ExecuteSQLTrans(QStringLiteral("EXEC usp_Evd_Insert_Item_Action %1, "
                                                           "@Performed_By_Employee_ID = %2, @Item_Action_Type_ID = %3, "
                                                           "@Item_Action_Date_Time = '%4', "
                                                           "@Item_Action_Description = 'noted', @Location_ID = %5")
                                                .arg(subject)
                                                .arg(performer)
                                                .arg(type)
                                                .arg(QLatin1String(when))
                                                .arg(location)));
        };
        // Day by day: IN-1 stored in the room, its case photographed, the batch taken to court,
        // then IN-2 photographed.
        act(QStringLiteral("@Item_ID = %1").arg(item), store, officer, "2024-03-08 10:00", room);
        act(QStringLiteral("@Case_ID = %1").arg(caseID), photograph, clerk, "2024-03-09 11:00", 0);
        act(QStringLiteral("@Batch_ID = %1").arg(batch), court, officer, "2024-03-10 12:00", 0);
        // An action on another item that the first item's reports must not show.
        act(QStringLiteral("@Item_ID = %1").arg(otherItem), photograph, clerk, "2024-03-11 13:00", 0);
        // Boxes shown while setting up are dropped so tests see only their own.
        Prompts().clear();
    }
    void TearDown() override
    {
        // The presenter is uninstalled before the base tear-down runs.
        m_presenter.reset();
        ReferenceTest::TearDown();
    }

    // The report viewer the item window's entry opens; null when none opened.
    frmCrystal* openReport(int itemID, const char* entry)
    {
        // Open viewers are closed first, so a viewer found afterwards was opened by this entry.
        for (QWidget* open : LoadedWindows()) {
            if (qobject_cast<frmCrystal*>(open))
                UnloadWindow(open);
        }
        QApplication::processEvents();
        DeclaredRecordWindow* window = openEdit(QStringLiteral("frmItem"), itemID);
        if (!window)
            return nullptr;
        // The entry is the menu text of the item window's action.
        window->runAction(QString::fromLatin1(entry));
        QApplication::processEvents();
        frmCrystal* viewer = nullptr;
        // The last viewer in LoadedWindows' order is taken.
        for (QWidget* open : LoadedWindows()) {
            if (auto* found = qobject_cast<frmCrystal*>(open))
                viewer = found;
        }
        return viewer;
    }

    // Prints the viewer's report to a PDF file, through the program's print dialog answered by the
    // test: from the main window's File > Print, or from the viewer's own Print button.
    enum class PrintFrom { FileMenu, Toolbar };
    QString printToPdf(frmCrystal* viewer, PrintFrom from, const QString& name = QStringLiteral("report.pdf"))
    {
        const QString pdf = m_output.filePath(name);
        // An old file is removed so a file found afterwards proves this print wrote it.
        QFile::remove(pdf);
        // The printer is sent to a PDF file and the dialog answered yes; the lambda holds pdf by
        // reference, so it is cleared at 605 before pdf goes out of scope.
        ReportPreview::setPrinterChooser([&pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        if (from == PrintFrom::FileMenu) {
            viewer->ProcessCommand(MainCommand::Print);
        } else {
            QAction* print = nullptr;
            // Every toolbar is searched for an action whose text is "Print"; the last one found is
            // triggered.
            for (QToolBar* tools : viewer->findChildren<QToolBar*>()) {
                for (QAction* action : tools->actions()) {
                    if (action->text() == QLatin1String("Print"))
                        print = action;
                }
            }
            if (!print)
                ADD_FAILURE() << "the viewer has no Print button";
            else
                print->trigger();
        }
        ReportPreview::setPrinterChooser(nullptr);
        return pdf;
    }

    static QString pdfText(const QString& pdf)
    {
        // -layout keeps the printed columns; "-" sends the text to standard output, which RunTool
        // returns.
        return RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    }

    // The report the item window's entry shows, printed to PDF and read back as text.
    QString printedReport(int itemID, const char* entry)
    {
        frmCrystal* viewer = openReport(itemID, entry);
        // Without a viewer the text names the last box shown, so a failed expectation prints why.
        if (!viewer)
            return QStringLiteral("(no report viewer: %1)").arg(Prompts().boxes.empty() ? QString() : Prompts().boxes.back().text);
        return pdfText(printToPdf(viewer, PrintFrom::FileMenu));
    }

    // The Code 39 barcodes of a merged label sheet, decoded and sorted.
    QStringList decodedLabels(QTextDocument* document)
    {
        return DecodedBarcodes(document, m_output.filePath(QStringLiteral("labels.png")));
    }

    // Identities made in SetUp: officer and clerk employees, the two cases, IN-1, IN-2 and IN-3,
    // the room, and the batch.
    int officer = 0;
    int clerk = 0;
    int caseID = 0;
    int otherCase = 0;
    int item = 0;
    int otherItem = 0;
    int lonelyItem = 0;
    int room = 0;
    int batch = 0;

private:
    std::optional<RecordingPresenter::Installed> m_presenter;
    // Holds the printed PDFs and the label image.
    QTemporaryDir m_output;
};

TEST_P(ItemReports, BothReportsHoldEveryActionThatConcernsTheItemInDateOrder)
{
    // Both reports must pass the same checks on IN-1.
    for (const char* entry : { "Item History Report", "Chain of Custody Report" }) {
        SCOPED_TRACE(entry);
        const QString text = printedReport(item, entry);
        // One page, its title printed once.
        const QString title = QString::fromLatin1(entry).chopped(QStringLiteral(" Report").size());
        // The title is the entry without " Report": "Item History Report" gives "Item History",
        // found exactly once.
        EXPECT_EQ(text.count(title), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("IN-1 (case CN-1)"))) << text.toStdString();
        const qsizetype stored = text.indexOf(QStringLiteral("Stored"));
        const qsizetype photographed = text.indexOf(QStringLiteral("Photographed"));
        const qsizetype court = text.indexOf(QStringLiteral("Taken to Court"));
        // The three actions print in date order: the item stored, then its case photographed, then
        // its batch taken to court.
        EXPECT_TRUE(stored >= 0 && photographed > stored && court > photographed) << text.toStdString();
        // The court action was on the batch, so it shows under the batch number.
        EXPECT_TRUE(text.contains(QStringLiteral("Batch BOX-9"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Evidence Room"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("P-8"))) << text.toStdString();
        // Photographed once: the case's action, not IN-2's on a later day.
        EXPECT_EQ(text.count(QStringLiteral("Photographed")), 1) << "the other item's action stays out";
    }
    // An item without actions still has its report, naming it.
    const QString lonely = printedReport(lonelyItem, "Chain of Custody Report");
    // Named by item and case even though no action concerns it.
    EXPECT_TRUE(lonely.contains(QStringLiteral("IN-3 (case CN-2)"))) << lonely.toStdString();
    EXPECT_FALSE(lonely.contains(QStringLiteral("Stored")));
}

TEST_P(ItemReports, TheBatchLabelsDecodeToTheBatchAndItsCasesAndItems)
{
    // The labels are printed from the batch window's entries.
    DeclaredRecordWindow* window = openEdit(QStringLiteral("frmBatch"), batch);
    ASSERT_NE(window, nullptr);
    const struct {
        const char* entry;
        QStringList codes;
    } prints[] = {
        { "Print Batch Barcode", { RecordCodeText(QLatin1Char('B'), batch) } },
        // The case put in the batch and the case of the item put in it.
        { "Print Case Barcodes for Batch",
            { RecordCodeText(QLatin1Char('C'), caseID), RecordCodeText(QLatin1Char('C'), otherCase) } },
        // The item put in the batch and the items of the case put in it; not the other case's others.
        { "Print Item Barcodes for Batch",
            { RecordCodeText(QLatin1Char('I'), item), RecordCodeText(QLatin1Char('I'), otherItem) } },
    };
    for (const auto& print : prints) {
        SCOPED_TRACE(print.entry);
        // Both records are cleared for each entry, so each print is checked alone.
        RecordingPresenter::documents.clear();
        Prompts().clear();
        window->runAction(QString::fromLatin1(print.entry));
        // Exactly one merged document per entry; on failure the last box says why.
        ASSERT_EQ(RecordingPresenter::documents.size(), 1u)
            << (Prompts().boxes.empty() ? std::string() : Prompts().boxes.back().text.toStdString());
        QStringList expected;
        for (const QString& code : print.codes)
            expected << QStringLiteral("CODE-39:") + code;
        // Each expected code carries the "CODE-39:" prefix and is sorted, matching the sorted
        // decoded list.
        expected.sort();
        EXPECT_EQ(decodedLabels(RecordingPresenter::documents.front().get()), expected);
    }
}

// Printed pages go under the name of the report or labels and their record, which the print
// dialog proposes for a PDF file: never the program's window title, never a character a file
// system refuses.
TEST_P(ItemReports, PrintedPagesAreNamedAfterTheReportAndItsRecord)
{
    // Slash, colon, quotes and question mark: characters a file name can't hold.
    const int oddItem = InsertItem(caseID, QStringLiteral("IN/4: \"x\"?"));
    const struct {
        int item;
        const char* entry;
        const char* name;
    } reports[] = {
        { item, "Chain of Custody Report", "Chain of Custody - IN-1.pdf" },
        { item, "Item History Report", "Item History - IN-1.pdf" },
        { oddItem, "Chain of Custody Report", "Chain of Custody - IN_4_ _x__.pdf" },
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        frmCrystal* viewer = openReport(report.item, report.entry);
        ASSERT_NE(viewer, nullptr);
        QString offered;
        // The chooser notes the document name the printer carries and answers no, so only the
        // offered name is tested.
        ReportPreview::setPrinterChooser([&offered](QPrinter& printer, QWidget*) {
            offered = printer.docName();
            return false;
        });
        viewer->ProcessCommand(MainCommand::Print);
        ReportPreview::setPrinterChooser(nullptr);
        EXPECT_EQ(offered, QString::fromUtf8(report.name));
    }

    const struct {
        const char* window;
        int identity;
        const char* entry;
        const char* title;
    } labels[] = {
        { "frmItem", item, "Print Item Barcode", "Barcode Labels - Items - IN-1" },
        { "frmBatch", batch, "Print Batch Barcode", "Barcode Labels - Batches - BOX-9" },
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.title);
        DeclaredRecordWindow* window = openEdit(QString::fromLatin1(label.window), label.identity);
        ASSERT_NE(window, nullptr);
        // Cleared so the single title recorded is this entry's.
        RecordingPresenter::titles.clear();
        window->runAction(QString::fromLatin1(label.entry));
        ASSERT_EQ(RecordingPresenter::titles.size(), 1);
        EXPECT_EQ(RecordingPresenter::titles.front(), QString::fromUtf8(label.title));
        // The printed name is the title with ".pdf" added.
        EXPECT_EQ(PrintedDocumentName(RecordingPresenter::titles.front()),
            QString::fromUtf8(label.title) + QStringLiteral(".pdf"));
    }
    // What a file system refuses, at the end or anywhere, and a name of nothing.
    EXPECT_EQ(
        PrintedDocumentName(QStringLiteral("Labels - A<1>|B\\C\tD. ")), QStringLiteral("Labels - A_1__B_C_D.pdf"));
    // Tabs, <, >, | and backslash become underscores and the trailing ". " is dropped, so the
    // sheet at 750 is "Labels - A_1__B_C_D.pdf"; a name of only a blank falls back to
    // "Report.pdf".
    EXPECT_EQ(PrintedDocumentName(QStringLiteral(" ")), QStringLiteral("Report.pdf"));
    // 300 two-byte characters are 600 UTF-8 bytes; the name, ".pdf" included, is held to 244
    // bytes.
    EXPECT_LE(PrintedDocumentName(QString(300, QChar(0x00E9))).toUtf8().size(), 244);
}

TEST_P(ItemReports, TheViewersPrintButtonPrintsThePagesFilePrintPrints)
{
    frmCrystal* viewer = openReport(item, "Chain of Custody Report");
    ASSERT_NE(viewer, nullptr);
    Prompts().clear();
    const QString fromMenu = printToPdf(viewer, PrintFrom::FileMenu, QStringLiteral("menu.pdf"));
    const QString fromToolbar = printToPdf(viewer, PrintFrom::Toolbar, QStringLiteral("toolbar.pdf"));
    // Neither print shows a box.
    EXPECT_TRUE(Prompts().boxes.empty()) << Prompts().boxes.front().text.toStdString();
    ASSERT_TRUE(QFile::exists(fromToolbar)) << "the Print button printed nothing";
    // The same pages: as many as the preview shows, with the same text (the print time aside).
    const auto pages = [](const QString& pdf) {
        // The page count is read from pdfinfo's "Pages:" line; -1 when it is missing.
        const QString info = RunTool(QStringLiteral("pdfinfo"), { pdf });
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    // Both prints hold as many pages as the preview shows.
    EXPECT_EQ(pages(fromToolbar), viewer->viewer()->pageCount());
    EXPECT_EQ(pages(fromMenu), viewer->viewer()->pageCount());
    // Each print stamps its own time next to "Page", so the stamp is removed from both texts
    // before they are compared.
    const QRegularExpression printTime(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d [AP]M +Page"));
    EXPECT_EQ(pdfText(fromToolbar).remove(printTime), pdfText(fromMenu).remove(printTime));
}

TEST_P(ItemReports, TheCustodyReportsPrintEveryValueWhole)
{
    // Long full location names, a long batch number, a transfer weighed out and in.
    const int shelf = insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                                            "VALUES ('Shelf 12 Narcotics Overflow Office', 'S12', %1) RETURNING Location_ID")
                                 .arg(room));
    // The bin sits in the shelf, which sits in the room, so its full name is the three names
    // joined, as binName spells out.
    const int bin = insert(QStringLiteral("INSERT INTO Locations (Location_Name, Location_Code, Parent_Location_ID) "
                                          "VALUES ('Bin 7 Firearms Cage', 'B7', %1) RETURNING Location_ID")
                               .arg(shelf));
    // Gram, a unit of the type with code "W".
    const int grams = insert(QStringLiteral("INSERT INTO Units (Unit_Type_ID, Unit_Name, Unit_Code) SELECT Unit_Type_ID, "
                                            "'Gram', 'g' FROM Unit_Types WHERE Unit_Type_Code = 'W' RETURNING Unit_ID"));
    // Linked to Item_Transfers, so the report can print the transfer's locations, people and
    // weights.
    const int transfer = insert(QStringLiteral("INSERT INTO Item_Action_Types (Item_Action_Type_Name_Present, "
                                               "Item_Action_Type_Name_Past, Item_Action_Type_Code, Item_Action_Time_ID, "
                                               "Related_DB_Table_ID) SELECT 'Transfer', 'Transferred', 'TRANS', "
                                               "(SELECT MIN(Item_Action_Time_ID) FROM Item_Action_Times), "
                                               "(SELECT DB_Table_ID FROM DB_Tables WHERE DB_Table_Name = 'Item_Transfers') "
                                               "RETURNING Item_Action_Type_ID"));
    // Inserted directly rather than through the stored procedure, so its identity can be tied to
    // the transfer row.
    const int action = insert(QStringLiteral("INSERT INTO Item_Actions (Item_ID, Item_Action_Type_ID, Performed_By_Employee_ID, "
                                             "Item_Action_Date_Time) VALUES (%1, %2, %3, '2024-03-12 14:35:00') "
                                             "RETURNING Item_Action_ID")
                                  .arg(item)
                                  .arg(transfer)
                                  .arg(officer));
    // Shelf to bin, officer to clerk, weighed out at 1234.5 and in at 1234.25, both in grams: %6
    // fills both unit columns.
    insert(QStringLiteral("INSERT INTO Item_Transfers (Item_Action_ID, From_Location_ID, To_Location_ID, From_Employee_ID, "
                          "To_Employee_ID, Item_Weight_Out, Item_Weight_Out_Unit_ID, Item_Weight_In, Item_Weight_In_Unit_ID) "
                          "VALUES (%1, %2, %3, %4, %5, 1234.5, %6, 1234.25, %6) RETURNING Item_Transfer_ID")
               .arg(action)
               .arg(shelf)
               .arg(bin)
               .arg(officer)
               .arg(clerk)
               .arg(grams));
    // A long batch number that holds IN-1 directly and gets a court action of its own.
    const int longBatch = insert(QStringLiteral("INSERT INTO Batches (Batch_Number, Created_Date_Time, Created_By_Employee_ID, "
                                                "Batch_Type_ID) SELECT 'TR-2024-03-0001-COURT-LIST', '2024-03-08 09:00:00', %1, "
                                                "Batch_Type_ID FROM Batch_Types WHERE Batch_Type_Code = 'COURT' RETURNING Batch_ID")
                                     .arg(clerk));
    insert(QStringLiteral("INSERT INTO Batch_Items (Batch_ID, Item_ID) VALUES (%1, %2) RETURNING Batch_Item_ID").arg(longBatch).arg(item));
    insert(QStringLiteral("INSERT INTO Item_Actions (Batch_ID, Item_Action_Type_ID, Performed_By_Employee_ID, Item_Action_Date_Time) "
                          "SELECT %1, Item_Action_Type_ID, %2, '2024-03-13 09:05:00' FROM Item_Action_Types "
                          "WHERE Item_Action_Type_Code = 'COURT' RETURNING Item_Action_ID")
               .arg(longBatch)
               .arg(officer));

    const QString shelfName = QStringLiteral("Evidence Room / Shelf 12 Narcotics Overflow Office");
    const QString binName = shelfName + QStringLiteral(" / Bin 7 Firearms Cage");
    const QString longBatchName = QStringLiteral("Batch TR-2024-03-0001-COURT-LIST");
    // Every value whole (a long one may wrap within its column, so it reads whole in the order
    // printed); dates with their times and weights with their units whole on one line.
    const struct {
        const char* entry;
        QStringList whole;
        QStringList oneLine;
    } reports[] = {
        { "Chain of Custody Report", { shelfName, binName, longBatchName, QStringLiteral("Released By"), QStringLiteral("Received By") },
            { QStringLiteral("03/12/2024 02:35:00 PM"), QStringLiteral("03/08/2024 10:00:00 AM"), QStringLiteral("1234.5 g"),
                QStringLiteral("1234.25 g"), QStringLiteral("Batch BOX-9") } },
        { "Item History Report", { binName, longBatchName, QStringLiteral("Weight Out") },
            { QStringLiteral("03/12/2024 02:35:00 PM"), QStringLiteral("1234.5 g"), QStringLiteral("1234.25 g"),
                QStringLiteral("Batch BOX-9"), QStringLiteral("Photographed") } },
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.entry);
        frmCrystal* viewer = openReport(item, report.entry);
        ASSERT_NE(viewer, nullptr);
        const QString pdf = printToPdf(viewer, PrintFrom::FileMenu);
        const QString layout = pdfText(pdf);
        // -raw with simplified collapses line breaks and runs of blanks to single spaces, so a
        // value wrapped within its column reads whole; the -layout text is kept for values that
        // must stay on one line.
        const QString printed = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), pdf, QStringLiteral("-") }).simplified();
        for (const QString& value : report.whole)
            EXPECT_TRUE(printed.contains(value)) << value.toStdString() << " in\n" << printed.toStdString();
        for (const QString& value : report.oneLine)
            EXPECT_TRUE(layout.contains(value)) << value.toStdString() << " in\n" << layout.toStdString();
        // Neither an ellipsis character nor three dots may appear, so no value was cut short.
        EXPECT_FALSE(layout.contains(QChar(0x2026)) || layout.contains(QStringLiteral("..."))) << layout.toStdString();
        // Printed words are letters, not ligature glyphs, so they can be found.
        EXPECT_TRUE(printed.contains(QStringLiteral("Office"))) << printed.toStdString();
    }
}

// One instance of every test per engine from TestEngines, named by EngineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, ItemReports, ::testing::ValuesIn(TestEngines()), EngineTestName);
INSTANTIATE_CLERK_SUITE(ItemReports);

} // namespace
