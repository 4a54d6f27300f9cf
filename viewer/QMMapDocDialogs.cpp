/*
 * Opens the properties dialog that matches a layer's kind. The raster dialog is given the document
 * and the layer itself. The vector dialog gets only the layer's file name and vector data, and its
 * result is stored only afterwards.
 */
#include "viewer/QMMapDocDialogs.h"

#include "viewer/LRPropDialog.h"
#include "viewer/LVPropDialog.h"
#include "viewer/QMMapDoc.h"

bool EditLayerProperties(TQMMapDoc& doc, std::string_view path, QWidget* owner)
{
    const std::int32_t index = doc.LayerIndexByName(path);
    if (index < 0) return false;
    const std::shared_ptr<const Layer> layer = doc.Layers().Items(index);
    if (layer->Kind == lkRaster) {
        TLRPropDlg dialog(owner);
        dialog.SetEditedLayer(doc, layer);
        return dialog.exec() == QDialog::Accepted;
    }
    // Any other kind of layer, or a vector layer with no data loaded, opens no dialog and gives
    // false.
    if (layer->Kind != lkVector || !layer->Vector) return false;
    TLVPropDlg dialog(owner);
    dialog.SetLayerFileName(layer->FileName);
    dialog.SetVectorData(layer->Vector.get());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) doc.StoreCustomStyle(path, dialog.GetCustomSet(), dialog.UseCustom());
    return accepted;
}
