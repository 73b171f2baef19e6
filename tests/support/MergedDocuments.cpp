/*
 * Records the documents a merge hands to its presenter, and reads the Code 39 barcodes drawn in a
 * document. An Installed object swaps a RecordingPresenter in for the current presenter and puts
 * the previous one back when destroyed, clearing the recorded lists at both ends. Preview and
 * print record alike. DecodedBarcodes paints a laid-out document into an image, saves it as a PNG
 * and runs zbarimg on it.
 */
#include "support/MergedDocuments.h"

#include "support/ExternalTools.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextDocument>

#include <gtest/gtest.h>

void RecordingPresenter::preview(std::unique_ptr<QTextDocument> document, const QString& title)
{
    documents.push_back(std::move(document));
    titles << title;
}

void RecordingPresenter::print(std::unique_ptr<QTextDocument> document, const QString& title)
{
    documents.push_back(std::move(document));
    titles << title;
}

RecordingPresenter::Installed::Installed()
{
    documents.clear();
    titles.clear();
    m_previous = SetMergedDocumentPresenter(std::make_unique<RecordingPresenter>());
}

RecordingPresenter::Installed::~Installed()
{
    SetMergedDocumentPresenter(std::move(m_previous));
    documents.clear();
    titles.clear();
}

QStringList DecodedBarcodes(QTextDocument* document, const QString& png, qreal textWidth)
{
    document->setTextWidth(textWidth);
    // Three times the layout with a margin: at one pixel a module the narrow bars blur together.
    QImage page((document->size().toSize() + QSize(20, 20)) * 3, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(3, 3);
        // The translation is applied after the scale, so the 10-unit margin becomes 30 pixels; a
        // 200x100 layout gives a 660x360 image.
        painter.translate(10, 10);
        document->drawContents(&painter);
    }
    return DecodedBarcodes(page, png);
}

QStringList DecodedBarcodes(const QImage& page, const QString& png)
{
    // Without the file there is nothing to decode: the test fails and no barcode is returned.
    if (!page.save(png)) {
        ADD_FAILURE() << "could not save " << png.toStdString();
        return {};
    }
    QProcess zbar;
    // -Sdisable turns every symbology off, so only Code 39 is looked for.
    zbar.start(QStringLiteral("zbarimg"),
        { QStringLiteral("--quiet"), QStringLiteral("-Sdisable"), QStringLiteral("-Scode39.enable"), png });
    if (!WaitUntilEnded(zbar))
        return {};
    QStringList found = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted, so callers compare regardless of the order zbarimg reports them in.
    found.sort();
    return found;
}
