// Shared by the list's cell-text and output tests.
#pragma once

#include "filelist/FileListViewCore.h"
#include "foundation/KelBasicPaths.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"
#include "foundation/KelUnicode.h"
#include "tests/DateTimeTestSupport.h"
#include "tests/FormatSettingsTestSupport.h"

#include <gtest/gtest.h>

// Bytes as a JSON string of hexadecimal digits, so a checker script gets
// every text exactly, invalid UTF-8 and control characters included.
inline std::string HexJson(std::string_view ABytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : ABytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out + "\"";
}

// One record of every read-out kind at index 0 of each array: folder figures,
// volume "DATA", UTF-8 text with a mark, a 3000 x 2000 picture at 300 x 150
// dpi, a stereo song with tags, a 1920 x 1080 video, a document, an
// attribute record and three digests.
inline void AddOneRecordOfEachKind(TFileListViewCore& AList)
{
    AList.FolderInfos.push_back({12, 3, 4, 2, 2});
    AList.VolumeInfos.push_back({true, "", "DATA"});

    TFileListViewTextInfo text;
    text.Done = true;
    text.Found = true;
    text.Encoding = 65001;
    text.LineBreak = 10;
    text.Lines = 42;
    text.Chars = 12345;
    text.Words = 200;
    text.BOM = true;
    AList.TextInfos.push_back(text);

    TFileListViewImageInfo image;
    image.Done = true;
    image.Width = 3000;
    image.Height = 2000;
    image.ColorDepth = 24;
    image.ImageCount = 1;
    image.ResolutionHoriz = 300;
    image.ResolutionVert = 150;
    image.ResolutionUnit = 1;
    AList.ImageInfos.push_back(image);

    TFileListViewAudioInfo audio;
    audio.Done = true;
    audio.Artist = "Ärger & Co";
    audio.Title = "Titel";
    audio.Album = "Album";
    audio.Track = "03/12";
    audio.Year = "1999";
    audio.Genre = "Rock";
    audio.Comment = "";
    audio.Channels = aicStereo;
    audio.SampleRate = 44100;
    audio.BitRate = 320;
    audio.Duration = 245.5;
    AList.AudioInfos.push_back(audio);

    TFileListViewVideoInfo video;
    video.Done = true;
    video.Width = 1920;
    video.Height = 1080;
    video.Duration = 3725.25;
    video.FramesPerSecond = 29.970;
    AList.VideoInfos.push_back(video);

    AList.DocumentInfos.push_back({true, 12, "A. Autor", "Bericht", ""});
    AList.AttributeInfos.push_back({true, "/target/file", 4, "", 0});

    const auto sums = static_cast<std::int32_t>(AList.CheckSumInfos.Append());
    AList.CheckSumInfos.SetText(sums, 0, "D41D8CD98F00B204E9800998ECF8427E");
    AList.CheckSumInfos.SetText(sums, 1, "00000000");
    AList.CheckSumInfos.SetText(sums, 7, "CF83E135");
}

// AEntries entries (36 for the output references): ASCII, Latin, CJK,
// emoji, markup, quotes, separators, TAB, CR LF (a blank instead without
// ALineBreaks), a control character and a byte that is no UTF-8; sizes from
// 0 to terabytes; dates over several years; four type groups.
inline void FillMixedList(TFileListViewCore& AList, std::int32_t AEntries = 36, bool ALineBreaks = true)
{
    const char* const names[] = {
        "readme.txt",
        "K\xC3\xA4se & Br\xC3\xB6tchen.doc",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D.mp3",
        "\xE4\xB8\xAD\xE6\x96\x87 \xE6\x96\x87\xE4\xBB\xB6.jpg",
        "tab\there.txt",
        ALineBreaks ? "two\r\nlines.txt" : "two lines.txt",
        "bell\x07" "char.txt",
        "bad\xFF" "byte.bin",
        "say \"hi\"; ok.csv",
        "<b>bold</b>.html",
        "\xF0\x9F\x98\x80 smile.png",
        "a,b;c.txt",
        "", // a name-less entry (a root folder)
    };
    const std::int64_t sizes[] = {0, 1, 999, 1023, 1024, 123456, 10485760, 5000000000LL, 1099511627776LL};
    const std::int32_t types[] = {1, 3, 2, 1, 4};
    for (std::int32_t i = 0; i < AEntries; ++i) {
        const std::string name = names[i % std::size(names)];
        const std::string folder = i % 3 == 0 ? "/data/" : (i % 3 == 1 ? "/data/sub dir/" : "/d\xC3\xA9j\xC3\xA0/x/");
        TFileListViewItem item;
        item.FileName = name;
        item.FilePath = folder + name;
        const std::size_t dot = name.rfind('.');
        item.FileExt = dot == std::string::npos ? std::string() : name.substr(dot);
        item.Size = sizes[i % std::size(sizes)];
        item.TypeCategory = types[i % std::size(types)];
        item.Date = MakeDate(2019 + i % 6, 1 + i % 12, 1 + i % 28, i % 24, (i * 7) % 60, (i * 13) % 60);
        item.DateModified = item.Date;
        item.DateCreated = MakeDate(2018, 1 + i % 12, 2, 3, 4, 5);
        item.FolderLevel = i % 3 == 0 ? 1 : 2;
        item.PathLength = static_cast<std::int32_t>(item.FilePath.size());
        item.Hidden = i % 5 == 0;
        item.ReadOnly = i % 7 == 0;
        AList.Items().push_back(item);
    }
    AList.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0},         {flvColExt, 0},
                           {flvColSize, 0},      {flvColDateModified, 0}, {flvColDateCreated, 0},
                           {flvColType, 0},      {flvColPath, 0},         {flvColFolder, 0},
                           {flvColAttributeHidden, 0}};
    TFileListViewExportFormatInfo& f = AList.ExportFormatInfo;
    f.DateFormatModified = "yyyy-mm-dd hh:nn:ss";
    f.DateFormatCreated = "dd.mm.yyyy";
    f.ColumnFormats[flvColType].Alignment = taCenter;
    f.TitleLine = true;
    f.TitleText = "Files & \"Folders\" \xE6\x97\xA5";
    f.NameAsLink = true;
    AList.Texts.FileList = "File <List>";
    AList.Texts.File = "File";
    AList.Texts.Files = "Files";
    AList.GroupingColumns = {flvColType};
}

// An entry of ACategory (ftcAudio or ftcDocument) named AName in AFolder,
// its extension as the list keeps it, with a record read whose title is ATitle.
inline void AddTitledEntry(TFileListViewCore& AList, const std::string& AFolder, const std::string& AName,
                           std::int32_t ACategory, std::string ATitle)
{
    TFileListViewItem item;
    item.FileName = AName;
    item.FilePath = AFolder + AName;
    item.FileExt = Utf8UpperCase(ExtractFileExtNoDot(AName));
    item.TypeCategory = ACategory;
    if (ACategory == ftcAudio) {
        item.AudioInfoIndex = static_cast<std::int32_t>(AList.AudioInfos.size());
        TFileListViewAudioInfo audio;
        audio.Done = true;
        audio.Title = std::move(ATitle);
        AList.AudioInfos.push_back(std::move(audio));
    } else {
        item.DocumentInfoIndex = static_cast<std::int32_t>(AList.DocumentInfos.size());
        TFileListViewDocumentInfo document;
        document.Done = true;
        document.Title = std::move(ATitle);
        AList.DocumentInfos.push_back(std::move(document));
    }
    AList.Items().push_back(std::move(item));
}

// Ten songs whose titles hold 1 MiB each (one letter) and a document whose
// title holds 4 MiB of a text every format writes otherwise (an ampersand,
// quotes, angle brackets, a TAB, a bell), shown with the name, Audio > Title
// and Documents > Title; with ALong false the same list with short titles.
inline void FillLongTitleList(TFileListViewCore& AList, bool ALong)
{
    constexpr std::size_t kSong = std::size_t(1) << 20;
    constexpr std::size_t kDocument = std::size_t(4) << 20;
    for (std::int32_t i = 0; i < 10; ++i)
        AddTitledEntry(AList, "/home/user/music/", "song " + std::to_string(i) + ".mp3", ftcAudio,
                       ALong ? std::string(kSong, static_cast<char>('A' + i)) : "Song " + std::to_string(i));
    std::string title = ALong ? std::string() : "R&D <\"draft\">";
    const std::string_view pattern = "R&D <\"draft\">\t\x07 notes ";
    while (ALong && title.size() < kDocument)
        title += pattern;
    AddTitledEntry(AList, "/home/user/docs/", "report.rtf", ftcDocument, std::move(title));
    AList.ExportColumns = {{flvColName, 0}, {flvColAudioTitle, 0}, {flvColDocumentTitle, 0}};
    AList.ExportFormatInfo.HeaderRow = true;
}
