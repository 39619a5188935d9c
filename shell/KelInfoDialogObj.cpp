/*
 * Owns the help window. ShowDialog builds it on first use and keeps it in a QPointer; the window
 * deletes itself on close, so the next call builds it again, while a call made with the window
 * open only raises it and switches the page. BuildDialog creates the widgets without texts, and
 * SetLanguage then finds them by object name ("pc", "tab"/"sb"/"hp" plus the page number,
 * "headerimg") to fill in captions, HTML and the header picture, so those names must match between
 * the two. The event filter, installed on the HTML panel, turns wheel turns into scrolling of the
 * scroll area that carries the same page tag.
 */
#include "shell/KelInfoDialogObj.h"

#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "localization/SprResGlobal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr std::int32_t kTextCaption = 676;      // "Help and Introduction"
constexpr std::int32_t kTextIntroduction = 648; // "Introduction"

QString QStr(const std::string& AText)
{
    return QString::fromStdString(AText);
}

// Joins a prefix and a page number into an object name: ("tab", 3) gives "tab3".
QString PageName(const char* APrefix, std::int32_t APage)
{
    return QString::fromLatin1(APrefix) + QString::number(APage);
}

} // namespace

TInfoDialogObj::TInfoDialogObj(QObject* AOwner) : QObject(AOwner) {}

TInfoDialogObj::~TInfoDialogObj()
{
    // Deletes the window if it is still open; once it has closed, the QPointer is null and
    // deleting null does nothing.
    delete FDialog.data();
}

void TInfoDialogObj::ShowDialog(std::int32_t APage)
{
    if (FDialog) {
        FDialog->show();
        FDialog->raise();
        auto* pages = FDialog->findChild<QTabWidget*>(QStringLiteral("pc"));
        auto* page = FDialog->findChild<QWidget*>(PageName("tab", APage));
        // The page switches only if a widget with that name is a tab of the page control;
        // otherwise the current tab stays.
        if (pages && page && pages->indexOf(page) >= 0)
            pages->setCurrentWidget(page);
        return;
    }
    BuildDialog(APage);
    // BuildDialog leaves every text empty, so the stored language is applied before the window is
    // first shown.
    SetLanguage(FLanguage);
    FDialog->show();
}

void TInfoDialogObj::BuildDialog(std::int32_t APage)
{
    // Only the close button: no minimising or maximising.
    auto* dialog = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("InfoDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(730, 600);
    dialog->setMinimumSize(660, 550);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - QPoint(730 / 2, 600 / 2));
    FDialog = dialog;
    // Esc closes the window as its close box does, wherever the focus is in it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, dialog, &QWidget::close);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new TStretchImage(dialog);
    header->setObjectName(QStringLiteral("headerimg"));
    TStretchImageLook look = header->Look();
    look.BorderBottom = true;
    look.BorderColor = dialog->palette().color(QPalette::Mid);
    header->SetLook(look);
    // Stays hidden until SetLanguage obtains a picture for it.
    header->hide();
    layout->addWidget(header);

    auto* pagesFrame = new QVBoxLayout;
    pagesFrame->setContentsMargins(5, 10, 5, 5);
    auto* pages = new QTabWidget(dialog);
    pages->setObjectName(QStringLiteral("pc"));
    pagesFrame->addWidget(pages);
    // The stretch factor gives the page control all the spare height, while the header keeps its
    // fixed height.
    layout->addLayout(pagesFrame, 1);

    // The introduction is the one page there is.
    const std::int32_t page = InfoPageIntroduction;
    auto* tab = new QWidget;
    tab->setObjectName(PageName("tab", page));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(tab);
    scroll->setObjectName(PageName("sb", page));
    scroll->setProperty("tag", page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width and the horizontal bar is off, so the page scrolls
    // only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->verticalScrollBar()->setTracking(true);
    tabLayout->addWidget(scroll);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 15, 15, 15);
    auto* panel = new THTMLPanel(content);
    panel->setObjectName(PageName("hp", page));
    panel->setProperty("tag", page);
    panel->resize(750, 100);
    panel->SetAutoSize(true);
    panel->LinkColor = QColor(0x54, 0x72, 0xB5);
    panel->TransparentColorBitmapRes = QColor(0xFF, 0x00, 0xFF);
    panel->Metrics.ParagraphHeight = 12;
    panel->Metrics.ParagraphHeight2 = 6;
    // Wheel events over the panel reach eventFilter first.
    panel->installEventFilter(this);
    contentLayout->addWidget(panel);
    contentLayout->addStretch(1);
    scroll->setWidget(content);

    pages->addTab(tab, QString());
    // As the only tab it is current anyway; this keeps the choice explicit for the introduction.
    if (APage == page)
        pages->setCurrentWidget(tab);
}

void TInfoDialogObj::SetLanguage(std::int32_t AValue)
{
    // The language is stored even while the window is closed, so ShowDialog applies it when the
    // window is next built.
    FLanguage = AValue;
    if (!FDialog)
        return;
    FDialog->setWindowTitle(QStr(SprTable[kTextCaption]));
    auto* pages = FDialog->findChild<QTabWidget*>(QStringLiteral("pc"));
    auto* tab = FDialog->findChild<QWidget*>(PageName("tab", InfoPageIntroduction));
    if (pages && tab)
        pages->setTabText(pages->indexOf(tab), QStr(SprTable[kTextIntroduction]));
    if (auto* panel = FDialog->findChild<THTMLPanel*>(PageName("hp", InfoPageIntroduction))) {
        panel->SetHTML(GetPageText(InfoPageIntroduction));
        panel->URLAppendix = ProgURLRef;
        panel->URLAppendixForURLPart = "pelgrave";
    }
    if (auto* header = FDialog->findChild<TStretchImage*>(QStringLiteral("headerimg"))) {
        QImage picture;
        // The hook may leave the picture null, or may be unset; in either case the header is
        // hidden.
        if (OnFetchHeaderImage)
            OnFetchHeaderImage(FLanguage, picture);
        if (!picture.isNull()) {
            header->SetPicture(picture);
            header->setFixedHeight(picture.height() + 1); // room for the border line
            header->show();
        } else {
            header->hide();
        }
    }
    FDialog->update();
}

std::string TInfoDialogObj::GetPageText(std::int32_t APage) const
{
    // Answers empty for any page but the introduction, and when there are no help texts.
    if (APage != InfoPageIntroduction || HelpTexts.empty())
        return {};
    // With HelpTexts {10, 11} the text is the bold introduction caption, then "<p2>", then entry
    // 10 + "<p>" + entry 11 + "<p>".
    std::string text = "<b>" + SprTable[kTextIntroduction] + "</b><p2>";
    for (std::int32_t id : HelpTexts)
        text += SprTable[id] + "<p>";
    return text;
}

bool TInfoDialogObj::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Wheel && FDialog) {
        const QVariant tag = AWatched->property("tag");
        auto* scroll = tag.isValid() ? FDialog->findChild<QScrollArea*>(PageName("sb", tag.toInt())) : nullptr;
        if (scroll) {
            QScrollBar* bar = scroll->verticalScrollBar();
            // A wheel notch away from the user usually gives a y of +120, which moves the bar 120
            // up; setValue clamps to the bar's range. Answering true keeps the panel from handling
            // the wheel itself.
            bar->setValue(bar->value() - static_cast<QWheelEvent*>(AEvent)->angleDelta().y());
            return true;
        }
    }
    // Other events, and wheel turns over a widget with no tag or no matching scroll area, go on as
    // usual.
    return QObject::eventFilter(AWatched, AEvent);
}
