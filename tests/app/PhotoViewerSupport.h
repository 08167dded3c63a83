/*
 * Gives each photo viewer test an empty isolated book, a ScriptedModalRunner that turns its own
 * failures into test failures, and one TImageForm that is reused across showModal calls.
 * storePlace and storedPlace write and read the window's rectangle as four integers, and
 * storedPlace falls back to -999 for the corner and 0 for the size when nothing is stored.
 * TearDown checks that every queued modal step ran before the book is restored.
 */
#pragma once

#include <QRect>

#include <memory>

#include "app/ImageFrm.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/IsolatedBookTest.h"

// The photo viewer on an empty book with its own settings, and scripted modal
// runs; its stored place and size can be set and read.
class PhotoViewerTest : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({});
        runner = std::make_unique<ScriptedModalRunner>();
        runner->onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }

    void TearDown() override
    {
        EXPECT_TRUE(runner->allStepsUsed());
        runner.reset();
        restoreBook();
    }

    static void storePlace(QRect r)
    {
        MRVRegIni ini;
        ini.WriteInteger(Section, QStringLiteral("WINLEFT"), r.x());
        ini.WriteInteger(Section, QStringLiteral("WINTOP"), r.y());
        ini.WriteInteger(Section, QStringLiteral("WINWIDTH"), r.width());
        ini.WriteInteger(Section, QStringLiteral("WINHEIGHT"), r.height());
    }

    static QRect storedPlace()
    {
        MRVRegIni ini;
        return {ini.ReadInteger(Section, QStringLiteral("WINLEFT"), -999),
                ini.ReadInteger(Section, QStringLiteral("WINTOP"), -999),
                ini.ReadInteger(Section, QStringLiteral("WINWIDTH"), 0),
                ini.ReadInteger(Section, QStringLiteral("WINHEIGHT"), 0)};
    }

    // Both helpers use this section, so what storePlace writes is what the viewer reads when it
    // opens.
    static inline const QString Section = QStringLiteral("IMAGEFORM");
    std::unique_ptr<ScriptedModalRunner> runner;
    TImageForm viewer;
};
