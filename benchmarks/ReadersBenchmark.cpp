// Files per second of the audio front end (TAudioInfo, every audio format),
// of the MP3, WMA and WAV readers alone, of the document reader and of
// TImageInfo/TVideoInfo, each over a mixed folder made of the test fixtures (copied until it
// holds a few thousand files), and of `exiftool -fast` and `mediainfo` on the
// same folders in the same run (each skipped with a message when the tool is
// not installed). All read from the page cache after the first pass.
// Beside them, TImageInfo::Read of one file again and again for each fault
// shape of the image headers, next to the ordinary file it is made from,
// with the bytes and read calls each read costs as the kernel counts them.
#include "readers/KelAudioInfo.h"
#include "readers/KelAudioInfoMP3.h"
#include "readers/KelAudioInfoWAV.h"
#include "readers/KelAudioInfoWMA.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelImageInfo.h"
#include "readers/KelVideoInfo.h"

#include "benchmarks/BenchmarkFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Holds the temporary folder and the full path of every copy in it, in copy-major order: all
// fixtures of copy 0, then all of copy 1, and so on, so Files.size() is the number of matching
// fixtures times ACopies.
struct TFolder {
    std::string Path;
    std::vector<std::string> Files;
    // Copies of the fixtures of the folders AFixtures with one of AExts.
    TFolder(const std::vector<std::string>& AFixtures, const std::vector<std::string>& AExts, int ACopies)
    {
        // mkdtemp replaces the trailing XXXXXX in place, which needs the writable buffer that
        // std::string::data() gives; Path is set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "dorvane-bench-readers-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        Path = pattern;
        std::vector<fs::path> fixtures;
        for (const std::string& source : AFixtures)
            for (const auto& entry : fs::directory_iterator(source)) {
                // The match is on the extension with its dot and is case-sensitive, so a fixture
                // named ".MP3" is not picked up.
                const std::string ext = entry.path().extension().string();
                if (std::find(AExts.begin(), AExts.end(), ext) != AExts.end())
                    fixtures.push_back(entry.path());
            }
        // The copy index is put in front of each name, so copies of the same fixture never
        // collide: "0-a.mp3", "1-a.mp3", and so on.
        for (int copy = 0; copy < ACopies; ++copy)
            for (const fs::path& fixture : fixtures) {
                const fs::path target =
                    fs::path(Path) / (std::to_string(copy) + "-" + fixture.filename().string());
                fs::copy_file(fixture, target);
                Files.push_back(target.string());
            }
    }
    // Removal reports into an error_code instead of throwing, so a folder that is already gone
    // cannot make a destructor throw at exit.
    ~TFolder()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

// A function-local static is built on the first call, before any timing loop starts, and is shared
// by BM_AudioInfo, BM_DorvaneReaders and the tool runs over it. All of them therefore read the
// same copies, and the copying is done only once per process.
const TFolder& Folder()
{
    static const TFolder folder({DORVANE_READER_FIXTURES "/audio"}, {".mp3", ".wma", ".wav", ".flac", ".ogg", ".opus", ".spx", ".wv", ".ape"}, 170);
    return folder;
}

// The PDF variants, DOCX, ODT and RTF fixtures with one HTML page.
const TFolder& DocumentFolder()
{
    static const TFolder folder({DORVANE_READER_FIXTURES "/documents"}, {".pdf", ".docx", ".odt", ".rtf", ".html"},
                                250);
    return folder;
}

// Every image and video fixture.
const TFolder& MediaFolder()
{
    static const TFolder folder({DORVANE_READER_FIXTURES "/image", DORVANE_READER_FIXTURES "/video"},
                                {".png", ".jpg", ".bmp", ".gif", ".tif", ".ico", ".cur", ".psd", ".pbm", ".pgm",
                                 ".ppm", ".pam", ".mp4", ".m4v", ".mov", ".f4v", ".avi", ".flv"},
                                80);
    return folder;
}

// Decides per file whether TVideoInfo or TImageInfo reads it in BM_DorvaneImageVideo; any other
// extension in MediaFolder goes to TImageInfo.
const std::vector<std::string> kVideoExtensions = {".mp4", ".m4v", ".mov", ".f4v", ".avi", ".flv"};

void BM_DorvaneImageVideo(benchmark::State& AState)
{
    const TFolder& folder = MediaFolder();
    // Counts the files read across every iteration, so the kIsRate counter below divides the total
    // by the elapsed time and gives files per second over all passes.
    std::int64_t files = 0;
    for (auto _ : AState) {
        for (const std::string& file : folder.Files) {
            const std::string ext = fs::path(file).extension().string();
            if (std::find(kVideoExtensions.begin(), kVideoExtensions.end(), ext) != kVideoExtensions.end()) {
                TVideoInfo info;
                benchmark::DoNotOptimize(info.Read(file));
            } else {
                TImageInfo info;
                benchmark::DoNotOptimize(info.Read(file));
            }
            ++files;
        }
    }
    AState.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
    // Reports the folder's size once, not the running total, so it stays the same whatever the
    // iteration count.
    AState.counters["files"] = double(folder.Files.size());
}

// The MP3 branch's order: ID3v1, ID3v2, frames behind the ID3v2 tag.
bool ReadMp3(const std::string& AFile)
{
    // A file that cannot be opened returns false before any tag is read, and it is still counted
    // as one file by the caller.
    TByteReader reader;
    if (!reader.OpenFile(AFile))
        return false;
    TID3v1Tag v1;
    v1.ReadFromStream(reader);
    TID3v2Tag v2;
    v2.ReadFromStream(reader);
    // Starts the frame search just past the ID3v2 tag, clamped to the file's length: a tag
    // claiming 4096 bytes in a 3000-byte file seeks to 3000 rather than past the end. Without a
    // tag, the search starts at 0.
    reader.Seek(v2.Exists ? std::min<std::uint64_t>(std::uint32_t(v2.Size), reader.Size()) : 0);
    TMpegInfo mpeg;
    const bool found = mpeg.ReadFromStream(reader) == 0;
    // Asking for the title and comment makes the tag's text decoding part of the measured work.
    benchmark::DoNotOptimize(v2.GetTitle());
    benchmark::DoNotOptimize(v2.GetComment());
    return found;
}

void BM_DorvaneReaders(benchmark::State& AState)
{
    const TFolder& folder = Folder();
    std::int64_t files = 0;
    for (auto _ : AState) {
        // Extensions other than the three below reach the continue and are left out of files,
        // while the "files" counter still reports the whole folder. files/s is therefore the rate
        // of MP3, WMA and WAV files only.
        for (const std::string& file : folder.Files) {
            const std::string ext = fs::path(file).extension().string();
            if (ext == ".mp3") {
                benchmark::DoNotOptimize(ReadMp3(file));
            } else if (ext == ".wma") {
                TWMATag tag;
                benchmark::DoNotOptimize(tag.ReadFromFile(file));
            } else if (ext == ".wav") {
                TWAVTag tag;
                benchmark::DoNotOptimize(tag.ReadFromFile(file));
            } else {
                continue;
            }
            ++files;
        }
    }
    AState.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
    AState.counters["files"] = double(folder.Files.size());
}

// The front end on every file, as the list's audio thread uses it.
void BM_AudioInfo(benchmark::State& AState)
{
    const TFolder& folder = Folder();
    std::int64_t files = 0;
    for (auto _ : AState) {
        for (const std::string& file : folder.Files) {
            TAudioInfo info;
            // Set before Read so that line-break removal is part of every timed read.
            info.RemoveLineBreaks = true;
            benchmark::DoNotOptimize(info.Read(file));
            ++files;
        }
    }
    AState.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
    AState.counters["files"] = double(folder.Files.size());
}

void BM_DorvaneDocuments(benchmark::State& AState)
{
    const TFolder& folder = DocumentFolder();
    std::int64_t files = 0;
    for (auto _ : AState) {
        for (const std::string& file : folder.Files) {
            // A fresh TDocumentInfo per file, so nothing carries over from the previous document.
            TDocumentInfo info;
            benchmark::DoNotOptimize(info.Read(file));
            // Keeping MetaTitle alive makes the title's extraction count as used work.
            benchmark::DoNotOptimize(info.MetaTitle);
            ++files;
        }
    }
    AState.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
    AState.counters["files"] = double(folder.Files.size());
}

// AArgs is taken by value, so appending the folder path changes only this run's copy and not the
// shared argument vectors. The tool gets the whole folder as one argument and is started once per
// iteration.
void BM_Tool(benchmark::State& AState, const TFolder& (*AFolder)(), std::vector<std::string> AArgs)
{
    const TFolder& folder = AFolder();
    AArgs.push_back(folder.Path);
    std::int64_t files = 0;
    for (auto _ : AState) {
        // SkipWithError does not leave the loop by itself, so the return is needed. It also skips
        // the counters, which would otherwise report a rate for runs that never happened.
        if (!RunTool(AArgs)) {
            AState.SkipWithError(("cannot run " + AArgs[0]).c_str());
            return;
        }
        // One run of the tool covers every file of the folder, so each iteration adds the whole
        // folder to the count.
        files += std::int64_t(folder.Files.size());
    }
    AState.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
    AState.counters["files"] = double(folder.Files.size());
}

// The tags the readers give, so that exiftool does comparable work.
const std::vector<std::string> kExiftool = {
    "exiftool", "-fast", "-q", "-Title", "-Artist", "-Album", "-Year", "-Genre", "-Track", "-Comment",
    "-Duration", "-AudioBitrate", "-SampleRate", "-ChannelMode", "-AudioChannels"};
// mediainfo is given no options, so it prints its default report for every file.
const std::vector<std::string> kMediainfo = {"mediainfo"};
// The document columns' values.
const std::vector<std::string> kExiftoolDocuments = {"exiftool", "-fast", "-q", "-Title", "-Author", "-Creator",
                                                     "-PageCount", "-Pages"};
// What TImageInfo and TVideoInfo give.
const std::vector<std::string> kExiftoolMedia = {
    "exiftool", "-fast", "-q", "-ImageWidth", "-ImageHeight", "-BitsPerSample", "-BitDepth", "-BitsPerPixel",
    "-XResolution", "-YResolution", "-ResolutionUnit", "-Duration", "-VideoFrameRate"};

// An ODF meta member whose statistics element carries N attributes of the
// statistics' local names under prefixes bound nowhere: the namespaced
// attribute lookups must stay linear in N.
void BM_ODTMetaManyPrefixes(benchmark::State& AState)
{
    // The bound prefix "meta" is declared on the root; each generated "pK" prefix is declared
    // nowhere.
    std::string meta = "<office:document-meta xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\">"
                       "<meta:document-statistic";
    // For N = 1024, the element gets 1024 attributes from p0:page-count to p1023:page-count, all
    // with the value 1, before the one real meta:page-count="3".
    for (std::int64_t k = 0; k < AState.range(0); ++k)
        meta += " p" + std::to_string(k) + ":page-count=\"1\"";
    meta += " meta:page-count=\"3\"/></office:document-meta>";
    // The document is built once per range, outside the loop, so only ReadODTMeta is timed.
    for (auto _ : AState) {
        TDocumentInfo info;
        info.ReadODTMeta(meta);
        benchmark::DoNotOptimize(info.PageCount);
    }
    // Passes N to the library so that the Complexity() fit on the registration can relate time to
    // the attribute count.
    AState.SetComplexityN(AState.range(0));
}

std::string HeaderFault(const std::string& AName)
{
    // Reads the whole fixture into a string. If the file cannot be opened, the iterators meet at
    // once and the string is empty.
    std::ifstream in(DORVANE_READER_FIXTURES "/image/header-faults/" + AName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes AValue as four little-endian bytes at APos, overwriting them in place; 127 becomes 7F 00
// 00 00. operator[] does no bounds check, so APos + 4 must not exceed S.size().
void Put32LE(std::string& S, std::size_t APos, std::uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        S[APos + i] = char(AValue >> (8 * i));
}

// The JPEG with ACount bytes of stray bytes after its COM segment in place
// of those it has.
std::string JpegWithStrayBytes(std::size_t ACount)
{
    std::string j = HeaderFault("jpeg-stray-bytes-after-com.jpg");
    // In JPEG, FF FE is the COM marker. It is followed by a two-byte big-endian length that counts
    // itself but not the marker, so the segment ends at com + 2 + length.
    const std::size_t com = j.find("\xFF\xFE");
    const std::size_t from = com + 2 + LoadU16BE(j.data() + com + 2);
    // Everything from the end of the COM segment up to the next FF byte is replaced with ACount
    // spaces. ACount 0 removes the stray bytes entirely, giving the ordinary file next to which
    // the faulty ones are measured.
    j.replace(from, j.find('\xFF', from) - from, std::string(ACount, ' '));
    return j;
}

// The little-endian TIFF with the directory pointer that comes back set to 0.
std::string TiffChainEnded(std::string ABytes)
{
    std::set<std::uint32_t> seen;
    // The first directory offset sits at byte 4 of a TIFF header. The loop stops as soon as an
    // offset has already been visited, because insert then returns false.
    for (std::uint32_t at = LoadU32LE(ABytes.data() + 4); seen.insert(at).second;) {
        // A directory is a two-byte entry count followed by 12 bytes per entry, and then the
        // four-byte offset of the next one. For a directory at 8 with 10 entries, that offset is
        // read at 8 + 2 + 120 = 130.
        const std::size_t next = at + 2 + 12 * std::size_t(LoadU16LE(ABytes.data() + at));
        at = LoadU32LE(ABytes.data() + next);
        // Only the pointer that leads back into the chain is set to 0. The loop then ends, because
        // at still holds that already-seen offset.
        if (seen.count(at))
            Put32LE(ABytes, next, 0);
    }
    return ABytes;
}

// The one-page TIFF followed by 100,001 more directories without entries.
std::string TiffChainPastTheLimit()
{
    std::string t = TiffChainEnded(HeaderFault("tiff-ifd-chain-to-itself.tif"));
    // Relies on the zeroed next-directory pointer being the file's last four bytes. That pointer
    // is aimed at the file's current end, where the first appended directory begins.
    Put32LE(t, t.size() - 4, std::uint32_t(t.size()));
    // i runs from 0 to kMaxTiffImages inclusive, so one directory more than
    // TImageInfo::kMaxTiffImages is appended.
    for (int i = 0; i <= TImageInfo::kMaxTiffImages; ++i) {
        // Each appended directory is six bytes: a count of 0 entries and a four-byte next pointer.
        t += std::string(6, '\0');
        // Each pointer is set to the new file size, which is where the next directory will start.
        // The last one gets 0 so that the chain ends.
        Put32LE(t, t.size() - 4, i == TImageInfo::kMaxTiffImages ? 0 : std::uint32_t(t.size()));
    }
    return t;
}

std::string CameraJpeg()
{
    std::ifstream in(DORVANE_READER_FIXTURES "/image/camera/jpeg-exif-camera.jpg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The camera JPEG with ACount copies of ASegment between its Exif segment
// and its tables: tiny segments before the frame header.
std::string CameraJpegWithSegments(const std::string& ASegment, std::size_t ACount)
{
    std::string j = CameraJpeg();
    // The length at offset 4 belongs to the segment that starts at byte 2, right after SOI; with a
    // length of 0x1000 the insertion point is 4 + 4096 = 4100. This assumes that the Exif segment
    // is the first one in the fixture.
    const std::size_t afterExif = 4 + LoadU16BE(j.data() + 4);
    std::string segments;
    // Reserving the full size at once keeps up to a million appends from reallocating again and
    // again.
    segments.reserve(ASegment.size() * ACount);
    for (std::size_t i = 0; i < ACount; ++i)
        segments += ASegment;
    return j.insert(afterExif, segments);
}

// APP15 with four bytes of its own (8 bytes), and APP1 with none (4 bytes).
const std::string kApp15Segment("\xFF\xEF\x00\x06\x00\x00\x00\x00", 8);
// Its length of 2 counts only the length field itself, so the segment has no payload.
const std::string kApp1Segment("\xFF\xE1\x00\x02", 4);

std::string WithPrefixReplaced(std::string ABytes, const std::string& AOld, const std::string& ANew)
{
    // Overwrites the first AOld.size() bytes with ANew without comparing them, so the input must
    // actually begin with AOld. Replacing "P6\n32 -5\n" (9 bytes) with "P6\n32 5\n" (8 bytes)
    // leaves the file one byte shorter.
    return ABytes.replace(0, AOld.size(), ANew);
}

// Every shape as a file of its own in one temporary folder.
class TShapeFiles {
public:
    // Builds every shape at construction, so the first BM_ImageShape call pays for all of them
    // outside its timing loop.
    TShapeFiles()
    {
        std::string pattern = (fs::temp_directory_path() / "dorvane-bench-shapes-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
        const std::string bmp = HeaderFault("bmp-negative-width.bmp");
        std::string bmpPlain = bmp;
        // Offset 18 is where a BMP with the common 40-byte info header keeps its signed width, so
        // this makes the ordinary counterpart 127 pixels wide.
        Put32LE(bmpPlain, 18, 127);
        const std::map<std::string, std::string> files = {
            {"jpeg_plain.jpg", JpegWithStrayBytes(0)},
            {"jpeg_stray_bytes_after_com.jpg", HeaderFault("jpeg-stray-bytes-after-com.jpg")},
            {"jpeg_stray_bytes_after_app13.jpg", HeaderFault("jpeg-stray-bytes-after-app13.jpg")},
            {"jpeg_app14_length_one_short.jpg", HeaderFault("jpeg-app14-length-one-short.jpg")},
            {"jpeg_stray_ff00_after_com.jpg", HeaderFault("jpeg-stray-ff00-after-com.jpg")},
            {"jpeg_mebibyte_of_stray_bytes.jpg", JpegWithStrayBytes(1 << 20)},
            {"jpeg_camera.jpg", CameraJpeg()},
            {"jpeg_100000_app15_segments.jpg", CameraJpegWithSegments(kApp15Segment, 100000)},
            {"jpeg_300000_app15_segments.jpg", CameraJpegWithSegments(kApp15Segment, 300000)},
            {"jpeg_1000000_app1_segments.jpg", CameraJpegWithSegments(kApp1Segment, 1000000)},
            {"tiff_one_page.tif", TiffChainEnded(HeaderFault("tiff-ifd-chain-to-itself.tif"))},
            {"tiff_chain_to_itself.tif", HeaderFault("tiff-ifd-chain-to-itself.tif")},
            {"tiff_two_pages.tif", TiffChainEnded(HeaderFault("tiff-ifd-chain-a-b-a.tif"))},
            {"tiff_chain_a_b_a.tif", HeaderFault("tiff-ifd-chain-a-b-a.tif")},
            {"tiff_chain_past_100000_directories.tif", TiffChainPastTheLimit()},
            {"bmp_width_127.bmp", bmpPlain},
            {"bmp_negative_width.bmp", bmp},
            {"ppm_height_4.ppm",
             WithPrefixReplaced(HeaderFault("ppm-height-past-32-bits.ppm"), "P6\n32 4294967297\n", "P6\n32 4\n")},
            {"ppm_height_past_32_bits.ppm", HeaderFault("ppm-height-past-32-bits.ppm")},
            {"ppm_height_5.ppm", WithPrefixReplaced(HeaderFault("ppm-negative-height.ppm"), "P6\n32 -5\n", "P6\n32 5\n")},
            {"ppm_negative_height.ppm", HeaderFault("ppm-negative-height.ppm")},
        };
        // The temporary ofstream is flushed and closed at the end of each statement, so every file
        // is complete before any benchmark reads it.
        for (const auto& [name, bytes] : files)
            std::ofstream(FPath + "/" + name, std::ios::binary) << bytes;
    }
    ~TShapeFiles()
    {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    // Only joins the names; it does not check that the file exists.
    std::string File(const char* AName) const { return FPath + "/" + AName; }

private:
    std::string FPath;
};

// The bytes and read calls of this process so far, as the kernel counts
// them; the same for any build, whatever its reader counts itself.
struct TReadCount {
    // Taken from rchar, which counts bytes handed over by read-type calls even when they come from
    // the page cache, so cached reads still show up.
    double Bytes = 0;
    // Taken from syscr, the number of read-type system calls.
    double Calls = 0;
};

TReadCount ReadCount()
{
    TReadCount count;
    // /proc/self/io exists only on Linux. Where it cannot be read, the loop never runs and both
    // counts stay 0, so the shape counters come out as 0.
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        double value = 0;
        // The file is made of "key: value" lines. The key keeps its colon, which is why the
        // comparisons include it.
        io >> value;
        if (key == "rchar:")
            count.Bytes = value;
        else if (key == "syscr:")
            count.Calls = value;
    }
    return count;
}

void BM_ImageShape(benchmark::State& AState, const char* AFile)
{
    // Shared by every captured shape and built on the first call, outside any timing loop; the
    // folder is removed at process exit.
    static const TShapeFiles shapes;
    const std::string file = shapes.File(AFile);
    // The snapshots surround the whole loop, so the difference covers every iteration. It is
    // divided by the iteration count below to give a figure per read.
    const TReadCount before = ReadCount();
    for (auto _ : AState) {
        TImageInfo info;
        benchmark::DoNotOptimize(info.Read(file));
    }
    const TReadCount after = ReadCount();
    const double reads = double(AState.iterations());
    AState.counters["bytes_read"] = (after.Bytes - before.Bytes) / reads;
    AState.counters["read_calls"] = (after.Calls - before.Calls) / reads;
    // Printed next to bytes_read, so the bytes a read costs can be compared with the size of the
    // file.
    AState.counters["file_bytes"] = double(fs::file_size(file));
}

} // namespace

BENCHMARK_CAPTURE(BM_ImageShape, jpeg_plain, "jpeg_plain.jpg");
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_stray_bytes_after_com, "jpeg_stray_bytes_after_com.jpg");
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_stray_bytes_after_app13, "jpeg_stray_bytes_after_app13.jpg");
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_app14_length_one_short, "jpeg_app14_length_one_short.jpg");
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_stray_ff00_after_com, "jpeg_stray_ff00_after_com.jpg");
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_mebibyte_of_stray_bytes, "jpeg_mebibyte_of_stray_bytes.jpg");
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_camera, "jpeg_camera.jpg");
// Shapes with hundreds of thousands of segments or directories are reported in milliseconds
// instead of the default nanoseconds.
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_100000_app15_segments, "jpeg_100000_app15_segments.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_300000_app15_segments, "jpeg_300000_app15_segments.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageShape, jpeg_1000000_app1_segments, "jpeg_1000000_app1_segments.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageShape, tiff_one_page, "tiff_one_page.tif");
BENCHMARK_CAPTURE(BM_ImageShape, tiff_chain_to_itself, "tiff_chain_to_itself.tif");
BENCHMARK_CAPTURE(BM_ImageShape, tiff_two_pages, "tiff_two_pages.tif");
BENCHMARK_CAPTURE(BM_ImageShape, tiff_chain_a_b_a, "tiff_chain_a_b_a.tif");
BENCHMARK_CAPTURE(BM_ImageShape, tiff_chain_past_100000_directories, "tiff_chain_past_100000_directories.tif")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageShape, bmp_width_127, "bmp_width_127.bmp");
BENCHMARK_CAPTURE(BM_ImageShape, bmp_negative_width, "bmp_negative_width.bmp");
BENCHMARK_CAPTURE(BM_ImageShape, ppm_height_4, "ppm_height_4.ppm");
BENCHMARK_CAPTURE(BM_ImageShape, ppm_height_past_32_bits, "ppm_height_past_32_bits.ppm");
BENCHMARK_CAPTURE(BM_ImageShape, ppm_height_5, "ppm_height_5.ppm");
BENCHMARK_CAPTURE(BM_ImageShape, ppm_negative_height, "ppm_negative_height.ppm");

// Range with multiplier 4 runs N = 1024, 4096, 16384 and 65536. Complexity() fits the time per run
// against the N given by SetComplexityN.
BENCHMARK(BM_ODTMetaManyPrefixes)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AudioInfo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DorvaneReaders)->Unit(benchmark::kMillisecond)->UseRealTime();
// Two iterations per tool, because each one starts the external tool over thousands of files.
BENCHMARK_CAPTURE(BM_Tool, exiftool_fast, &Folder, kExiftool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Tool, mediainfo, &Folder, kMediainfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DorvaneDocuments)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, documents_exiftool_fast, &DocumentFolder, kExiftoolDocuments)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Tool, documents_mediainfo, &DocumentFolder, kMediainfo)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK(BM_DorvaneImageVideo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, image_video_exiftool_fast, &MediaFolder, kExiftoolMedia)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_Tool, image_video_mediainfo, &MediaFolder, kMediainfo)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Defines main without a QApplication; none of the readers timed here needs one.
BENCHMARK_MAIN();
