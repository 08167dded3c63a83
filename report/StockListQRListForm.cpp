/*
 * Builds and prints a stock list report from the rows of a grid: a title band, a column header
 * band, one detail band per grid row and a footer showing "(page/total)". designComponents builds
 * the report and hooks its events, and FormCreate picks the columns. Before each layout,
 * StockQuickRepBeforePrint fits the column widths, creates one frame and one control per column
 * and decodes the listed photos into cached cells. NeedData then fills the controls row by row
 * from the grid and the stock store, while the page and band events copy each band's controls into
 * PDFData by page and row. The print command lays out once to count pages, then previews. The PDF
 * command lays out twice, decoding photos in the background while the file dialog is open.
 */
#include "report/StockListQRListForm.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QSemaphore>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>

#include "controls/Mrvwindowdef.h"
#include "controls/TBaseEdit.h"
#include "controls/XnsGrid.h"
#include "data/QuorviDef.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FileDialogs.h"
#include "report/ImageFileCheck.h"

// Set by newStockListForm and cleared by the destructor only when it still points at the form
// being destroyed.
TStockListQRListForm* StockListQRListForm = nullptr;

namespace {

constexpr int kPhotoKind = 17;
constexpr int kDescriptionKind = 2;
constexpr int kItemNumberKind = 0;
constexpr int kStocktakingKind = 20;

const TQRFont kReportFont{QStringLiteral("ＭＳ ゴシック"), -12};

// Gives the grid column of the first StockDataColumns entry with this kind, or -1 when no entry
// has it.
int gridColumnOfKind(int kind)
{
    for (const ColumnDesc& column : StockDataColumns)
        if (column.Kind == kind)
            return column.GridCol;
    return -1;
}

TQRLabel* placeLabel(TQRBand* band, int left, int top, int width, int height, TQRAlignment alignment)
{
    auto* label = band->add<TQRLabel>();
    label->Left = left;
    label->Top = top;
    label->Width = width;
    label->Height = height;
    // AutoSize is off so that the width and height set here hold whatever the caption is.
    label->AutoSize = false;
    label->Alignment = alignment;
    return label;
}

TQRShape* placeFrame(TQRBand* band, int left, int width, int height)
{
    auto* frame = band->add<TQRShape>();
    frame->Left = left;
    frame->Top = 0;
    frame->Width = width;
    frame->Height = height;
    frame->Shape = TQRShapeType::qrsRectangle;
    frame->BrushClear = true;
    return frame;
}

QImage whiteCell(int width, int height)
{
    // A cell with no area is a null image; StockListPhotoCell then returns it without opening the
    // file.
    if (width <= 0 || height <= 0)
        return QImage();
    QImage cell(width, height, QImage::Format_RGB32);
    cell.fill(Qt::white);
    return cell;
}

// Only these extensions are drawn. Any other, or none, gives nullptr, and the cell stays white.
const char* photoReaderFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    auto is = [&](const char* ext) { return suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0; };
    if (is("bmp"))
        return "bmp";
    if (is("jpg") || is("jpeg"))
        return "jpeg";
    if (is("png"))
        return "png";
    return nullptr;
}

QString currentDateText()
{
    const LocalTime now = currentLocalTime();
    return QStringLiteral("%1/%2/%3").arg(now.year).arg(now.month).arg(now.day);
}

} // namespace

// ---------------------------------------------------------------- cell values

int32_t StockListCellNumber(const QString& text)
{
    // Empty text, or text longer than 32 characters, is not read as a number.
    if (text.isEmpty() || text.size() > 32)
        return NOVALUE_LONG;
    std::string taken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Commas are dropped wherever they stand, so "1,234" and "12,34" both read as 1234.
        if (c == u',')
            continue;
        if (c >= u'0' && c <= u'9')
            taken += char(c.unicode());
        else if (c == u'-' && i == 0)
            taken += '-';
        else
            return NOVALUE_LONG;
    }
    // Like the C library's reading: no digits read as 0.
    if (taken.empty() || taken == "-")
        return 0;
    int64_t value = 0;
    // Reading into 64 bits lets values outside int32 be rejected rather than wrapped: "3000000000"
    // gives NOVALUE_LONG.
    const auto [end, error] = std::from_chars(taken.data(), taken.data() + taken.size(), value);
    if (error != std::errc() || end != taken.data() + taken.size() || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return NOVALUE_LONG;
    return int32_t(value);
}

QRect StockListPhotoPlacement(QSize photoSize, QSize cellSize)
{
    // A photo smaller than the cell is centred: a photo of 40 in a cell of 60 gives from 10, to
    // 50. A photo as large or larger fills the cell from 0 to its size, so it is shrunk, each axis
    // on its own.
    auto place = [](int photo, int cell, int& from, int& to) {
        if (photo < cell) {
            from = (cell - photo) / 2;
            to = from + photo;
        } else {
            from = 0;
            to = cell;
        }
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    place(photoSize.width(), cellSize.width(), x0, x1);
    place(photoSize.height(), cellSize.height(), y0, y1);
    return QRect(x0, y0, x1 - x0 - 1, y1 - y0 - 1);
}

namespace {

// The other decoders (PNG, bitmap) hold the whole picture while they read
// it: large ones are read one at a time, so that a list of camera-size scans
// never takes gigabytes at once.
constexpr qint64 kLargeWholeDecodeBytes = 64ll << 20;

QSemaphore& largeWholeDecodes()
{
    // A single permit, so at most one large decode that cannot scale runs at a time, across all
    // threads.
    static QSemaphore permits(1);
    return permits;
}

} // namespace

QImage StockListPhotoCell(const QString& path, int width, int height)
{
    // Every early return below hands back this white cell, so a failure shows as a blank photo.
    QImage cell = whiteCell(width, height);
    const char* format = photoReaderFormat(path);
    if (cell.isNull() || !format)
        return cell;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cell;
    QByteArray bytes = file.readAll();
    file.close();
    // A photo cut off (a copy broken off, a full disk) shows white, not half.
    if (!ImageFileIsComplete(bytes, format))
        return cell;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the reader that the extension names: a file of another kind under
    // that name is unreadable, as it would be to that reader.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // The size comes from the header, before any pixels are decoded; an invalid size leaves the
    // cell white.
    const QSize photoSize = reader.size();
    if (!photoSize.isValid())
        return cell;
    const QRect box = StockListPhotoPlacement(photoSize, cell.size());
    if (box.width() <= 0 || box.height() <= 0)
        return cell;
    // A decoder that can scale (JPEG) reads the photo near the cell's size.
    reader.setQuality(100);
    // Decoders that support it decode straight to the box size, so full-size pixels are never
    // held.
    reader.setScaledSize(box.size());
    std::optional<QSemaphoreReleaser> oneAtATime;
    // Estimates four bytes per pixel: a 5000x4000 photo needs 80,000,000 bytes, more than the
    // 67,108,864 limit, so it waits for the permit.
    if (!reader.supportsOption(QImageIOHandler::ScaledSize) &&
        qint64(photoSize.width()) * photoSize.height() * 4 > kLargeWholeDecodeBytes) {
        largeWholeDecodes().acquire();
        // The releaser gives the permit back when oneAtATime is destroyed, on every return path
        // after this point.
        oneAtATime.emplace(largeWholeDecodes());
    }
    QImage photo = reader.read();
    if (photo.isNull())
        return cell;
    // A decoder that ignored the scaled size is scaled here to the box, without keeping the aspect
    // ratio, as the placement does.
    if (photo.size() != box.size())
        photo = photo.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&cell);
    painter.drawImage(box.topLeft(), photo);
    painter.end();
    return cell;
}

std::vector<QImage> StockListPhotoCells(const QStringList& paths, int width, int height)
{
    // Each cell is made from its own path alone, so the decoding may run off
    // the UI thread: it touches no widget and nothing shared.
    const QList<QImage> cells = QtConcurrent::blockingMapped<QList<QImage>>(
        paths, [width, height](const QString& path) { return StockListPhotoCell(path, width, height); });
    // blockingMapped returns once all cells are made, in the order of paths, so cells[i] belongs
    // to paths[i].
    return std::vector<QImage>(cells.begin(), cells.end());
}

// ---------------------------------------------------------------- the form

TStockListQRListForm::TStockListQRListForm(QWidget* owner, XnsGrid* grid) : QWidget(owner, Qt::Window), Grid(grid)
{
    setObjectName(QStringLiteral("StockListQRListForm"));
    QFont formFont(QStringLiteral("ＭＳ Ｐゴシック"));
    formFont.setPixelSize(12);
    setFont(formFont);
    // designComponents runs before FormCreate because the report and its bands must exist before
    // the columns are chosen.
    designComponents();
    FormCreate(this);
}

TStockListQRListForm::~TStockListQRListForm()
{
    // Running decodes finish or are cancelled before the form's members go; the column controls
    // are then deleted.
    cancelPhotoDecoding();
    freeColumnControls();
    if (StockListQRListForm == this)
        StockListQRListForm = nullptr;
}

void TStockListQRListForm::designComponents()
{
    WLabel = new QLabel(this);
    WLabel->setObjectName(QStringLiteral("WLabel"));
    WLabel->move(0, 0);

    TQuickRep& rep = StockQuickRep;
    rep.Page.PaperSize = TQRPaperSize::A4;
    rep.Page.Orientation = TPrinterOrientation::poLandscape;
    rep.Page.Columns = 1;
    rep.Page.TopMargin = rep.Page.BottomMargin = rep.Page.LeftMargin = rep.Page.RightMargin = 127;
    rep.Zoom = 100;
    rep.Font = kReportFont;
    rep.FirstPageHeader = true;
    rep.LastPageFooter = true;
    rep.PrintIfEmpty = true;
    rep.ShowProgress = false;
    rep.ReportTitle = QStringLiteral("Mirevo Freeware Edition(在庫一覧表)");
    rep.PreviewWidth = 1200;
    rep.PreviewHeight = 800;
    rep.PreviewInitialZoom = 100;

    TitleQRBand = rep.createBand(TQRBandType::rbPageHeader);
    TitleQRBand->Height = 37;
    ColumnHeaderBand = rep.createBand(TQRBandType::rbColumnHeader);
    ColumnHeaderBand->Height = 20;
    DetailBand = rep.createBand(TQRBandType::rbDetail);
    DetailBand->Height = 60;
    PageFooterBand = rep.createBand(TQRBandType::rbPageFooter);
    PageFooterBand->Height = 40;
    // The bands are arranged only after all their heights are set.
    rep.arrangeBands();

    HeaderLabel = placeLabel(TitleQRBand, 340, 0, 213, 13, TQRAlignment::taRightJustify);
    HeaderLabel->Font = {QStringLiteral("ＭＳ ゴシック"), -11};
    HeaderLabel->Color = 0xFFFFFF;
    TitleLabel = placeLabel(TitleQRBand, 0, 12, 213, 22, TQRAlignment::taCenter);
    TitleLabel->Caption = QStringLiteral("在庫一覧表");
    TitleLabel->Font = {QStringLiteral("ＭＳ ゴシック"), -21};
    TitleLabel->Color = 0xFFFFFF;
    FooterLabel = placeLabel(PageFooterBand, 0, 20, 67, 13, TQRAlignment::taCenter);
    FooterLabel->Font = kReportFont;
    FooterLabel->Color = 0xFFFFFF;

    // The handlers capture this, so the report's events reach the form's members only while the
    // form lives.
    rep.BeforePrint = [this](TQuickRep& sender, bool& print) { StockQuickRepBeforePrint(sender, print); };
    rep.OnNeedData = [this](TQuickRep& sender, bool& more) { StockQuickRepNeedData(sender, more); };
    rep.OnStartPage = [this](TQuickRep& sender) { StockQuickRepStartPage(sender); };
    rep.OnEndPage = [this](TQuickRep& sender) { StockQuickRepEndPage(sender); };
    rep.AfterPrint = [this](TQuickRep& sender) { StockQuickRepAfterPrint(sender); };
    rep.AfterPreview = [this](TQuickRep& sender) { StockQuickRepAfterPreview(sender); };
    DetailBand->AfterPrint = [this](TQRBand& sender, bool printed) { DetailBandAfterPrint(sender, printed); };
}

void TStockListQRListForm::FormCreate(QObject*)
{
    Columns.clear();
    // The photo column always comes first. After it come the store's columns shown in the grid,
    // except the stocktaking one, with a description column inserted right after the column of
    // kind 1.
    Columns.push_back({true, kPhotoKind, 2, QStringLiteral("写真"), QStringLiteral("写真"), 60, 0});
    for (const ColumnDesc& desc : StockDataColumns) {
        if (desc.GridCol == -1 || desc.Kind == kStocktakingKind)
            continue;
        Columns.push_back({true, desc.Kind, desc.Type, desc.Name, desc.Header, desc.Width, 0});
        if (desc.Kind == 1)
            Columns.push_back(
                {true, kDescriptionKind, 2, QStringLiteral("商品説明"), QStringLiteral("商品説明"), 120, 0});
    }
    // Mode 1 shrinks the columns only when they are wider than the band; see fitColumnWidths.
    FitMode = 1;
}

void TStockListQRListForm::freeColumnControls()
{
    // Each slot is deleted and then nulled, so calling this again, from the destructor,
    // BeforePrint, AfterPrint or AfterPreview, deletes nothing twice.
    for (auto* controlSlots : {&HeaderLabels, &HeaderFrames, &DetailFrames, &DetailControls})
        for (TQRPrintable*& control : *controlSlots) {
            delete control;
            control = nullptr;
        }
}

void TStockListQRListForm::StockQuickRepBeforePrint(TQuickRep& sender, bool&)
{
    // Controls of a layout that did not finish would otherwise print twice.
    freeColumnControls();
    PDFData.SetPaper(int(sender.Page.PaperSize), int(sender.Page.Orientation), 0, 0);
    PDFData.SetLogicalPageSize(sender.Width(), sender.Height());
    PDFData.SetScale(sender.Zoom);

    TitleLabel->Width = TitleQRBand->Width;
    FooterLabel->Width = TitleQRBand->Width;
    WLabel->setFont(sender.Font.toQFont());
    keepMeasuresOnlyFor(WLabel->font());
    HeaderLabel->Left = 0;
    HeaderLabel->Width = TitleQRBand->Width;
    HeaderLabel->Caption = currentDateText();

    // A hidden grid lists nothing, whatever rows it still holds.
    FirstRow = Grid ? Grid->FixedRows() : 0;
    LastRow = Grid && !Grid->isHidden() ? Grid->GetRowCount() - 1 : FirstRow - 1;
    CurrentRow = FirstRow;
    RowOnPage = 0;

    const int band = ColumnHeaderBand->Width;
    fitColumnWidths(band);
    int offset = 0;
    // The columns are centred only when their print widths fit: a band of 1000 and columns of 800
    // give an offset of 100.
    if (CenterColumns) {
        int printed = 0;
        for (const ReportColumn& column : Columns)
            if (column.Visible)
                printed += column.PrintWidth;
        if (printed <= band)
            offset = (band - printed) / 2;
    }
    createColumnControls(offset);
    // Photos are decoded only after the controls exist, since the image control gives the cell
    // size.
    decodeListedPhotos();
}

void TStockListQRListForm::fitColumnWidths(int band)
{
    int total = 0;
    for (const ReportColumn& column : Columns)
        if (column.Visible)
            total += column.Width;
    // FitMode 1 scales only when the total exceeds the band. Any other nonzero mode always scales,
    // widening too, and 0 never scales. Hidden columns keep their width either way.
    const bool scale = total > 0 && (FitMode == 1 ? total > band : FitMode != 0);
    if (!scale) {
        for (ReportColumn& column : Columns)
            column.PrintWidth = column.Width;
        return;
    }
    // The factor is in thousandths, computed in integers: a band of 1000 and a total of 1200 give
    // 833, and a width of 120 becomes 99. The sum can fall a few pixels short of the band.
    const int factor = band * 1000 / total;
    for (ReportColumn& column : Columns)
        column.PrintWidth = column.Visible ? column.Width * factor / 1000 : column.Width;
}

void TStockListQRListForm::createColumnControls(int offset)
{
    const int detailHeight = DetailBand->Height;
    int x = 0;
    // Only the first MaxColumns columns are printed.
    const int count = std::min<int>(int(Columns.size()), MaxColumns);
    for (int i = 0; i < count; ++i) {
        const ReportColumn& column = Columns[size_t(i)];
        // Every slot is cleared, so a hidden column leaves nulls that NeedData and
        // decodeListedPhotos skip.
        HeaderLabels[size_t(i)] = HeaderFrames[size_t(i)] = DetailFrames[size_t(i)] = DetailControls[size_t(i)] =
            nullptr;
        if (!column.Visible)
            continue;
        const int width = column.PrintWidth;
        // The header label sits one pixel inside its frame. Detail controls are inset by 1 for the
        // memo, 3 for the image and 4 for a label.
        TQRLabel* header = placeLabel(ColumnHeaderBand, offset + 1 + x, 4, width - 2, 13, TQRAlignment::taCenter);
        header->Caption = column.Header;
        HeaderLabels[size_t(i)] = header;
        HeaderFrames[size_t(i)] = placeFrame(ColumnHeaderBand, offset + x, width, ColumnHeaderBand->Height);
        DetailFrames[size_t(i)] = placeFrame(DetailBand, offset + x, width, detailHeight);
        if (column.Kind == kDescriptionKind) {
            auto* memo = DetailBand->add<TQRMemo>();
            memo->AutoSize = false;
            memo->AutoStretch = false;
            memo->Left = offset + 1 + x;
            memo->Top = 2;
            memo->Width = width - 2;
            memo->Height = detailHeight - 3;
            DetailControls[size_t(i)] = memo;
        } else if (column.Kind == kPhotoKind) {
            auto* image = DetailBand->add<TQRImage>();
            image->Center = true;
            image->Left = offset + 3 + x;
            image->Top = 2;
            image->Width = width - 4;
            image->Height = detailHeight - 4;
            DetailControls[size_t(i)] = image;
        } else {
            const TQRAlignment alignment =
                column.Type == 2 || column.Type == 3 ? TQRAlignment::taLeftJustify : TQRAlignment::taRightJustify;
            TQRLabel* label = placeLabel(DetailBand, offset + 4 + x, 2, width - 8, detailHeight - 3, alignment);
            label->WordWrap = true;
            DetailControls[size_t(i)] = label;
        }
        // Only visible columns advance x, so hidden columns leave no gap.
        x += width;
    }
}

void TStockListQRListForm::StockQuickRepNeedData(TQuickRep&, bool& MoreData)
{
    if (!Grid || CurrentRow > LastRow) {
        MoreData = false;
        return;
    }
    // The row's item number is the key into the stock store; the other label columns are read from
    // the grid itself.
    const QString itemNumber = Grid->GetCellStr(CurrentRow, gridColumnOfKind(kItemNumberKind));
    StockRecord record; // stays empty when the number is not in the store
    FindStock(record, itemNumber);
    const int count = std::min<int>(int(Columns.size()), MaxColumns);
    for (int i = 0; i < count; ++i)
        if (TQRPrintable* control = DetailControls[size_t(i)])
            fillDetailCell(Columns[size_t(i)], control, record);
    ++CurrentRow;
    // Each call fills one row and asks for another; the call after LastRow ends the report.
    MoreData = true;
}

void TStockListQRListForm::fillDetailCell(const ReportColumn& column, TQRPrintable* control,
                                          const StockRecord& record)
{
    if (column.Kind == kDescriptionKind) {
        auto* memo = dynamic_cast<TQRMemo*>(control);
        if (!memo)
            return;
        // CR LF and then lone CR become LF, and each line is wrapped on its own to the memo's
        // width.
        QString text = ReplaceAll(record.Description, QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines += wrappedLines(line, memo->Width);
        memo->Lines = lines;
        return;
    }
    if (column.Kind == kPhotoKind) {
        if (auto* image = dynamic_cast<TQRImage*>(control))
            image->Picture.assign(photoCell(record.GetColumnText(kPhotoKind), image->Width, image->Height),
                                  TQRPicture::Format::Bitmap);
        return;
    }
    auto* label = dynamic_cast<TQRLabel*>(control);
    if (!label)
        return;
    // Reads CurrentRow, so it must run before NeedData advances the row.
    const QString text = Grid->GetCellStr(CurrentRow, gridColumnOfKind(column.Kind));
    switch (column.Type) {
    // Type 3 is always wrapped. Type 2 is wrapped only when it is too wide. Any other type is read
    // with StockListCellNumber and formatted as an amount.
    case 3: label->Caption = wrappedCaption(text, label->Width); break;
    case 2:
        if (measuredWidth(text) < label->Width)
            label->Caption = text;
        else
            label->Caption = wrappedCaption(text, label->Width);
        break;
    default: label->Caption = wrappedCaption(FormatAmount(StockListCellNumber(text)), label->Width); break;
    }
}

// The file of a photo, empty when there is none to draw.
QString TStockListQRListForm::photoPath(const QString& photoName) const
{
    if (photoName.isEmpty())
        return QString();
    // Photos are looked up in the PHOTO folder beside the executable; a name without a file gives
    // an empty path and a white cell.
    const QString path = GetExeDir() + QStringLiteral("/PHOTO/") + photoName;
    return QFileInfo::exists(path) ? path : QString();
}

QString TStockListQRListForm::photoCellKey(const QString& path, int width, int height)
{
    // The key includes the cell size, so the same photo at another size is decoded again: "56x56:"
    // followed by the path.
    return QStringLiteral("%1x%2:").arg(width).arg(height) + path;
}

QImage TStockListQRListForm::photoCell(const QString& photoName, int width, int height)
{
    const QString path = photoPath(photoName);
    if (path.isEmpty())
        return whiteCell(width, height);
    const QString key = photoCellKey(path, width, height);
    auto it = PhotoCells.find(key);
    // A key still being decoded in the background gives a white cell here rather than a second
    // decode on the UI thread.
    if (it == PhotoCells.end() && PendingPhotoKeys.contains(key))
        return whiteCell(width, height);
    if (it == PhotoCells.end())
        it = PhotoCells.emplace(key, StockListPhotoCell(path, width, height)).first;
    return it->second;
}

// Decoding the photos one row at a time would keep one core busy for seconds
// on a full book, so the listed rows' photos are decoded together before the
// rows are laid out; the rows then find their cells made.
void TStockListQRListForm::decodeListedPhotos()
{
    // Any background results from the previous layout are joined first, so the cache check below
    // sees them.
    collectDecodedPhotos();
    const TQRImage* image = nullptr;
    const int count = std::min<int>(int(Columns.size()), MaxColumns);
    // The first photo column's image control sets the size of every cell.
    for (int i = 0; i < count && !image; ++i)
        if (Columns[size_t(i)].Kind == kPhotoKind)
            image = dynamic_cast<const TQRImage*>(DetailControls[size_t(i)]);
    if (!image || !Grid || image->Width <= 0 || image->Height <= 0)
        return;
    const int width = image->Width;
    const int height = image->Height;
    const int itemColumn = gridColumnOfKind(kItemNumberKind);
    QSet<QString> listed;
    QStringList paths;
    for (int row = FirstRow; row <= LastRow; ++row) {
        StockRecord record;
        if (!FindStock(record, Grid->GetCellStr(row, itemColumn)))
            continue;
        const QString path = photoPath(record.GetColumnText(kPhotoKind));
        // Skips rows whose record is not found, records without a photo file, paths already listed
        // in this pass and cells already cached at this size.
        if (path.isEmpty() || listed.contains(path) || PhotoCells.count(photoCellKey(path, width, height)))
            continue;
        listed.insert(path);
        paths << path;
    }
    // The decode starts and this returns at once. Meanwhile photoCell draws pending photos white,
    // and the next BeforePrint joins the results.
    if (PhotosInBackground) {
        PendingPhotoPaths = paths;
        for (const QString& path : paths)
            PendingPhotoKeys.insert(photoCellKey(path, width, height));
        PendingPhotoCell = QSize(width, height);
        PendingPhotoCells = QtConcurrent::mapped(
            paths, [width, height](const QString& path) { return StockListPhotoCell(path, width, height); });
        return;
    }
    // Without the background flag, this blocks until every listed cell is made, so NeedData finds
    // them all cached.
    const std::vector<QImage> cells = StockListPhotoCells(paths, width, height);
    for (qsizetype i = 0; i < paths.size(); ++i)
        PhotoCells.emplace(photoCellKey(paths[i], width, height), cells[size_t(i)]);
}

// The background cells join the others on the UI thread, once all are made.
void TStockListQRListForm::collectDecodedPhotos()
{
    // Nothing pending: the future is still reset, so a stale one is never waited on.
    if (PendingPhotoPaths.isEmpty()) {
        cancelPhotoDecoding();
        return;
    }
    // mapped keeps input order, so result i belongs to PendingPhotoPaths[i].
    PendingPhotoCells.waitForFinished();
    for (qsizetype i = 0; i < PendingPhotoPaths.size(); ++i)
        PhotoCells.emplace(photoCellKey(PendingPhotoPaths[i], PendingPhotoCell.width(), PendingPhotoCell.height()),
                           PendingPhotoCells.resultAt(int(i)));
    PendingPhotoPaths.clear();
    PendingPhotoKeys.clear();
    // The future is emptied so a later layout sees nothing pending.
    PendingPhotoCells = QFuture<QImage>();
}

void TStockListQRListForm::cancelPhotoDecoding()
{
    // Cancel stops the cells not yet started, and waiting lets the running ones finish before the
    // paths and keys are dropped.
    PendingPhotoCells.cancel();
    PendingPhotoCells.waitForFinished();
    PendingPhotoCells = QFuture<QImage>();
    PendingPhotoPaths.clear();
    PendingPhotoKeys.clear();
}

// Records every control of the band with its page and row; PDFData draws them when the file is
// saved.
void TStockListQRListForm::captureBand(TQRBand* band, int pageIndex, int row)
{
    for (TQRPrintable* control : band->controls())
        PDFData.AddPrintable(pageIndex, control, band, row, 0, 0);
}

void TStockListQRListForm::StockQuickRepStartPage(TQuickRep& sender)
{
    const int page = sender.PageNumber();
    FooterLabel->Caption = QStringLiteral("(%1/%2)").arg(page).arg(PageCount);
    // Rows are counted per page. The count also resets at each page's end, and BeforePrint starts
    // it at 0.
    if (page != 1)
        RowOnPage = 0;
    // Page numbers start at 1 and PDF pages at 0; the max keeps the index from going negative.
    captureBand(TitleQRBand, std::max(0, page - 1), RowOnPage);
    captureBand(ColumnHeaderBand, std::max(0, page - 1), RowOnPage);
}

void TStockListQRListForm::StockQuickRepEndPage(TQuickRep& sender)
{
    RowOnPage = 0;
    captureBand(PageFooterBand, std::max(0, sender.PageNumber() - 1), 0);
}

void TStockListQRListForm::DetailBandAfterPrint(TQRBand& sender, bool BandPrinted)
{
    // A band that was not printed is not recorded and does not use up a row position.
    if (!BandPrinted)
        return;
    captureBand(&sender, std::max(0, StockQuickRep.PageNumber() - 1), RowOnPage);
    ++RowOnPage;
}

void TStockListQRListForm::StockQuickRepAfterPrint(TQuickRep&) { freeColumnControls(); }

void TStockListQRListForm::StockQuickRepAfterPreview(TQuickRep&) { freeColumnControls(); }

// ---------------------------------------------------------------- the commands

namespace {

TStockListQRListForm* newStockListForm(QWidget* owner, XnsGrid* grid)
{
    // The global pointer is set here and cleared in the destructor.
    StockListQRListForm = new TStockListQRListForm(owner, grid);
    return StockListQRListForm;
}

} // namespace

namespace {

void reportFailedPrint(const TQRPrintResult& printed)
{
    // Printed and NotPrinted show no message; each failure status gets its own, with or without
    // the printer's name.
    if (printed.Status == TQRPrintStatus::PrinterFailed)
        MsgBoxError(u"プリンタ[%s]への印刷に失敗しました。プリンタの状態を確認して下さい。", printed.Target);
    else if (printed.Status == TQRPrintStatus::PrinterUnconfirmed && printed.Target.isEmpty())
        MsgBoxError(u"プリンタへの印刷を確認できませんでした。印刷システムが応答しません。プリンタの状態を確認して下さい。");
    else if (printed.Status == TQRPrintStatus::PrinterUnconfirmed)
        MsgBoxError(u"プリンタ[%s]への印刷を確認できませんでした。印刷システムが応答しません。プリンタの状態を確認して下さい。",
                    printed.Target);
    else if (printed.Status == TQRPrintStatus::FileFailed)
        MsgBoxError(u"PDFファイル[%s]の保存に失敗しました。正しくないパスかアクセス権が存在しない可能性があります。",
                    printed.Target);
}

} // namespace

bool PrintStockList(QWidget* owner, XnsGrid* grid)
{
    std::unique_ptr<TStockListQRListForm> form(newStockListForm(owner, grid));
    // This first layout only counts the pages; Preview lays out again with PageCount known, so the
    // footers show the total.
    form->StockQuickRep.Prepare();
    form->PageCount = form->StockQuickRep.QRPrinter().PageCount();
    const TQRPrintResult printed = form->StockQuickRep.Preview();
    // The form is deleted before any message box appears.
    form.reset();
    reportFailedPrint(printed);
    // Both Printed and NotPrinted count as success.
    return printed.Status == TQRPrintStatus::Printed || printed.Status == TQRPrintStatus::NotPrinted;
}

bool SaveStockListPDF(QWidget* owner, XnsGrid* grid, FileDialogProvider& dialogs)
{
    std::unique_ptr<TStockListQRListForm> form(newStockListForm(owner, grid));
    // The first layout only counts the pages, so the photos are decoded while
    // the user picks the file, and the layout that is written waits for them.
    form->PhotosInBackground = true;
    form->StockQuickRep.Prepare();
    form->PhotosInBackground = false;
    const int pageCount = form->StockQuickRep.QRPrinter().PageCount();

    FileDialogRequest request;
    request.filter = QStringLiteral("PDFファイル|*.pdf");
    request.defaultExt = QStringLiteral("pdf");
    const QString file = dialogs.saveFileName(owner, request);
    if (file.isEmpty()) {
        // The form and its decoded photos go now, not with the owner: every
        // cancelled command would otherwise keep a whole report alive.
        form->cancelPhotoDecoding();
        return false;
    }
    // The footers carry the total, so the pages written are those of a second
    // layout that knows it.
    form->PageCount = pageCount;
    // Clears what the counting layout recorded, so its pages are not written as well.
    form->PDFData.Reset();
    form->StockQuickRep.Prepare();
    const bool written = form->PDFData.SaveToPDF(file);
    form.reset();
    if (!written)
        MsgBoxError(u"PDFファイル[%s]の保存に失敗しました。正しくないパスかアクセス権が存在しない可能性があります。", file);
    return written;
}

// Uses the program's own file dialogs.
bool SaveStockListPDF(QWidget* owner, XnsGrid* grid) { return SaveStockListPDF(owner, grid, fileDialogs()); }
