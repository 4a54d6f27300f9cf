#pragma once
// The layers of a map document as a list model: row i is layer i, showing
// the file name, checked while the layer is visible, holding the full path.
// A check set through the model goes to the document. The rows are the
// document's layers themselves: the model tells the views of each change
// as the document makes it, so they never disagree.
#include <QAbstractListModel>

#include "viewer/QMMapDoc.h"

class TLayerListModel : public QAbstractListModel, private TLayerObserver {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;

    explicit TLayerListModel(TQMMapDoc& doc, QObject* parent = nullptr);
    ~TLayerListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After the rows took a change of the document.
    void LayersUpdated(const TLayerChange& change);

private:
    void LayersChanging(const TLayerChange& change) override;
    void LayersChanged(const TLayerChange& change) override;
    std::shared_ptr<const Layer> LayerAt(const QModelIndex& index) const;

    TQMMapDoc& Doc;
};
