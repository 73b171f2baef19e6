/*
 * Tests the form framework's display controls through what they show and report. zImage is checked
 * for its status text for each reason no picture appears, for reusing a loaded picture by path
 * until Refresh, and for scaling a picture without distortion, measured from its painted pixels.
 * zLabel and zExtendedLabel are checked for trimmed, plain-text captions and for a bold and
 * enabled state tied to required and applicable, and zBarcode for a fixed size. Code 39 pictures
 * are checked by writing them to disk and scanning them with the external zbarimg tool.
 */
#include "core/Twips.h"
#include "exports/Code39.h"
#include "form_framework/zBarcode.h"
#include "form_framework/zExtendedLabel.h"
#include "form_framework/zImage.h"
#include "form_framework/zLabel.h"
#include "support/ExternalTools.h"
#include "support/ShownTexts.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// --- Image display ----------------------------------------------------------------------------

class ImageDisplay : public ::testing::Test {
protected:
    // Draws a solid PNG that is 10 pixels high and has the given width in the fixture's folder,
    // then returns its path. Writing a name again overwrites the file, which lets a test change a
    // file's width behind the control. A failed save is reported through EXPECT but the path is
    // still returned.
    QString picture(const QString& name, int width)
    {
        QImage drawn(width, 10, QImage::Format_RGB32);
        drawn.fill(Qt::darkGreen);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(drawn.save(path, "PNG"));
        return path;
    }
    // The width of the picture the control holds tells which version of a rewritten file it last
    // read.
    int loadedWidth() const { return image.PictureSize().width(); }

    // Members are destroyed in reverse order, so the control goes before the folder and its files
    // are removed.
    QTemporaryDir folder;
    zImage image;
};

TEST_F(ImageDisplay, EachReasonForNoPictureHasItsStatusText)
{
    // Preview starts off, and that state is reported even before any path is set.
    EXPECT_EQ(image.StatusText(), QStringLiteral("Preview Off"));
    image.setImagePath(picture(QStringLiteral("a.png"), 20));
    EXPECT_EQ(image.StatusText(), QStringLiteral("Preview Off"));
    // Turning preview on reads the already-set path, and a shown picture has an empty status text.
    image.setPreview(true);
    EXPECT_TRUE(image.PictureShown());
    EXPECT_EQ(image.StatusText(), QString());
    image.Clear();
    EXPECT_EQ(image.StatusText(), QStringLiteral("No Image Specified"));
    image.setImagePath(folder.filePath(QStringLiteral("gone.png")));
    EXPECT_EQ(image.StatusText(), QStringLiteral("Cannot Find Specified File"));

    // A file named like a picture but holding text fails to load with a status text of its own.
    // Only its difference from the missing-file text is checked, not its wording.
    QFile text(folder.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    image.setImagePath(text.fileName());
    EXPECT_FALSE(image.PictureShown());
    EXPECT_FALSE(image.StatusText().isEmpty());
    EXPECT_NE(image.StatusText(), QStringLiteral("Cannot Find Specified File"));
}

TEST_F(ImageDisplay, TheSamePathIsNotReadAgainUntilRefreshed)
{
    const QString path = picture(QStringLiteral("a.png"), 20);
    image.setPreview(true);
    // Surrounding spaces are trimmed before the path is stored, so the padded and plain forms
    // count as the same path.
    image.setImagePath(QStringLiteral("  ") + path + QStringLiteral(" "));
    EXPECT_EQ(image.ImagePath(), path);
    EXPECT_EQ(loadedWidth(), 20);
    // The file is rewritten 30 wide. Setting the same path again and toggling preview both keep
    // the held 20-wide picture, and only Refresh reads the file again.
    picture(QStringLiteral("a.png"), 30);
    image.setImagePath(path);
    image.setPreview(false);
    image.setPreview(true);
    EXPECT_EQ(loadedWidth(), 20);
    image.Refresh();
    EXPECT_EQ(loadedWidth(), 30);

    // A failed load keeps the last picture; its path shows it again without a read.
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("xx");
    broken.close();
    image.setImagePath(broken.fileName());
    EXPECT_FALSE(image.PictureShown());
    // Going back to the earlier path shows the held 30-wide picture again even though the last
    // load failed in between.
    image.setImagePath(path);
    EXPECT_TRUE(image.PictureShown());
    EXPECT_EQ(loadedWidth(), 30);
}

// Switching to a name that differs only in case must load the new 40-wide file rather than reuse
// what is held for the other name.
TEST_F(ImageDisplay, PathsThatDifferInCaseAreDifferentFiles)
{
    image.setPreview(true);
    image.setImagePath(picture(QStringLiteral("photo.png"), 20));
    image.setImagePath(picture(QStringLiteral("PHOTO.png"), 40));
    EXPECT_EQ(loadedWidth(), 40);
}

// A picture is shown as large as the control allows, never distorted: a square stays a square in
// a wide control, a wide picture keeps its proportions in a square one, a small one grows.
TEST_F(ImageDisplay, ThePictureKeepsItsProportionsInAControlOfAnyShape)
{
    // The third size is the expected painted area. For example, 200x100 in 300x300 scales by
    // min(300/200, 300/100) = 1.5 to 300x150. 40x80 in 200x100 scales by min(5, 1.25) = 1.25 to
    // 50x100, so the small picture grows.
    const struct {
        QSize picture;
        QSize control;
        QSize shown;
    } cases[] = {
        { { 100, 100 }, { 300, 150 }, { 150, 150 } },
        { { 200, 100 }, { 300, 300 }, { 300, 150 } },
        { { 40, 80 }, { 200, 100 }, { 50, 100 } },
        { { 400, 300 }, { 200, 300 }, { 200, 150 } },
    };
    image.setPreview(true);
    image.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 in %3x%4")
                         .arg(c.picture.width())
                         .arg(c.picture.height())
                         .arg(c.control.width())
                         .arg(c.control.height())
                         .toStdString());
        QImage drawn(c.picture, QImage::Format_RGB32);
        drawn.fill(Qt::red);
        const QString path
            = folder.filePath(QStringLiteral("%1x%2.png").arg(c.picture.width()).arg(c.picture.height()));
        ASSERT_TRUE(drawn.save(path, "PNG"));
        image.resize(c.control);
        image.setImagePath(path);
        ASSERT_TRUE(image.PictureShown());
        // Where the picture's red lands on the control as it is painted.
        const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), c.control);
        // The bounding rectangle of every pixel that is exactly pure red, built one pixel at a
        // time, so blended edge pixels would fall outside it.
        QRect red;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == qRgb(255, 0, 0))
                    red |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_EQ(red.size(), c.shown);
        // The area must be centred to within one pixel. For example, 150 wide in 300 gives left 75
        // and right 224, and QRect::center gives (75 + 224) / 2 = 149 against 150.
        EXPECT_LE(std::abs(red.center().x() - shown.width() / 2), 1);
        EXPECT_LE(std::abs(red.center().y() - shown.height() / 2), 1);
    }
}

// --- Labels and the marker picture ------------------------------------------------------------

struct LabelCase {
    // The gtest parameter name is returned by the naming lambda of the instantiation below.
    const char* name;
    QString before;
    QString written;
    QString after;
};

class LabelCaption : public ::testing::TestWithParam<LabelCase> { };

TEST_P(LabelCaption, WritesAreTrimmedAndCaseOnlyChangesIgnored)
{
    // The plain label starts from a caption set straight on its QLabel, and the extended label
    // starts from a first setValue, before both get the same write.
    const LabelCase& c = GetParam();
    zLabel label;
    zExtendedLabel extended;
    label.label()->setText(c.before);
    label.setValue(c.written);
    EXPECT_EQ(label.Value(), c.after);
    extended.setValue(c.before);
    extended.setValue(c.written);
    EXPECT_EQ(extended.Value(), c.after);
    EXPECT_EQ(extended.label()->text(), c.after);
    // Shown as written: a caption or a record's value is never read as markup.
    EXPECT_EQ(ShownText(label.label()), c.after);
    EXPECT_EQ(ShownText(extended.label()), c.after);
}

// CaseOnly: writing "Name:" over "name:" keeps the old caption. Trimmed: the outer spaces go.
// Markup: the tags and angle brackets stay literal.
INSTANTIATE_TEST_SUITE_P(Cases, LabelCaption,
    ::testing::Values(
        LabelCase { "CaseOnly", QStringLiteral("name:"), QStringLiteral("Name:"), QStringLiteral("name:") },
        LabelCase { "Trimmed", QStringLiteral("Date:"), QStringLiteral("  Name:  "), QStringLiteral("Name:") },
        LabelCase { "Markup", QStringLiteral("Case:"), QStringLiteral("<b>Case</b> <2010-1>"),
            QStringLiteral("<b>Case</b> <2010-1>") }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Bold comes from both flags together: turning applicable off removes bold and disables the label,
// and turning it back on restores both.
TEST(Labels, ALabelIsBoldOnlyWhenItsFieldIsRequiredAndApplies)
{
    zLabel label;
    EXPECT_EQ(label.Value(), QStringLiteral("zLabel"));
    label.setRequired(true);
    EXPECT_TRUE(label.label()->font().bold());
    label.setApplicable(false);
    EXPECT_FALSE(label.label()->font().bold());
    EXPECT_FALSE(label.label()->isEnabled());
    label.setApplicable(true);
    EXPECT_TRUE(label.label()->font().bold());
    EXPECT_TRUE(label.label()->isEnabled());
}

TEST(Labels, TheMarkerPictureKeepsItsSize)
{
    zBarcode marker;
    marker.resize(300, 300);
    // The 300x300 resize is ignored, and the control stays 240 by 315 twips converted to pixels.
    EXPECT_EQ(marker.size(), QSize(TwipsToPixels(240), TwipsToPixels(315)));
}

// --- Record codes as Code 39 ------------------------------------------------------------------

// What a scanner reads from the picture: zbarimg's decoding, or a failure that says why not.
QString scan(const QImage& picture, QString* problem)
{
    // When the tool is missing, an empty decoding comes back with the reason, so the caller's
    // EXPECT_EQ fails with the reason shown.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) {
        *problem = QStringLiteral(
            "zbarimg is not installed (Debian package zbar-tools; scripts/install-deps.sh installs it)");
        return {};
    }
    // The temporary folder and its PNG last until the function returns, which is past the wait for
    // zbarimg.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("code.png"));
    if (!picture.save(path, "PNG")) {
        *problem = QStringLiteral("could not write ") + path;
        return {};
    }
    QProcess process;
    // Only Code 39 is read, so a picture in another symbology does not pass.
    process.start(zbarimg,
        { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"), QStringLiteral("-Scode39.enable"),
            path });
    WaitUntilEnded(process);
    *problem = QString::fromLocal8Bit(process.readAllStandardError());
    // The trailing newline is trimmed away.
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

TEST(RecordCodes, ARecordCodeDrawnAsCode39ScansBackToItself)
{
    for (const QString& code : { QStringLiteral("I-0000000042"), QStringLiteral("C-0000000123") }) {
        // The asterisks are Code 39's start and stop characters and are drawn around the code,
        // while the scan returns the code without them.
        const QImage picture = Code39Image(QStringLiteral("*") + code + QStringLiteral("*"));
        ASSERT_FALSE(picture.isNull());
        QString problem;
        EXPECT_EQ(scan(picture, &problem), code) << problem.toStdString();
    }
}

TEST(RecordCodes, TheBarcodeLabelShowsTheCodeAsAScannablePicture)
{
    zExtendedLabel label;
    label.setBarcode(true);
    label.setValue(QStringLiteral("*E-0000000007*"));
    // The label is grown to at least 400x80 so the bars have room in the grab, and the size hint
    // is kept where it is larger.
    label.resize(label.sizeHint().expandedTo(QSize(400, 80)));
    const QImage shown = label.grab().toImage();
    QString problem;
    EXPECT_EQ(scan(shown, &problem), QStringLiteral("E-0000000007")) << problem.toStdString();
    // The stored value keeps its asterisks even though the scan leaves them out.
    EXPECT_EQ(label.Value(), QStringLiteral("*E-0000000007*"));

    label.setValue(QString()); // a new record: no barcode
    EXPECT_TRUE(label.label()->pixmap().isNull());
    QString error;
    // Lowercase and accented characters are outside Code 39's set, so Code39Image returns a null
    // image and fills the error text.
    EXPECT_TRUE(Code39Image(QStringLiteral("lower case é"), 2, 60, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
