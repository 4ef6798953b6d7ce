#include "alarm_list.h"

#include "store/dates.h"
#include "store/schedule_store.h"

namespace kd {

void BuildAlarmList(AppState& state) {
    state.CurrentMonthFile = MonthFilePath(state.ProgramFolder, DateKey(clock().today()));
}

} // namespace kd
