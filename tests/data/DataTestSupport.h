#pragma once

#include "tests/support/IsolatedBookTest.h"

#include <QFile>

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

inline QByteArray invert(QByteArray bytes)
{
    for (char& b : bytes)
        b = static_cast<char>(0xFF - static_cast<unsigned char>(b));
    return bytes;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
