/*
 * Rebuilds a category drop-down from CategoryNames() while carrying its shown text across the
 * clearing.
 */
#include "widgets/category_list.h"

#include "platform/ansi_qt.h"
#include "store/schedule_item.h"

#include <QComboBox>

namespace kd {

void FillCategoryList(QComboBox* list) {
    if (!list) return;
    const QString keep = list->currentText();
    list->clear();
    for (const std::string& name : CategoryNames())
        list->addItem(toQString(name));
    const QString text = keep.isEmpty() ? QStringLiteral("Reminder Item") : keep;
    // A text that matches no category can be put back only in an editable box.
    const int at = list->findText(text);
    if (at >= 0)
        list->setCurrentIndex(at);
    else if (list->isEditable())
        list->setEditText(text);
}

} // namespace kd
