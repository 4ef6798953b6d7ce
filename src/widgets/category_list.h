#pragma once

class QComboBox;

namespace kd {

// Refills a drop-down with the 20 categories, keeping its text ("Reminder
// Item" when that leaves it empty).
void FillCategoryList(QComboBox* list);

} // namespace kd
