#include "contact_source.h"

#include "store/record_file.h"

namespace kd::search {

namespace {

// The record layout of \data\addr.vqd (offset, width).
constexpr std::size_t kRecord = 1626;
constexpr FieldSpan kFirstName{10, 25}, kMiddle{35, 1}, kLastName{36, 25}, kAddress{61, 50},
    kCity{111, 25}, kState{136, 25}, kZip{161, 10}, kHomePhone{171, 25}, kWorkPhone{196, 25},
    kFax{221, 25}, kCell{246, 25}, kPager{271, 25}, kHomeEmail{296, 50}, kWorkEmail{346, 50},
    kWebAddress{396, 100}, kBookName{496, 30}, kNotes{626, 1000};

} // namespace

const ContactLayout& ContactSearchLayout() {
    static const ContactLayout layout{kRecord,
                                      {kAddress, kBookName, kCell, kCity, kHomeEmail, kWorkEmail,
                                       kFax, kFirstName, kHomePhone, kLastName, kMiddle, kNotes,
                                       kPager, kState, kWebAddress, kWorkPhone, kZip},
                                      kFirstName,
                                      kLastName};
    return layout;
}

fs::path ContactFileOf(const fs::path& programFolder) {
    return programFolder / "data" / "addr.vqd";
}

Status ReadContactBytes(const fs::path& programFolder, std::string& bytes) {
    bytes.clear();
    const fs::path file = ContactFileOf(programFolder);
    if (Status s = storage().readAll(file, bytes); !s) {
        bytes.clear();
        return s;
    }
    bytes.resize(bytes.size() - bytes.size() % kRecord);
    return Status::Ok();
}

} // namespace kd::search
