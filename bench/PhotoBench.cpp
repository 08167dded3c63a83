// The record dialog with a camera's photo: taking a photo in (写真取り込み)
// and opening 在庫変更 on a record whose photo it is, timed, with the memory
// the process takes at its peak and while the dialog shows the photo.
//
//     photo_bench intake|change <megapixels>
//
// One step per run, so that the peak belongs to that step. The photo is a
// JPEG of the given size with a texture that compresses about as a real
// photo does (quality 92).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/StockPhoto.h"
#include "tests/app/LargePictures.h"
#include "app/WarehousingFrm.h"
#include "data/QuorviDef.h"
#include "platform/settings/RegistryIniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ModalRunner.h"

namespace {

// The resident set and its peak, in MiB, from the kernel's account.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool writeTexturedJpeg(const QString& path, int width, int height)
{
    uint32_t seed = 12345;
    return WriteJpegByRows(path, width, height, 92, [&](int y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            const double wave = 60 * std::sin(x * 0.013) * std::cos(y * 0.011);
            row[3 * x] = static_cast<unsigned char>(std::clamp(int(128 + wave) + noise, 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(100 + x * 100 / width + noise, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(90 + y * 120 / height - noise, 0, 255));
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    AllowCameraSizePictures();
    if (argc != 3) {
        std::fprintf(stderr, "usage: photo_bench intake|change <megapixels>\n");
        return 2;
    }
    const std::string step = argv[1];
    const double megapixels = std::stod(argv[2]);
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3)));
    const int height = width * 3 / 4;

    QTemporaryDir folder;
    QTemporaryDir settings;
    setSettingsFolderOverride(settings.path());
    setProgramFolderOverride(QFile::encodeName(folder.path()).toStdString());
    QDir(folder.path()).mkdir(QStringLiteral("DATA"));
    QDir(folder.path()).mkdir(QStringLiteral("PHOTO"));
    const QString photo = folder.path() + QStringLiteral("/PHOTO/BN-0001.JPEG");
    if (!writeTexturedJpeg(photo, width, height))
        return 1;
    StockRecord record;
    record.ItemNumber = QStringLiteral("BN-0001");
    record.TradeName = QStringLiteral("カメラ");
    record.StockingDay = QStringLiteral("2024/03/15");
    record.Photo = QStringLiteral("BN-0001.JPEG");
    AddStock(record);

    TWarehousingForm form;
    ScriptedModalRunner runner;
    app.processEvents();
    const double before = statusMiB("VmRSS:");
    resetPeak();
    double held = 0;
    QSize shownSize;
    QElapsedTimer timer;
    timer.start();
    qint64 ms = 0;
    if (step == "intake") {
        StockPhoto taken;
        if (!LoadPictureFile(photo, taken))
            return 1;
        form.SetPhoto(taken);
        ms = timer.elapsed();
        shownSize = form.Photo().size;
        held = statusMiB("VmRSS:") - before;
    } else {
        runner.expect(QStringLiteral("WarehousingForm"), [&](StyledForm& shown) {
            ms = timer.elapsed();
            held = statusMiB("VmRSS:") - before;
            shownSize = form.Photo().size;
            shown.setModalResult(mrCancel);
        });
        form.ChangeRecord(QStringLiteral("BN-0001"));
    }
    if (shownSize != QSize(width, height)) {
        std::fprintf(stderr, "the photo was not shown\n");
        return 1;
    }
    std::printf("%s %dx%d (%.0f MP, file %.1f MB): %lld ms, peak +%.0f MiB, held while shown +%.0f MiB\n",
                step.c_str(), width, height, width * double(height) / 1e6, QFile(photo).size() / 1e6,
                static_cast<long long>(ms), statusMiB("VmHWM:") - before, held);
    setProgramFolderOverride("");
    setSettingsFolderOverride(QString());
    return 0;
}
