#pragma once

// The grid's in-place editor: a multi-line edit over the current cell whose
// text uses CR LF line breaks. Positions (SelStart) count the characters of
// that text, CR and LF included. Keys go through the editor's KeyDown (which
// passes the vertical movement keys to the grid) and through the grid's
// KeyPress (which may drop a typed character) before the edit acts on them.

#include <QPlainTextEdit>
#include <QString>

#include "platform/ui/StringGridTypes.h"

class StringGrid;

class TInplaceEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TInplaceEdit(StringGrid* grid);

    StringGrid* Grid() const { return FGrid; }

    QString Text() const;
    void SetText(const QString& text);
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // The input method mode the owner asked for (a TImeMode value of the controls).
    int ImeMode() const { return FImeMode; }
    void SetImeMode(int mode) { FImeMode = mode; }

    // Runs one key through the editor as if it had been pressed.
    void SendKeyDown(int key, TShiftState shift);

    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(QChar& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Native action of a key that neither the editor nor the grid consumed.
    void NativeKey(int key, TShiftState shift);
    int DocumentToText(int docPos) const;
    int TextToDocument(int textPos) const;

    StringGrid* FGrid;
    TColor FColor = 0xFFFFFF;
    int FImeMode = 3;  // imDontCare
    bool FSettingText = false;
    QString FOriginalText;
    friend class StringGrid;
};
