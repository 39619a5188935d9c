// The output flows of the main window over a list of made-up entries: the
// check before output, every storage format through the injected save
// dialog, the overwrite question, a failing write, the clipboard and printing.
#include "mainwindow/MainWindowOutput.h"

#include "controls/KelControlHelpers.h"
#include "foundation/KelFormatSettings.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "platform/PlatformSafeFile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

class TOutputFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = TFormatSettings();
        SetSaveFileDialogRunner([this](const TSaveFileDialogRequest& ARequest) {
            Requests.push_back(ARequest);
            return Answer;
        });
        for (int i = 1; i <= 3; ++i) {
            TFileListViewItem item;
            item.FileName = "entry " + std::to_string(i) + ".txt";
            item.FilePath = "/data/" + item.FileName;
            item.FileExt = "TXT";
            item.TypeCategory = 1;
            item.Size = 1000 * i;
            List.Items().push_back(item);
        }
        List.ExportColumns = {{flvColName, 0}, {flvColSize, 0}};
        List.ExportFormatInfo.SizeType = sizeTypeByte;
        List.ExportFormatInfo.SizeShowUnit = false;
        List.ExportFormatInfo.ImageFontName = "DejaVu Sans";
        List.ExportFormatInfo.PrintFontName = "DejaVu Sans";
        Flows.OpenFile = [this](const std::string& AFileName) { Opened.push_back(AFileName); };
        Flows.SetClipboardText = [this](const std::string& AText) { Clipboard = AText; };
    }
    void TearDown() override
    {
        SetSaveFileDialogRunner(nullptr);
        ResetPlatformWriteCallsForTest();
        FormatSettings = FSaved;
    }

    std::vector<TRecordedDialog> Errors() const
    {
        std::vector<TRecordedDialog> errors;
        for (const TRecordedDialog& d : Recorder.Dialogs)
            if (d.Caption == "Error")
                errors.push_back(d);
        return errors;
    }

    TDialogRecorder Recorder;
    TFormatSettings FSaved;
    TTempFolder Folder;
    TFileListView List;
    TMainOutputFlows Flows{List};
    std::vector<TSaveFileDialogRequest> Requests;
    std::string Answer;
    std::vector<std::string> Opened;
    std::string Clipboard;
};

} // namespace

TEST(MainWindowStatusLine, TextAndBarPosition)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = ",";
    std::int32_t position = -1;
    const std::string text =
        ReadingOutStatusText(3, 14, {{"Audio Files", 3, 10}, {"Images", 0, 4}}, position);
    EXPECT_EQ(text, "File Information is being read out: Audio Files (3/10) - Images (0/4) - 21,43 % ");
    EXPECT_EQ(position, 21);
    EXPECT_EQ(ReadingOutStatusText(0, 1, {{"Text Files", 0, 1}}, position),
              "File Information is being read out: Text Files (0/1) - 0,00 % ");
    EXPECT_EQ(position, 0);
    // No count: 0 % rather than a division by zero.
    ReadingOutStatusText(0, 0, {}, position);
    EXPECT_EQ(position, 0);
    // Halves go to the even neighbour.
    ReadingOutStatusText(1, 8, {}, position); // 12.5
    EXPECT_EQ(position, 12);
    FormatSettings = saved;
}

TEST(MainWindowStorageFormats, ListOrderKeysAndDefaultNames)
{
    InstallProgramTexts();
    SwitchLanguage(0);
    std::string keys;
    for (const TStorageFormatDef& f : StorageFormats())
        keys += std::string(f.Key) + " ";
    EXPECT_EQ(keys, "txt html csv xlsx ods dif png jpg bmp print ");
    EXPECT_EQ(FindStorageFormatByKey("ods")->ID, sfODS);
    EXPECT_EQ(FindStorageFormat(42), nullptr);
    EXPECT_EQ(DefaultSaveFileName(sfTXT), "File List");
    for (std::int32_t f : {sfCSV, sfHTML, sfBMP, sfPNG, sfJPG, sfXLSX, sfODS, sfDIF})
        EXPECT_EQ(DefaultSaveFileName(f), "filelist");
}

TEST_F(TOutputFlowTest, CheckBeforeOutput)
{
    TFileListView empty;
    EXPECT_FALSE(CheckListReady(empty, true));
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Error");
    EXPECT_NE(Recorder.Dialogs[0].Text.find("Please add at least one file"), std::string::npos);

    List.ExportColumns.clear();
    EXPECT_EQ(GetListReadyState(List), lrsNoColumns);
    EXPECT_FALSE(Flows.Save(sfTXT));
    EXPECT_NE(Recorder.Dialogs.back().Text.find("Please select at least one column"), std::string::npos);
    EXPECT_TRUE(Requests.empty());

    List.ExportColumns = {{flvColName, 0}};
    EXPECT_TRUE(CheckListReady(List, true));
    List.ReaderBusy[flvReaderAudio] = true;
    List.ReaderBusy[flvReaderAttributes] = true;
    const std::string message = CheckListReadyMessage(List);
    EXPECT_NE(message.find("\r\n- Audio Information\r\n"), std::string::npos);
    EXPECT_EQ(message.find("Attribute"), std::string::npos);
    EXPECT_NE(message.find("Do you want to save the unfinished list?"), std::string::npos);
    Recorder.Dialogs.clear();
    Recorder.AnswerYes = false;
    EXPECT_FALSE(CheckListReady(List, true));
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Information");
    Recorder.AnswerYes = true;
    EXPECT_TRUE(CheckListReady(List, true));
    EXPECT_FALSE(CheckListReady(List, false));
}

TEST_F(TOutputFlowTest, TextFormatsInTheirEncodings)
{
    Flows.TXTEncoding = {1200, true};
    Answer = Folder.File("list.txt");
    ASSERT_TRUE(Flows.Save(sfTXT));
    const std::string txt = ReadBytes(Answer);
    ASSERT_GE(txt.size(), 4U);
    EXPECT_EQ(txt.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(txt.substr(2, 2), std::string("N\0", 2)); // "Name" in UTF-16 LE
    EXPECT_EQ(Requests.back().DefaultFileName, "File List");
    EXPECT_EQ(Requests.back().Title, "Save as Text File");
    EXPECT_EQ(Flows.SaveFolder, Folder.Path());
    EXPECT_EQ(Opened, (std::vector<std::string>{Answer}));

    // HTML: UTF-8 without a mark whatever the text settings say.
    Answer = Folder.File("list.html");
    ASSERT_TRUE(Flows.Save(sfHTML));
    const std::string html = ReadBytes(Answer);
    EXPECT_NE(html.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(html.find("entry 2.txt"), std::string::npos);
    EXPECT_EQ(Requests.back().StartFolder, Folder.Path());

    Flows.CSVEncoding = {1252, false};
    List.Items()[0].FileName = "caf\xC3\xA9.txt";
    Answer = Folder.File("list.csv");
    ASSERT_TRUE(Flows.Save(sfCSV));
    EXPECT_NE(ReadBytes(Answer).find("caf\xE9.txt"), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TOutputFlowTest, OverwriteAskedForCSVNotForPNGAndNoWritesNothing)
{
    Answer = Folder.File("old.csv");
    WriteBytes(Answer, "old");
    Recorder.AnswerYes = false;
    EXPECT_FALSE(Flows.Save(sfCSV));
    EXPECT_EQ(ReadBytes(Answer), "old");
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Confirmation");
    EXPECT_TRUE(Opened.empty());
    EXPECT_TRUE(Flows.SaveFolder.empty());

    Recorder.AnswerYes = true;
    EXPECT_TRUE(Flows.Save(sfCSV));
    EXPECT_NE(ReadBytes(Answer), "old");

    Recorder.Dialogs.clear();
    Answer = Folder.File("old.png");
    WriteBytes(Answer, "old");
    EXPECT_TRUE(Flows.Save(sfPNG));
    EXPECT_TRUE(Recorder.Dialogs.empty());
    EXPECT_EQ(ReadBytes(Answer).substr(1, 3), "PNG");
}

TEST_F(TOutputFlowTest, AFailingWriteKeepsTheOldFileAndTellsTheUser)
{
    TPlatformWriteCalls calls;
    calls.Write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    for (std::int32_t format : {sfTXT, sfCSV, sfHTML, sfXLSX, sfODS, sfDIF, sfPNG, sfBMP, sfJPG}) {
        Answer = Folder.File("keep." + std::to_string(format));
        WriteBytes(Answer, "precious bytes");
        Recorder.Dialogs.clear();
        SetPlatformWriteCallsForTest(calls);
        EXPECT_FALSE(Flows.Save(format)) << format;
        ResetPlatformWriteCallsForTest();
        EXPECT_EQ(ReadBytes(Answer), "precious bytes") << format;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1U) << format;
        EXPECT_NE(errors[0].Text.find("This file could not be created:"), std::string::npos);
        EXPECT_NE(errors[0].Text.find(Answer), std::string::npos);
        EXPECT_TRUE(Opened.empty()) << format;
    }
}

TEST_F(TOutputFlowTest, CancelledDialogWritesNothing)
{
    Answer = "";
    EXPECT_FALSE(Flows.Save(sfXLSX));
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path()));
    EXPECT_TRUE(Flows.SaveFolder.empty());
}

TEST_F(TOutputFlowTest, ClipboardTakesTextOfTheFormat)
{
    ASSERT_TRUE(Flows.CopyToClipboard(sfXLSX));
    EXPECT_EQ(Clipboard.substr(0, 10), "Name\tSize\r");
    EXPECT_NE(Clipboard.find("entry 3.txt\t3000"), std::string::npos);
    ASSERT_TRUE(Flows.CopyToClipboard(sfCSV));
    EXPECT_EQ(Clipboard.substr(0, 10), "Name;Size\r");
    ASSERT_TRUE(Flows.CopyToClipboard(sfDIF));
    EXPECT_EQ(Clipboard.substr(0, 5), "TABLE");
    EXPECT_TRUE(Requests.empty());
    EXPECT_FALSE(Flows.CopyToClipboard(77));
    EXPECT_NE(Recorder.Dialogs.back().Text.find("FORMAT NOT IMPLEMENTED"), std::string::npos);
}

TEST_F(TOutputFlowTest, PrintGoesToThePrinterOfTheDialog)
{
    const std::string pdf = Folder.File("printed.pdf");
    bool asked = false;
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        asked = true;
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    ASSERT_TRUE(Flows.Save(sfPrint));
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");

    std::filesystem::remove(pdf);
    Flows.RunPrintDialog = [](QPrinter&) { return false; };
    EXPECT_FALSE(Flows.PrintList());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}
