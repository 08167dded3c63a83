#pragma once

#include <QImage>
#include <QString>
#include <vector>

// Renders of the UI kit's looks, each under a file name: the title bar active
// and inactive, every push-button style in each state, a message box of each
// kind and the menu bar. Used by the render program (PNG files for a person to
// check) and by the tests that probe their pixels.
struct UiKitRender {
    QString name; // file name without extension
    QImage image;
};

std::vector<UiKitRender> renderTitleBars();
std::vector<UiKitRender> renderButtons();
std::vector<UiKitRender> renderMessageBoxes();
std::vector<UiKitRender> renderMenuBars();
std::vector<UiKitRender> renderUiKit();

// Writes every render as NAME.png into the folder (created when missing);
// answers the number of files written, -1 when the folder cannot be made.
int writeUiKitRenders(const QString& folder);
