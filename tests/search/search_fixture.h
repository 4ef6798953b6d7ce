#pragma once

#include "store/deskslip_store.h"
#include "store/fields.h"
#include "store/schedule_store.h"
#include "store/tasks_notes.h"
#include "support/schedule_items.h"
#include "support/temp_folder.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// A program folder with something to find in every area, written record by
// record in the stored layouts.
namespace kd::test {

inline std::string TaskRec(const std::string& date, const std::array<std::string, 6>& entries) {
    std::string rec(TaskRecord::kSize, ' ');
    putField(rec, 0, 10, date);
    for (int i = 1; i <= 6; ++i)
        putField(rec, TaskRecord::entryAt(i), 99, entries[static_cast<std::size_t>(i - 1)]);
    for (int i = 0; i <= 6; ++i)
        rec[TaskRecord::markAt(i)] = '0';
    return rec;
}

inline std::string NoteRec(const std::string& date, const std::string& note) {
    std::string rec(NoteRecord::kSize, ' ');
    putField(rec, 0, 10, date);
    putField(rec, 10, 550, note);
    return rec;
}

// The contact fields by their offset and width in the 1626-byte record.
struct ContactText {
    std::string first{}, middle{}, last{}, address{}, city{}, state{}, zip{}, homePhone{},
        workPhone{}, fax{}, cell{}, pager{}, homeEmail{}, workEmail{}, web{}, book{}, notes{};
};
inline std::string ContactRec(const ContactText& c) {
    std::string rec(1626, ' ');
    putField(rec, 0, 10, "00000000");
    const std::pair<std::size_t, const std::string*> at[] = {
        {10, &c.first},  {35, &c.middle}, {36, &c.last},       {61, &c.address},    {111, &c.city},
        {136, &c.state}, {161, &c.zip},   {171, &c.homePhone}, {196, &c.workPhone}, {221, &c.fax},
        {246, &c.cell},  {271, &c.pager}, {296, &c.homeEmail}, {346, &c.workEmail}, {396, &c.web},
        {496, &c.book},  {626, &c.notes}};
    static constexpr std::size_t kWidths[] = {25, 1,  25, 50, 25, 25,  10, 25,  25,
                                              25, 25, 25, 50, 50, 100, 30, 1000};
    for (std::size_t i = 0; i < std::size(at); ++i)
        putField(rec, at[i].first, kWidths[i], *at[i].second);
    return rec;
}

inline std::string SlipRec(const std::string& text) {
    DeskslipRecord r;
    r.colour = 5;
    r.text = text;
    return r.encode();
}

inline std::string Items(const std::vector<ScheduleItem>& items) {
    std::string out;
    for (const ScheduleItem& i : items)
        out += i.encode();
    return out;
}

// The fixture: "smith" in every area, in the ways the rows differ.
//  dsch012001.vqd   1 "Call Smith" (two lines), 2 no match, 3 zero-byte date
//                   with Smith, 4 "Lunch" of the category "Meeting"
//  dschEVERYDAY.vqd 1 "Smith's standup"
//  dschann/hol/bir  Smith, never searched
//  dtask012001.vqd  1 two entries with Smith, 2 none
//  dnote012001.vqd  1 a two-line note with Smith
//  addr.vqd         1 Ann Smith (blank book), 2 Bob Jones (City Springfield,
//                   HomeEmail bob@jones.example), 3 a partial record follows
//  vqnotes.vqd      1 a note without, 2 "Ring Smith" over two lines
inline void WriteSearchFixture(const std::filesystem::path& root) {
    const auto data = root / "data";
    ScheduleItem zero = MakeItem({.tag = "", .time = "9:00:00 AM", .text = "Smith never written"});
    std::string zeroRec = zero.encode();
    zeroRec[0] = '\0';
    writeFile(data / "dsch012001.vqd",
              Items({MakeItem({.tag = "01-05-2001",
                               .time = "9:00:00 AM",
                               .text = "Call Smith\r\nabout the roof"}),
                     MakeItem({.tag = "01-06-2001", .time = "10:30:00 AM", .text = "Dentist"})}) +
                  zeroRec +
                  MakeItem({.tag = "01-07-2001",
                            .time = "12:00:00 PM",
                            .text = "Lunch",
                            .category = "Meeting"})
                      .encode());
    writeFile(
        data / "dschEVERYDAY.vqd",
        MakeItem({.tag = "EVERYMON", .time = "8:00:00 AM", .text = "Smith's standup"}).encode());
    for (const char* reserved : {"dschann.vqd", "dschhol.vqd", "dschbir.vqd"})
        writeFile(data / reserved,
                  MakeItem({.tag = "01-01-2001", .time = "9:00:00 AM", .text = "Smith"}).encode());
    writeFile(data / "dtask012001.vqd",
              TaskRec("01-05-2001", {"Write to Smith", "Buy milk", "smith: invoice", "", "", ""}) +
                  TaskRec("01-06-2001", {"Nothing here", "", "", "", "", ""}));
    writeFile(data / "dnote012001.vqd", NoteRec("01-05-2001", "Met SMITH\r\nat noon"));
    ContactText ann;
    ann.first = "Ann";
    ann.last = "Smith";
    ContactText bob;
    bob.first = "Bob";
    bob.last = "Jones";
    bob.city = "Springfield";
    bob.homeEmail = "bob@jones.example";
    bob.book = "Work";
    writeFile(data / "addr.vqd", ContactRec(ann) + ContactRec(bob) + std::string(100, 'x'));
    writeFile(data / "vqnotes.vqd", SlipRec("Groceries") + SlipRec("Ring Smith\r\nbefore five"));
}

} // namespace kd::test
