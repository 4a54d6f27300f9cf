/*
 * Keeps a list model in step with the map document by observing it: the document calls
 * LayersChanging before it alters its layers and LayersChanged after, and the model opens and
 * closes the matching Qt row operation in that order. An insertion or removal becomes a one-row
 * insert or remove, a neighbour swap a one-row move, and any other swap or a reset a model reset.
 * Every row read goes straight to the document, and each change is passed on as LayersUpdated once
 * the rows have taken it.
 */
#include "viewer/LayerListModel.h"

#include <cstdlib>

#include "platform/FileNames.h"

namespace {

// The document swaps layers: neighbours swapped are one row moved by one
// place; any other swap is read afresh.
bool MovesOnePlace(const TLayerChange& change)
{
    // Row 3 with Target 4 counts; Row 3 with Target 5 does not. Both handlers use this test, so
    // each begin call meets its matching end call.
    return change.Kind == TLayerChange::TKind::Moved && std::abs(change.Target - change.Row) == 1;
}

} // namespace

TLayerListModel::TLayerListModel(TQMMapDoc& doc, QObject* parent) : QAbstractListModel(parent), Doc(doc)
{
    Doc.AddObserver(*this);
}

TLayerListModel::~TLayerListModel()
{
    // Unregisters so that the document never calls back into a destroyed model.
    Doc.RemoveObserver(*this);
}

int TLayerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Doc.LayerCount();
}

std::shared_ptr<const Layer> TLayerListModel::LayerAt(const QModelIndex& index) const
{
    // Invalid indexes and rows past the document's count give no layer, so data and setData return
    // nothing for them.
    if (!index.isValid() || index.row() < 0 || index.row() >= Doc.LayerCount()) return nullptr;
    return Doc.Layers().Items(index.row());
}

QVariant TLayerListModel::data(const QModelIndex& index, int role) const
{
    const std::shared_ptr<const Layer> layer = LayerAt(index);
    if (!layer) return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(ExtractFileName(layer->FileName));
    case Qt::CheckStateRole: return layer->Visible != 0 ? Qt::Checked : Qt::Unchecked;
    case kPathRole: return QString::fromStdString(layer->FileName);
    default: return {};
    }
}

bool TLayerListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const std::shared_ptr<const Layer> layer = LayerAt(index);
    if (role != Qt::CheckStateRole || !layer) return false;
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    // Only a differing state toggles; asking for the current state changes nothing but still
    // succeeds.
    if (checked != (layer->Visible != 0)) Doc.ToggleLayerVisible(layer->FileName);
    return true;
}

Qt::ItemFlags TLayerListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void TLayerListModel::LayersChanging(const TLayerChange& change)
{
    using TKind = TLayerChange::TKind;
    const int row = change.Row;
    switch (change.Kind) {
    case TKind::Inserted: beginInsertRows(QModelIndex(), row, row); break;
    case TKind::Removed: beginRemoveRows(QModelIndex(), row, row); break;
    case TKind::Moved:
        // Example: row 2 moving to target 3 passes 4 to Qt; row 2 moving to target 1 passes 1.
        if (!MovesOnePlace(change)) {
            beginResetModel();
            break;
        }
        // Qt names the row before which the moved one lands.
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), change.Target > row ? change.Target + 1 : change.Target);
        break;
    case TKind::Reset: beginResetModel(); break;
    case TKind::Shown:
    case TKind::Restyled: break;
    }
}

void TLayerListModel::LayersChanged(const TLayerChange& change)
{
    using TKind = TLayerChange::TKind;
    switch (change.Kind) {
    case TKind::Inserted: endInsertRows(); break;
    case TKind::Removed: endRemoveRows(); break;
    case TKind::Moved:
        if (MovesOnePlace(change))
            endMoveRows();
        else
            endResetModel();
        break;
    case TKind::Reset: endResetModel(); break;
    case TKind::Shown:
    // These kinds keep the row count, so only the one row's text and check state are refreshed.
    case TKind::Restyled: emit dataChanged(index(change.Row), index(change.Row)); break;
    }
    emit LayersUpdated(change);
}
