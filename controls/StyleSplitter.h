// TStyleSplitter: a splitter whose handles have a choice of simple looks.
// Qt splitters are containers whose handles sit between the panes, so the
// look belongs to the handles (TStyleSplitterHandle) that this splitter
// creates. GUI thread only; the panes belong to the splitter.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

#include <cstdint>

enum TStyleSplitterStyle : std::int32_t {
    ssStyleNone = 0,
    ssStyleDots = 1,
    ssStyleOrthLine = 2,
    ssStyleDefault = 3,
};

class TStyleSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    TStyleSplitterHandle(Qt::Orientation AOrientation, QSplitter* AParent);

    TStyleSplitterStyle Style() const { return FStyle; }
    void SetStyle(TStyleSplitterStyle AValue);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    TStyleSplitterStyle FStyle = ssStyleNone;
};

class TStyleSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit TStyleSplitter(Qt::Orientation AOrientation = Qt::Horizontal, QWidget* AParent = nullptr);

    TStyleSplitterStyle Style() const { return FStyle; }
    // Applies to the existing handles and to those created later.
    void SetStyle(TStyleSplitterStyle AValue);

protected:
    QSplitterHandle* createHandle() override;

private:
    TStyleSplitterStyle FStyle = ssStyleNone;
};
