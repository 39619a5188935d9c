// Reads every file named on the command line with the audio, image, video,
// document and text readers and writes every result field, one line each:
// "file<TAB>reader.field<TAB>value". Two runs over the same files, before
// and after a change to a reader, diff to exactly the values it changed.
// Not run by the build.
#include "foundation/KelErrors.h"
#include "readers/KelAudioInfo.h"
#include "readers/KelDocumentInfo.h"
#include "readers/KelImageInfo.h"
#include "readers/KelTextInfo.h"
#include "readers/KelVideoInfo.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Control bytes escaped so that every field stays on its line.
std::string Escaped(const std::string& AText)
{
    // Each byte is tested as unsigned so that bytes of 0x80 and above in multibyte text stay
    // unchanged, and only ASCII control bytes are rewritten.
    std::string out;
    for (const char c : AText) {
        const auto u = static_cast<unsigned char>(c);
        // The backslash is doubled first, so a literal "\x09" in a value prints as "\\x09" and
        // stays distinct from an escaped tab, which prints as "\x09".
        if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7F) {
            // The longest escape, "\x7f", takes five bytes with its terminator, so eight is
            // enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Formats one reader's fields for one file, so that each line carries the same file and reader
// prefix.
class TFieldWriter {
public:
    // The file name is escaped once here rather than on every line; the reader name is kept as a
    // pointer, so it must outlive the writer, as the literals in DumpFile do.
    TFieldWriter(const std::string& AFileName, const char* AReader) : FFile(Escaped(AFileName)), FReader(AReader) {}

    void Text(const char* AField, const std::string& AValue) const
    {
        // The tabs and the newline in this format are the only raw control bytes in a line,
        // because the file name and the value are both escaped.
        std::printf("%s\t%s.%s\t%s\n", FFile.c_str(), FReader, AField, Escaped(AValue).c_str());
    }
    // Numbers go through Text so that every field kind shares one line format.
    void Number(const char* AField, long long AValue) const { Text(AField, std::to_string(AValue)); }
    void Real(const char* AField, double AValue) const
    {
        char buf[32];
        // Seventeen significant digits let any double round-trip, so even a last-bit change shows
        // in the diff; for example, 0.1 prints as 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", AValue);
        Text(AField, buf);
    }

private:
    std::string FFile;
    const char* FReader;
};

// A reader's fields, or the error that left its Read.
template <typename TRead>
void Dump(const std::string& AFileName, const char* AReader, TRead ARead)
{
    // The writer is created before the try block so that the catch handlers can report the error
    // under the same reader name.
    const TFieldWriter out(AFileName, AReader);
    try {
        // Fields written before a throw stay on standard output, so a failing reader leaves its
        // earlier lines followed by one error line.
        ARead(out);
    } catch (const EDorvaneError& e) {
        out.Text("error", e.what());
    } catch (const std::exception& e) {
        out.Text("unexpected error", e.what());
    }
}

// Runs the five readers in a fixed order, each with a fresh info object, so that a failure in one
// does not stop or affect the others.
void DumpFile(const std::string& AFileName)
{
    Dump(AFileName, "audio", [&](const TFieldWriter& AOut) {
        TAudioInfo info;
        info.RemoveLineBreaks = true; // as the list's reader thread reads
        // Read is called as the first argument, so its result line is printed before any field it
        // fills.
        AOut.Number("Read", info.Read(AFileName));
        AOut.Number("Format", info.Format);
        AOut.Text("Artist", info.Artist);
        AOut.Text("Title", info.Title);
        AOut.Text("Album", info.Album);
        AOut.Text("Year", info.Year);
        AOut.Text("Genre", info.Genre);
        AOut.Text("Track", info.Track);
        AOut.Text("TrackNumber", info.TrackNumber());
        AOut.Text("DiscNumber", info.DiscNumber);
        AOut.Text("Comment", info.Comment);
        AOut.Number("Duration", info.Duration);
        AOut.Real("DurationExact", info.DurationExact);
        AOut.Number("BitRate", info.BitRate);
        AOut.Number("Channels", info.Channels);
        AOut.Text("Codec", info.Codec);
        AOut.Number("SampleRate", info.SampleRate);
    });
    Dump(AFileName, "image", [&](const TFieldWriter& AOut) {
        TImageInfo info;
        AOut.Number("Read", info.Read(AFileName));
        AOut.Number("Format", info.Format());
        AOut.Number("Width", info.Width);
        AOut.Number("Height", info.Height);
        AOut.Real("AspectRatioFactor", info.AspectRatioFactor);
        AOut.Text("AspectRatioStr", info.AspectRatioStr);
        AOut.Number("ColorDepth", info.ColorDepth);
        AOut.Number("ResolutionUnit", info.ResolutionUnit);
        AOut.Number("ResolutionX", info.ResolutionX);
        AOut.Number("ResolutionY", info.ResolutionY);
        AOut.Number("ImageCount", info.ImageCount);
        AOut.Number("Quality", info.Quality);
    });
    Dump(AFileName, "video", [&](const TFieldWriter& AOut) {
        TVideoInfo info;
        AOut.Number("Read", info.Read(AFileName));
        AOut.Number("Format", info.Format());
        AOut.Number("Width", info.Width);
        AOut.Number("Height", info.Height);
        AOut.Number("Duration", info.Duration);
        AOut.Real("DurationExact", info.DurationExact);
        AOut.Real("FramesPerSecond", info.FramesPerSecond);
        AOut.Real("AspectRatioFactor", info.AspectRatioFactor);
        AOut.Text("AspectRatioStr", info.AspectRatioStr);
    });
    Dump(AFileName, "document", [&](const TFieldWriter& AOut) {
        TDocumentInfo info;
        AOut.Number("Read", info.Read(AFileName));
        // The cast lets Format reach Number, which takes only a long long.
        AOut.Number("Format", static_cast<int>(info.Format));
        AOut.Text("MetaTitle", info.MetaTitle);
        AOut.Text("MetaAuthor", info.MetaAuthor);
        AOut.Text("MetaSubject", info.MetaSubject);
        AOut.Text("MetaDescription", info.MetaDescription);
        AOut.Text("MetaKeywords", info.MetaKeywords);
        AOut.Text("MetaCreated", info.MetaCreated);
        AOut.Text("MetaModified", info.MetaModified);
        AOut.Text("MetaPrinted", info.MetaPrinted);
        AOut.Text("MetaApplication", info.MetaApplication);
        AOut.Text("MetaCreatedWith", info.MetaCreatedWith);
        AOut.Number("PageCount", info.PageCount);
        AOut.Number("ParagraphCount", info.ParagraphCount);
        AOut.Number("WordCount", info.WordCount);
        AOut.Number("CharCountWithSpaces", info.CharCountWithSpaces);
        AOut.Number("CharCountWithoutSpaces", info.CharCountWithoutSpaces);
        AOut.Number("EditingTime", info.EditingTime);
        AOut.Number("Revision", info.Revision);
        AOut.Text("PDFVersion", info.PDFVersion);
    });
    Dump(AFileName, "text", [&](const TFieldWriter& AOut) {
        TTextInfo info;
        AOut.Number("Read", info.Read(AFileName));
        AOut.Number("Encoding", info.Encoding());
        AOut.Number("LineBreak", info.LineBreak());
        AOut.Number("Lines", info.Lines());
        AOut.Number("Chars", info.Chars());
        AOut.Number("Words", info.Words());
        AOut.Number("BOM", info.BOM());
    });
}

} // namespace

int main(int argc, char** argv)
{
    // With no file arguments the tool prints its usage to standard error and exits with 2, which
    // is kept apart from the 0 of a normal run.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    // Files are dumped in argument order, so two runs over the same list produce lines in the same
    // order for the diff.
    for (int i = 1; i < argc; ++i)
        DumpFile(argv[i]);
    return 0;
}
