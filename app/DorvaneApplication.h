// The application object: no exception may escape into Qt's event loop. An
// error raised by an event handler is shown in the error box and the program
// goes on. GUI thread.
#pragma once

#include <QApplication>

#include <exception>

class TDorvaneApplication : public QApplication {
public:
    TDorvaneApplication(int& argc, char** argv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;

    // The error box of a failure: caption and text from the UI text table
    // (GetErrorBoxText), one OK button. Never throws.
    static void ShowError(const std::exception_ptr& AError) noexcept;
};
