#pragma once
// "Rastr Layer Properties": the dialog of one raster layer. It shows the
// layer's file, palette and value range and lets the user move the display
// range with two scroll bars or by typing, switch autoscaling and choose
// another palette. Changes go to the raster through the map's document at
// once, on "Apply", on "Close" and on a new palette; the document's
// announcement redraws the map, and message 2030 tells every frame to
// rebuild its raster legend and every other map that shows the layer to
// draw it anew.
#include <QDialog>
#include <QEvent>
#include <QString>
#include <exception>
#include <memory>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class TQMMapDoc;
struct Layer;
struct RastrLayer;

// Message 2030 as the dialog posts it: the layer whose raster changed and
// the document it changed through, which has announced it already. The
// document is only compared, never reached: it may be gone by the time the
// message is handled.
class TRasterChangedEvent : public QEvent {
public:
    TRasterChangedEvent(std::weak_ptr<const Layer> layer, const TQMMapDoc* origin);
    const std::weak_ptr<const Layer> ChangedLayer;
    const TQMMapDoc* const Origin;
};

// The text of a range value: fixed with two decimals after rounding to five
// significant digits ("500.50", "1000.00"); beyond five integer digits the
// shortest scientific form of five digits. '.' is the decimal separator.
std::string RangeValueText(double value);

class TLRPropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLRPropDlg(QWidget* owner);

    // Set by the caller before the dialog is shown: a raster layer of
    // `document`, which makes the dialog's changes.
    void SetEditedLayer(TQMMapDoc& document, std::shared_ptr<const Layer> layer);

    // An accepted result ("Close") applies the display range first; a failure
    // keeps the dialog open. Any other result applies nothing.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A value the dialog put into an edit: while the text stays as shown,
    // the exact value counts rather than its rounded text.
    struct TShownValue {
        QString Text;
        double Value = 0;
    };

    void FormActivate();
    void ComputeScales();
    void MinSBScroll();
    void MaxSBScroll();
    void ApplyClick();
    void PalBtnClick();
    void AutoscaleCBClick(bool checked);
    void ApplyDisplayRange();
    void CommitDisplayRange();
    void PostRasterChanged();
    int BarPosition(double value, int fallback) const;
    void ShowValue(QLineEdit* field, TShownValue& shown, double value);
    bool ReadValue(const QLineEdit* field, const TShownValue& shown, double& value) const;
    void ShowError(const std::exception& error);

    QLineEdit* FileName = nullptr;
    QLineEdit* Palname = nullptr;
    QPushButton* PalBtn = nullptr;
    QLineEdit* MinVal = nullptr;
    QLineEdit* MaxVal = nullptr;
    QCheckBox* AutoscaleCB = nullptr;
    QScrollBar* MinSB = nullptr;
    QLineEdit* MinDspVal = nullptr;
    QScrollBar* MaxSB = nullptr;
    QLineEdit* MaxDspVal = nullptr;
    QPushButton* Apply = nullptr;
    QPushButton* OKBtn = nullptr;

    bool Filled = false;
    // False when the value range is empty or not finite: the bars then
    // stand disabled at their ends and map nothing.
    bool BarsMapped = false;
    TShownValue MinShown;
    TShownValue MaxShown;

    std::string PaletteName;
    const RastrLayer* RasterData = nullptr;
    double ValueMin = 0;
    double ValueMax = 0;
    double RangeLow = 0;
    double RangeHigh = 0;
    double BarMin = 0;
    double BarMax = 999;
    double ValueToBarScale = 0;
    double ValueToBarOffset = 0;
    double BarToValueScale = 0;
    double BarToValueOffset = 0;
    std::shared_ptr<const Layer> EditedLayer;
    TQMMapDoc* Document = nullptr;
};
