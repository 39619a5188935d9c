// TWrappingLabel: a plain-text caption that stands on one line where it has
// the room and wraps (Qt's line breaking) only where it is given less. GUI
// thread only.
#pragma once

#include <QLabel>

class TWrappingLabel : public QLabel {
public:
    explicit TWrappingLabel(QWidget* AParent = nullptr);
    explicit TWrappingLabel(const QString& ACaption, QWidget* AParent = nullptr);

    // The caption's size on one line (each of its lines on one): a wrapping
    // QLabel would otherwise ask for a narrower shape of several lines. The
    // narrowest it gets (minimumSizeHint) is its longest unbreakable part.
    QSize sizeHint() const override;
};
