#pragma once

// The photo viewer: shows a picture at its own size in a window of its own
// that keeps its place across runs.

#include "app/Image.h"
#include "platform/ui/StyledForm.h"

class TImageForm : public StyledForm {
    Q_OBJECT
public:
    explicit TImageForm(QWidget* parent = nullptr);
    ~TImageForm() override;

    // The caller puts the photo here before the modal show.
    TImage* Image = nullptr;

    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormKeyDown(QObject* sender, int& key, TShiftState shift);
    void FormClose(QObject* sender, TCloseAction& action);
};

extern TImageForm* ImageForm;
