#pragma once

// The photo viewer: shows a picture at its own size in a window of its own
// that keeps its place across runs. A picture larger than the screen is shown
// at its own size all the same, in a scrolled view in a window the size of the
// screen's free area.

#include "app/Image.h"
#include "platform/ui/StyledForm.h"

class QScrollArea;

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

private:
    QSize clientSizeShowing(QSize picture, QSize largestClient) const;

    QScrollArea* m_view = nullptr;
};

extern TImageForm* ImageForm;
