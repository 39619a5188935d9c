// The output flows of the main window over a list of made-up entries: the
// check before output, every storage format through the injected save
// dialog, the overwrite question, a failing write, the clipboard and printing.
#include "mainwindow/MainWindowOutput.h"

#include "controls/KelControlHelpers.h"
#include "filelist/gui/KelProgressDialogs.h"
#include "foundation/KelFormatSettings.h"
#include "mainwindow/KelSaveFileDialogSpr.h"
#include "output/KelDocBaseSpreadsheetMinimal.h"
#include "output/KelZIPObjects.h"
#include "output/qt/KelImageAndPrintObj.h"
#include "output/qt/KelPrintQueue.h"
#include "platform/PlatformSafeFile.h"
#include "tests/foundation/FileSizeLimit.h"
#include "tests/filelist_gui/FileListDialogTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/output_qt/RecordingPrintServer.h"
#include "tests/output_qt/SilentPrintServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QDropEvent>
#include <QFileDialog>
#include <QUrl>
#include <QMimeData>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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
        Flows.OpenFile = [this](const std::string& AFileName) {
            Opened.push_back(AFileName);
            return OpenWorks;
        };
        Flows.SetClipboardText = [this](const std::string& AText) { Clipboard = AText; };
    }
    void TearDown() override
    {
        SetSaveFileDialogRunner(nullptr);
        ResetPlatformWriteCallsForTest();
        FormatSettings = FSaved;
    }

    // Entries 4 to ALast after the three of every test, each as large as its number.
    void AddEntries(int ALast)
    {
        for (int i = 4; i <= ALast; ++i) {
            TFileListViewItem item;
            item.FileName = "entry " + std::to_string(i) + ".txt";
            item.FilePath = "/data/" + item.FileName;
            item.Size = i;
            List.Items().push_back(item);
        }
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
    bool OpenWorks = true;
    std::string Clipboard;
};

// A progress window on a counting clock (one tick a report) that shows at
// the given report: from there on the clock makes every report a long while
// later, so that what is left of the output looks long enough for the
// window. Its Cancel, or with ACloseBox its close box, is clicked as soon as
// it lets events through.
class TCancelOnShow {
public:
    TCancelOnShow(TMainOutputFlows& AFlows, std::int64_t AShowAfter, bool ACloseBox = false)
    {
        AFlows.NewOutputProgress = [this, AShowAfter] {
            auto progress = std::make_unique<TOutputProgressObj>(3);
            progress->Clock = [this, AShowAfter] {
                ++Reports;
                return Reports < AShowAfter ? Reports : Reports * 1000000;
            };
            progress->ShowAfter = static_cast<std::int32_t>(AShowAfter);
            progress->RefreshGUIInterval = 0;
            FShown = progress.get();
            return progress;
        };
        QObject::connect(&FClicker, &QTimer::timeout, [this, ACloseBox] {
            if (FShown && FShown->CancelButton && FShown->Window()->isVisible()) {
                Title = FShown->Window()->windowTitle().toStdString();
                if (ACloseBox)
                    FShown->Window()->close();
                else
                    FShown->CancelButton->click();
                FClicker.stop();
            }
        });
        FClicker.start(0);
    }
    bool Clicked() const { return !FClicker.isActive(); }

    std::int64_t Reports = 0;
    std::string Title;

private:
    TOutputProgressObj* FShown = nullptr;
    QTimer FClicker;
};

// Drives the print dialogs the flows show, offscreen, as a user would: the
// dialog's widgets are set by Choose, then Print is clicked. A question of
// the dialog's own check is answered Yes; after a warning the dialog is
// canceled. The texts of those boxes are kept.
class TPrintDialogUser {
public:
    std::function<void(QPrintDialog&)> Choose = [](QPrintDialog&) {};
    std::vector<std::string> Boxes;
    int Dialogs = 0;

    TPrintDialogUser()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Act(); });
        FTimer.start(10);
    }

private:
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Boxes.push_back(box->text().toStdString());
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                yes->click();
            } else {
                FWarned = true;
                box->button(QMessageBox::Ok)->click();
            }
            return;
        }
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog)
            return;
        if (dialog == FLast) {
            // Still open after Print: only a warning keeps it so.
            if (FWarned)
                dialog->reject();
            return;
        }
        FLast = dialog;
        FWarned = false;
        ++Dialogs;
        Choose(*dialog);
        // Clicked after this call: the boxes of the dialog's check run in
        // loops of their own, where this timer must fire again.
        QTimer::singleShot(0, dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)
                                  ->button(QDialogButtonBox::Ok),
                           &QPushButton::click);
    }

    QTimer FTimer;
    QPrintDialog* FLast = nullptr;
    bool FWarned = false;
};

// What a poppler tool prints for a PDF of the test's own naming.
std::string PopplerOutput(const std::string& ATool, const std::string& AArguments, const std::string& APdf)
{
    std::string output;
    FILE* pipe = ::popen(("/usr/bin/" + ATool + " " + AArguments + " '" + APdf + "' 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

// "Pages:" of pdfinfo; -1 without it.
int PrintedPages(const std::string& APdf)
{
    const std::string info = PopplerOutput("pdfinfo", "", APdf);
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The text of one page (0: all) by pdftotext.
std::string PrintedText(const std::string& APdf, int APage = 0)
{
    const std::string page = std::to_string(APage);
    return PopplerOutput("pdftotext", APage > 0 ? "-enc UTF-8 -f " + page + " -l " + page : "-enc UTF-8", APdf + "' '-");
}

bool HavePoppler()
{
    return ::access("/usr/bin/pdftotext", X_OK) == 0 && ::access("/usr/bin/pdfinfo", X_OK) == 0;
}

template <typename TWidget>
TWidget* DialogChild(QPrintDialog& ADialog, const char* AName)
{
    auto* child = ADialog.findChild<TWidget*>(QString::fromLatin1(AName));
    EXPECT_NE(child, nullptr) << AName;
    return child;
}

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
        // The reason, not a guess about write access.
        EXPECT_NE(errors[0].Text.find("Saving Failed"), std::string::npos) << errors[0].Text;
        EXPECT_NE(errors[0].Text.find(Answer), std::string::npos);
        EXPECT_NE(errors[0].Text.find("No space left on device"), std::string::npos) << errors[0].Text;
        EXPECT_EQ(errors[0].Text.find("write access"), std::string::npos) << errors[0].Text;
        EXPECT_TRUE(Opened.empty()) << format;
    }
}

// Each failure tells its own reason in every format; only a refusal by
// permissions adds the hint about write access. Failures come through the
// write seam (CI runs as root) or from the file system itself (a folder in
// the way, a name longer than 255 bytes).
TEST_F(TOutputFlowTest, EverySaveFailureSaysWhy)
{
    const auto failing = [](int AError) {
        return [AError](auto&&...) {
            errno = AError;
            return -1;
        };
    };
    struct TCase {
        const char* Name;
        TPlatformWriteCalls Calls;
        std::string Target; // empty: a fresh file
        const char* Reason;
        bool WriteAccessHint;
    };
    TPlatformWriteCalls readOnly, denied, notPermitted;
    readOnly.Open = failing(EROFS);
    denied.Open = failing(EACCES);
    notPermitted.Rename = failing(EPERM);
    std::filesystem::create_directory(Folder.File("in the way"));
    const TCase cases[] = {
        {"read-only file system", readOnly, "", "Read-only file system", false},
        {"permission denied", denied, "", "Permission denied", true},
        {"rename not permitted", notPermitted, "", "Operation not permitted", true},
        {"folder in the way", {}, Folder.File("in the way"), "Is a directory", false},
        {"name too long", {}, Folder.File(std::string(300, 'n')), "File name too long", false},
    };
    for (const TCase& c : cases) {
        for (std::int32_t format : {sfTXT, sfCSV, sfHTML, sfXLSX, sfODS, sfDIF, sfPNG, sfBMP, sfJPG}) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(format));
            Answer = c.Target.empty() ? Folder.File("fresh." + std::to_string(format)) : c.Target;
            Recorder.Dialogs.clear();
            SetPlatformWriteCallsForTest(c.Calls);
            EXPECT_FALSE(Flows.Save(format));
            ResetPlatformWriteCallsForTest();
            const auto errors = Errors();
            ASSERT_EQ(errors.size(), 1U);
            const std::string& text = errors[0].Text;
            EXPECT_NE(text.find("Saving Failed " + Answer + " " + c.Reason), std::string::npos) << text;
            EXPECT_EQ(text.find("Saving Failed"), text.rfind("Saving Failed")) << text;
            EXPECT_EQ(text.find("write access") != std::string::npos, c.WriteAccessHint) << text;
            EXPECT_TRUE(Opened.empty());
        }
    }
    // The archive layer fails without a system reason: the path alone, once.
    SetSpreadsheetZipStepForTest(
        [](TZipperFilelist& AZipper) -> bool { throw EFileWriteError("injected", AZipper.ZipFileName()); });
    Answer = Folder.File("zip.xlsx");
    Recorder.Dialogs.clear();
    EXPECT_FALSE(Flows.Save(sfXLSX));
    SetSpreadsheetZipStepForTest(nullptr);
    ASSERT_EQ(Errors().size(), 1U);
    EXPECT_EQ(Errors()[0].Text, "Saving Failed " + Answer);

    // Nothing was left behind: no file, no work file, no temporary file.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"in the way"});
}

// Memory running out in a save is its reason, told with the file as any
// other: raised in the save's work (from its progress, where the widths, the
// groups and the rows of a long list take their memory) or while the file is
// written (through the write seam, as an allocation of the writer would, in
// libzip's steps too). In every format and in the path list the old file
// stays byte for byte and nothing is left beside it. "Cannot allocate
// memory" is the system's text for ENOMEM (glibc's strerror).
TEST_F(TOutputFlowTest, MemoryRunningOutInASaveIsToldWithTheFile)
{
    constexpr std::int32_t kPathList = -1;
    enum TWhere { wWork, wWrite };
    const auto namesInFolder = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::string pathList;
    TFileListDialogRunnerScope hand([&pathList](QDialog& ADialog) {
        auto& dialog = static_cast<QFileDialog&>(ADialog);
        dialog.setDirectory(QString::fromStdString(pathList.substr(0, pathList.rfind('/'))));
        dialog.selectFile(QString::fromStdString(pathList.substr(pathList.rfind('/') + 1)));
        ADialog.done(QDialog::Accepted);
    });
    const auto check = [&](std::int32_t AFormat, TWhere AWhere) {
        SCOPED_TRACE(std::to_string(AFormat) + (AWhere == wWork ? " in the work" : " in the write"));
        const std::string file = Folder.File("saved." + std::to_string(AFormat));
        Answer = pathList = file;
        WriteBytes(file, "precious bytes");
        const std::vector<std::string> before = namesInFolder();
        std::size_t besideThen = 0;
        bool ranOut = false;
        const auto runOut = [&] {
            besideThen = namesInFolder().size();
            ranOut = true;
            throw std::bad_alloc();
        };
        // The second report of the save's progress, or its first write.
        const auto progress = [&] {
            auto made = std::make_unique<TOutputProgressObj>(3);
            made->ShowAfter = INT32_MAX;
            made->Clock = [&, reports = 0]() mutable -> std::int64_t {
                if (AWhere == wWork && ++reports == 2)
                    runOut();
                return 0;
            };
            return made;
        };
        Flows.NewOutputProgress = progress;
        List.NewOutputProgress = progress;
        TPlatformWriteCalls calls;
        if (AWhere == wWrite)
            calls.Write = [&](int, const void*, std::size_t) -> ssize_t {
                runOut();
                return -1;
            };
        Recorder.Dialogs.clear();
        SetPlatformWriteCallsForTest(calls);
        if (AFormat == kPathList)
            List.ShowExportFileListDialog();
        else
            EXPECT_FALSE(Flows.Save(AFormat));
        ResetPlatformWriteCallsForTest();
        EXPECT_TRUE(ranOut);
        // Written half-way: the new file was being made beside the old one.
        if (AWhere == wWrite) {
            EXPECT_GT(besideThen, before.size());
        }
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].Text, "Saving Failed " + file + " Cannot allocate memory");
        EXPECT_TRUE(ReadBytes(file) == "precious bytes");
        EXPECT_EQ(namesInFolder(), before);
        EXPECT_TRUE(Opened.empty());
    };
    // Pictures of the three entries; the other formats over a list whose
    // rows are reported on more than once.
    for (const TWhere where : {wWork, wWrite})
        for (const std::int32_t format : {sfPNG, sfBMP, sfJPG})
            check(format, where);
    AddEntries(3 * static_cast<int>(TFileListViewCore::kRowsPerOutputProgress));
    const std::vector<std::int32_t> formats{sfTXT, sfCSV, sfHTML, sfXLSX, sfODS, sfDIF, kPathList};
    for (const TWhere where : {wWork, wWrite})
        for (const std::int32_t format : formats)
            check(format, where);
}

namespace {
// The texts the user reads when a picture cannot be made, by language.
const char* const kTooLargeEnglish = "The picture would be too large to be created";
const char* const kTooLargeGerman = "Das Bild w\xC3\xA4re zu gro\xC3\x9F";
} // namespace

// JPEG past 65,500 px, any picture past the bitmap's memory cap and the
// clipboard past what it takes each say so, in the current language, and
// write nothing.
TEST_F(TOutputFlowTest, APictureTooLargeSaysSoInEnglishAndGerman)
{
    TFileListView& list = List;
    list.Items().clear();
    for (int i = 0; i < 4000; ++i) {
        TFileListViewItem item;
        item.FileName = "e" + std::to_string(i);
        item.FilePath = "/data/" + item.FileName;
        list.Items().push_back(item);
    }
    list.ExportColumns = {{flvColName, 0}};
    auto& f = list.ExportFormatInfo;
    const auto expectMessage = [&](const char* AText, const std::string& ASize) {
        ASSERT_EQ(Recorder.Dialogs.size(), 1U);
        const std::string& text = Recorder.Dialogs[0].Text;
        EXPECT_NE(text.find(AText), std::string::npos) << text;
        EXPECT_NE(text.find(ASize), std::string::npos) << text;
        EXPECT_EQ(text.find("Processing Failed"), std::string::npos) << text;
        EXPECT_EQ(text.find("write access"), std::string::npos) << text;
        Recorder.Dialogs.clear();
    };
    for (const auto& [language, expected] : {std::pair{0, kTooLargeEnglish}, std::pair{1, kTooLargeGerman}}) {
        SCOPED_TRACE(language);
        SwitchLanguage(language);
        Recorder.Dialogs.clear();

        // 4,000 rows of 12 pt: taller than JPEG takes, a fine PNG.
        f.ImageFontSize = 12;
        f.ImageLineSpacing = 0;
        const auto obj = list.CreateImageAndPrintObj(0);
        const std::string size = std::to_string(obj->Width()) + " \xC3\x97 " + std::to_string(obj->Height());
        ASSERT_GT(obj->Height(), 65500);
        Answer = Folder.File("list.jpg");
        EXPECT_FALSE(Flows.Save(sfJPG));
        ASSERT_FALSE(Recorder.Dialogs.empty());
        EXPECT_NE(Recorder.Dialogs[0].Text.find(Answer + " " + expected), std::string::npos);
        expectMessage(expected, size);
        EXPECT_FALSE(std::filesystem::exists(Answer));
        Answer = Folder.File("list.png");
        EXPECT_TRUE(Flows.Save(sfPNG));
        EXPECT_TRUE(Recorder.Dialogs.empty());

        // Lines 300 px apart: more than the 1,000,000 rows the clipboard
        // takes, in a picture a few pixels wide (1 pt, no margins).
        f.ImageFontSize = 1;
        f.ImageLineSpacing = 300;
        f.ImageMarginLeft = f.ImageMarginRight = f.ImageMarginTop = f.ImageMarginBottom = 0;
        EXPECT_FALSE(Flows.CopyToClipboard(sfPNG));
        expectMessage(expected, " \xC3\x97 ");
        f.ImageMarginLeft = f.ImageMarginRight = f.ImageMarginTop = f.ImageMarginBottom = 20;

        // 4,000 rows of 200 pt need more than 2^28 pixels.
        f.ImageFontSize = 200;
        f.ImageLineSpacing = 0;
        Answer = Folder.File("huge.bmp");
        EXPECT_FALSE(Flows.Save(sfBMP));
        expectMessage(expected, " \xC3\x97 ");
        EXPECT_FALSE(std::filesystem::exists(Answer));
    }
    SwitchLanguage(0);
}

// A file no program opens is still written; the user is told why nothing opened.
TEST_F(TOutputFlowTest, AFileNoProgramOpensSaysSo)
{
    OpenWorks = false;
    Answer = Folder.File("list.csv");
    EXPECT_TRUE(Flows.Save(sfCSV));
    EXPECT_EQ(Opened, (std::vector<std::string>{Answer}));
    const std::vector<TRecordedDialog> errors = Errors();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors[0].IsMessage);
    EXPECT_NE(errors[0].Text.find("The file could not be opened. Perhaps no program is set up to open files of this kind."),
              std::string::npos)
        << errors[0].Text;
    EXPECT_NE(errors[0].Text.find(Answer), std::string::npos) << errors[0].Text;

    // Switched off: nothing is opened and nothing said.
    Flows.OpenFileAfterCreation = false;
    Opened.clear();
    EXPECT_TRUE(Flows.Save(sfCSV));
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ(Errors().size(), 1U);
}

// The grid preview of a cell of a megabyte shows its start; the rows it
// was given keep the whole text.
TEST(MainWindowGridPreview, ALongCellShowsABoundedPrefix)
{
    const std::string longText(1 << 20, 'x');
    const TStrArray2D table{{"Title"}, {longText}};
    TMainGridPreviewModel model;
    model.SetRows(std::make_unique<TTableRowsOfTable>(table), {{"Title", taLeftJustify}});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Title"));
    const QString shown = model.index(1, 0).data().toString();
    EXPECT_TRUE(shown == QString(static_cast<qsizetype>(kMaxCellDisplayChars), QLatin1Char('x')) + QChar(0x2026))
        << "shown: " << shown.size() << " characters";
    std::string made;
    EXPECT_EQ(model.Rows()->CellView(1, 0, made), longText);
}

// Saving a picture of a long list shows the progress window; its Cancel or
// its close box, pressed while the cells are measured, the rows drawn or the
// picture encoded, stops the save, says that nothing was saved and leaves
// the old file as it was, with no work file beside it.
TEST_F(TOutputFlowTest, CancelWhileSavingAPictureKeepsTheOldFile)
{
    AddEntries(2000);
    // The window appears at the n-th report of progress: 2,000 rows are
    // measured, then drawn, then the picture's pixel rows encoded.
    struct TCase {
        std::int32_t Format;
        const char* Name;
        std::int64_t ShownAt;
    };
    for (const bool closeBox : {false, true}) {
        for (const TCase& c : {TCase{sfPNG, "list.png", 1000}, TCase{sfBMP, "list.bmp", 3000},
                               TCase{sfJPG, "list.jpg", 10000}}) {
            SCOPED_TRACE(std::string(c.Name) + (closeBox ? ", close box" : ", Cancel"));
            Answer = Folder.File(c.Name);
            WriteBytes(Answer, "old picture");
            Recorder.Dialogs.clear();
            TCancelOnShow cancel(Flows, c.ShownAt, closeBox);
            EXPECT_FALSE(Flows.Save(c.Format));
            EXPECT_TRUE(cancel.Clicked());
            EXPECT_GE(cancel.Reports, c.ShownAt);
            ASSERT_EQ(Recorder.Dialogs.size(), 1U);
            EXPECT_EQ(Recorder.Dialogs[0].Caption, "Information");
            EXPECT_EQ(Recorder.Dialogs[0].Text, "Saving was canceled. Nothing was saved.");
            EXPECT_EQ(ReadBytes(Answer), "old picture");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
            std::filesystem::remove(Answer);
        }
    }
    // Without Cancel the picture is saved.
    Flows.NewOutputProgress = nullptr;
    Answer = Folder.File("list.png");
    EXPECT_TRUE(Flows.Save(sfPNG));
    EXPECT_EQ(ReadBytes(Answer).substr(1, 3), "PNG");
}

// The progress window counts from the save's start, not from its first
// report: work before the first report (an HTML page's summary sums) and the
// wait after it are ShowAfter in all. Here every report comes a second after
// the start: the window comes with the first, before any row is written.
TEST_F(TOutputFlowTest, TheProgressWindowCountsFromTheSavesStart)
{
    AddEntries(30000);
    Answer = Folder.File("list.html");
    const std::uint64_t before = List.ExportRowsMade();
    std::int64_t rowsWhenShown = -1;
    Flows.NewOutputProgress = [&] {
        auto progress = std::make_unique<TOutputProgressObj>(3);
        TOutputProgressObj* made = progress.get();
        progress->Clock = [&, made, calls = 0]() mutable {
            if (made->Window() && rowsWhenShown < 0)
                rowsWhenShown = static_cast<std::int64_t>(List.ExportRowsMade() - before);
            return calls++ == 0 ? 0 : 1000;
        };
        return progress;
    };
    EXPECT_TRUE(Flows.Save(sfHTML));
    EXPECT_EQ(rowsWhenShown, 0);
}

// Every save of a long list shows the progress window (here at the n-th
// report, in the middle of the save) whose Cancel stops it: the old file
// keeps its bytes, no work file stays beside it and a message says that
// nothing was saved. Without an old file none is made.
TEST_F(TOutputFlowTest, CancelWhileSavingKeepsTheOldFileInEveryFormat)
{
    AddEntries(30000);
    struct TCase {
        std::int32_t Format;
        const char* Name;
    };
    for (const TCase& c : {TCase{sfTXT, "list.txt"}, TCase{sfCSV, "list.csv"}, TCase{sfHTML, "list.html"},
                           TCase{sfXLSX, "list.xlsx"}, TCase{sfODS, "list.ods"}, TCase{sfDIF, "list.dif"}}) {
        for (const bool oldFile : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (oldFile ? ", old file" : ", no old file"));
            Answer = Folder.File(c.Name);
            if (oldFile)
                WriteBytes(Answer, "old list");
            Recorder.Dialogs.clear();
            // 30,000 rows take at least seven reports a walk: the window
            // comes up at the fourth and its Cancel is seen at once.
            TCancelOnShow cancel(Flows, 3);
            EXPECT_FALSE(Flows.Save(c.Format));
            EXPECT_TRUE(cancel.Clicked());
            EXPECT_GE(cancel.Reports, 3);
            EXPECT_LE(cancel.Reports, 6);
            // After the question whether to replace the old file.
            std::vector<TRecordedDialog> messages;
            for (const TRecordedDialog& d : Recorder.Dialogs)
                if (d.IsMessage)
                    messages.push_back(d);
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_EQ(messages[0].Caption, "Information");
            EXPECT_EQ(messages[0].Text, "Saving was canceled. Nothing was saved.");
            if (oldFile) {
                EXPECT_EQ(ReadBytes(Answer), "old list");
            }
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), oldFile ? 1 : 0);
            EXPECT_TRUE(Opened.empty());
            std::filesystem::remove(Answer);
        }
    }
    // Without Cancel the file is saved.
    Flows.NewOutputProgress = nullptr;
    Answer = Folder.File("list.xlsx");
    EXPECT_TRUE(Flows.Save(sfXLSX));
    EXPECT_EQ(ReadBytes(Answer).substr(0, 2), "PK");
}

namespace {

std::function<std::unique_ptr<TOutputProgressObj>()> ProgressShownAtOnce(TOutputProgressObj*& AShown);

} // namespace

// The window answers whatever the list's length: every save asks its
// progress window (which lets events through) again before it has made many
// rows, counted by the list's own counters of rows and cells made: in the
// widths walk and the rows written, also while the spreadsheet package is
// compressed, which goes on between the reports (the package's bytes
// written grow by little from one report to the next). A picture asks at
// every row.
TEST_F(TOutputFlowTest, EverySaveAsksItsProgressAfterFewRows)
{
    AddEntries(50000);
    const auto entries = static_cast<std::uint64_t>(List.GetItemCount());
    const std::uint64_t columns = List.ExportColumns.size();
    // One part: the parts' rows are counted when a part ends.
    List.RowsPerThread = 1 << 30;
    struct TCase {
        std::int32_t Format;
        const char* Name;
        bool Package;
    };
    for (const TCase& c : {TCase{sfTXT, "list.txt", false}, TCase{sfCSV, "list.csv", false},
                           TCase{sfHTML, "list.html", false}, TCase{sfXLSX, "list.xlsx", true},
                           TCase{sfODS, "list.ods", true}, TCase{sfDIF, "list.dif", false}}) {
        SCOPED_TRACE(c.Name);
        Answer = Folder.File(c.Name);
        struct TReport {
            std::uint64_t Rows;
            std::uintmax_t Written;
        };
        std::vector<TReport> reports;
        // The bytes that reach the file being made, counted as they are written.
        std::uintmax_t written = 0;
        TPlatformWriteCalls calls;
        calls.Write = [&written](int AHandle, const void* AData, std::size_t ACount) {
            const ssize_t n = ::write(AHandle, AData, ACount);
            if (n > 0)
                written += static_cast<std::uintmax_t>(n);
            return n;
        };
        SetPlatformWriteCallsForTest(calls);
        const auto resetCalls = qScopeGuard([] { ResetPlatformWriteCallsForTest(); });
        Flows.NewOutputProgress = [&] {
            auto progress = std::make_unique<TOutputProgressObj>(3);
            // Read once a report while the window stays hidden.
            progress->Clock = [&] {
                reports.push_back({List.ExportRowsMade() + List.ExportCellsMade() / columns, written});
                return std::int64_t(0);
            };
            progress->ShowAfter = INT32_MAX;
            return progress;
        };
        const std::uint64_t before = List.ExportRowsMade() + List.ExportCellsMade() / columns;
        ASSERT_TRUE(Flows.Save(c.Format));
        const std::uint64_t made = List.ExportRowsMade() + List.ExportCellsMade() / columns - before;
        EXPECT_GE(made, entries);
        ASSERT_GE(reports.size(), 2U);
        std::uint64_t last = before;
        std::uintmax_t lastBytes = 0;
        std::size_t grew = 0;
        for (const TReport& report : reports) {
            EXPECT_LE(report.Rows - last, TFileListViewCore::kRowsPerOutputProgress);
            last = report.Rows;
            if (c.Package) {
                if (report.Written > lastBytes) {
                    ++grew;
                    EXPECT_LE(report.Written - lastBytes, std::uintmax_t(1) << 20);
                }
                lastBytes = report.Written;
            }
        }
        // After the last report only the end of the file is written.
        EXPECT_LE(before + made - last, TFileListViewCore::kRowsPerOutputProgress);
        if (c.Package) {
            EXPECT_GE(grew, 3U);
        }
    }
    // A picture asks after every row it measures and draws, and every pixel
    // row it encodes.
    List.Items().resize(2000);
    std::int64_t pictureReports = 0;
    Flows.NewOutputProgress = [&] {
        auto progress = std::make_unique<TOutputProgressObj>(3);
        progress->Clock = [&] { return ++pictureReports, std::int64_t(0); };
        progress->ShowAfter = INT32_MAX;
        return progress;
    };
    Answer = Folder.File("list.png");
    ASSERT_TRUE(Flows.Save(sfPNG));
    EXPECT_GE(pictureReports, 2 * 2000);
}

// A list grouped by a column of texts nearly all different (its paths)
// makes as many groups as entries: forming them asks the progress as often
// as the rows do, in every format that writes groups.
TEST_F(TOutputFlowTest, AGroupedSaveAsksItsProgressWhileItFormsTheGroups)
{
    AddEntries(20000);
    List.GroupedOutput = true;
    List.GroupingColumns = {flvColPath};
    const auto entries = static_cast<std::uint64_t>(List.GetItemCount());
    const std::uint64_t columns = List.ExportColumns.size();
    const auto work = [&] {
        return List.ExportGroupKeysMade() + List.ExportRowsMade() + List.ExportCellsMade() / columns;
    };
    for (const auto& [format, name] : {std::pair{sfTXT, "list.txt"}, std::pair{sfHTML, "list.html"},
                                       std::pair{sfXLSX, "list.xlsx"}, std::pair{sfDIF, "list.dif"}}) {
        SCOPED_TRACE(name);
        Answer = Folder.File(name);
        std::vector<std::uint64_t> reports;
        Flows.NewOutputProgress = [&] {
            auto progress = std::make_unique<TOutputProgressObj>(3);
            progress->Clock = [&] {
                reports.push_back(work());
                return std::int64_t(0);
            };
            progress->ShowAfter = INT32_MAX;
            return progress;
        };
        const std::uint64_t keysBefore = List.ExportGroupKeysMade();
        const std::uint64_t before = work();
        ASSERT_TRUE(Flows.Save(format));
        EXPECT_EQ(List.ExportGroupKeysMade() - keysBefore, entries);
        ASSERT_GE(reports.size(), 2U);
        std::uint64_t last = before;
        for (const std::uint64_t report : reports) {
            EXPECT_LE(report - last, TFileListViewCore::kRowsPerOutputProgress);
            last = report;
        }
        // The groups in a text are the paths sorted.
        if (format != sfXLSX) {
            const std::string saved = ReadBytes(Answer);
            EXPECT_LT(saved.find("/data/entry 10.txt"), saved.find("/data/entry 9.txt"));
        }
    }
    // A Cancel while the groups are formed keeps the old file.
    for (const auto& [format, name] : {std::pair{sfTXT, "old.txt"}, std::pair{sfXLSX, "old.xlsx"}}) {
        SCOPED_TRACE(name);
        Answer = Folder.File(name);
        WriteBytes(Answer, "old list");
        const auto filesBefore = std::distance(std::filesystem::directory_iterator(Folder.Path()), {});
        const std::uint64_t keysBefore = List.ExportGroupKeysMade();
        TCancelOnShow cancel(Flows, 3);
        EXPECT_FALSE(Flows.Save(format));
        EXPECT_TRUE(cancel.Clicked());
        EXPECT_LT(List.ExportGroupKeysMade() - keysBefore, entries);
        EXPECT_EQ(ReadBytes(Answer), "old list");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), filesBefore);
    }
}

// While the progress window lets events through, a drop of files on the
// list (one the list accepted before the window came up arrives all the
// same) neither adds nor moves an entry: the file saved holds the list's
// rows once each, and the list is as it was.
TEST_F(TOutputFlowTest, ADropWhileSavingChangesNoEntry)
{
    AddEntries(3000);
    const std::string dropped = Folder.File("dropped.txt");
    WriteBytes(dropped, "x");
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"),
                 QUrl::fromLocalFile(QString::fromStdString(dropped)).toEncoded() + "\r\n");
    // The drag entered the list before: Qt hands the drop to the widget
    // that took the drag's entry.
    const auto dragOntoTheList = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(List.viewport(), &enter);
        return enter.isAccepted();
    };
    const auto dropOnTheList = [&] {
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(List.viewport(), &drop);
        return drop.isAccepted();
    };
    // Without a save the list takes the drop.
    const std::size_t count = List.Items().size();
    ASSERT_TRUE(dragOntoTheList());
    ASSERT_TRUE(dropOnTheList());
    ASSERT_EQ(List.Items().size(), count + 1);
    EXPECT_EQ(List.Items().back().FilePath, dropped);
    List.Items().pop_back();
    for (const std::int32_t format : {sfPNG, sfXLSX, sfTXT}) {
        SCOPED_TRACE(format);
        TStrArray entries;
        for (const TFileListViewItem& item : List.Items())
            entries.push_back(item.FilePath);
        TOutputProgressObj* shown = nullptr;
        Flows.NewOutputProgress = ProgressShownAtOnce(shown);
        int drops = 0;
        bool accepted = false;
        ASSERT_TRUE(dragOntoTheList());
        QTimer dropper;
        QObject::connect(&dropper, &QTimer::timeout, [&] {
            if (drops > 0 || !shown || !shown->Window() || !shown->Window()->isVisible())
                return;
            ++drops;
            accepted = dropOnTheList();
        });
        dropper.start(0);
        Answer = Folder.File(format == sfPNG ? "list.png" : format == sfXLSX ? "list.xlsx" : "list.txt");
        EXPECT_TRUE(Flows.Save(format));
        dropper.stop();
        shown = nullptr;
        EXPECT_EQ(drops, 1);
        EXPECT_FALSE(accepted);
        ASSERT_EQ(List.Items().size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_EQ(List.Items()[i].FilePath, entries[i]) << i;
        if (format == sfXLSX) {
            std::string sheet;
            TZipFileExtractor(Answer).ExtractFile("xl/worksheets/sheet.xml", sheet);
            std::size_t rows = 0;
            for (std::size_t at = sheet.find("<row"); at != std::string::npos; at = sheet.find("<row", at + 1))
                ++rows;
            EXPECT_EQ(rows, entries.size() + 1);
            EXPECT_EQ(sheet.find("dropped.txt"), std::string::npos);
        }
        if (format == sfTXT) {
            const std::string text = ReadBytes(Answer);
            EXPECT_EQ(text.find("dropped.txt"), std::string::npos);
            EXPECT_NE(text.find("entry 3000.txt"), std::string::npos);
        }
    }
}

// Printing a long list shows the same progress window, captioned "Print
// List"; its Cancel or its close box, pressed while the cells are measured
// or the pages drawn, ends the job without a message: the PDF file printed
// to keeps its old bytes, or is not made, and no work file stays beside it.
// Without Cancel the whole job replaces the old file.
TEST_F(TOutputFlowTest, CancelWhilePrintingKeepsTheOldFile)
{
    for (int i = 4; i <= 2000; ++i) {
        TFileListViewItem item;
        item.FileName = "entry " + std::to_string(i) + ".txt";
        item.FilePath = "/data/" + item.FileName;
        item.Size = i;
        List.Items().push_back(item);
    }
    const std::string pdf = Folder.File("printed.pdf");
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    // The window appears at the n-th report of progress: 2,000 rows are
    // measured, then drawn on the pages.
    for (const auto& [oldFile, closeBox] : {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}}) {
        for (const std::int64_t shownAt : {1000, 3000}) {
            SCOPED_TRACE(testing::Message() << "old file " << oldFile << ", shown at " << shownAt
                                            << (closeBox ? ", close box" : ", Cancel"));
            if (oldFile)
                WriteBytes(pdf, "old print");
            TCancelOnShow cancel(Flows, shownAt, closeBox);
            EXPECT_FALSE(Flows.Save(sfPrint));
            EXPECT_TRUE(cancel.Clicked());
            EXPECT_GE(cancel.Reports, shownAt);
            EXPECT_EQ(cancel.Title, SprTable[771]);
            EXPECT_TRUE(Recorder.Dialogs.empty());
            if (oldFile) {
                EXPECT_EQ(ReadBytes(pdf), "old print");
            } else {
                EXPECT_FALSE(std::filesystem::exists(pdf));
            }
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), oldFile ? 1 : 0);
            // The printer is handed back with the file name of the dialog.
            EXPECT_EQ(Flows.Printer().outputFileName().toStdString(), pdf);
            std::filesystem::remove(pdf);
        }
    }
    Flows.NewOutputProgress = nullptr;
    WriteBytes(pdf, "old print");
    ASSERT_TRUE(Flows.Save(sfPrint));
    EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
}

// The text style prints the lines of the text table, one per entry: its
// Cancel ends the job as well, and the PDF file printed to keeps its bytes.
TEST_F(TOutputFlowTest, CancelWhilePrintingTheTextStyleKeepsTheOldFile)
{
    for (int i = 4; i <= 2000; ++i) {
        TFileListViewItem item;
        item.FileName = "entry " + std::to_string(i) + ".txt";
        item.FilePath = "/data/" + item.FileName;
        List.Items().push_back(item);
    }
    List.ExportFormatInfo.PrintTextStyle = true;
    const std::string pdf = Folder.File("printed.pdf");
    WriteBytes(pdf, "old print");
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    TCancelOnShow cancel(Flows, 500);
    EXPECT_FALSE(Flows.Save(sfPrint));
    EXPECT_TRUE(cancel.Clicked());
    EXPECT_LT(cancel.Reports, 2000);
    EXPECT_TRUE(Recorder.Dialogs.empty());
    EXPECT_EQ(ReadBytes(pdf), "old print");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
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

// The print dialog offers only what the printing honours: a page range and
// copies, which a PDF file holds collated in the order printed; Qt's
// "Collate" and "Reverse" boxes are not offered.
TEST_F(TOutputFlowTest, ThePrintDialogOffersWhatThePrintingHonours)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    bool seen = false;
    std::function<void()> inspect = [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, inspect);
            return;
        }
        seen = true;
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCollateCopies));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        for (const char* name : {"collate", "reverse"}) {
            auto* box = dialog->findChild<QCheckBox*>(QString::fromLatin1(name));
            EXPECT_TRUE(box && box->isHidden()) << name;
        }
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        EXPECT_TRUE(copies && !copies->isHidden());
        dialog->reject();
    };
    QTimer::singleShot(0, inspect);
    EXPECT_FALSE(Flows.RunPrintDialog(printer));
    EXPECT_TRUE(seen);
    // What the hidden boxes leave on the printer: collated, in order.
    EXPECT_TRUE(printer.collateCopies());
    EXPECT_EQ(printer.pageOrder(), QPrinter::FirstPageFirst);
}

// A print to a PDF file on a full disk (RLIMIT_FSIZE: writes past 8 KiB
// fail with EFBIG; the PDF of 500 entries is larger): the old file keeps its
// bytes, no work file stays beside it, and the window says so with the
// system's reason, in the words Save finds for the same target.
TEST_F(TOutputFlowTest, APrintThatDidNotReachTheDiskKeepsTheOldFileAndSaysWhy)
{
    AddEntries(500);
    const std::string pdf = Folder.File("old.pdf");
    WriteBytes(pdf, "%PDF-1.4 old print");
    Flows.NewOutputProgress = nullptr;
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    {
        TFileSizeLimit full(8192);
        EXPECT_FALSE(Flows.Save(sfPrint));
    }
    EXPECT_EQ(ReadBytes(pdf), "%PDF-1.4 old print");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
    const std::vector<TRecordedDialog> printErrors = Errors();
    ASSERT_EQ(printErrors.size(), 1U);
    // The recorder shows line breaks as blanks.
    EXPECT_EQ(printErrors[0].Text, SprTable[112] + " " + pdf + " " + std::generic_category().message(EFBIG));

    Recorder.Dialogs.clear();
    Answer = pdf;
    {
        TFileSizeLimit full(8192);
        EXPECT_FALSE(Flows.Save(sfHTML));
    }
    const std::vector<TRecordedDialog> saveErrors = Errors();
    ASSERT_EQ(saveErrors.size(), 1U);
    EXPECT_EQ(saveErrors[0].Text, printErrors[0].Text);
}

// Print targets that cannot be written: nothing is written and the window
// names the target with the system's reason; a refusal by permissions adds
// the hint on write access, as Save does.
TEST_F(TOutputFlowTest, APrintThatCannotStartSaysWhy)
{
    struct TCase {
        const char* Name;
        std::function<std::string()> Target; // made ready, answered
        int ErrorCode;
        bool Hint;
    };
    const TCase cases[] = {
        {"a folder of that name",
         [this] {
             std::filesystem::create_directory(Folder.File("folder.pdf"));
             return Folder.File("folder.pdf");
         },
         EISDIR, false},
        // A folder the user may not write to, which root would write all the same.
        {"no write access",
         [this] {
             TPlatformWriteCalls calls;
             calls.Open = [](const char*, int, mode_t) {
                 errno = EACCES;
                 return -1;
             };
             SetPlatformWriteCallsForTest(calls);
             return Folder.File("denied.pdf");
         },
         EACCES, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Dialogs.clear();
        const std::string target = c.Target();
        Flows.RunPrintDialog = [&](QPrinter& APrinter) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(QString::fromStdString(target));
            return true;
        };
        EXPECT_FALSE(Flows.PrintList());
        ResetPlatformWriteCallsForTest();
        const std::vector<TRecordedDialog> errors = Errors();
        ASSERT_EQ(errors.size(), 1U);
        // The recorder shows line breaks as blanks.
        std::string expected = SprTable[112] + " " + target + " " + std::generic_category().message(c.ErrorCode);
        if (c.Hint)
            expected += "  " + SprTable[126];
        EXPECT_EQ(errors[0].Text, expected);
        EXPECT_FALSE(std::filesystem::is_regular_file(target));
    }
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

// Every print dialog opens with all pages and one copy, whatever the print
// before chose; the file printed to stays. After pages 2-2 with 2 copies, a
// print confirmed as the dialog opens holds the whole list once: page count
// by pdfinfo and text by pdftotext as those of the same list printed
// without the dialog.
TEST_F(TOutputFlowTest, EachPrintDialogOpensWithAllPagesAndOneCopy)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    AddEntries(150);
    Flows.NewOutputProgress = nullptr;
    const auto dialog = Flows.RunPrintDialog;
    const std::string whole = Folder.File("whole.pdf");
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(whole));
        return true;
    };
    ASSERT_TRUE(Flows.PrintList());
    const int wholePages = PrintedPages(whole);
    ASSERT_GE(wholePages, 3) << "the list should fill pages 1 to 3 at least";
    const std::string wholeText = PrintedText(whole);

    const std::string pdf = Folder.File("printed.pdf");
    Flows.Printer().setOutputFileName(QString::fromStdString(pdf));
    Flows.RunPrintDialog = dialog;
    {
        TPrintDialogUser user;
        user.Choose = [](QPrintDialog& ADialog) {
            DialogChild<QRadioButton>(ADialog, "printRange")->setChecked(true);
            DialogChild<QSpinBox>(ADialog, "from")->setValue(2);
            DialogChild<QSpinBox>(ADialog, "to")->setValue(2);
            DialogChild<QSpinBox>(ADialog, "copies")->setValue(2);
        };
        ASSERT_TRUE(Flows.PrintList());
        EXPECT_EQ(user.Dialogs, 1);
    }
    ASSERT_EQ(PrintedPages(pdf), 2);
    EXPECT_EQ(PrintedText(pdf, 1), PrintedText(whole, 2));
    EXPECT_EQ(PrintedText(pdf, 2), PrintedText(whole, 2));
    std::filesystem::remove(pdf);

    TPrintDialogUser user;
    bool allPages = false;
    int copies = 0;
    std::string fileName;
    user.Choose = [&](QPrintDialog& ADialog) {
        allPages = DialogChild<QRadioButton>(ADialog, "printAll")->isChecked();
        copies = DialogChild<QSpinBox>(ADialog, "copies")->value();
        fileName = DialogChild<QLineEdit>(ADialog, "filename")->text().toStdString();
    };
    ASSERT_TRUE(Flows.PrintList());
    EXPECT_TRUE(allPages);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(fileName, pdf);
    EXPECT_EQ(PrintedPages(pdf), wholePages);
    EXPECT_EQ(PrintedText(pdf), wholeText);
    EXPECT_TRUE(user.Boxes.empty());
}

// A link as the file printed to, through the dialog's own check of the
// name: the link stays and the file it leads to holds the print; nothing is
// made where the print cannot go. Links are made here; what each holds
// afterwards is read back with lstat, readlink and pdftotext.
TEST_F(TOutputFlowTest, APrintThroughALinkKeepsTheLink)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    Flows.NewOutputProgress = nullptr;
    namespace fs = std::filesystem;
    struct TCase {
        const char* Name;
        const char* LinkTarget;
        const char* Existing; // a file already at the end of the chain
        const char* End;      // where the print lands (empty: nowhere)
    };
    const TCase cases[] = {
        {"a link to nothing", "missing.pdf", nullptr, "missing.pdf"},
        {"a link to nothing in another folder", "sub/missing.pdf", nullptr, "sub/missing.pdf"},
        {"a chain of links to nothing", "sub/next.pdf", nullptr, "sub/end.pdf"},
        {"a link to an old print", "old.pdf", "old.pdf", "old.pdf"},
        {"a link into a missing folder", "gone/missing.pdf", nullptr, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        fs::create_directory(folder.File("sub"));
        fs::create_symlink("end.pdf", folder.File("sub/next.pdf"));
        if (c.Existing)
            WriteBytes(folder.File(c.Existing), "old print");
        const std::string link = folder.File("out.pdf");
        fs::create_symlink(c.LinkTarget, link);
        Flows.Printer().setOutputFormat(QPrinter::PdfFormat);
        Flows.Printer().setOutputFileName(QString::fromStdString(link));
        TPrintDialogUser user;
        EXPECT_EQ(Flows.PrintList(), c.End != nullptr);
        EXPECT_EQ(user.Dialogs, 1);
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.LinkTarget);
        if (c.End) {
            EXPECT_NE(PrintedText(folder.File(c.End)).find("entry 3.txt"), std::string::npos);
            // The printer keeps the name the user gave.
            EXPECT_EQ(Flows.Printer().outputFileName().toStdString(), link);
        } else {
            ASSERT_EQ(user.Boxes.size(), 1U);
            EXPECT_NE(user.Boxes[0].find("not writable"), std::string::npos) << user.Boxes[0];
        }
        // Only an old print is asked about; nothing else is made.
        EXPECT_EQ(user.Boxes.size(), c.Existing || !c.End ? 1U : 0U);
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            names.push_back(entry.path().string().substr(folder.Path().size()));
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{"out.pdf", "sub", "sub/next.pdf"};
        if (c.End)
            expected.push_back(c.End);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(names, expected);
    }
}

namespace {

// Sets an environment variable for a scope and gives the old value back.
class TEnvironmentVariable {
public:
    TEnvironmentVariable(const char* AName, const std::string& AValue) : FName(AName)
    {
        if (const char* old = std::getenv(AName))
            FOld = old;
        setenv(AName, AValue.c_str(), 1);
    }
    ~TEnvironmentVariable()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Points CUPS on this thread at a server of the test's choosing.
class TCupsServerOfTheTest {
public:
    explicit TCupsServerOfTheTest(const std::string& AServer) { cupsSetServer(AServer.c_str()); }
    ~TCupsServerOfTheTest() { cupsSetServer(nullptr); }
    TCupsServerOfTheTest(const TCupsServerOfTheTest&) = delete;
    TCupsServerOfTheTest& operator=(const TCupsServerOfTheTest&) = delete;
};

// Progress windows that show at the first report and let events through
// at every one; AShown is the last one made.
std::function<std::unique_ptr<TOutputProgressObj>()> ProgressShownAtOnce(TOutputProgressObj*& AShown)
{
    return [&AShown] {
        auto progress = std::make_unique<TOutputProgressObj>(3);
        progress->Clock = [reports = std::int64_t(0)]() mutable { return reports += 1000; };
        progress->ShowAfter = 0;
        progress->RefreshGUIInterval = 0;
        AShown = progress.get();
        return progress;
    };
}

// While it lives, prints of AFlows go to the queue "office" (the dialog is
// not shown), their PDF drawn in the folder Temporary.
class TPrintsToTheQueue {
public:
    TPrintsToTheQueue(TMainOutputFlows& AFlows, const std::string& ATemporary)
        : Temporary(ATemporary), FTmpDir("TMPDIR", ATemporary)
    {
        std::filesystem::create_directory(Temporary);
        // Made first: a QPrinter asks the print system for its default printer.
        AFlows.Printer();
        AFlows.RunPrintDialog = [](QPrinter& APrinter) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
            APrinter.printEngine()->setProperty(QPrintEngine::PPK_PrinterName, QStringLiteral("office"));
            return true;
        };
    }
    const std::string Temporary;

private:
    TEnvironmentVariable FTmpDir;
};

} // namespace

// A print the print system cannot take, or whose pipe cannot be made, says
// why in the window's box: the queue, the server CUPS cannot reach (no
// socket at its path) and the system's reason for that; with no printer at
// all (the dialog's printer could not be taken, as when CUPS stopped while
// the dialog was open) the server and the reason; the folder the pipe is
// made in when that is missing. Nothing stays in the temporary folder.
TEST_F(TOutputFlowTest, APrintThePrintSystemCannotTakeSaysWhy)
{
    Flows.NewOutputProgress = nullptr;
    const std::string socket = Folder.File("cups.sock");
    const std::string temporary = Folder.File("temporary");
    std::filesystem::create_directory(temporary);
    TCupsServerOfTheTest server(socket);
    const std::string reason = std::generic_category().message(ENOENT);
    struct TCase {
        const char* Name;
        std::string Queue;    // empty: none
        std::string Target;   // the file printed to; empty: none
        std::string TempDir;  // $TMPDIR
        std::string Expected; // line breaks shown as blanks
    };
    const TCase cases[] = {
        {"a queue whose server is gone", "office", "", temporary,
         SprTable[111] + " " + SprTable[183] + ": office " + socket + " " + reason},
        {"no printer", "", "", temporary, SprTable[111] + " " + socket + " " + reason},
        {"no folder for the pipe", "", Folder.File("list.pdf"), Folder.File("gone"),
         SprTable[111] + " " + Folder.File("gone") + " " + reason},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Dialogs.clear();
        TEnvironmentVariable tmpdir("TMPDIR", c.TempDir);
        Flows.RunPrintDialog = [&](QPrinter& APrinter) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            // What the dialog leaves: a queue, a file or, when the print
            // system refused its printer, neither.
            APrinter.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString::fromStdString(c.Target));
            APrinter.printEngine()->setProperty(QPrintEngine::PPK_PrinterName, QString::fromStdString(c.Queue));
            return true;
        };
        EXPECT_FALSE(Flows.PrintList());
        const std::vector<TRecordedDialog> errors = Errors();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].Text, c.Expected);
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
        EXPECT_FALSE(std::filesystem::exists(Folder.File("list.pdf")));
    }
}

// Printing to a queue whose server takes the connection and never answers
// (stopped behind a firewall, a name that takes long to look up): while
// the job waits for it, the print's progress window goes on answering (a
// timer of the test ticks), and its Cancel or its close box gives the
// window back at once, the server still silent, with no box and the job's
// PDF gone. Once the server goes, the print system's thread ends.
TEST_F(TOutputFlowTest, APrintWaitingForThePrintSystemAnswersAndCancels)
{
    TTempFolder sockets;
    const TPrintsToTheQueue queue(Flows, Folder.File("temporary"));
    const std::string& temporary = queue.Temporary;
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        TSilentPrintServer server(sockets.File(closeBox ? "box.sock" : "cancel.sock"));
        ASSERT_TRUE(server.Started());
        TCupsServerOfTheTest cups(server.Path());
        TOutputProgressObj* shown = nullptr;
        Flows.NewOutputProgress = ProgressShownAtOnce(shown);
        int ticks = 0; // while the server holds the job's request
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!server.Asked() || !shown || !shown->Window() || !shown->Window()->isVisible())
                return;
            if (++ticks != 5)
                return;
            if (closeBox)
                shown->Window()->close();
            else
                shown->CancelButton->click();
        });
        ticker.start(0);
        EXPECT_FALSE(Flows.PrintList());
        ticker.stop();
        shown = nullptr;
        EXPECT_GE(ticks, 5);
        EXPECT_FALSE(server.Released()) << (server.ReleasedBySafety() ? "the wait held the window" : "");
        EXPECT_TRUE(Recorder.Dialogs.empty());
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
        server.Release();
        EXPECT_TRUE(WaitForPrintSystemQuestions(std::chrono::seconds(30)));
    }
}

// A job that went out whole to the print system and was not confirmed (no
// answer came and the server, asked, did not say, or the Cancel came
// first) may still print: the print is not done, and a warning says so
// with the queue, neither silence nor a failure; nothing cancels the job.
// The print system's steps are the test's: the document step keeps the job
// whole and, like CUPS's, waits for the answer until the window left it.
TEST_F(TOutputFlowTest, AnUnconfirmedPrintJobIsToldAsOneThatMayPrint)
{
    const TPrintsToTheQueue queue(Flows, Folder.File("temporary"));
    const std::string& temporary = queue.Temporary;
    const TPrintSystemSteps saved = PrintSystemSteps();
    const auto restore = qScopeGuard([&] { PrintSystemSteps() = saved; });
    std::atomic<int> canceled{0};
    PrintSystemSteps().CreateJob = [](const TPrintQueueJob&, TPrintSystemError&) { return 5; };
    PrintSystemSteps().CancelJob = [&](const TPrintQueueJob&, int, bool) {
        ++canceled;
        return pjsNotPrinted;
    };
    PrintSystemSteps().SettleJob = [](const TPrintQueueJob&, int) { return pjsUnknown; };
    const std::string timedOut = std::generic_category().message(ETIMEDOUT);
    struct TCase {
        const char* Name;
        bool Cancel;
        std::int32_t TextId;
        std::string Reason;
    };
    for (const TCase& c : {TCase{"no answer", false, 947, timedOut}, TCase{"a Cancel", true, 948, ""}}) {
        SCOPED_TRACE(c.Name);
        Recorder.Dialogs.clear();
        std::atomic<bool> kept{false};
        PrintSystemSteps().SendDocument = [&](const TPrintQueueJob&, int, int, TPrintSystemStop& AStop) {
            AStop.Keep();
            kept = true;
            // Bounded, so that a window that never leaves fails the test.
            for (int i = 0; c.Cancel && !AStop.Left() && i < 2000; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return TPrintSystemError{"", timedOut, true};
        };
        TOutputProgressObj* shown = nullptr;
        Flows.NewOutputProgress = ProgressShownAtOnce(shown);
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (c.Cancel && kept && shown && shown->Window() && shown->Window()->isVisible())
                shown->CancelButton->click();
        });
        ticker.start(0);
        EXPECT_FALSE(Flows.PrintList());
        ticker.stop();
        shown = nullptr;
        ASSERT_TRUE(WaitForPrintSystemQuestions(std::chrono::seconds(30)));
        EXPECT_EQ(canceled, 0);
        ASSERT_EQ(Recorder.Dialogs.size(), 1U);
        EXPECT_EQ(Recorder.Dialogs[0].Caption, SprTable[3]);
        // The recorder shows line breaks as blanks.
        std::string expected = SprTable[c.TextId] + " " + SprTable[183] + ": office";
        if (!c.Reason.empty())
            expected += " " + c.Reason;
        EXPECT_EQ(Recorder.Dialogs[0].Text, expected);
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
    }
}

namespace {

// A print system of the test's own for the print dialog: a recording server
// with its gate open that CUPS's own steps reach, HOME at AFolder so that no
// lpoptions of the user's choose another default, and TMPDIR at Temporary.
struct TPrintSystemForTheDialog {
    explicit TPrintSystemForTheDialog(const TTempFolder& AFolder)
        : Server(Sockets.File("cups.sock")), Cups(Server.Path()), Home("HOME", AFolder.Path()),
          Temporary(AFolder.File("temporary")), TmpDir("TMPDIR", Temporary)
    {
        Server.OpenGate();
        std::filesystem::create_directory(Temporary);
    }

    TTempFolder Sockets;
    TRecordingPrintServer Server;
    TCupsServerOfTheTest Cups;
    const TEnvironmentVariable Home;
    const std::string Temporary;
    const TEnvironmentVariable TmpDir;
};

// The print flows with that print system; the files printed are read back
// with poppler's tools, without which the tests skip.
class TPrintDialogFlowTest : public TOutputFlowTest {
protected:
    void SetUp() override
    {
        TOutputFlowTest::SetUp();
        if (!HavePoppler())
            GTEST_SKIP() << "poppler-utils is not installed";
        Flows.NewOutputProgress = nullptr;
        PrintSystem.emplace(Folder);
        ASSERT_TRUE(PrintSystem->Server.Started());
    }

    std::optional<TPrintSystemForTheDialog> PrintSystem;
    // The file's item in the dialog's list of printers.
    const std::string FileItem = QPrintDialog::tr("Print to File (PDF)").toStdString();
};

} // namespace

// The print dialog opens where the last print went, as a user sees it in
// the dialog's own widgets: a file with its name (after two prints to a file
// in a row, too, and Print as it opens prints there again), or a queue that
// is not the default; copies start from one every time. The print system
// is a server of the test's with two queues, "backroom" its default, which
// takes the jobs; what reached each file is read back with pdftotext.
TEST_F(TPrintDialogFlowTest, APrintDialogOpensWhereTheLastPrintWent)
{
    TPrintSystemForTheDialog& printSystem = *PrintSystem;
    printSystem.Server.Queues = {"backroom", "office"};
    // What a dialog shows: the chosen printer's item, and the file's name
    // where it can be edited (empty where it is greyed).
    struct TShown {
        std::string Printer;
        std::string File;
    };
    enum TChoice { chFile, chQueue, chAsItOpens, chLookOnly };
    struct TStep {
        const char* Name;
        TShown Shown;       // what the dialog opens on
        TChoice Choice;
        std::string Target; // the queue or the file chosen, or printed to as the dialog opened
    };
    const std::string first = Folder.File("first.pdf");
    const std::string second = Folder.File("second.pdf");
    const std::string third = Folder.File("third.pdf");
    const TStep steps[] = {
        {"the first dialog", {"backroom", ""}, chFile, first},
        {"after a print to a file", {FileItem, first}, chFile, second},
        {"after two prints to a file", {FileItem, second}, chAsItOpens, second},
        {"after a print as the dialog opened", {FileItem, second}, chQueue, "office"},
        {"after a print to a queue", {"office", ""}, chFile, third},
        {"after a queue, then a file", {FileItem, third}, chQueue, "backroom"},
        {"after the default queue", {"backroom", ""}, chLookOnly, ""},
    };
    std::vector<TShown> shown;
    std::vector<int> copies;
    std::vector<std::string> queues;
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        // One for each dialog: a dialog may take the place of the last.
        TPrintDialogUser user;
        user.Choose = [&](QPrintDialog& ADialog) {
            auto* printers = DialogChild<QComboBox>(ADialog, "printers");
            auto* file = DialogChild<QLineEdit>(ADialog, "filename");
            auto* copyCount = DialogChild<QSpinBox>(ADialog, "copies");
            shown.push_back(
                {printers->currentText().toStdString(), file->isEnabled() ? file->text().toStdString() : ""});
            copies.push_back(copyCount->value());
            switch (step.Choice) {
            case chFile:
                printers->setCurrentIndex(printers->count() - 1);
                file->setText(QString::fromStdString(step.Target));
                break;
            case chQueue: printers->setCurrentIndex(printers->findText(QString::fromStdString(step.Target))); break;
            case chAsItOpens: break;
            case chLookOnly: ADialog.reject(); return;
            }
            // Two copies each time: the next dialog starts from one.
            copyCount->setValue(2);
        };
        if (step.Choice == chLookOnly) {
            EXPECT_FALSE(Flows.PrintList());
            continue;
        }
        if (step.Choice != chQueue)
            std::filesystem::remove(step.Target);
        ASSERT_TRUE(Flows.PrintList());
        EXPECT_EQ(user.Dialogs, 1);
        if (step.Choice == chQueue)
            queues.push_back(step.Target);
        else
            EXPECT_NE(PrintedText(step.Target).find("entry 3.txt"), std::string::npos);
    }
    ASSERT_EQ(shown.size(), std::size(steps));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(steps[i].Name);
        EXPECT_EQ(shown[i].Printer, steps[i].Shown.Printer);
        EXPECT_EQ(shown[i].File, steps[i].Shown.File);
    }
    EXPECT_EQ(copies, std::vector<int>(copies.size(), 1));
    ASSERT_TRUE(WaitForPrintSystemQuestions(std::chrono::seconds(30)));
    EXPECT_EQ(printSystem.Server.JobQueues(), queues) << "a print went to a queue it was not sent to";
    EXPECT_TRUE(Recorder.Dialogs.empty());
    EXPECT_TRUE(std::filesystem::is_empty(printSystem.Temporary));
}

// The print dialog opens where the last print went also where Qt's dialog
// first opens on a queue that cannot take it: the paper of a print to a
// file stays though the default queue has none of it (its PPD offers A4
// and Letter only); a dialog canceled changes nothing, whatever was chosen
// in it; and a queue gone since gives way to the default queue, as in a
// first dialog, not to the first queue listed (which is all there is
// without a default queue). Page sizes read by pdfinfo: A6 landscape is
// "420 x 297 pts".
TEST_F(TPrintDialogFlowTest, APrintDialogOpensWhereTheLastPrintWentThoughTheQueueItOpensOnCannot)
{
    TPrintSystemForTheDialog& printSystem = *PrintSystem;
    printSystem.Server.Ppds["office"] = ReadBytes(DORVANE_TEST_DATA_DIR "/a4-and-letter-only.ppd");
    const std::string a6Landscape = "420 x 297 pts";
    // The default, "office", is listed after "backroom".
    const std::vector<std::string> all{"office", "backroom", "zed"};
    struct TStep {
        const char* Name;
        std::vector<std::string> Queues; // the server's queues meanwhile
        bool Default;                    // the first of them the default
        std::string Shown;               // the printer the dialog opens on
        std::string Target;              // the file or queue chosen; empty: none
        bool Print;                      // else the dialog is canceled
        bool A6;                         // the paper chosen A6 landscape
    };
    const std::string first = Folder.File("first.pdf");
    const std::string second = Folder.File("second.pdf");
    const TStep steps[] = {
        {"the first dialog", all, true, "office", first, true, true},
        {"after a print to a file on A6", all, true, FileItem, second, true, false},
        {"after two prints to a file", all, true, FileItem, "zed", true, false},
        {"after a print to a queue", all, true, "zed", Folder.File("never.pdf"), false, false},
        {"after a dialog canceled on a file", all, true, "zed", "backroom", false, false},
        {"after a dialog canceled on a queue", all, true, "zed", "", false, false},
        {"after the queue printed to went", {"office", "backroom"}, true, "office", "", false, false},
        {"without a default queue", {"backroom", "yard"}, false, "backroom", "", false, false},
    };
    std::vector<std::string> shown;
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        printSystem.Server.SetQueues(step.Queues, step.Default);
        TPrintDialogUser user;
        user.Choose = [&](QPrintDialog& ADialog) {
            auto* printers = DialogChild<QComboBox>(ADialog, "printers");
            shown.push_back(printers->currentText().toStdString());
            if (!step.Target.empty() && step.Target.front() == '/') {
                printers->setCurrentIndex(printers->count() - 1);
                DialogChild<QLineEdit>(ADialog, "filename")->setText(QString::fromStdString(step.Target));
            } else if (!step.Target.empty()) {
                printers->setCurrentIndex(printers->findText(QString::fromStdString(step.Target)));
            }
            // As the dialog's page setup hands it over at Print.
            if (step.A6)
                ADialog.printer()->setPageLayout(
                    QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Landscape, QMarginsF()));
            if (!step.Print)
                ADialog.reject();
        };
        EXPECT_EQ(Flows.PrintList(), step.Print);
        ASSERT_TRUE(WaitForPrintSystemQuestions(std::chrono::seconds(30)));
    }
    ASSERT_EQ(shown.size(), std::size(steps));
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], steps[i].Shown) << steps[i].Name;
    for (const std::string& file : {first, second})
        EXPECT_NE(PopplerOutput("pdfinfo", "", file).find("Page size:       " + a6Landscape), std::string::npos)
            << file << ": " << PopplerOutput("pdfinfo", "", file);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("never.pdf")));
    EXPECT_EQ(printSystem.Server.JobQueues(), std::vector<std::string>{"zed"});
    EXPECT_TRUE(Recorder.Dialogs.empty());
}

// Where /proc is not mounted (a mount namespace without it), a print to a
// PDF file works as Save does: no box, and the file holds the list
// (pdftotext). Run in a child with a mount namespace of its own, which
// takes root (CI is root).
TEST_F(TOutputFlowTest, APrintNeedsNoProc)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a mount namespace without /proc needs root";
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    // The child runs this test again from its start: it prints into the
    // folder of this one, which it finds in the environment.
    const char* parentFolder = std::getenv("DORVANE_TEST_PRINT_FOLDER");
    const std::string pdf = (parentFolder ? std::string(parentFolder) : Folder.Path()) + "printed.pdf";
    const TEnvironmentVariable childFolder("DORVANE_TEST_PRINT_FOLDER", parentFolder ? parentFolder : Folder.Path());
    Flows.NewOutputProgress = nullptr;
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || ::access("/proc/self", F_OK) == 0) {
                std::fprintf(stderr, "no namespace without /proc\n");
                ::_exit(2);
            }
            const bool printed = Flows.PrintList();
            for (const TRecordedDialog& d : Recorder.Dialogs)
                std::fprintf(stderr, "box: %s\n", d.Text.c_str());
            ::_exit(printed && Recorder.Dialogs.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_NE(PrintedText(pdf).find("entry 3.txt"), std::string::npos);
}

namespace {

// The current folder for a scope.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::string& APath) : FOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(APath);
    }
    ~TCurrentFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(FOld, ec);
    }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::filesystem::path FOld;
};

std::vector<std::string> NamesIn(const std::string& AFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The print dialog prints a relative name in the home folder but checked it
// in the current folder: a link to nothing there gave way to an empty file,
// and an old print in the home folder was replaced without the question.
// The check sees the file printed to; the current folder is left alone.
// What each folder holds is read back with lstat and readlink, the print
// with pdftotext.
TEST_F(TOutputFlowTest, ARelativeNameIsCheckedWhereItIsPrinted)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils is not installed";
    namespace fs = std::filesystem;
    Flows.NewOutputProgress = nullptr;
    TTempFolder home;
    TTempFolder current;
    const TEnvironmentVariable homeVariable("HOME", home.Path());
    const TCurrentFolder inCurrent(current.Path());
    struct TCase {
        const char* Name;
        bool LinkInCurrent; // out.pdf -> missing.pdf in the current folder
        bool OldPrintAtHome;
    };
    for (const TCase& c : {TCase{"a link to nothing in the current folder", true, false},
                           TCase{"an old print in the home folder", false, true}}) {
        SCOPED_TRACE(c.Name);
        if (c.LinkInCurrent)
            fs::create_symlink("missing.pdf", current.File("out.pdf"));
        if (c.OldPrintAtHome)
            WriteBytes(home.File("out.pdf"), "old print");
        Flows.Printer().setOutputFormat(QPrinter::PdfFormat);
        Flows.Printer().setOutputFileName(QStringLiteral("out.pdf"));
        TPrintDialogUser user;
        EXPECT_TRUE(Flows.PrintList());
        EXPECT_EQ(user.Dialogs, 1);
        if (c.OldPrintAtHome) {
            EXPECT_EQ(user.Boxes.size(), 1U);
            for (const std::string& box : user.Boxes)
                EXPECT_NE(box.find(home.File("out.pdf")), std::string::npos) << box;
        } else {
            EXPECT_TRUE(user.Boxes.empty());
        }
        EXPECT_NE(PrintedText(home.File("out.pdf")).find("entry 3.txt"), std::string::npos);
        if (c.LinkInCurrent) {
            EXPECT_EQ(NamesIn(current.Path()), std::vector<std::string>{"out.pdf"});
            EXPECT_TRUE(fs::is_symlink(current.File("out.pdf")));
        } else {
            EXPECT_TRUE(fs::is_empty(current.Path()));
        }
        for (const TTempFolder* folder : {&home, &current})
            for (const std::string& name : NamesIn(folder->Path()))
                fs::remove(folder->File(name));
    }
}

// Qt's check of the name opens the file for appending: a FIFO without a
// reader held it, and the window, for ever. A FIFO, named or at the end of a
// link, is not opened: the print refuses it as no regular file, and its box
// says so. A reader of the test's own keeps a check that does open it from
// hanging; inotify tells whether anything opened the FIFO.
TEST_F(TOutputFlowTest, AFifoAsTheFilePrintedToIsNeverOpened)
{
    namespace fs = std::filesystem;
    Flows.NewOutputProgress = nullptr;
    const std::string fifo = Folder.File("pages.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto closeReader = qScopeGuard([reader] { ::close(reader); });
    fs::create_symlink("pages.pdf", Folder.File("link.pdf"));
    for (const char* name : {"pages.pdf", "link.pdf"}) {
        SCOPED_TRACE(name);
        Recorder.Dialogs.clear();
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
        Flows.Printer().setOutputFormat(QPrinter::PdfFormat);
        Flows.Printer().setOutputFileName(QString::fromStdString(Folder.File(name)));
        TPrintDialogUser user;
        EXPECT_FALSE(Flows.PrintList());
        EXPECT_EQ(user.Dialogs, 1);
        EXPECT_TRUE(user.Boxes.empty());
        alignas(inotify_event) char events[4096];
        EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
        const std::vector<TRecordedDialog> errors = Errors();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_NE(errors[0].Text.find(SprTable[712]), std::string::npos) << errors[0].Text;
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
        EXPECT_TRUE(fs::is_symlink(Folder.File("link.pdf")));
    }
}

// The pipe's FIFO cannot be made in a temporary folder with no room for it
// (a tmpfs of two inodes: its root and the pipe's folder): the box names the
// temporary folder and the system's reason, not the pipe's own folder, which
// is gone by then. The folder is left empty. Run in a child with a mount
// namespace of its own, which takes root (CI is root).
TEST_F(TOutputFlowTest, APipeThatCannotBeMadeNamesTheTemporaryFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a full temporary folder needs root";
    Flows.NewOutputProgress = nullptr;
    const std::string full = Folder.File("full");
    std::filesystem::create_directory(full);
    Flows.RunPrintDialog = [&](QPrinter& APrinter) {
        APrinter.setOutputFormat(QPrinter::PdfFormat);
        APrinter.setOutputFileName(QString::fromStdString(Folder.File("list.pdf")));
        return true;
    };
    const std::string expected = SprTable[111] + " " + full + " " + std::generic_category().message(ENOSPC);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("none", full.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2") != 0) {
                std::fprintf(stderr, "no namespace with a full tmpfs\n");
                ::_exit(2);
            }
            ::setenv("TMPDIR", full.c_str(), 1);
            const bool printed = Flows.PrintList();
            const std::vector<TRecordedDialog> errors = Errors();
            for (const TRecordedDialog& d : errors)
                std::fprintf(stderr, "box: %s\n", d.Text.c_str());
            const bool named = errors.size() == 1 && errors[0].Text == expected;
            ::_exit(!printed && named && std::filesystem::is_empty(full) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("list.pdf")));
}
