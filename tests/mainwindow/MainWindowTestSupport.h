// Shared by the main window's tests: English texts, and the code-built
// message and question dialogs recorded and answered without a modal loop.
#pragma once

#include "controls/CheckBoxML.h"
#include "controls/KelCodeDialogs.h"
#include "controls/RadioButtonML.h"
#include "foundation/KelFormatSettings.h"
#include "localization/ProgSprConsts.h"
#include "localization/SprConsts.h"
#include "mainwindow/MainWindow.h"
#include "tests/foundation/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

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

// Lets the layouts settle: a change travels up one level of widgets per
// posted layout request.
// A click in the middle of a section of the list's header, as a user sorts.
inline void ClickHeaderSection(Tprog& AProg, int ASection)
{
    QHeaderView* header = AProg.lv_files->horizontalHeader();
    const QPoint point(header->sectionViewportPosition(ASection) + header->sectionSize(ASection) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

inline void SettleLayouts()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// Whether a caption shows whole in its widget: a one-line caption within the
// widget's room; a wrapped label with no line wider than the room and all its
// lines within the height (laid out as QLabel lays out plain text, by Qt's
// line breaking, which breaks Chinese and Japanese between characters); a
// wrapped check box or radio button as it wraps itself, at blanks. Empty when
// it shows whole, else what is cut.
inline std::string CaptionCut(const QWidget* AWidget)
{
    const auto size = [](const QSize& ASize) {
        return std::to_string(ASize.width()) + " x " + std::to_string(ASize.height());
    };
    if (const auto* label = qobject_cast<const QLabel*>(AWidget)) {
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font());
        if (!label->wordWrap()) {
            const int wide = metrics.horizontalAdvance(label->text());
            return wide <= room.width() ? "" : std::to_string(wide) + " px wide in " + size(room.size());
        }
        const QRect needs =
            metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text());
        return needs.width() <= room.width() && needs.height() <= room.height()
                   ? ""
                   : "needs " + size(needs.size()) + " in " + size(room.size());
    }
    if (const auto* box = dynamic_cast<const TCheckBoxML*>(AWidget))
        return box->CaptionFits() ? "" : "cut in " + size(box->size());
    if (const auto* radio = dynamic_cast<const TRadioButtonML*>(AWidget))
        return radio->CaptionFits() ? "" : "cut in " + size(radio->size());
    if (const auto* button = qobject_cast<const QAbstractButton*>(AWidget))
        return button->sizeHint().width() <= button->width() ? ""
                                                             : "needs " + size(button->sizeHint()) + " in " +
                                                                   size(button->size());
    return "";
}
