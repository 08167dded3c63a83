#pragma once

// The version box: the product title, the program's version and the maker's
// web pages.

#include "platform/ui/StyledForm.h"

#include <memory>

class QLabel;

namespace Ui {
class TAboutBox;
}

// The maker's home page and the product's support page.
extern const QString HalvaneHomePageURL;
extern const QString MirevoSupportPageURL;

class TAboutBox : public StyledForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    QLabel* label(const char* name) const;

    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void URLLabelClick(QObject* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> m_ui;
};

extern TAboutBox* AboutBox;
