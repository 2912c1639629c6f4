/*
 * Refills a combo box and turns the flagged entries into bold headers that cannot be picked. Flags
 * match titles by index, so there must not be more flags than titles.
 */
#include "inspectors/EditorRows.h"

#include <QStandardItemModel>

namespace EditorRows {

void fillChoiceBox(QComboBox *box, const QStringList &titles, const QList<bool> &isHeader)
{
    box->clear();
    // Filling an emptied box can make its first entry current, even a header, so the caller sets
    // the index afterwards.
    box->addItems(titles);
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    for (qsizetype i = 0; model && i < isHeader.size(); ++i) {
        if (!isHeader.at(i))
            continue;
        QStandardItem *header = model->item(int(i));
        header->setFlags(header->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
    }
}

} // namespace EditorRows
