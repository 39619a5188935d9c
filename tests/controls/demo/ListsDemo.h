// The list, markup, splitter and picture controls of the demo, in a window
// of their own, and the headings both demo windows use.
#pragma once

class QLabel;
class QString;
class QWidget;

QWidget* BuildListsWindow();
QLabel* Heading(const QString& AText);
