// Shared by the main window's tests: English texts, and the code-built
// message and question dialogs recorded and answered without a modal loop.
#pragma once

#include "controls/KelCodeDialogs.h"
#include "foundation/KelFormatSettings.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "tests/foundation/TempFolder.h"

#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

struct TRecordedDialog {
    std::string Caption;
    std::string Text;
    bool IsMessage = false;
};

// Installs itself as the dialog runner for its lifetime; questions get
// AnswerYes, messages are confirmed.
class TDialogRecorder {
public:
    TDialogRecorder()
    {
        InstallProgramTexts();
        SwitchLanguage(0);
        FPrevious = SetCodeDialogRunner([this](TCodeDialog& ADialog) {
            std::string text;
            for (const QLabel* label : ADialog.findChildren<QLabel*>())
                text += label->text().toStdString();
            std::replace(text.begin(), text.end(), '\n', ' ');
            const bool message = ADialog.objectName() == "MessageDialog";
            Dialogs.push_back({ADialog.windowTitle().toStdString(), text, message});
            if (message)
                return mrOK;
            return AnswerYes ? mrYes : mrNo;
        });
    }
    ~TDialogRecorder() { SetCodeDialogRunner(FPrevious); }
    TDialogRecorder(const TDialogRecorder&) = delete;
    TDialogRecorder& operator=(const TDialogRecorder&) = delete;

    std::vector<TRecordedDialog> Dialogs;
    bool AnswerYes = true;

private:
    TCodeDialogRunner FPrevious;
};

// A test's own home: HOME and XDG_CONFIG_HOME in a temporary folder (the
// settings files go there) and the program's default format settings, given
// back afterwards.
class TTestHome {
public:
    TTestHome() : FSaved(FormatSettings)
    {
        FormatSettings = TFormatSettings();
        setenv("HOME", Home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home.Path() + ".config").c_str(), 1);
    }
    ~TTestHome() { FormatSettings = FSaved; }
    TTestHome(const TTestHome&) = delete;
    TTestHome& operator=(const TTestHome&) = delete;

    TTempFolder Home;

private:
    TFormatSettings FSaved;
};
