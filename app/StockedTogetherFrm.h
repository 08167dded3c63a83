#pragma once

#include <QString>
#include <cstdint>

#include "platform/ui/StyledForm.h"
#include "ui_StockedTogetherFrm.h"

// The several-units dialog: the user picks how many units of one product to
// receive and the first branch number; the units get consecutive branches
// under one symbol and serial. The record dialog builds and stores them.
class TStockedTogetherForm : public StyledForm, public Ui::StockedTogetherClient {
    Q_OBJECT

public:
    explicit TStockedTogetherForm(QWidget* parent = nullptr);
    ~TStockedTogetherForm() override;

    // Shows the dialog for the base number (symbol and serial) and the product
    // name, proposing `startBranch` (0: the smallest free branch). True when
    // the user confirmed; count and startBranch then hold the inputs (an empty
    // input gives 0; they are written after a cancel as well).
    bool Execute(const QString& baseItemNumber, int32_t& count, int32_t& startBranch, const QString& productName);

    // Checks the two inputs and shows the range or the refusal.
    void UpdateRange();

    QString BaseItemNumber;
    int32_t SmallestBranch = 1;
    QString SymbolPart;
    QString SerialPart;
    QString StartBranchText;
    QString ProductName;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void ProductsNumberEditChange(QObject* sender);
    void ProductsNumberEditKeyDown(QObject* sender, int& key, TShiftState shift);
    void MinBranchBtnClick();
    void WarehousingManagementBtnClick();
    void ShowRefusal(const QString& text);
};

// The one instance, created at start-up.
extern TStockedTogetherForm* StockedTogetherForm;
