/*
 * Builds a demo window that puts the list, markup, splitter and picture controls side by side in a
 * grid. Each Build function creates one control, fills it with sample data and returns it without
 * a parent. BuildListsWindow then places them under bold headings from Heading, and the grid
 * layout reparents every widget to the window.
 */
#include "ListsDemo.h"

#include "controls/HTMLPanel.h"
#include "controls/ImageScrollBox.h"
#include "controls/SplitterPanel.h"
#include "controls/StretchImage.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

QLabel* Heading(const QString& AText)
{
    // The label is returned without a parent, so whichever layout or widget takes it becomes its
    // owner.
    auto* label = new QLabel(AText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

namespace {

QWidget* BuildListView()
{
    auto* view = new TVirtualListView;
    view->SetMultiSelect(true);
    // Sample columns show a text edit, a drop-down list whose options are given as value=caption
    // pairs, a plain integer and a byte size that is formatted to a unit.
    view->AddColumn(vlvColCustomStr, 0, "Column", 150, 1, taLeftJustify, vlvEditText);
    view->AddColumn(vlvColCustomStr, 1, "Alignment", 90, 2, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                    {"left=Left", "right=Right", "center=Centre"});
    view->AddColumn(vlvColCustomInt, 0, "Width", 70, 3, taRightJustify, vlvEditText, vlvFormatDefault);
    view->AddColumn(vlvColCustomInt, 1, "Size", 90, 4, taRightJustify, vlvEditNone, vlvFormatBytesToBestUnit);
    const char* names[] = {"Name", "Extension", "Size", "Date modified", "Path", "Image width", "Duration",
                           "Artist", "Checksum (SHA-256)", "Text encoding"};
    const char* aligns[] = {"left", "left", "right", "center", "left", "right", "right", "left", "left", "center"};
    view->BeginUpdate();
    // The first argument is false for i = 1, 4 and 7 and true for the others. Ints holds 80 + 10·i
    // and 2^(3·i+4): for i = 0 that is {80, 16}, and for i = 9 it is {170, 2147483648}.
    for (int i = 0; i < 10; ++i) {
        view->AddItem(i % 3 != 1, i, names[i], aligns[i]);
        // The shift starts from a 64-bit one because 3·9+4 = 31 would overflow a 32-bit int.
        view->Items().back().Ints = {80 + 10 * i, std::int64_t{1} << (3 * i + 4)};
    }
    // These style changes are made before EndUpdate, so they fall inside the same update bracket
    // as the items.
    view->Items()[3].FontStyle = vlvFontBold;
    view->Items()[5].FontColor = 0x00009B; // dark red
    view->EndUpdate();
    // Check boxes are turned on only after the items exist and EndUpdate has run.
    view->SetCheckboxes(true);
    return view;
}

QWidget* BuildListBox()
{
    auto* box = new TVirtualListBox;
    box->SetMultiSelect(true);
    // The fourth argument is false only for the third item.
    box->AddItem("Name", 1, "", true, -1);
    box->AddItem("Size", 2, "", true, -1);
    box->AddItem("Date (disabled)", 3, "", false, -1);
    box->AddItem("Path", 4, "", true, -1);
    box->SetAutoSize(true);
    // Row 1 ("Size") starts out selected, so the demo opens with one selected row.
    box->selectionModel()->select(box->model()->index(1, 0), QItemSelectionModel::Select);
    return box;
}

QWidget* BuildMarkup()
{
    auto* panel = new THTMLPanel;
    panel->Metrics.Padding = 4;
    panel->SetAutoSize(true);
    // Covers inline styles, colours, links, hints, paragraphs, line breaks, a narrower column and
    // a run of CJK text with no spaces, which can only wrap between characters.
    panel->SetHTML("<b>Markup panel</b> with <i>italic</i>, <u>underlined</u> and <s>struck</s> text, "
                   "<col=9B0000>red</col> and <col=070>green</col> words, a "
                   "<a=example.com/dorvane>link to a web page</a> and a <hint=Shown as a tool tip>hint</hint>."
                   "<p>A new paragraph wraps its words at the panel's right edge, however long the sentence "
                   "turns out to be.<br><column=220>A narrower column ends here, so its lines break earlier "
                   "than the others.</column><p2>日本語の文章は文字の間で折り返されます。");
    return panel;
}

QImage DemoPicture(int AWidth, int AHeight)
{
    // RGB32 has no alpha channel, so the gradient covers every pixel.
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs along the diagonal from the top-left corner to the bottom-right one,
    // whatever the size.
    QLinearGradient gradient(0, 0, AWidth, AHeight);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Dorvane"));
    return image;
}

QWidget* BuildPictures()
{
    auto* splitter = new TSplitterPanel;
    splitter->SetSplitterStyle(ssStyleDots);
    splitter->setMinimumHeight(180);
    auto* left = new QVBoxLayout(splitter->SideA());
    left->setContentsMargins(0, 0, 0, 0);
    auto* header = new TStretchImage;
    header->SetPicture(DemoPicture(120, 40));
    TStretchImageLook look;
    look.BorderBottom = true;
    look.BorderColor = QColor(Qt::darkGray);
    header->SetLook(look);
    // The fixed height is one more than the 40-pixel picture, with a bottom border set in the
    // look.
    header->setFixedHeight(41);
    left->addWidget(header);
    left->addWidget(new QLabel(QStringLiteral("Stretch image above;\nside A of a splitter panel.")));
    left->addStretch(1);
    auto* right = new QVBoxLayout(splitter->SideB());
    right->setContentsMargins(0, 0, 0, 0);
    auto* box = new TImageScrollBox;
    box->ImageBorderColor = QColor(Qt::black);
    box->AllowMouseSelectionFrame = true;
    right->addWidget(box);
    box->LoadFromImage(DemoPicture(600, 300));
    splitter->SetResizeBehavior(rbThirdOne);
    return splitter;
}

} // namespace

QWidget* BuildListsWindow()
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Dorvane lists, markup and pictures"));
    auto* grid = new QGridLayout(window);
    grid->addWidget(Heading(QStringLiteral("Virtual list view (check boxes, editable cells)")), 0, 0);
    grid->addWidget(BuildListView(), 1, 0);
    grid->addWidget(Heading(QStringLiteral("Virtual list box")), 0, 1);
    // The list box sits in its own column with a trailing stretch, so it stays at the top at its
    // auto size instead of filling the row height.
    auto* boxColumn = new QWidget;
    auto* boxLayout = new QVBoxLayout(boxColumn);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(BuildListBox());
    boxLayout->addStretch(1);
    grid->addWidget(boxColumn, 1, 1);
    grid->addWidget(Heading(QStringLiteral("Markup panel")), 2, 0);
    // The markup panel and the picture splitter span both columns (row span 1, column span 2).
    grid->addWidget(BuildMarkup(), 3, 0, 1, 2);
    grid->addWidget(Heading(QStringLiteral("Splitter panel, stretch image, image scroll box")), 4, 0);
    grid->addWidget(BuildPictures(), 5, 0, 1, 2);
    // A 3:1 stretch gives column 0 three quarters of any extra width; for example, 400 spare
    // pixels are split 300 and 100.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    return window;
}
