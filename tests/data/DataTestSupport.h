#pragma once

#include "tests/support/IsolatedBookTest.h"

// Every data test runs with empty stores, its own settings file and its own
// program folder (with a DATA folder), and restores the real ones after.
class DataTest : public IsolatedBookTest {
protected:
    void SetUp() override { isolateBook({.photoFolder = false, .fixedClock = false}); }

    void TearDown() override
    {
        setDataSaveStepHook({});
        restoreBook();
    }
};
