// Composite one-line edits with a small "..." button at their right end.
// TButtonEdit holds what they share: the two children, the edit as focus
// proxy (a click on the composite itself takes no focus) and the automatic
// height. TEditWithButton carries a text whose button the owner gives a
// meaning (the option panel opens a folder dialog). GUI thread only.
#pragma once

#include <QWidget>

#include <string>
#include <string_view>

class QLineEdit;
class QToolButton;

class TButtonEdit : public QWidget {
    Q_OBJECT
public:
    // ASpacing: the gap between edit and button.
    TButtonEdit(int ASpacing, QWidget* AParent);

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }

    // On: the height fits the children; the width stays as set.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    bool Focused() const;
    void SetFocus();

protected:
    void changeEvent(QEvent* AEvent) override;
    virtual void EditChanged() = 0;
    virtual void ButtonClicked() = 0;

private:
    void FitHeight();

    QToolButton* FButton = nullptr;
    QLineEdit* FEdit = nullptr;
    bool FAutoSize = false;
};

class TEditWithButton : public TButtonEdit {
    Q_OBJECT
public:
    explicit TEditWithButton(QWidget* AParent = nullptr);

    const std::string& Value() const { return FValue; }
    // A new text goes into the edit, which reports it through OnChange as a
    // typed one; the current text does nothing.
    void SetValue(std::string_view AValue);

signals:
    void OnChange();
    void OnButtonClick();

protected:
    void EditChanged() override;
    void ButtonClicked() override { emit OnButtonClick(); }

private:
    std::string FValue;
};
