// The application object: no exception may escape into Qt's event loop. An
// error raised by an event handler is shown in the error box and the program
// goes on. GUI thread.
#pragma once

#include <QApplication>

class TDorvaneApplication : public QApplication {
public:
    TDorvaneApplication(int& argc, char** argv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    // Shows an error box: caption text 7 ("Error"), the message, one OK button.
    static void ShowError(const QString& AMessage);
};
