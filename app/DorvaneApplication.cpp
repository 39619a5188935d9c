#include "app/DorvaneApplication.h"

#include "foundation/KelErrors.h"
#include "localization/SprResGlobal.h"

#include <QMessageBox>

TDorvaneApplication::TDorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TDorvaneApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QString());
    }
    return false;
}

void TDorvaneApplication::ShowError(const QString& AMessage)
{
    QMessageBox::critical(nullptr, QString::fromStdString(SprTable[7]), AMessage);
}
