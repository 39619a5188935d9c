// The properties of a file or folder: the desktop's file manager shows them
// when it offers org.freedesktop.FileManager1; otherwise our own small dialog
// does. GUI thread only.
#pragma once

#include <QDialog>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Captions of our own dialog, filled by the program from its UI text table;
// a row whose caption is empty shows its value without one.
struct TFilePropertiesCaptions {
    std::string StrLocation;
    std::string StrType;
    std::string StrSize;
    std::string StrModified;
    std::string StrCreated;
    std::string StrAccessed;
    std::string StrPermissions;
    std::string StrOwner;
};
extern TFilePropertiesCaptions FilePropertiesCaptions;

// Non-modal; deletes itself when closed. Only a regular file is opened (to
// tell its type); FIFOs and devices are shown from their metadata alone.
class TFilePropertiesDialog : public QDialog {
    Q_OBJECT

public:
    TFilePropertiesDialog(const std::string& APath, const TFilePropertiesCaptions& ACaptions,
                          QWidget* AParent = nullptr);

    // The rows as shown: caption and value.
    const std::vector<std::pair<std::string, std::string>>& Rows() const { return FRows; }

private:
    std::vector<std::pair<std::string, std::string>> FRows;
};

// Trims the path, drops one trailing "/" and shows its properties.
void ShowFileProperties(std::string_view APath);
// Asks the file manager over D-Bus; when it cannot, shows our own dialog.
// Returns at once: the answer arrives later on the event loop.
void ShowFilePropertiesDialog(std::string_view APath);
// Our own dialog, shown at once.
TFilePropertiesDialog* ShowOwnFilePropertiesDialog(std::string_view APath);
