// The splash window: a borderless picture in the middle of the screen, above
// other windows, that closes itself after five timer ticks (the duration in
// five steps) or at a click on the picture. At most one exists; it deletes
// itself when it closes. GUI thread only.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <string_view>

class QTimer;

// The picture label: a click closes the splash window.
class TSplashImage : public QLabel {
    Q_OBJECT
public:
    explicit TSplashImage(QWidget* AParent = nullptr);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
};

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    // Builds the window for a duration in milliseconds with a copy of APicture.
    TSplashScreen(std::int32_t ADuration, const QImage& APicture);
    ~TSplashScreen() override;

    QTimer* SplashTimer = nullptr;
    TSplashImage* SplashImage = nullptr;
    std::int32_t TickCount() const { return FTickCount; }

    // One timer step; the fifth stops the timer and closes the window.
    void Tick();

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    std::int32_t FTickCount = 0;
};

// The splash window with the picture stored as a Qt resource ":/<name>", or,
// for an empty name, with a copy of APicture (a missing resource leaves the
// picture empty). A second call while one is open only shows it again.
// Returns the window shown; it lives until it closes.
TSplashScreen* ShowSplashForm(std::int32_t ADuration, std::string_view AResourceName, const QImage& APicture);
TSplashScreen* ShowSplashPicture(const QImage& APicture, std::int32_t ADuration);
// The open splash window, null while none is shown.
TSplashScreen* CurrentSplashScreen();
