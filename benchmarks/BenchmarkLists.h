// The list shared by the output benchmarks: entries with random names,
// types, sizes and dates in 1,000 folders, shown in 8 output columns
// (number, name, format, type, size, date, folder, path). Same seed, same list.
#pragma once

#include "filelist/FileListViewCore.h"

#include <random>
#include <string>

inline void FillBenchmarkList(TFileListViewCore& AList, std::int32_t ACount)
{
    std::mt19937 random(2026);
    const char* words[] = {"holiday", "Report", "INVOICE", "photo", "Song", "draft", "\xC3\x9C" "bersicht", "notes"};
    const char* exts[] = {"jpg", "txt", "mp3", "pdf", "docx", "mkv", "zip"};
    const std::int32_t types[] = {2, 1, 3, 5, 5, 4, 10};
    auto& items = AList.Items();
    items.reserve(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        const auto kind = random() % 7;
        item.FileName = std::string(words[random() % 8]) + " " + words[random() % 8] + " " +
                        std::to_string(random() % 10000) + "." + exts[kind];
        item.FilePath = "/home/user/files/folder" + std::to_string(random() % 1000) + "/" + item.FileName;
        item.FileExt = exts[kind];
        item.TypeCategory = types[kind];
        item.Size = static_cast<std::int64_t>(random() % 5000000);
        item.Date = 45000 + (random() % 100000) / 1000.0;
        items.push_back(std::move(item));
    }
    AList.ExportColumns = {{flvColNumbering, 0}, {flvColName, 0}, {flvColExt, 0}, {flvColType, 0},
                           {flvColSize, 0},      {flvColDate, 0}, {flvColFolder, 0}, {flvColPath, 0}};
    AList.Texts.Files = "Files";
}
