/*
 * Sets up a list view that neither clicks nor tabbing can give the keyboard focus.
 */
#include "Corvane/controls/WFCollectionView.h"

namespace corvane {

WFCollectionView::WFCollectionView(QWidget* parent) : QListView(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

} // namespace corvane
