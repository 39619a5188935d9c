#include "shell/KelSplashScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPointer<TSplashScreen> CurrentSplash;

} // namespace

TSplashImage::TSplashImage(QWidget* AParent) : QLabel(AParent)
{
    setCursor(Qt::PointingHandCursor);
}

void TSplashImage::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QLabel::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton)
        emit Clicked();
}

TSplashScreen::TSplashScreen(std::int32_t ADuration, const QImage& APicture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
    resize(300, 200);

    SplashImage = new TSplashImage(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    if (!APicture.isNull())
        SplashImage->setPixmap(QPixmap::fromImage(APicture));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SplashImage);
    connect(SplashImage, &TSplashImage::Clicked, this, [this] {
        SplashTimer->stop();
        close();
    });

    SplashTimer = new QTimer(this);
    // Five steps of the duration; a zero interval would tick without pause.
    SplashTimer->setInterval(std::max<std::int32_t>(1, ADuration / 5));
    connect(SplashTimer, &QTimer::timeout, this, &TSplashScreen::Tick);

    if (!APicture.isNull())
        setFixedSize(APicture.size());
    else
        adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TSplashScreen::~TSplashScreen()
{
    if (CurrentSplash == this)
        CurrentSplash = nullptr;
}

void TSplashScreen::closeEvent(QCloseEvent* AEvent)
{
    QWidget::closeEvent(AEvent);
    // A closed splash only waits for its deletion: showing it again would
    // show a window that is about to go, so the next call makes a new one.
    if (AEvent->isAccepted() && CurrentSplash == this)
        CurrentSplash = nullptr;
}

void TSplashScreen::Tick()
{
    ++FTickCount;
    if (FTickCount >= 5) {
        SplashTimer->stop();
        close();
    }
}

TSplashScreen* ShowSplashForm(std::int32_t ADuration, std::string_view AResourceName, const QImage& APicture)
{
    bool fresh = false;
    if (!CurrentSplash) {
        QImage picture;
        if (!AResourceName.empty())
            picture.load(QStringLiteral(":/") + QString::fromUtf8(AResourceName.data(), qsizetype(AResourceName.size())));
        else
            picture = APicture;
        CurrentSplash = new TSplashScreen(ADuration, picture);
        fresh = true;
    }
    CurrentSplash->show();
    CurrentSplash->raise();
    // The duration counts from the moment the window is up; showing may run
    // queued events, and a timer started before could tick already.
    if (fresh)
        CurrentSplash->SplashTimer->start();
    return CurrentSplash;
}

TSplashScreen* ShowSplashPicture(const QImage& APicture, std::int32_t ADuration)
{
    return ShowSplashForm(ADuration, {}, APicture);
}

TSplashScreen* CurrentSplashScreen()
{
    return CurrentSplash;
}
