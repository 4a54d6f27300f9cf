#pragma once
// The document of one map window: its layer list, the folders against which
// layer and palette names are resolved, the cached extent of the layers, and
// every operation on the layers, including reading and writing the ".qmc"
// composition file. It is the only writer of its layers: the frame, the view
// and the dialogs read them, change them through its operations, and learn
// of every change from its announcements.
//
// Layers are named by their full file path, compared without regard to
// letter case. Index 0 is the top layer, painted last. A layer whose Owned is
// 1 belongs to the document; the others belong to the frame's keeper lists
// (common and frozen layers) and are only listed here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geodata/QMLayers.h"
#include "viewer/MDoc.h"

class TIniFile;
struct TLayerFormat;
struct TLayerOptions;

// What one change of the document's layers is. Rows are layer indices.
struct TLayerChange {
    enum class TKind : std::uint8_t {
        Inserted, // a layer at Row, the others below it move down
        Removed,  // the layer at Row
        Moved,    // the layer at Row swaps places with the one at Target
        Shown,    // Row's visibility
        Restyled, // how Row is drawn (its style, palette or display range)
        Reset,    // anything: the list is to be read afresh
    };
    TKind Kind = TKind::Reset;
    std::int32_t Row = -1;
    std::int32_t Target = -1;
};

// Told of every change of the document's layers twice: before it is made,
// while the layers are as they were, and once it is made (also when making
// it failed part-way).
class TLayerObserver {
public:
    virtual void LayersChanging(const TLayerChange&) {}
    virtual void LayersChanged(const TLayerChange& change) = 0;

protected:
    ~TLayerObserver() = default;
};

// A custom style set of a vector layer, as the style dialog edits it.
struct TStyleSet {
    std::uint8_t Kind = skNone; // the layer's style kind
    TAreaStyle Area;
    std::int32_t Opacity = 0; // 0..255, 255 opaque; with a solid fill
    TLineStyle Line;
    TPointStyle Point;
};

class TQMMapDoc : public TMDoc {
public:
    TQMMapDoc();
    // Releases the owned layers; never throws.
    ~TQMMapDoc() override;

    void SetRootFolder(std::string folder) { RootFolder = std::move(folder); }
    void SetPaletteDefaults(std::string folder, std::string fileName);

    // The union of the layers' extents in map units; cached until the layer
    // set changes.
    TDoubleRect GetExtent() override;
    void InvalidateExtent() { ExtentValid = false; }
    // The status-bar texts of a map point: angles for lat/long and Albers
    // compositions, plain numbers otherwise; both empty outside the extent.
    void PointToCoordTexts(const TDoublePoint& p, std::string& xText, std::string& yText);
    // "RUS" when the interface language is Russian, else "ENU".
    std::string LanguageCode() const;

    // The layers, for reading. Only the operations below change them, and
    // each change is announced to the observers.
    const TLayerList& Layers() const { return *LayerList; }
    std::int32_t LayerCount() const;
    // -1 when no layer has that path.
    std::int32_t LayerIndexByName(std::string_view path) const;
    bool HasLayer(std::string_view path) const { return LayerIndexByName(path) >= 0; }
    const Layer* LayerByName(std::string_view path) const;

    // Observers are told in the order they were added; an observer must be
    // removed before it goes.
    void AddObserver(TLayerObserver& observer);
    void RemoveObserver(TLayerObserver& observer);

    // Changes made while an update is open are announced as one Reset: the
    // observers hear of it before the first change is made and once the
    // outermost update ends (only when a change was made).
    class TUpdate {
    public:
        explicit TUpdate(TQMMapDoc& doc);
        // Ends the update unless End did; an observer's failure here is lost.
        ~TUpdate();
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;
        // Ends the update; what an observer raises passes on.
        void End();

    private:
        TQMMapDoc* Doc;
    };

    // Opens `path` in `format` as the new top layer, not common; nothing (and
    // no announcement) when the reader gives no layer. Raises what the
    // reader and the layer list raise, leaving the layers as they were.
    const Layer* AddLayerFile(const std::string& path, const TLayerFormat& format, const TLayerOptions& options);
    // Shows a hidden layer, hides a shown one; no such layer: nothing.
    void ToggleLayerVisible(std::string_view path);
    // A new display range of the raster layer of `path` (TIdrisiRST::
    // SetDisplayRange, which ignores a range it cannot show); false when no
    // raster layer has that path.
    bool SetRasterRange(std::string_view path, bool stretch, double min, double max);
    // Loads `paletteFile` into the raster layer of `path` and makes it the
    // layer's palette file; a file that cannot be read raises and leaves
    // both as they were. False when no raster layer has that path.
    bool SetRasterPalette(std::string_view path, const std::string& paletteFile);
    // Stores `set` as the custom style of the vector layer of `path`, which
    // draws with it when `useCustom`; its kind becomes the layer's custom
    // kind. A set of no drawing kind stores nothing: false, as when no vector
    // layer has that path.
    bool StoreCustomStyle(std::string_view path, const TStyleSet& set, bool useCustom);
    // A layer record this document lists, shared with another document
    // through which it was restyled (a common or frozen layer): the change
    // is announced here too. False when this document does not list it.
    bool AnnounceRestyled(const Layer& layer);

    // A walk yields the layers from the last index down to index 0 (the
    // painting order), then nullptr. One cursor serves all walks.
    void BeginReverseWalk();
    const Layer* NextReverseWalk();

    // Adds another list's layers on top (atFront) or at the bottom, in their
    // order; non-common layers become owned. Layers already listed or
    // already released are skipped. The layers stay in `list` too.
    void MergeLayers(TLayerList& list, bool atFront);
    // Moves ownership of the non-common layers to `keeper` as frozen layers;
    // they stay listed until the document is reset.
    void HandOverOwnLayers(TLayerList& keeper);
    void ClearFrozenFlags();
    // Releases the owned layers and empties the list; the composition's
    // projection and units start afresh.
    void ResetDocument();

    // The legend entry of a vector layer with one style; false otherwise.
    bool GetLegendInfo(std::string_view path, LegendObject& legend) const;
    // LegendEn and LegendRu, as the composition gave them.
    void GetLayerLegends(const Layer& layer, std::string& english, std::string& russian) const;
    // 0 removed (or no such layer); 1 refused (a common layer or one the
    // document does not own). Removing the last layer resets the document.
    std::int32_t RemoveLayer(std::string_view path);
    // Swaps the layer with the one `delta` places away; a target outside the
    // list raises ERangeError and changes nothing.
    void MoveLayer(std::string_view path, std::int32_t delta);
    // Reads the layer sections, then "layers_seq" and "layers_visi". common
    // marks every layer read as common and frozen, not owned. A failure
    // releases the layers this call added and passes on.
    void LoadComposition(const TIniFile& ini, bool common);
    // Reads the composition into a scratch document that holds stand-ins of
    // `kept` (the layers that will still be listed when the load starts) in
    // this document's coordinate space, and raises what the load would raise
    // (a projection refused, a file that cannot be read). Nothing of this
    // document changes, so a refused open can leave the map as it is.
    void TryComposition(const TIniFile& ini, bool common, const std::vector<const Layer*>& kept) const;
    // Writes the layers into the file, keeping its sections that the
    // composition format does not use. Raises QMError; a failed write
    // leaves the old file whole.
    void SaveComposition(const std::string& fileName);

private:
    // Tells the observers of a change before it is made; inside an update,
    // of a Reset before its first change.
    void AnnounceChanging(const TLayerChange& change);
    // Tells them once it is made; inside an update nothing until its end.
    void AnnounceChanged(const TLayerChange& change);
    // Makes one change between the two announcements, the second also when
    // `make` fails. A change of rows must not fail before its rows changed.
    void MakeChange(const TLayerChange& change, const std::function<void()>& make);
    void EndUpdate();
    Layer* LayerOf(std::string_view path, std::uint8_t kind, std::int32_t& index);
    void ReleaseLayer(Layer& layer);
    void FreeOwnedLayers();
    void RenewLayerList();
    void LoadLayerSection(const TIniFile& ini, const std::string& section, bool common, std::vector<PLayer>& added);
    PLayer AddSectionLayer(const TIniFile& ini, const std::string& section, const TLayerFormat& format,
                           const std::string& path, bool owned);
    void ApplyCustomStyle(const TIniFile& ini, const std::string& section, VectorLayer& vector);
    void ApplySequence(const TIniFile& ini, const std::string& section);
    void ApplyVisibility(const TIniFile& ini, const std::string& section);
    void DropLayers(const std::vector<PLayer>& layers);
    void WriteLayerSection(TIniFile& ini, const std::string& section, const Layer& layer);
    void WriteHiddenLayers(TIniFile& ini) const;

    std::unique_ptr<TLayerList> LayerList;
    std::int32_t WalkCursor = 0;
    TDoubleRect Extent;
    bool ExtentValid = false;
    std::string RootFolder;
    std::string PaletteFolder; // with its trailing separator when set
    std::string DefaultPalette;
    std::vector<TLayerObserver*> Observers;
    std::int32_t UpdateDepth = 0;
    bool ChangedInUpdate = false;
};
