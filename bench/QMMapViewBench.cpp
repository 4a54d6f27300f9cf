// The map window's paint of a 1920 x 1080 map of 1,000,000 polygons that
// follows no change: a copy of the map kept from the paint before. The map
// is drawn once before the runs; a run that drew it anew fails. And the Fit
// command of a map frame whose map is 1942 x 1073 pixels, over the
// interchange file of 1,000,000 polygons that OGR writes, from one zoom step
// in until the fitted map is on the screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <chrono>
#include <cstdint>
#include <memory>

#include "bench/PolygonBenchFiles.h"
#include "bench/PolygonGrid.h"
#include "geodata/QMLayers.h"
#include "viewer/MFrame.h"
#include "viewer/QMMapDoc.h"
#include "viewer/QMMapView.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 1000;
constexpr int kPolygons = 1000000;

// Ten-point rings on a 1000 x 1000 grid of cells, a little translucent, so
// that the paint that draws them takes Softedge's road too.
PLayer MillionPolygons()
{
    PLayer layer = PolygonGridLayer(kPolygons, kColumns, 160);
    layer->Owned = 1;
    layer->FileName = "parcels.mif";
    layer->LayerToMap = ScaleTransform(1);
    layer->MapToLayer = ScaleTransform(1);
    return layer;
}

// Counts the paint events a widget receives.
class TPaintCount : public QObject {
public:
    std::int64_t Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

// A map window of the size of a full-HD screen over the document.
struct TMapWindow {
    TQMMapDoc Doc;
    TQMMapView View;
    double FirstPaintSeconds = 0;

    TMapWindow()
    {
        TLayerList layers;
        layers.InsertFirst(MillionPolygons());
        Doc.MergeLayers(layers, true);
        View.SetDoc(&Doc);
        View.show();
        const QSize frame = View.size() - View.viewport()->size();
        View.resize(QSize(kWidth, kHeight) + frame);
        QApplication::processEvents();
        View.ResetView(true);
        const auto start = std::chrono::steady_clock::now();
        View.viewport()->repaint();
        FirstPaintSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// A window made at the first run and kept for the others; it goes before
// the application, which the widgets need.
template <class TWindow>
TWindow& Kept()
{
    static std::unique_ptr<TWindow> window;
    if (!window) {
        window = std::make_unique<TWindow>();
        qAddPostRoutine([] { window.reset(); });
    }
    return *window;
}

void BM_MapView_PaintWithoutChange(benchmark::State& state)
{
    TMapWindow& window = Kept<TMapWindow>();
    QWidget& viewport = *window.View.viewport();
    if (viewport.size() != QSize(kWidth, kHeight)) {
        state.SkipWithError("the map is not 1920 x 1080");
        return;
    }
    TPaintCount count;
    viewport.installEventFilter(&count);
    const qint64 kept = window.View.KeptMap().cacheKey();
    for (auto _ : state) viewport.repaint();
    viewport.removeEventFilter(&count);
    if (count.Paints != state.iterations()) state.SkipWithError("a repaint did not paint");
    if (window.View.KeptMap().cacheKey() != kept) state.SkipWithError("a paint drew the map anew");
    state.counters["first_paint_s"] = window.FirstPaintSeconds;
}
BENCHMARK(BM_MapView_PaintWithoutChange)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

constexpr QSize kFrameMap(1942, 1073);

// A map frame, as a child window holds one, with the layer open and drawn
// once.
struct TFrameWindow {
    TQMMapFrame Frame;

    TFrameWindow()
    {
        Frame.SetupFrame(&Frame, LumivarSettings{}, nullptr);
        Frame.show();
        QWidget& map = *Frame.MapView().viewport();
        Frame.resize(Frame.size() + kFrameMap - map.size());
        QApplication::processEvents();
        Frame.AddLayerFile(QString::fromStdString(polygon_bench::MifOfPolygons(kPolygons)));
        QApplication::processEvents();
    }
};

void BM_MapFrame_Fit(benchmark::State& state)
{
    TFrameWindow& window = Kept<TFrameWindow>();
    QWidget& map = *window.Frame.MapView().viewport();
    if (map.size() != kFrameMap) {
        state.SkipWithError("the frame's map is not 1942 x 1073");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        window.Frame.ZoomInMap();
        map.repaint();
        state.ResumeTiming();
        window.Frame.ZoomFitMap();
        map.repaint();
    }
}
BENCHMARK(BM_MapFrame_Fit)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

} // namespace
