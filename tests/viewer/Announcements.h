#pragma once
// Counts the announcements of changes a document made while the counter
// lived.
#include "viewer/QMMapDoc.h"

class TAnnouncements : public TLayerObserver {
public:
    explicit TAnnouncements(TQMMapDoc& doc) : Doc(doc) { Doc.AddObserver(*this); }
    ~TAnnouncements() { Doc.RemoveObserver(*this); }
    TAnnouncements(const TAnnouncements&) = delete;
    TAnnouncements& operator=(const TAnnouncements&) = delete;

    void LayersChanged(const TLayerChange& change) override
    {
        ++Count;
        Restyles += change.Kind == TLayerChange::TKind::Restyled;
    }
    int Count = 0;
    int Restyles = 0;

private:
    TQMMapDoc& Doc;
};
