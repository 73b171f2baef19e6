/*
 * Checks how menu-file lines split into key, caption, level and flag, and how captions are
 * converted for the menu and for the tree. It also checks how LoadMainMenuFrom fills a QMenu and a
 * QTreeWidget from a file. Single-line parsing runs from a parameter table. The MenuFile fixture
 * writes text to menu.txt in a temporary folder, loads it, and reads the tree back as keys with
 * one '>' per nesting level. Refused lines are counted through Prompts(), with an answer queued
 * before each load that reports them. Special files, the size limit, links and the shipped menu
 * are covered last.
 */
#include "core/AppError.h"
#include "core/BoundedFiles.h"
#include "main_window/MainMenuFile.h"
#include "support/PromptRecorder.h"
#include "support/SpecialFiles.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// One parsing case: the input line, the parts it must give, and a name that becomes the test's
// suffix.
struct LineCase {
    const char* name;
    const char* line;
    const char* key;
    const char* caption;
    // The level counts leading tabs from 1: no tab gives 1 and two tabs give 3.
    int level;
    // With no third part the flag is true, as the TopLevel row shows.
    bool flag;
};

class MenuLine : public ::testing::TestWithParam<LineCase> { };

TEST_P(MenuLine, Parses)
{
    const LineCase& c = GetParam();
    const MenuItem item = GetOneMenuItem(QString::fromUtf8(c.line));
    EXPECT_EQ(item.Key, QString::fromUtf8(c.key));
    EXPECT_EQ(item.Caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(item.Level, c.level);
    EXPECT_EQ(item.Flag, c.flag);
}

// Taken together, the rows show these rules. Any case of "true" is true. 0 is false, and -1 is
// true. A quoted caption loses its quotes. A separator has an empty key and a false flag. Spaces
// around commas are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Lines, MenuLine,
    ::testing::Values(LineCase { "TopLevel", "Cases, _Cases", "Cases", "_Cases", 1, true },
                      LineCase { "TwoTabs", "\t\tColors, C_olors", "Colors", "C_olors", 3, true },
                      LineCase { "FlagFalse", "\tItems , Items list , False", "Items", "Items list", 2, false },
                      LineCase { "FlagTrueAnyCase", "Items, Items, tRUE", "Items", "Items", 1, true },
                      LineCase { "FlagZero", "Items, Items, 0", "Items", "Items", 1, false },
                      LineCase { "FlagNumber", "Items, Items, -1", "Items", "Items", 1, true },
                      LineCase { "QuotedCaption", "People, \"Pe_ople\"", "People", "Pe_ople", 1, true },
                      LineCase { "Separator", "\t-", "", "-", 2, false },
                      LineCase { "AmpersandKept", "Rep, Cut & Paste", "Rep", "Cut & Paste", 1, true }),
    [](const ::testing::TestParamInfo<LineCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A line with no comma, and a third part that is neither true/false nor a number, both throw
// AppError instead of returning an item.
TEST(MenuLineErrors, NoCommaAndBadFlagAreRefused)
{
    EXPECT_THROW(GetOneMenuItem(QStringLiteral("Cases")), AppError);
    EXPECT_THROW(GetOneMenuItem(QStringLiteral("Cases, Cases, maybe")), AppError);
}

TEST(MenuCaptions, AmpersandsDoubledUnderscoreMarksAccelerator)
{
    // In the menu, & is doubled so that it shows literally, and _ becomes the & accelerator
    // marker; the tree simply drops the underscore.
    EXPECT_EQ(MenuCaption(QStringLiteral("Cut & _Paste")), QStringLiteral("Cut && &Paste"));
    EXPECT_EQ(TreeCaption(QStringLiteral("Cut & _Paste")), QStringLiteral("Cut & Paste"));
}

class MenuFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prompts().clear();
        // Without a folder, load would have nowhere to write menu.txt.
        ASSERT_TRUE(m_folder.isValid());
    }
    void load(const QByteArray& text)
    {
        const QString path = m_folder.filePath(QStringLiteral("menu.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // The file is closed before loading, so all of its bytes are on disk.
        LoadMainMenuFrom(path, &m_menu, &m_tree);
    }
    QStringList treeKeys() const
    {
        QStringList keys;
        // The iterator visits items parent first, in display order; the const_cast is there
        // because the iterator takes a non-const tree.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&m_tree)); *it; ++it) {
            QString key = (*it)->data(0, kMenuKeyRole).toString();
            // One '>' per ancestor; for example, a child of a top-level item reads ">Case_People".
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                key.prepend(QLatin1Char('>'));
            keys << key;
        }
        return keys;
    }
    // Actions are found by object name, which the loader sets from the menu key.
    QAction* item(const QString& name) { return m_menu.findChild<QAction*>(name); }

    QTemporaryDir m_folder;
    QMenu m_menu;
    QTreeWidget m_tree;
};

TEST_F(MenuFile, NestingGreyingAndSeparatorsInMenuAndTree)
{
    // Lines starting with ; or ' and empty lines are skipped without any box.
    load("; a comment\n"
         "' another\n"
         "\n"
         "Cases, _Cases\n"
         "   \tCase_People, Case _People\n" // spaces before the tab still give level 2
         "\tHidden, _Hidden, False\n"
         "\t\tBelowHidden, Below\n"
         "\t-\n"
         "\t\tBelowSeparator, Under\n"
         "Items, \"It_ems & More\"\n");
    EXPECT_TRUE(Prompts().boxes.empty());
    // The tree drops the greyed entry, the separator and everything below them.
    EXPECT_EQ(treeKeys(), (QStringList { QStringLiteral("Cases"), QStringLiteral(">Case_People"), QStringLiteral("Items") }));
    ASSERT_NE(item(QStringLiteral("Hidden")), nullptr);
    EXPECT_FALSE(item(QStringLiteral("Hidden"))->isEnabled());
    ASSERT_NE(item(QStringLiteral("Items")), nullptr);
    // The menu shows & as && and _ as the accelerator marker; the tree keeps the plain caption.
    EXPECT_EQ(item(QStringLiteral("Items"))->text(), QStringLiteral("It&ems && More"));
    EXPECT_EQ(m_tree.topLevelItem(1)->text(0), QStringLiteral("Items & More"));
    // Deeper entries hang under a submenu of the entry above them.
    ASSERT_NE(item(QStringLiteral("Cases"))->menu(), nullptr);
    EXPECT_TRUE(item(QStringLiteral("Cases"))->menu()->actions().contains(item(QStringLiteral("Case_People"))));
}

TEST_F(MenuFile, ReadOnceOnly)
{
    load("Cases, Cases\n");
    // The second load leaves the menu and tree as the first load built them, so only its key
    // remains.
    load("Items, Items\n");
    EXPECT_EQ(treeKeys(), QStringList { QStringLiteral("Cases") });
}

TEST_F(MenuFile, BrokenLineIsReportedAndSkipped)
{
    // An answer is queued for the report box before loading.
    Prompts().answer(6);
    load("Cases, Cases\nBroken line\nItems, Items\n");
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.contains(
        QStringLiteral("has 1 line that cannot be used:\r\nLine 2: The menu line <Broken line> has no comma.")));
    EXPECT_EQ(treeKeys(), (QStringList { QStringLiteral("Cases"), QStringLiteral("Items") }));
}

TEST_F(MenuFile, EveryKindOfLineEndSplitsLines)
{
    // CRLF, LF and a lone CR each end a line. The menu and tree are cleared between rounds because
    // a filled menu is not read again.
    for (const QByteArray& end : { QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r") }) {
        m_tree.clear();
        m_menu.clear();
        load("Cases, Cases" + end + "\tPeople, People" + end + "Items, Items" + end);
        EXPECT_TRUE(Prompts().boxes.empty()) << end.toHex().constData();
        EXPECT_EQ(
            treeKeys(), (QStringList { QStringLiteral("Cases"), QStringLiteral(">People"), QStringLiteral("Items") }))
            << end.toHex().constData();
    }
}

// A damaged file gives one box: the first ten refused lines with their numbers, then a count.
TEST_F(MenuFile, RefusedLinesAreReportedInOneBox)
{
    Prompts().answer(6);
    QByteArray text = "Cases, Cases\r\n";
    for (int i = 1; i <= 25; ++i)
        text += "junk" + QByteArray::number(i) + (i % 2 ? "\r\n" : "\r");
    text += "Items, Items, maybe\nDesk, Desk\n";
    load(text);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    const QString box = Prompts().boxes[0].text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("The Main Menu file <") + m_folder.filePath(QStringLiteral("menu.txt"))
        + QStringLiteral("> has 26 lines that cannot be used:\r\n")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Line 2: The menu line <junk1> has no comma.\r\n")));
    EXPECT_TRUE(box.contains(QStringLiteral("Line 11: The menu line <junk10> has no comma.\r\n... and 16 more.")));
    EXPECT_FALSE(box.contains(QStringLiteral("junk11")));
    // Items is refused for its flag, so only Cases and Desk remain.
    EXPECT_EQ(treeKeys(), (QStringList { QStringLiteral("Cases"), QStringLiteral("Desk") }));
}

TEST_F(MenuFile, LevelAboveTenEndsLoading)
{
    Prompts().answer(6);
    // Ten tabs give level 11, above the limit; loading stops there, so the Items line after it is
    // not read.
    load("Cases, Cases\n\t\t\t\t\t\t\t\t\t\tDeep, Deep\nItems, Items\n");
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.contains(QStringLiteral("deeper than 10")));
    EXPECT_EQ(treeKeys(), QStringList { QStringLiteral("Cases") });
}

TEST_F(MenuFile, MissingFileIsReportedAndLeavesMenuEmpty)
{
    Prompts().answer(6);
    // Loading a missing file shows one box and adds nothing to the menu or the tree.
    LoadMainMenuFrom(m_folder.filePath(QStringLiteral("nothing.txt")), &m_menu, &m_tree);
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    EXPECT_TRUE(Prompts().boxes[0].text.startsWith(QStringLiteral("Cannot find Main Menu file\r\nMessage: Cannot find Main Menu file ")));
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
    EXPECT_TRUE(m_menu.actions().isEmpty());
}

// What stands in the menu file's place and is no regular file of a menu's size is named with its
// fault, never waited on nor read without end; the program goes on without a menu, as it does
// without a file.
class SpecialMenuFile : public MenuFile, public ::testing::WithParamInterface<SpecialFileCase> { };

TEST_P(SpecialMenuFile, IsRefusedByNameAndLeavesTheMenuEmpty)
{
    const QString path = m_folder.filePath(QStringLiteral("menu.txt"));
    const PlacedSpecialFile placed(path, GetParam().kind, kMaxListFileBytes);
    Prompts().answer(6);

    LoadMainMenuFrom(path, &m_menu, &m_tree);

    // waitedOn reports whether the loader blocked on the placed file.
    EXPECT_FALSE(placed.waitedOn()) << "the program waited on the FIFO";
    ASSERT_EQ(Prompts().boxes.size(), 1u);
    // section(..., 0, 1) keeps the first two CRLF-separated lines of the box; the over-limit kind
    // ends in " 1 MB." and every other kind in a full stop.
    EXPECT_EQ(Prompts().boxes[0].text.section(QStringLiteral("\r\n"), 0, 1),
        QStringLiteral("Cannot read Main Menu file\r\nMessage: The Main Menu file <") + path + QStringLiteral("> ")
            + QString::fromLatin1(GetParam().fault)
            + (GetParam().kind == SpecialFile::OverLimit ? QStringLiteral(" 1 MB.") : QStringLiteral(".")));
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
    EXPECT_TRUE(m_menu.actions().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialMenuFile, ::testing::ValuesIn(SpecialFileCases()),
    [](const ::testing::TestParamInfo<SpecialFileCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A file of exactly kMaxListFileBytes, reached through a symbolic link, loads with no box, so the
// limit itself is accepted and links are followed.
TEST_F(MenuFile, AMenuFileOfTheLimitOrLinkedToIsRead)
{
    QByteArray text = "Cases, _Cases\n";
    // Padding the remainder with newlines makes the size exactly the limit while adding no menu
    // lines.
    text.append(kMaxListFileBytes - text.size(), '\n');
    const QString real = m_folder.filePath(QStringLiteral("kept.txt"));
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    const QString path = m_folder.filePath(QStringLiteral("menu.txt"));
    ASSERT_TRUE(QFile::link(real, path));

    LoadMainMenuFrom(path, &m_menu, &m_tree);

    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_EQ(treeKeys(), QStringList { QStringLiteral("Cases") });
}

// Which tables the shipped menu must offer is the database's to say: see MenuKeysTest.cpp.
TEST_F(MenuFile, ShippedMenuLoadsWithoutComplaint)
{
    // The macro gives the source folder, so this reads the menu.txt kept in program_files.
    LoadMainMenuFrom(QStringLiteral(BRAMBLECOT_SOURCE_DIR "/program_files/menu.txt"), &m_menu, &m_tree);
    EXPECT_TRUE(Prompts().boxes.empty());
    EXPECT_GT(m_tree.topLevelItemCount(), 0);
}

} // namespace
