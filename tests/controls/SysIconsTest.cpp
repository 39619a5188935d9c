#include "controls/KelSysIcons.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string WriteFile(const QTemporaryDir& ADir, const QString& AName, const QByteArray& AData)
{
    const QString path = ADir.filePath(AName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
    return path.toStdString();
}

} // namespace

TEST(SysIcons, ExtensionsShareOneIconRegardlessOfCase)
{
    TSysIconsImageList icons;
    EXPECT_EQ(icons.IconSize(), 16);
    const auto a = icons.GetFileIconIndex("/data/notes.txt");
    ASSERT_GE(a, 0);
    EXPECT_EQ(icons.GetFileIconIndex("/other/README.TXT"), a);
    EXPECT_EQ(icons.Count(), 1);
    EXPECT_EQ(icons.Image(a).size(), QSize(16, 16));
    // Without an extension: fetched once, cached under the empty key; a dot
    // in a folder name is no extension.
    const auto none = icons.GetFileIconIndex("/data/Makefile");
    ASSERT_GE(none, 0);
    EXPECT_EQ(icons.GetFileIconIndex("/data.d/LICENSE"), none);
    EXPECT_EQ(icons.Count(), 2);
    EXPECT_TRUE(icons.Image(99).isNull());
}

TEST(SysIcons, ProgramAndIconFilesByPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSysIconsImageList icons;
    const std::string first = WriteFile(dir, "first.exe", "MZ");
    const std::string second = WriteFile(dir, "second.EXE", "MZ");
    const auto i1 = icons.GetFileIconIndex(first);
    const auto i2 = icons.GetFileIconIndex(second);
    ASSERT_GE(i1, 0);
    ASSERT_GE(i2, 0);
    EXPECT_NE(i1, i2); // each program file its own image
    EXPECT_EQ(icons.GetFileIconIndex(first), i1); // but one per path, not one per call

    // An icon file is its own picture.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(250, 0, 0));
    const QString icoPath = dir.filePath("red.ico");
    ASSERT_TRUE(red.save(icoPath, "ICO"));
    const auto ico = icons.GetFileIconIndex(icoPath.toStdString());
    ASSERT_GE(ico, 0);
    EXPECT_EQ(icons.Image(ico).toImage().pixelColor(8, 8), QColor(250, 0, 0));

    // A path that does not exist has no icon and is not cached.
    const auto count = icons.Count();
    EXPECT_EQ(icons.GetPathIconIndex(dir.filePath("missing.exe").toStdString()), -1);
    EXPECT_EQ(icons.Count(), count);
}

TEST(SysIcons, FolderIconIsFetchedOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("sub");
    TSysIconsImageList icons;
    EXPECT_EQ(icons.FolderIconIndex, -1);
    EXPECT_EQ(icons.GetFolderIconIndex(dir.filePath("does-not-exist").toStdString()), -1);
    const auto folder = icons.GetFolderIconIndex(dir.path().toStdString());
    ASSERT_GE(folder, 0);
    EXPECT_EQ(icons.GetFolderIconIndex(dir.filePath("sub").toStdString()), folder);
    EXPECT_EQ(icons.Count(), 1);
    EXPECT_GE(icons.GetPathIconIndex("/"), 0);
}
