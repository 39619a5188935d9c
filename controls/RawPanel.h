// TRawPanel: a plain borderless container without caption or frame, for
// panels that only group or align child widgets. GUI thread; its children
// belong to it through Qt's parent ownership.
#pragma once

#include <QWidget>

class TRawPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRawPanel(QWidget* AParent = nullptr);

signals:
    // Fired on the press of any mouse button (not on release).
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
};
