#pragma once

#include <QListView>

namespace corvane {

// A collection that never takes the keyboard focus: the window's key handling stays elsewhere.
class WFCollectionView : public QListView {
    Q_OBJECT

public:
    explicit WFCollectionView(QWidget* parent = nullptr);
};

} // namespace corvane
