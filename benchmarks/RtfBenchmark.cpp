// The RTF reader's pace: TDocumentInfo::Read over every RTF fixture of the
// project (tests/readers/data/documents and its folders), and over generated
// files of 2.6 MB as writers lay them out: paragraphs with embedded
// pictures (hexadecimal data of \pict groups, with and without an
// information group in the header), plain paragraphs without one, and an
// information group written after the body (read wherever it stands, so
// the whole file is looked through). All read from the page cache after the
// first pass; run by hand, never by ctest.
#include "readers/KelDocumentInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> RtfFixtures()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(DORVANE_READER_FIXTURES "/documents"))
        if (entry.is_regular_file() && entry.path().extension() == ".rtf")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void BM_RtfFixtures(benchmark::State& AState)
{
    static const std::vector<std::string> files = RtfFixtures();
    std::int64_t count = 0;
    for (auto _ : AState) {
        for (const std::string& file : files) {
            TDocumentInfo info;
            benchmark::DoNotOptimize(info.Read(file));
            benchmark::DoNotOptimize(info.MetaTitle);
            ++count;
        }
    }
    AState.counters["files/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
    AState.counters["files"] = double(files.size());
}

constexpr std::size_t kShapeSize = 2600 * 1000;

const char* const kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
                            "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\froman\\fcharset0 Times New Roman;}}\r\n"
                            "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}\r\n"
                            "{\\stylesheet{\\s0\\snext0 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}}\r\n"
                            "{\\*\\generator Riched20 10.0.19041}";
const char* const kInfo = "{\\info{\\title Pictures of the quarter}{\\author Pat Writer}"
                          "{\\creatim\\yr2026\\mo3\\dy4\\hr5\\min6}{\\nofpages12}{\\nofwords3400}}\r\n";
const char* const kBodyStart = "\\viewkind4\\uc1\r\n\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 ";

// A paragraph of text as a writer lays it out, some words in groups.
std::string Paragraph(std::mt19937& ARandom)
{
    static const char* const words[] = {"the", "quarter", "figures", "{\\b rose}", "against", "\\'e9t\\'e9",
                                        "{\\i last}", "year", "and", "\\u8220?plans\\u8221?", "for", "sales"};
    std::string text;
    for (int k = 0; k < 60; ++k) {
        text += words[ARandom() % std::size(words)];
        text += ' ';
    }
    return text + "\\par\r\n";
}

// A picture as Word embeds it: a PNG in \*\shppict and its metafile twin in
// \nonshppict, each as lines of 128 hexadecimal digits.
std::string Picture(std::mt19937& ARandom, std::size_t ABytes)
{
    const auto hex = [&ARandom](std::size_t ACount) {
        static const char digits[] = "0123456789abcdef";
        std::string data;
        for (std::size_t k = 0; k < ACount; ++k) {
            data += digits[ARandom() % 16];
            if (k % 128 == 127)
                data += "\r\n";
        }
        return data;
    };
    return "{\\*\\shppict{\\pict{\\*\\picprop}\\picw5292\\pich3528\\picwgoal3000\\pichgoal2000\\pngblip\r\n" +
           hex(ABytes) + "}}{\\nonshppict{\\pict\\picw5292\\pich3528\\picwgoal3000\\pichgoal2000\\wmetafile8\r\n" +
           hex(ABytes / 4) + "}}\\par\r\n";
}

enum TShape { shPicturesNoInfo, shPicturesWithInfo, shTextNoInfo, shInfoAfterBody };

std::string MakeShape(TShape AShape)
{
    std::mt19937 random(7);
    std::string rtf = kHeader;
    if (AShape == shPicturesWithInfo)
        rtf += kInfo;
    rtf += kBodyStart;
    while (rtf.size() < kShapeSize) {
        rtf += Paragraph(random);
        if (AShape == shPicturesNoInfo || AShape == shPicturesWithInfo)
            rtf += Picture(random, 200 * 1000);
    }
    if (AShape == shInfoAfterBody)
        rtf += kInfo;
    return rtf + "}\r\n";
}

// The shapes in a temporary folder, made at the first use.
const std::string& ShapeFile(TShape AShape)
{
    struct TFiles {
        fs::path Folder;
        std::vector<std::string> Names;
        TFiles()
        {
            std::string pattern = (fs::temp_directory_path() / "dorvane-bench-rtf-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                std::abort();
            Folder = pattern;
            for (TShape shape : {shPicturesNoInfo, shPicturesWithInfo, shTextNoInfo, shInfoAfterBody}) {
                Names.push_back((Folder / ("shape" + std::to_string(int(shape)) + ".rtf")).string());
                std::ofstream(Names.back(), std::ios::binary) << MakeShape(shape);
            }
        }
        ~TFiles()
        {
            std::error_code error;
            fs::remove_all(Folder, error);
        }
    };
    static const TFiles files;
    return files.Names[AShape];
}

void BM_RtfShape(benchmark::State& AState, TShape AShape)
{
    const std::string& file = ShapeFile(AShape);
    TDocumentInfo info;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(info.Read(file));
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    AState.counters["MB"] = double(fs::file_size(file)) / 1e6;
    AState.counters["pages"] = info.PageCount;
}

} // namespace

BENCHMARK(BM_RtfFixtures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RtfShape, pictures_without_info, shPicturesNoInfo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RtfShape, pictures_with_info, shPicturesWithInfo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RtfShape, text_without_info, shTextNoInfo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RtfShape, info_after_body, shInfoAfterBody)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
