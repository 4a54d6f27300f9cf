#pragma once
// The abstract document of a map: all it tells is its extent. The map view
// shows the map window's document, a TQMMapDoc, and asks it for more: the
// extent to fit and scroll over, the layers to draw in painting order, the
// raster under the information tool (by the selected layer's path, else the
// walk), the interface language and the status-bar texts of a point; and it
// hears of every change of the layers from the document's announcements.
#include "geodata/Geometry.h"

class TMDoc {
public:
    TMDoc() = default;
    virtual ~TMDoc() = default;
    TMDoc(const TMDoc&) = delete;
    TMDoc& operator=(const TMDoc&) = delete;

    // The extent in map units; the all-zero rect for the abstract document.
    virtual TDoubleRect GetExtent();
};
