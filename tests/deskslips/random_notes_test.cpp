// The Deskslip readers meet files of random bytes: any length, any codes,
// sizes, places and texts. Nothing may crash (the sanitisers watch), lists
// keep their shape, and every note lands on a screen at a usable size.
#include "deskslips/deskslip_list.h"
#include "deskslips/note_place.h"
#include "deskslips/note_text.h"
#include "deskslips/open_notes.h"
#include "store/deskslip_store.h"
#include "store/notes_settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <random>

using namespace kd;
using kd::test::writeFile;

// Two hundred rounds write a random deskslip file and a random settings file into one folder, then
// run the readers, the list builder, the caption, the size rule and the screen placement over
// whatever was read. Each round overwrites both files, so nothing carries over from the round
// before. The generator has a fixed seed, so a failing round comes back on the next run. The
// deletion check stands last because it changes the deskslip file.
TEST(RandomNoteFiles, ReadersKeepTheirShape) {
    test::TempProgramFolder folder;
    std::mt19937 rng(15);
    auto bytes = [&](std::size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>(rng() & 0xFF);
        return s;
    };
    const std::vector<PlaceRect> screens = {{0, 0, 1920, 1040}, {1920, -200, 1280, 1024}};
    for (int round = 0; round < 200; ++round) {
        // The length runs from 0 to four whole records plus 6 bytes, so empty files and files with
        // a partial record at the end can both occur. The reader must drop such a tail: one record
        // and 5 bytes count as one.
        const std::size_t len = rng() % (4 * DeskslipRecord::kSize + 7);
        writeFile(DeskslipFilePath(folder.path()), bytes(len));
        writeFile(NotesSettingsPath(folder.path()), bytes(rng() % 16));

        std::vector<DeskslipRecord> all;
        ASSERT_TRUE(ReadAllDeskslips(folder.path(), all));
        ASSERT_EQ(all.size(), len / DeskslipRecord::kSize);
        for (int filter = 0; filter < kFilterEntries; ++filter) {
            for (const NoteListRow& row : BuildDeskslipList(all, filter)) {
                const int n = KeyRecordNumber(row.key);
                ASSERT_GE(n, 1);
                ASSERT_LE(n, static_cast<int>(all.size()));
                ASSERT_GE(row.picture, 0);
                ASSERT_LE(row.picture, 5);
                ASSERT_EQ(row.title.find_first_of("\r\n"), std::string::npos);
            }
        }
        for (const DeskslipRecord& r : all) {
            ASSERT_LE(r.text.size(), DeskslipRecord::kTextWidth);
            (void)NoteCaption(false, r.text, r.lastAccessed, "12-21-2026");
            const int w = NoteStoredSize(r.width, kNoteLeastWidth, kNoteDefaultWidth) / 15;
            const int h = NoteStoredSize(r.height, kNoteLeastHeight, kNoteDefaultHeight) / 15;
            ASSERT_GE(w, kNoteLeastWidth / 15);
            ASSERT_GE(h, kNoteLeastHeight / 15);
            const PlaceRect p = PlaceOnScreens({r.left / 15, r.top / 15, w, h}, screens, 18, 48);
            bool onOne = false;
            // Upright, the top 18 units must lie wholly within one screen, while sideways any
            // overlap will do. On the second screen that allows a y from -200 to 806.
            for (const PlaceRect& s : screens)
                onOne = onOne ||
                        (p.y >= s.y && p.y + 18 <= s.y + s.h && p.x < s.x + s.w && p.x + p.w > s.x);
            ASSERT_TRUE(onOne) << r.left << "," << r.top;
            // Decoding what was read and writing it again gives a record again.
            ASSERT_EQ(DeskslipRecord::decode(r.encode()).text, r.text);
        }
        const NotesSettings s = ReadNotesSettings(folder.path());
        ASSERT_TRUE(s.stored || (s.width == 8550 && s.height == 4995));
        if (!all.empty()) {
            OpenDeskslips open;
            DeskslipRecord one;
            std::string raw;
            ASSERT_TRUE(ReadDeskslip(folder.path(), 1, one, &raw));
            // The slip is tracked by its number and raw bytes; once it is deleted its id must give
            // 0, which is no record's number, since they begin at 1.
            const auto id = open.track(1, raw);
            ASSERT_TRUE(DeleteDeskslip(folder.path(), 1));
            open.deleted(1);
            ASSERT_EQ(open.record(id), 0);
        }
    }
}
