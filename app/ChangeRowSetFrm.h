#pragma once

// The sort settings dialog: up to three keys of the main list, each a column
// and a direction.

#include "platform/ui/StyledForm.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "controls/ComboBox2.h"

class QRadioButton;
class GdiCanvas;

namespace Ui {
class TChangeRowSetForm;
}

class TChangeRowSetForm : public StyledForm {
    Q_OBJECT
public:
    explicit TChangeRowSetForm(QWidget* parent = nullptr);
    ~TChangeRowSetForm() override;

    // The texts offered in each key box: "<指定なし>", then the headers of the
    // main list's columns 2 to the last.
    std::vector<QString> Choices;
    // The keys being edited (signed grid columns, 0 = none); read after OK.
    std::array<int, 3> Keys{};
    std::array<TComboBox2*, 3> KeyBoxes{};
    std::array<std::array<QRadioButton*, 2>, 3> OrderButtons{};
    // A choice at position p (p >= 1) stands for grid column p + ColumnOffset.
    int ColumnOffset = 1;

    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void SettingBtnClick();
    // No box is bound to these two; the boxes draw and drop down through their
    // own code. CBoxDrawItem paints on the canvas the box draws with.
    void CBoxDrawItem(QObject* control, GdiCanvas& canvas, int index, const GdiRect& rect, TOwnerDrawState state);
    void CBoxDropDown(QObject* sender);

private:
    std::unique_ptr<Ui::TChangeRowSetForm> m_ui;
};

extern TChangeRowSetForm* ChangeRowSetForm;
