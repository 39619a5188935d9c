// Path shortening measured with a real font (DejaVu Sans, pinned so the
// widths do not depend on the machine's default font).
#include "hashing/qt/KelNumbersQt.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

QFont PinnedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

int Width(const QFontMetrics& AMetrics, const std::string& AText)
{
    return AMetrics.horizontalAdvance(QString::fromStdString(AText));
}

}  // namespace

TEST(ShortenPathToWidthQt, FitsTheLabelWithTheFewestFoldersDropped)
{
    const QFont font = PinnedFont();
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans")) << "fonts-dejavu-core is needed";
    const QFontMetrics metrics(font);
    const std::string path = "/home/user/Dokumente/Projekte/Übersicht/Straße/Liste ÄÖÜ.txt";
    const std::vector<std::string> candidates = {
        path,
        "/.../user/Dokumente/Projekte/Übersicht/Straße/Liste ÄÖÜ.txt",
        "/.../Dokumente/Projekte/Übersicht/Straße/Liste ÄÖÜ.txt",
        "/.../Projekte/Übersicht/Straße/Liste ÄÖÜ.txt",
        "/.../Übersicht/Straße/Liste ÄÖÜ.txt",
        "/.../Straße/Liste ÄÖÜ.txt",
        "/.../Liste ÄÖÜ.txt",
        "Liste ÄÖÜ.txt",
    };
    // At each candidate's own width that candidate is the answer; one pixel
    // less gives the next one.
    for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
        const int width = Width(metrics, candidates[i]);
        EXPECT_EQ(ShortenPathToWidth(path, metrics, width), candidates[i]) << width;
        if (Width(metrics, candidates[i + 1]) < width) {
            EXPECT_EQ(ShortenPathToWidth(path, metrics, width - 1), candidates[i + 1]) << width - 1;
        }
    }
    EXPECT_EQ(ShortenPathToWidth(path, metrics, 1), "Liste ÄÖÜ.txt");
}
