/*
 * Dialog for a raster layer's properties: it shows the file, palette and value range and lets the
 * user choose the display range. Two scroll bars of positions 0..999 map linearly onto the value
 * range through the scales from ComputeScales, and two edits show the chosen ends in the user's
 * number format. Apply and Close validate the edits, send the range to the document by file name,
 * and post a TRasterChangedEvent so maps redraw. SetEditedLayer must come before the dialog is
 * shown; FormActivate fills the controls once, on first show. RangeValueText formats every number
 * shown, with five significant digits and at most two decimals.
 */
#include "viewer/LRPropDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "geodata/IdrisiRST.h"
#include "geodata/LangUnit.h"
#include "geodata/QMLayers.h"
#include "platform/CheckedMath.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/qt/AppEvents.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FormParts.h"
#include "platform/qt/UiServices.h"
#include "viewer/QMMapDoc.h"

namespace {

// Both bars run from 0 to this position.
constexpr int kBarLast = 999;
constexpr int kSignificantDigits = 5;
constexpr int kDecimals = 2;

QLineEdit* ReadOnlyEdit(const char* name)
{
    auto* edit = Named(new QLineEdit, name);
    edit->setReadOnly(true);
    return edit;
}

QScrollBar* RangeBar(const char* name, int position)
{
    auto* bar = Named(new QScrollBar(Qt::Horizontal), name);
    bar->setRange(0, kBarLast);
    bar->setPageStep(10);
    bar->setSingleStep(1);
    bar->setValue(position);
    return bar;
}

// The user's decimal separator, when it is one character.
QChar DecimalSeparator()
{
    // A locale whose decimal separator is longer than one character falls back to '.'.
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.front() : QChar('.');
}

QString DisplayText(double value)
{
    QString text = QString::fromStdString(RangeValueText(value));
    // In a comma locale, "1234.50" is shown as "1234,50".
    return text.replace(QChar('.'), DecimalSeparator());
}

std::size_t IntegerDigits(const std::string& text)
{
    // Only digits before the point count, and the sign is ignored, so "-12345.6" gives 5.
    std::size_t digits = 0;
    for (char c : text) {
        if (c == '.') break;
        if (c >= '0' && c <= '9') ++digits;
    }
    return digits;
}

} // namespace

// 3.14159 has one integer digit, so decimals = clamp(4,0,2) = 2 and the text is "3.14". 1234.5 has
// four, so one decimal and a padding zero give "1234.50". Six or more integer digits give decimals
// 0. The digit check also catches fixed rounding that carries into a sixth digit, such as 99999.7.
// Any such text is formatted with FormatG instead.
std::string RangeValueText(double value)
{
    // NaN and infinities have no digit count, so they go straight to FormatG.
    if (!std::isfinite(value)) return FormatG(value);
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude < 1 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::clamp(kSignificantDigits - integerDigits, 0, kDecimals);
    std::string text = FormatFixed(value, decimals);
    if (IntegerDigits(text) > static_cast<std::size_t>(kSignificantDigits)) return FormatG(value, kSignificantDigits);
    // Padding makes every fixed text end with exactly two decimals: "12346" becomes "12346.00".
    if (decimals == 0) text += '.';
    text.append(static_cast<std::size_t>(kDecimals - decimals), '0');
    // A negative value that rounds to zero, such as -0.001, is shown as "0.00" rather than
    // "-0.00".
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
    return text;
}

// The layer is held weakly, so a queued event does not keep a removed layer alive.
TRasterChangedEvent::TRasterChangedEvent(std::weak_ptr<const Layer> layer, const TQMMapDoc* origin)
    : QEvent(AppMessageType(WM_MAPRASTERCHANGED)), ChangedLayer(std::move(layer)), Origin(origin)
{
}

TLRPropDlg::TLRPropDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LRPropDlg"));
    setWindowTitle(QStringLiteral("Rastr Layer Properties"));
    setModal(true);

    FileName = ReadOnlyEdit("FileName");
    Palname = ReadOnlyEdit("Palname");
    PalBtn = Named(new QPushButton(QStringLiteral("...")), "PalBtn");
    PalBtn->setAutoDefault(false);
    connect(PalBtn, &QPushButton::clicked, this, [this]() { PalBtnClick(); });
    MinVal = ReadOnlyEdit("MinVal");
    MaxVal = ReadOnlyEdit("MaxVal");
    AutoscaleCB = Named(new QCheckBox(QStringLiteral("Autoscale")), "AutoscaleCB");
    connect(AutoscaleCB, &QCheckBox::clicked, this, [this](bool checked) { AutoscaleCBClick(checked); });
    MinSB = RangeBar("MinSB", 0);
    connect(MinSB, &QScrollBar::actionTriggered, this, [this](int) { MinSBScroll(); });
    MinDspVal = Named(new QLineEdit, "MinDspVal");
    MaxSB = RangeBar("MaxSB", kBarLast);
    connect(MaxSB, &QScrollBar::actionTriggered, this, [this](int) { MaxSBScroll(); });
    MaxDspVal = Named(new QLineEdit, "MaxDspVal");
    Apply = Named(new QPushButton(QStringLiteral("Apply")), "Apply");
    Apply->setDefault(true);
    connect(Apply, &QPushButton::clicked, this, [this]() { ApplyClick(); });
    OKBtn = Named(new QPushButton(QStringLiteral("Close")), "OKBtn");
    OKBtn->setAutoDefault(false);
    // Close goes through done(Accepted), so it applies the range first and stays open if that
    // fails.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(Named(new QLabel(QStringLiteral("File Name")), "Label1"), 0, 0);
    grid->addWidget(FileName, 0, 1, 1, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("Palette")), "Label2"), 1, 0);
    grid->addWidget(Palname, 1, 1, 1, 2);
    grid->addWidget(PalBtn, 1, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("Min.")), "Label3"), 2, 0);
    grid->addWidget(MinVal, 2, 1);
    grid->addWidget(Named(new QLabel(QStringLiteral("Max.")), "Label4"), 2, 2);
    grid->addWidget(MaxVal, 2, 3);
    grid->addWidget(AutoscaleCB, 3, 0, 1, 4);
    grid->addWidget(Named(new QLabel(QStringLiteral("Display min")), "Label5"), 4, 0);
    grid->addWidget(MinSB, 4, 1, 1, 2);
    grid->addWidget(MinDspVal, 4, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("Display max")), "Label6"), 5, 0);
    grid->addWidget(MaxSB, 5, 1, 1, 2);
    grid->addWidget(MaxDspVal, 5, 3);
    grid->setColumnMinimumWidth(1, 120);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Apply);
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TLRPropDlg::SetEditedLayer(TQMMapDoc& document, std::shared_ptr<const Layer> layer)
{
    Document = &document;
    EditedLayer = std::move(layer);
}

void TLRPropDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Filled makes the dialog centre and fill itself only on its first show; later shows keep what
    // the user has edited.
    if (Filled) return;
    Filled = true;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    try {
        FormActivate();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void TLRPropDlg::ShowError(const std::exception& error)
{
    ShowErrorBox(this, ErrorText(error));
}

void TLRPropDlg::FormActivate()
{
    // Without a document, a layer, or raster data with an image, the dialog stays empty and
    // RasterData stays null, which makes Apply and the palette and autoscale handlers do nothing.
    if (!Document || !EditedLayer || !EditedLayer->Raster || !EditedLayer->Raster->Image) return;
    RasterData = EditedLayer->Raster.get();
    const TIdrisiRST& image = *RasterData->Image;
    FileName->setText(QString::fromStdString(EditedLayer->FileName));
    PaletteName = RasterData->PaletteFile;
    Palname->setText(QString::fromStdString(ExtractFileName(PaletteName)));

    ValueMin = image.GetMinValue();
    ValueMax = image.GetMaxValue();
    RangeLow = image.GetDisplayMin();
    RangeHigh = image.GetDisplayMax();
    // BarMin and BarMax come from the bars themselves, 0 and 999 as set by RangeBar.
    BarMin = MinSB->minimum();
    BarMax = MaxSB->maximum();
    ComputeScales();

    MinVal->setText(DisplayText(ValueMin));
    MaxVal->setText(DisplayText(ValueMax));
    ShowValue(MinDspVal, MinShown, RangeLow);
    ShowValue(MaxDspVal, MaxShown, RangeHigh);
    // Without a mapping, the minimum thumb sits at the left end and the maximum thumb at the
    // right.
    MinSB->setValue(BarPosition(RangeLow, MinSB->minimum()));
    MaxSB->setValue(BarPosition(RangeHigh, MaxSB->maximum()));
    // The bars are disabled when no mapping exists, because every bar position would map to the
    // same value.
    MinSB->setEnabled(BarsMapped);
    MaxSB->setEnabled(BarsMapped);
    AutoscaleCB->setChecked(image.GetStretch());
}

// The bar range maps linearly onto the value range: position 0 is the
// smallest value, the last position the largest. An empty or infinite value
// range has no such mapping.
void TLRPropDlg::ComputeScales()
{
    const double span = ValueMax - ValueMin;
    // For values 0..1998, BarToValueScale is 2 and ValueToBarScale 0.5, so position 500 shows
    // 1000. Without a mapping, a bar position maps to ValueMin, or to 0 when ValueMin is not
    // finite.
    BarsMapped = std::isfinite(ValueMin) && std::isfinite(ValueMax) && std::isfinite(span) && span > 0;
    if (!BarsMapped) {
        BarToValueScale = 0;
        BarToValueOffset = std::isfinite(ValueMin) ? ValueMin : 0;
        ValueToBarScale = 0;
        ValueToBarOffset = BarMin;
        return;
    }
    BarToValueScale = span / (BarMax - BarMin);
    BarToValueOffset = ValueMin - BarToValueScale * BarMin;
    ValueToBarScale = (BarMax - BarMin) / span;
    ValueToBarOffset = BarMin - ValueToBarScale * ValueMin;
}

// A value outside the value range puts the thumb at the bar's end.
int TLRPropDlg::BarPosition(double value, int fallback) const
{
    if (!BarsMapped) return fallback;
    const double position = ValueToBarScale * value + ValueToBarOffset;
    // A NaN value gives a NaN position, which has no place on the bar; an infinite value is
    // clamped to an end.
    if (std::isnan(position)) return fallback;
    return RoundToInt(std::clamp(position, BarMin, BarMax));
}

void TLRPropDlg::ShowValue(QLineEdit* field, TShownValue& shown, double value)
{
    // The exact value is kept with its rounded text, so ReadValue can return 3.14159 rather than
    // 3.14 while the edit still reads "3.14".
    shown.Text = DisplayText(value);
    shown.Value = value;
    field->setText(shown.Text);
}

bool TLRPropDlg::ReadValue(const QLineEdit* field, const TShownValue& shown, double& value) const
{
    const QString text = field->text();
    if (text == shown.Text) {
        value = shown.Value;
        return true;
    }
    QString plain = text;
    plain.replace(DecimalSeparator(), QChar('.'));
    // Edited text is parsed after the locale separator is turned back into '.', so "2,5" reads as
    // 2.5 in a comma locale.
    return TryStrToFloat(plain.toStdString(), value);
}

// The thumbs may meet but never cross.
void TLRPropDlg::MinSBScroll()
{
    // The new minimum position is limited to the maximum thumb's value.
    const int position = std::min(MinSB->sliderPosition(), MaxSB->value());
    MinSB->setSliderPosition(position);
    // The value comes from the clamped bar position, so it is a multiple of the bar step added to
    // ValueMin.
    RangeLow = position * BarToValueScale + BarToValueOffset;
    ShowValue(MinDspVal, MinShown, RangeLow);
}

void TLRPropDlg::MaxSBScroll()
{
    // The new maximum position is kept at or above the minimum thumb's value.
    const int position = std::max(MaxSB->sliderPosition(), MinSB->value());
    MaxSB->setSliderPosition(position);
    RangeHigh = position * BarToValueScale + BarToValueOffset;
    ShowValue(MaxDspVal, MaxShown, RangeHigh);
}

void TLRPropDlg::ApplyClick()
{
    try {
        // Errors are shown and the dialog stays open.
        ApplyDisplayRange();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void TLRPropDlg::done(int result)
{
    // Only acceptance applies the range; a rejection closes without applying.
    if (result == QDialog::Accepted) {
        try {
            ApplyDisplayRange();
        } catch (const std::exception& error) {
            ShowError(error);
            // Returning before QDialog::done keeps the dialog open after a failed apply.
            return;
        }
    }
    QDialog::done(result);
}

// A text that is no number counts as its own end of the value range, and so
// does a number outside the range; the fixes are shown in the edits.
void TLRPropDlg::ApplyDisplayRange()
{
    // RasterData is null when FormActivate found no raster to fill from.
    if (!RasterData) return;
    bool isNumber = ReadValue(MinDspVal, MinShown, RangeLow);
    // The low end is checked first, then the high end, and a crossed pair is settled last. With a
    // range of 0..100, typed ends 80 and 50 become 50 and 50.
    if (!isNumber || RangeLow < ValueMin || RangeLow > ValueMax) {
        RangeLow = ValueMin;
        ShowValue(MinDspVal, MinShown, RangeLow);
    }
    isNumber = ReadValue(MaxDspVal, MaxShown, RangeHigh);
    if (!isNumber || RangeHigh > ValueMax || RangeHigh < ValueMin) {
        RangeHigh = ValueMax;
        ShowValue(MaxDspVal, MaxShown, RangeHigh);
    }
    if (RangeLow > RangeHigh) {
        RangeLow = RangeHigh;
        ShowValue(MinDspVal, MinShown, RangeLow);
    }
    // The thumbs follow the final values, so they match what the edits show.
    MinSB->setValue(BarPosition(RangeLow, MinSB->minimum()));
    MaxSB->setValue(BarPosition(RangeHigh, MaxSB->maximum()));
    CommitDisplayRange();
}

// The raster ignores a range it cannot show; the frames are told either way.
void TLRPropDlg::CommitDisplayRange()
{
    // The layer is addressed by its file name, together with the autoscale choice.
    Document->SetRasterRange(EditedLayer->FileName, AutoscaleCB->isChecked(), RangeLow, RangeHigh);
    PostRasterChanged();
}

void TLRPropDlg::PostRasterChanged()
{
    // Posting to the application object queues the event, so maps redraw after this handler
    // returns.
    QCoreApplication::postEvent(QCoreApplication::instance(), new TRasterChangedEvent(EditedLayer, Document));
}

// A file that cannot be read leaves the layer's palette and its name as
// they were.
void TLRPropDlg::PalBtnClick()
{
    try {
        // Without raster data there is no layer to change, so no file dialog opens.
        if (!RasterData) return;
        TFileDialogRequest request;
        request.Caption = QStringLiteral("Open");
        request.Filter = ConvertFileFilter(QStringLiteral("Palette files|*.qmp"));
        // First in the palette's own folder, with its name proposed.
        request.Folder = QString::fromStdString(ExtractFilePath(PaletteName));
        request.FileName = QString::fromStdString(ExtractFileName(PaletteName));
        const QString chosen = ChooseFileName(this, TFileDialogKind::Open, QStringLiteral("RasterPalette"), request);
        // A cancelled dialog returns an empty name and leaves everything as it was.
        if (chosen.isEmpty()) return;
        const std::string fileName = chosen.toStdString();
        Document->SetRasterPalette(EditedLayer->FileName, fileName);
        // The palette name changes only after SetRasterPalette returns, so a failing file leaves
        // both it and the edit unchanged.
        PaletteName = fileName;
        Palname->setText(QString::fromStdString(ExtractFileName(PaletteName)));
        // A map that shares the layer shows the new colours too.
        PostRasterChanged();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

// Only bytes and integers already shown within 0..255 can go without
// scaling; the range looked at is the one last applied to the raster.
void TLRPropDlg::AutoscaleCBClick(bool checked)
{
    // Only unchecking is checked; checking autoscale is always allowed.
    if (checked || !RasterData) return;
    const TIdrisiRST& image = *RasterData->Image;
    const std::uint8_t dataType = image.GetDataType();
    // Types 1 and 2 may go unscaled when the display range already applied lies within 0..255; the
    // values typed in the edits are not looked at.
    if ((dataType == 1 || dataType == 2) && image.GetDisplayMin() >= 0 && image.GetDisplayMax() <= 255) return;
    // Language code 2 selects the Russian text of the message; any other code gives the English
    // one.
    const bool russian = GetLanguage(ExecutablePath()) == 2;
    Ui().MessageBox(this, QStringLiteral("Stop"),
                    russian ? QStringLiteral("Этот растровый слой должен масштабироваться")
                            : QStringLiteral("The layer must be scaled"),
                    TMsgIcon::Information);
    // The box is checked again, so the layer keeps autoscaling.
    AutoscaleCB->setChecked(true);
}
