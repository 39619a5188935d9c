// The help and introduction window: a header picture above a tab page with a
// scrolling markup page of the program's introduction texts. Built on first
// use, re-captioned on every language change, deleted when the user closes
// it (the next ShowDialog builds it anew). The object owns the window while
// it exists. GUI thread only.
#pragma once

#include "foundation/KelBasic.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

// Fills AHeaderImage for a language; leaving it null hides the header.
using TFetchHeaderImageProc = std::function<void(std::int32_t ALanguage, QImage& AHeaderImage)>;

inline constexpr std::int32_t InfoPageIntroduction = 5000;

class TInfoDialogObj : public QObject {
    Q_OBJECT
public:
    explicit TInfoDialogObj(QObject* AOwner = nullptr);
    ~TInfoDialogObj() override;

    std::int32_t Language() const { return FLanguage; }
    // Re-captions an open window at once.
    void SetLanguage(std::int32_t AValue);

    TFetchHeaderImageProc OnFetchHeaderImage;
    std::string ProgID;
    std::string ProgURLRef;
    std::string ProgVersion;
    std::string ProgVersionAsYYMMDD;
    std::string ProgYear;
    std::string ProgCompilationYear;
    // UI text IDs of the introduction paragraphs, in order.
    TIntArray HelpTexts;

    // Shows the window at a page (5000: the introduction), building it when
    // there is none; never modal.
    void ShowDialog(std::int32_t APage);
    // The page's markup: empty without help texts.
    std::string GetPageText(std::int32_t APage) const;
    // The window while it exists.
    QWidget* Dialog() const { return FDialog; }

private:
    void BuildDialog(std::int32_t APage);
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

    std::int32_t FLanguage = 0;
    QPointer<QWidget> FDialog;
};
