// The save-file question: titles and filters from the extension, the
// no-file marker, and the overwrite question that deletes nothing.
#include "mainwindow/KelSaveFileDialogSpr.h"

#include "controls/KelControlHelpers.h"
#include "tests/foundation/TempFolder.h"
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The fixture replaces the save dialog with a lambda, so each test picks the chosen name through
// Answer and reads what was asked from Requests. By the tests, Recorder collects each message box
// shown, with its Caption and Text, and answers it with AnswerYes.
class TSaveDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetSaveFileDialogRunner([this](const TSaveFileDialogRequest& ARequest) {
            Requests.push_back(ARequest);
            return Answer;
        });
    }
    // Removing the runner after each test matters because the lambda captures this: it must not be
    // called once the fixture is gone, nor carry one test's Answer into the next.
    void TearDown() override { SetSaveFileDialogRunner(nullptr); }

    TDialogRecorder Recorder;
    std::vector<TSaveFileDialogRequest> Requests;
    // What the dialog returns; an empty string is how a cancelled dialog is played.
    std::string Answer;
    // A fresh folder for each test, so a name is missing until a test writes it.
    TTempFolder Folder;
};

} // namespace

TEST_F(TSaveDialogTest, TitlesAndFiltersByExtensionGroup)
{
    struct TCase {
        const char* Ext;
        const char* Title;
        const char* Filter;
    };
    // The extension's case does not matter: "TXT" gives "*.txt" and "odt" gives "ODT-Document"
    // with "*.odt", that is, the group name upper case and the pattern lower case.
    const TCase cases[] = {
        {"TXT", "Save as Text File", "Text Files (*.txt)|*.txt"},
        {"HTML", "Save as HTML-Web Page", "HTML-Web Pages (*.html)|*.html"},
        {"CSV", "Save as CSV-File", "CSV-Files (*.csv)|*.csv"},
        {"XLSX", "Save as XLSX-File", "XLSX-Files (*.xlsx)|*.xlsx"},
        {"ODS", "Save as ODS-File", "ODS-Files (*.ods)|*.ods"},
        {"DIF", "Save as DIF-File", "DIF-Files (*.dif)|*.dif"},
        {"PNG", "Save as PNG-Image", "PNG-Images (*.png)|*.png"},
        {"JPG", "Save as JPG-Image", "JPG-Images (*.jpg)|*.jpg"},
        {"BMP", "Save as BMP-Image", "BMP-Images (*.bmp)|*.bmp"},
        {"odt", "Save as ODT-Document", "ODT-Documents (*.odt)|*.odt"},
        {"ttf", "Save as TTF-Font", "TTF-Fonts (*.ttf)|*.ttf"},
    };
    for (const TCase& c : cases) {
        // Streaming c.Ext names the failing row, since the loop otherwise reports every case at
        // the same place.
        EXPECT_EQ(GetSaveDialogTitle(c.Ext), c.Title) << c.Ext;
        EXPECT_EQ(GetSaveDialogFilter(c.Ext), c.Filter) << c.Ext;
    }
}

TEST_F(TSaveDialogTest, TheDialogGetsTitleFilterFolderNameAndExtension)
{
    Answer = Folder.File("list.csv");
    // The fourth argument asks for overwrite confirmation; the fifth and sixth, empty here, leave
    // the title and filter name to the extension. "CSV" reaches the dialog as DefaultExtension
    // "csv".
    EXPECT_EQ(ShowSaveFileDialog("filelist", "CSV", "/start/", true, "", ""), Answer);
    ASSERT_EQ(Requests.size(), 1U);
    EXPECT_EQ(Requests[0].Title, "Save as CSV-File");
    EXPECT_EQ(Requests[0].Filter, "CSV-Files (*.csv)|*.csv");
    EXPECT_EQ(Requests[0].StartFolder, "/start/");
    EXPECT_EQ(Requests[0].DefaultFileName, "filelist");
    EXPECT_EQ(Requests[0].DefaultExtension, "csv");
    // A file that does not exist yet needs no question.
    EXPECT_TRUE(Recorder.Dialogs.empty());

    // A custom title replaces the whole title, but a custom filter name replaces only the
    // description: the " (*.txt)|*.txt" part still comes from the extension.
    ShowSaveFileDialog("x", "TXT", "", false, "My title", "My Lists");
    EXPECT_EQ(Requests[1].Title, "My title");
    EXPECT_EQ(Requests[1].Filter, "My Lists (*.txt)|*.txt");
}

TEST_F(TSaveDialogTest, CancelGivesTheNoFileMarker)
{
    Answer = "";
    // Cancel gives a value IsNulMarker accepts, so callers test for that marker.
    EXPECT_TRUE(IsNulMarker(ShowSaveFileDialog("filelist", "CSV", "", true, "", "")));
}

TEST_F(TSaveDialogTest, OverwriteQuestionKeepsTheOldFileOnYesAndNo)
{
    Answer = Folder.File("old.csv");
    // Writing the file first makes it exist, so the confirmation path runs.
    WriteBytes(Answer, "old content");

    // Answering No turns the chosen name into the no-file marker, after exactly one Confirmation
    // box that quotes the full path.
    Recorder.AnswerYes = false;
    EXPECT_TRUE(IsNulMarker(ShowSaveFileDialog("filelist", "CSV", "", true, "", "")));
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Confirmation");
    EXPECT_NE(Recorder.Dialogs[0].Text.find("This file already exists:"), std::string::npos);
    EXPECT_NE(Recorder.Dialogs[0].Text.find(Answer), std::string::npos);
    EXPECT_NE(Recorder.Dialogs[0].Text.find("Should the file be overwritten?"), std::string::npos);

    // Yes returns the name, and the old file stays until a writer replaces it.
    Recorder.AnswerYes = true;
    EXPECT_EQ(ShowSaveFileDialog("filelist", "CSV", "", true, "", ""), Answer);
    EXPECT_EQ(ReadBytes(Answer), "old content");

    // Without confirmation: no question at all.
    Recorder.Dialogs.clear();
    // With confirmation off, an existing file gets no question and is returned as chosen.
    EXPECT_EQ(ShowSaveFileDialog("filelist", "PNG", "", false, "", ""), Answer);
    EXPECT_TRUE(Recorder.Dialogs.empty());
    EXPECT_EQ(ReadBytes(Answer), "old content");
}

TEST_F(TSaveDialogTest, ConfirmOverwriteWithDeletion)
{
    const std::string file = Folder.File("gone.txt");
    // Called with true, a missing file passes with no box; an existing one passes and is gone
    // afterwards.
    EXPECT_TRUE(ConfirmOverwrite(file, true)); // missing: no question
    EXPECT_TRUE(Recorder.Dialogs.empty());
    WriteBytes(file, "x");
    EXPECT_TRUE(ConfirmOverwrite(file, true));
    EXPECT_FALSE(std::filesystem::exists(file));

    // A folder in the way cannot be deleted as a file: the error box tells.
    const std::string folder = Folder.File("busy");
    std::filesystem::create_directory(folder);
    // The entry inside keeps the folder non-empty.
    WriteBytes(folder + "/inside", "x");
    Recorder.Dialogs.clear();
    EXPECT_FALSE(DeleteExistingFile(folder));
    ASSERT_EQ(Recorder.Dialogs.size(), 1U);
    EXPECT_EQ(Recorder.Dialogs[0].Caption, "Error");
    EXPECT_NE(Recorder.Dialogs[0].Text.find("This file could not be deleted:"), std::string::npos);
}
