// The main of the benchmarks that need a Qt application: widgets off screen
// unless a platform is chosen, and the program's font substitutions.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "platform/ui/Fonts.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
