// The typed choosers of the demo: ID and value combo boxes, encodings, line
// breaks, file formats, the date-time edit and the edits with a button.
#pragma once

class QWidget;

// A top-level window; the caller owns it. Switches the text table to English
// and the date layout to German. AOpenImageList drops down the image formats
// once the window shows, for a screenshot.
QWidget* BuildChoosersWindow(bool AOpenImageList);

// Runs the font selection dialog with its options open (modal).
void ShowFontDialogWithOptions();
