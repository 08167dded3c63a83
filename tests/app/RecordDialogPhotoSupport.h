/*
 * Helpers and a fixture for record dialog tests that handle photos. writePicture and fileBytes
 * create and read files on disk. RecordDialogPhotoTest adds scripted file dialogs and two small
 * pictures in the program folder, and checks at teardown that every scripted dialog was used.
 * intake scripts an open dialog and its confirmation box in that order, then clicks the intake
 * button, so both answers are in place before the click shows them.
 */
#pragma once

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include "RecordDialogSupport.h"
#include "platform/ui/FileDialogs.h"

// The 10 x 8 picture is filled with one colour, so any pixel can be checked against it. A failed
// save is only a non-fatal failure, and the path is returned either way.
inline QString writePicture(const QString& path, const char* format, QColor color)
{
    QImage picture(10, 8, QImage::Format_RGB32);
    picture.fill(color);
    EXPECT_TRUE(picture.save(path, format));
    return path;
}

// A file that cannot be opened reads as an empty array, so two missing files compare equal.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record dialog with scripted file dialogs and two small pictures, a red
// JPEG and a blue PNG, in the program folder.
class RecordDialogPhotoTest : public RecordDialogTest {
protected:
    void SetUp() override
    {
        RecordDialogTest::SetUp();
        // A file dialog shown without a scripted answer becomes a test failure instead of blocking
        // the run.
        dialogs.onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        jpegPath = writePicture(programDir.path() + QStringLiteral("/item.jpg"), "JPEG", Qt::red);
        pngPath = writePicture(programDir.path() + QStringLiteral("/item.png"), "PNG", Qt::blue);
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.allAnswered());
        // The clipboard is emptied so a large image copied in one test is not left for the next.
        QGuiApplication::clipboard()->clear();
        RecordDialogTest::TearDown();
    }
    void intake(const QString& path)
    {
        dialogs.expectOpen(path);
        boxes->expectYesNo(QStringLiteral("写真ファイル[%1]を取り込んでもよろしいですか").arg(path), 0);
        form->PhotographIntakeBtn->click();
    }

    ScriptedFileDialogs dialogs;
    QString jpegPath;
    QString pngPath;
};

