// TFoldHeader: the header row of a group that opens and closes (the
// collapsible panel's, an option panel group's). Unlike a plain TRawPanel it is
// a stop of the Tab order, toggles on Space, Enter and Return, and frames
// itself while it has the focus, so that a keyboard-only user can open the
// group. Its owner does the toggling and keeps Open current. GUI thread only.
#pragma once

#include "controls/RawPanel.h"

class TFoldHeader : public TRawPanel {
    Q_OBJECT
public:
    explicit TFoldHeader(QWidget* AParent = nullptr);

    // What the header tells assistive technology (expanded or collapsed).
    bool Open() const { return FOpen; }
    void SetOpen(bool AValue);
    // The focus frame surrounds the row's contents, not the room its layout
    // keeps above the row.
    QRect FocusFrameRect() const;

signals:
    // Space, Enter or Return (keypad Enter too) while the header has the focus.
    void OnKeyToggle();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    bool FOpen = true;
};
