// Shared by the list's cell-text and output tests.
#pragma once

#include "filelist/FileListViewCore.h"
#include "foundation/KelDateTime.h"
#include "foundation/KelFormatSettings.h"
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
