#pragma once

#include "store/calendar_settings.h"
#include "store/global_config.h"
#include "store/schedule_settings.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings files a fresh installation starts with. The installation
// template is written from these; tests that mean "as a new user has it" use
// them too.
namespace kd {

// \config\glob.vqc: records 1 to 3 reserved; record 4 holds the hours mask,
// "Today's Events" and 9 AM to 5 PM.
std::string InitialHoursFile();
// \config\tbar.vqc, slots 1..19: shown on start-up, not on top, one row of twelve.
std::vector<std::int16_t> InitialToolbarSlots();
// \config\schcfg.vqc, slots 1..30: category, "Alarm" and exact times shown,
// 9 points, To-Do list and note shown, the panel on the right at a third of the width.
ScheduleSettings InitialScheduleSlots();
// \config\schcfg2.vqc record 1: black text on white in Arial, no stationery.
std::string InitialScheduleLook();
// \config\calcfg.vqc, slots 1..6: the calendar as designed, Auto Highlight and
// the quick scan panel on.
std::string InitialCalendarFile();
// \config\gcon.vqc record 1: no backup on exit, the schedule at start-up.
GlobalConfig InitialGlobalConfig();

// The bytes of a slot file holding v from slot 1.
std::string SlotFileBytes(const std::vector<std::int16_t>& v);
// The bytes of \config\schcfg.vqc holding s.
std::string ScheduleSettingsBytes(const ScheduleSettings& s);

} // namespace kd
