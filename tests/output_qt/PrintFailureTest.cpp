// A job printed to a file replaces the file only when every byte reached the
// disk; otherwise the old file stays byte for byte, nothing stays beside it,
// and the job tells the file and the system's reason.
#include "output/qt/KelImageAndPrintObj.h"
#include "platform/PlatformSafeFile.h"

#include "tests/foundation/FileSizeLimit.h"
#include "tests/foundation/TempFolder.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

TStrArray PrintFailureLines(int ACount)
{
    TStrArray lines;
    for (int i = 1; i <= ACount; ++i)
        lines.push_back("Entry number " + std::to_string(i) + " of the printed list");
    return lines;
}

void PrintToFile(QPrinter& APrinter, const std::string& APath)
{
    APrinter.setOutputFormat(QPrinter::PdfFormat);
    APrinter.setOutputFileName(QString::fromStdString(APath));
}

std::size_t EntriesIn(const std::string& AFolder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(AFolder), {}));
}

} // namespace

// A full disk (RLIMIT_FSIZE: writes past 8 KiB fail with EFBIG) under a PDF
// of 500 lines, some 40 KB: Qt's engine reports no write error of its own.
TEST(PrintFailure, AFullDiskKeepsTheOldFileAndTellsWhy)
{
    TTempFolder temp;
    const std::string pdf = temp.File("old.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        PrintToFile(printer, pdf);
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "Old", "", &printer);
        obj->WriteLines(taLeftJustify, true, PrintFailureLines(3));
        ASSERT_TRUE(obj->EndJob());
    }
    const std::string old = ReadBytes(pdf);
    ASSERT_EQ(old.substr(0, 5), "%PDF-");

    QPrinter printer(QPrinter::HighResolution);
    PrintToFile(printer, pdf);
    std::optional<EPrintJobError> error;
    {
        const auto obj = TImageAndPrintObj::CreateForPrinter(false, "New", "", &printer);
        obj->WriteLines(taLeftJustify, true, PrintFailureLines(500));
        TFileSizeLimit full(8192);
        EXPECT_FALSE(obj->EndJob());
        EXPECT_FALSE(obj->EndJob()) << "asked again, the failed job passed for done";
        error = obj->JobError();
    }
    EXPECT_EQ(ReadBytes(pdf), old);
    EXPECT_EQ(EntriesIn(temp.Path()), 1U) << "a work file stayed beside the old one";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->FileName, pdf);
    EXPECT_EQ(error->ErrorCode, EFBIG);
    EXPECT_TRUE(error->Printer.empty());
    EXPECT_EQ(printer.outputFileName().toStdString(), pdf) << "the printer keeps the file of the dialog";

    // With room again the whole job replaces the old file.
    const auto obj = TImageAndPrintObj::CreateForPrinter(false, "New", "", &printer);
    obj->WriteLines(taLeftJustify, true, PrintFailureLines(500));
    ASSERT_TRUE(obj->EndJob());
    const std::string printed = ReadBytes(pdf);
    EXPECT_GT(printed.size(), 8192U);
    EXPECT_NE(printed.find("%%EOF"), std::string::npos);
    EXPECT_EQ(EntriesIn(temp.Path()), 1U);
}

// Targets no job file can be made for: the job does not start, nothing is
// written, and the error names the target with the system's reason.
TEST(PrintFailure, ATargetThatCannotBeWrittenTellsWhy)
{
    struct TCase {
        const char* Name;
        std::function<std::string(TTempFolder&)> Target; // made ready, answered
        int ErrorCode;
    };
    const TCase cases[] = {
        {"missing folder", [](TTempFolder& AT) { return AT.File("no/such/folder/list.pdf"); }, ENOENT},
        {"a folder of that name",
         [](TTempFolder& AT) {
             std::filesystem::create_directory(AT.File("list.pdf"));
             return AT.File("list.pdf");
         },
         EISDIR},
        {"a FIFO of that name",
         [](TTempFolder& AT) {
             ::mkfifo(AT.File("list.pdf").c_str(), 0600);
             return AT.File("list.pdf");
         },
         kPlatformNotRegularFile},
        // A read-only folder, which root would write all the same.
        {"a read-only folder",
         [](TTempFolder& AT) {
             TPlatformWriteCalls calls;
             calls.Open = [](const char*, int, mode_t) {
                 errno = EROFS;
                 return -1;
             };
             SetPlatformWriteCallsForTest(calls);
             return AT.File("list.pdf");
         },
         EROFS},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder temp;
        const std::string target = c.Target(temp);
        const std::size_t before = EntriesIn(temp.Path());
        QPrinter printer(QPrinter::HighResolution);
        PrintToFile(printer, target);
        try {
            TImageAndPrintObj::CreateForPrinter(false, "List", "", &printer);
            ADD_FAILURE() << "the job started";
        } catch (const EPrintJobError& e) {
            EXPECT_EQ(e.FileName, target);
            EXPECT_EQ(e.ErrorCode, c.ErrorCode);
        }
        ResetPlatformWriteCallsForTest();
        EXPECT_EQ(EntriesIn(temp.Path()), before);
        EXPECT_EQ(printer.outputFileName().toStdString(), target);
    }
}
