// The list, markup, splitter and picture controls of the demo, in a window
// of their own.
#pragma once

class QWidget;

QWidget* BuildListsWindow();
