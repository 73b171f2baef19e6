#include "core/TextsNotUtf8.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

// The mend of a text that is not UTF-8 reads each byte outside a valid sequence as its Latin-1
// letter and keeps every valid sequence beside it whole, whatever its first byte: a replace of
// the byte 0xE9 alone would cut 門 (E9 96 80) apart. What the server refuses as UTF-8 (a cut
// sequence, an overlong form, a surrogate) is read byte by byte.
TEST(TextsNotUtf8, AMendKeepsTheValidLettersAndReadsEveryOtherByteAsLatin1)
{
    struct Case {
        const char* bytes;
        const char16_t* mended;
    };
    const Case cases[] = {
        { "caf\xe9", u"café" },
        { "gate \xe9\x96\x80, caf\xe9", u"gate 門, café" },
        { "M\xc3\xbcller \xd6", u"Müller Ö" },
        { "\xf0\x9f\x98\x80\xfc", u"😀ü" },
        { "cut \xc3", u"cut Ã" },
        { "cut \xe9\x96", u"cut é\u0096" },
        { "overlong \xc0\xaf", u"overlong À¯" },
        { "surrogate \xed\xa0\x80", u"surrogate í\u00a0\u0080" },
        { "beyond \xf4\x90\x80\x80", u"beyond ô\u0090\u0080\u0080" },
    };
    for (const Case& mend : cases) {
        SCOPED_TRACE(mend.bytes);
        EXPECT_EQ(MendedAsLatin1(QByteArray(mend.bytes)), QString::fromUtf16(mend.mended));
    }
}

} // namespace
