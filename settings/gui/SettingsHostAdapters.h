// Adapters that register the program's widgets with the settings object.
// Each holds a QPointer: a widget destroyed before the settings object is
// skipped from then on. The settings object owns the adapters, never the
// widgets. GUI thread only.
#pragma once

#include "settings/KelSettingsObject.h"

#include <memory>

class QAbstractButton;
class QComboBox;
class TFileListView;
class TSaveSettingsContainer;
class TSettingsContainerSpr;
class TSplitterPanel;
class TTextComboBox;
class TVirtualListView;

// Kind 0: the option panel; a reset re-reads its default texts first.
std::shared_ptr<ISettingsHostControl> SettingsContainerHost(TSettingsContainerSpr* APanel);
// Kinds 3 and 4 (a check box or a radio button).
std::shared_ptr<ISettingsHostControl> CheckBoxHost(QAbstractButton* AButton);
// Kind 5.
std::shared_ptr<ISettingsHostControl> ComboBoxTextHost(QComboBox* ACombo);
// Kind 6.
std::shared_ptr<ISettingsHostControl> TextComboBoxHost(TTextComboBox* ACombo);
// Kind 7.
std::shared_ptr<ISettingsHostControl> SplitterPanelHost(TSplitterPanel* APanel);
// Kind 8: the rows without IDs, check marks or header.
std::shared_ptr<ISettingsHostControl> VirtualListViewHost(TVirtualListView* AList);
// Kind 1; a TFileListViewSpr also takes language switches.
std::shared_ptr<ISettingsHostControl> FileListViewHost(TFileListView* AList);
// What a ctButtonColumnsDialog links to: opens the list's columns dialog
// (nothing once the list is gone). The caller keeps the adapter as long as a
// record links to it.
std::shared_ptr<ISettingsColumnsDialogHost> FileListColumnsDialogHost(TFileListView* AList);
// Kind 2; a TSaveSettingsContainerSpr also takes language switches.
std::shared_ptr<ISettingsHostControl> SaveSettingsContainerHost(TSaveSettingsContainer* APanel);
