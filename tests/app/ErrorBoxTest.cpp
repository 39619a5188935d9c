// The error box of the application object: every kind of failure that an
// event handler lets through, and a path list on the command line that
// cannot be read, shown with the UI text table's caption and text, in English
// and in a stand-in second language. The test executable runs inside
// TDorvaneApplication; the box's modal run is replaced by one that records
// what it shows and presses OK.
#include "app/DorvaneApplication.h"
#include "app/StartUp.h"

#include "controls/KelCodeDialogs.h"
#include "filelist/gui/FileListView.h"
#include "foundation/KelErrors.h"
#include "foundation/KelFormatSettings.h"
#include "localization/SprConsts.h"
#include "platform/PlatformSafeFile.h"
#include "tests/foundation/TempFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// One box as the recording runner reads it: the window title, the text of the lb_text label and
// the caption of the bt_ok button. The defaulted equality lets EXPECT_EQ compare whole boxes.
struct TShownBox {
    std::string Caption;
    std::string Text;
    std::string Button;
    bool operator==(const TShownBox&) const = default;
};

// googletest finds this printer by argument-dependent lookup, so a failed comparison prints the
// three strings instead of raw object bytes.
void PrintTo(const TShownBox& ABox, std::ostream* AOut)
{
    *AOut << "{" << ::testing::PrintToString(ABox.Caption) << ", " << ::testing::PrintToString(ABox.Text) << ", "
          << ::testing::PrintToString(ABox.Button) << "}";
}

// A stand-in second language: the general texts the error box reads.
constexpr TSprText kStandInTexts[] = {
    {7, "Fehler"},
    {86, "Regul\xC3\xA4rer Ausdruck"},
    {110, "Laden fehlgeschlagen"},
    {111, "Verarbeitung fehlgeschlagen"},
    {112, "Speichern fehlgeschlagen"},
    {145, "Gut"},
    {183, "Drucker"},
    {711, "Zu gro\xC3\x9F: <X>, h\xC3\xB6" "chstens <Y>."},
};
// This is the language slot that UseStandInLanguage fills with kStandInTexts. TearDown puts its
// built-in table back, so later tests see the usual texts there.
constexpr std::int32_t kStandInLanguage = 1;

// SetUp forces language 0 and the default format settings, then swaps in a recording dialog
// runner. TearDown undoes each step and also clears any read seam a test left installed.
class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starting in language 0 keeps the English expectations valid whatever language an earlier
        // test switched to.
        SwitchLanguage(0);
        // The pinned defaults fix the separators and units, giving "2,147,483,648 Byte" in the
        // expected texts. The saved settings go back in TearDown.
        FSavedFormat = FormatSettings;
        FormatSettings = DefaultFormatSettings();
        // Each box is recorded instead of run modally and answered with mrOK, so no test waits for
        // a click. A missing label or button records "?", which makes the comparison fail visibly.
        // The previous runner is kept for TearDown.
        FPrevious = SetCodeDialogRunner([this](TCodeDialog& ADialog) {
            const auto* text = ADialog.findChild<QLabel*>(QStringLiteral("lb_text"));
            const auto* ok = ADialog.findChild<QPushButton*>(QStringLiteral("bt_ok"));
            Boxes.push_back({ADialog.windowTitle().toStdString(), text ? text->text().toStdString() : "?",
                             ok ? ok->text().toStdString() : "?"});
            return mrOK;
        });
    }
    void TearDown() override
    {
        SetCodeDialogRunner(FPrevious);
        FormatSettings = FSavedFormat;
        // This is repeated here in case a test stops before its own reset, for example on a failed
        // ASSERT.
        ResetPlatformReadCallsForTest();
        // UseStandInLanguage overwrote language 1's table, so its built-in table is restored
        // before switching back to 0.
        SetGeneralTranslation(kStandInLanguage, BuiltInGeneralTranslation(kStandInLanguage));
        SwitchLanguage(0);
    }
    static void UseStandInLanguage()
    {
        SetGeneralTranslation(kStandInLanguage, kStandInTexts);
        SwitchLanguage(kStandInLanguage);
    }

    // The runner appends boxes in the order they were shown, and each test case clears the vector
    // before it starts.
    std::vector<TShownBox> Boxes;

private:
    TCodeDialogRunner FPrevious;
    TFormatSettings FSavedFormat;
};

// Throws from its event handler whatever the test gives it.
class TThrowingObject : public QObject {
public:
    // An empty Throw lets the event be handled quietly. Delivered is raised before Throw runs, so
    // it also counts the events whose handler throws.
    std::function<void()> Throw;
    int Delivered = 0;

    bool event(QEvent* AEvent) override
    {
        // Only QEvent::User reaches Throw. Every other event takes QObject's default path.
        if (AEvent->type() != QEvent::User)
            return QObject::event(AEvent);
        ++Delivered;
        if (Throw)
            Throw();
        return true;
    }
};

// Posts one event to the object and runs the event loop until it is handled.
void DeliverThroughTheEventLoop(TThrowingObject& AObject)
{
    // The event goes through the posted-event queue, so the exception leaves an event handler as
    // it would in the running loop. sendPostedEvents for this receiver and type handles it
    // synchronously, with no timing involved.
    QCoreApplication::postEvent(&AObject, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&AObject, QEvent::User);
}

std::string Reason(int AErrorCode)
{
    // This is the C library's message for an errno value. The expected box bodies end with the
    // same text, so they follow the system's wording.
    return std::generic_category().message(AErrorCode);
}

// Throw raises one kind of failure. English and StandIn are the box bodies expected in language 0
// and language 1; the caption and button are checked separately.
struct TErrorCase {
    const char* Name;
    std::function<void()> Throw;
    std::string English;
    std::string StandIn;
};

std::vector<TErrorCase> ErrorCases()
{
    // Each body is a caption line followed by path, printer or reason lines, and an error code of
    // 0 drops the reason line. For example, 2 << 30 gives 2,147,483,648 bytes, shown as 2.0 GB.
    // (16 << 20) + 1 gives 16,777,217 bytes, shown as 16.0 MB, while the limit 16 << 20 shows as
    // 16 MB.
    return {
        {"file open",
         [] { throw EFileOpenError("Cannot open file \"/data/list.filelist\": denied", "/data/list.filelist", EACCES); },
         "Loading Failed\n/data/list.filelist\n" + Reason(EACCES),
         "Laden fehlgeschlagen\n/data/list.filelist\n" + Reason(EACCES)},
        {"file read", [] { throw EFileReadError("Cannot read file \"/data/a.txt\": I/O", "/data/a.txt", EIO); },
         "Loading Failed\n/data/a.txt\n" + Reason(EIO), "Laden fehlgeschlagen\n/data/a.txt\n" + Reason(EIO)},
        // Sizes with the separators of the pinned defaults; the limit as the
        // settings files' one is written.
        {"file too large",
         [] { throw EFileTooLargeError("File too large", "/cfg/start.dvs", std::uint64_t(2) << 30, 16u << 20); },
         "The settings file was not loaded because it is too large: it is 2.0 GB (2,147,483,648 Byte) in size, and "
         "a settings file can be at most 16 MB.\n/cfg/start.dvs",
         "Zu gro\xC3\x9F: 2.0 GB (2,147,483,648 Byte), h\xC3\xB6" "chstens 16 MB.\n/cfg/start.dvs"},
        {"file just past the limit",
         [] { throw EFileTooLargeError("File too large", "/cfg/x.dvs", (16u << 20) + 1, 16u << 20); },
         "The settings file was not loaded because it is too large: it is 16.0 MB (16,777,217 Byte) in size, and "
         "a settings file can be at most 16 MB.\n/cfg/x.dvs",
         "Zu gro\xC3\x9F: 16.0 MB (16,777,217 Byte), h\xC3\xB6" "chstens 16 MB.\n/cfg/x.dvs"},
        {"file write", [] { throw EFileWriteError("Cannot write file \"/out/l.csv\": full", "/out/l.csv", ENOSPC); },
         "Saving Failed\n/out/l.csv\n" + Reason(ENOSPC), "Speichern fehlgeschlagen\n/out/l.csv\n" + Reason(ENOSPC)},
        {"file error without a reason", [] { throw EFileWriteError("Cannot write file", "/out/l.csv", 0); },
         "Saving Failed\n/out/l.csv", "Speichern fehlgeschlagen\n/out/l.csv"},
        // Printed to a file: as a save to that file.
        {"print to a file", [] { throw EPrintJobError("PRINT FILE NOT WRITTEN", "/out/l.pdf", ENOSPC); },
         "Saving Failed\n/out/l.pdf\n" + Reason(ENOSPC), "Speichern fehlgeschlagen\n/out/l.pdf\n" + Reason(ENOSPC)},
        {"print to a queue whose temporary PDF failed",
         [] { throw EPrintJobError("PRINT FILE NOT WRITTEN", "/tmp/dorvane-print-a1B2c3.pdf", EFBIG, "office"); },
         "Processing Failed\nPrinter: office\n/tmp/dorvane-print-a1B2c3.pdf\n" + Reason(EFBIG),
         "Verarbeitung fehlgeschlagen\nDrucker: office\n/tmp/dorvane-print-a1B2c3.pdf\n" + Reason(EFBIG)},
        {"print to a queue that refused the job",
         [] { throw EPrintJobError("PRINT JOB NOT ACCEPTED", "", 0, "office", "The printer is not accepting jobs."); },
         "Processing Failed\nPrinter: office\nThe printer is not accepting jobs.",
         "Verarbeitung fehlgeschlagen\nDrucker: office\nThe printer is not accepting jobs."},
        {"print to a queue whose server cannot be reached",
         [] {
             // The box shows the socket path and then the reason passed as text, in the same order
             // as a file error, after the printer line.
             throw EPrintJobError("PRINT JOB NOT ACCEPTED", "/run/cups/cups.sock", 0, "office", Reason(ENOENT), true);
         },
         "Processing Failed\nPrinter: office\n/run/cups/cups.sock\n" + Reason(ENOENT),
         "Verarbeitung fehlgeschlagen\nDrucker: office\n/run/cups/cups.sock\n" + Reason(ENOENT)},
        // Printed to a file, but what failed was not that file.
        {"print to a file without a folder for its pipe",
         [] { throw EPrintJobError("PRINT FILE NOT CREATED", "/tmp/gone", ENOENT, "", "", true); },
         "Processing Failed\n/tmp/gone\n" + Reason(ENOENT), "Verarbeitung fehlgeschlagen\n/tmp/gone\n" + Reason(ENOENT)},
        {"regular expression",
         [] { throw ERegExError("REGULAR EXPRESSION ERROR AT 2: missing closing parenthesis",
                                "missing closing parenthesis"); },
         "Processing Failed\nRegular Expression: missing closing parenthesis",
         "Verarbeitung fehlgeschlagen\nRegul\xC3\xA4rer Ausdruck: missing closing parenthesis"},
        {"regular expression without a reason", [] { throw ERegExError("REGULAR EXPRESSION: OUT OF MEMORY"); },
         "Processing Failed\nRegular Expression", "Verarbeitung fehlgeschlagen\nRegul\xC3\xA4rer Ausdruck"},
        {"usage error", [] { throw EUsageError("SPR-TABLE-ID 5000 OUT OF RANGE"); }, "Processing Failed",
         "Verarbeitung fehlgeschlagen"},
        {"read canceled", [] { throw EReadCanceled("Reading \"/data/a.txt\" was stopped"); }, "Loading Failed",
         "Laden fehlgeschlagen"},
        {"standard exception", [] { throw std::runtime_error("vector::_M_range_check"); }, "Processing Failed",
         "Verarbeitung fehlgeschlagen"},
        {"no standard exception", [] { throw 42; }, "Processing Failed", "Verarbeitung fehlgeschlagen"},
    };
}

} // namespace

TEST_F(ErrorBox, TheApplicationCatchesEveryErrorAndShowsTheTextTable)
{
    // In the second pass language 1 stays active for every case, since nothing switches back until
    // TearDown.
    for (const bool standIn : {false, true}) {
        if (standIn)
            UseStandInLanguage();
        for (const auto& c : ErrorCases()) {
            SCOPED_TRACE(std::string(c.Name) + (standIn ? " (stand-in language)" : ""));
            Boxes.clear();
            // A fresh object for each case makes Delivered start at 0.
            TThrowingObject object;
            object.Throw = c.Throw;
            DeliverThroughTheEventLoop(object);
            // This stops the case if the event never arrived, because the box checks below would
            // then prove nothing.
            ASSERT_EQ(object.Delivered, 1);
            // The caption and button come from the text table as well, so language 1 expects
            // "Fehler" and "Gut" around its body.
            const TShownBox expected = standIn ? TShownBox{"Fehler", c.StandIn, "Gut"}
                                               : TShownBox{"Error", c.English, "OK"};
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0], expected);
            // The event loop goes on: the next event arrives and shows nothing.
            object.Throw = nullptr;
            // A second, quiet delivery shows that handling goes on after the catch: the count
            // reaches 2 and no further box appears.
            DeliverThroughTheEventLoop(object);
            EXPECT_EQ(object.Delivered, 2);
            EXPECT_EQ(Boxes.size(), 1u);
        }
    }
}

// A path list named on the command line that cannot be opened or read: one
// box with its path and the system's reason, and the other paths are added.
TEST_F(ErrorBox, UnreadablePathListOnTheCommandLine)
{
    TTempFolder temp;
    const std::string list = temp.File("saved.filelist");
    WriteBytes(temp.File("a.txt"), "a");
    WriteBytes(temp.File("b.txt"), "b");
    // The list names a.txt with a CRLF line end, but every case makes opening or reading it fail.
    WriteBytes(list, temp.File("a.txt") + "\r\n");
    // On open, only the list's path fails, returning -1 with errno set to AErrorCode; every other
    // path opens normally. On read, every read fails whatever the handle, which is why only the
    // list may be read while this is installed.
    const auto failing = [&list](int AErrorCode, bool AOnOpen) {
        TPlatformReadCalls calls;
        // isList copies the path, so the installed Open lambda does not depend on this closure's
        // reference to list.
        const auto isList = [list](const char* APath) { return list == APath; };
        if (AOnOpen) {
            calls.Open = [isList, AErrorCode](const char* APath, int AFlags) {
                if (isList(APath)) {
                    errno = AErrorCode;
                    return -1;
                }
                return ::open(APath, AFlags);
            };
        } else {
            calls.Read = [AErrorCode](int, void*, std::size_t) -> ssize_t {
                errno = AErrorCode;
                return -1;
            };
        }
        SetPlatformReadCallsForTest(calls);
    };
    struct TCase {
        const char* Name;
        bool StandIn;
        int ErrorCode;
        bool OnOpen;
        TShownBox Expected;
    };
    // Two open failures with EACCES, one per language, and one read failure with EIO in English.
    // Each body is the caption, the list's path and the reason.
    const TCase cases[] = {
        {"English, no read rights", false, EACCES, true,
         {"Error", "Loading Failed\n" + list + "\n" + Reason(EACCES), "OK"}},
        {"stand-in language, no read rights", true, EACCES, true,
         {"Fehler", "Laden fehlgeschlagen\n" + list + "\n" + Reason(EACCES), "Gut"}},
        {"English, read error", false, EIO, false, {"Error", "Loading Failed\n" + list + "\n" + Reason(EIO), "OK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        // The language is set explicitly each time because the second case leaves language 1
        // active for the third.
        if (c.StandIn)
            UseStandInLanguage();
        else
            SwitchLanguage(0);
        // A new view for each case makes the item counts start from zero.
        TFileListView view;
        failing(c.ErrorCode, c.OnOpen);
        // The failing read hits every file while it is installed: only the
        // path list is read here.
        AddPathsReportingEach(view, {temp.File("a.txt"), list, temp.File("b.txt")}, TDorvaneApplication::ShowError);
        // The seam is reset at once, so the checks below and the next case run without the failing
        // calls.
        ResetPlatformReadCallsForTest();
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0], c.Expected);
        // The two items keep command-line order and bare file names, and the model's row count
        // must match the view's own count.
        ASSERT_EQ(view.GetItemCount(), 2);
        EXPECT_EQ(view.Items()[0].FileName, "a.txt");
        EXPECT_EQ(view.Items()[1].FileName, "b.txt");
        EXPECT_EQ(view.model()->rowCount(), 2);
    }
}
