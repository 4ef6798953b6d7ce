// The vCard reader and writer, and contacts out and back through them.
#include "exchange/exchange_text.h"
#include "exchange/vcard.h"
#include "exchange_fixture.h"
#include "store/ansi.h"
#include "store/contact_store.h"

#include <gtest/gtest.h>

#include <random>

using namespace kd;
using namespace kd::test;

namespace {

// Parses bytes that are meant to be well formed. A failed parse is recorded with its error text
// but does not stop the test, since a function that returns a value cannot use ASSERT. Callers
// therefore assert the number of cards before they index into the result.
std::vector<vcard::Card> Cards(const std::string& bytes) {
    std::vector<vcard::Card> cards;
    vcard::Error err;
    EXPECT_TRUE(vcard::Parse(bytes, cards, err)) << err.text();
    return cards;
}

std::string Card(const std::string& version, const std::string& body) {
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

} // namespace

TEST(VCardReader, UnfoldsLinesAndUndoesEscapes) {
    const auto cards = Cards(Card("3.0", "N:Smith\\, Jr.;Ann;;;\r\nNOTE:one\\ntwo\\; three\\\\\r\n"
                                         " four\r\n\tfive\r\n"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].first("N")->components()[0], "Smith, Jr.");
    // Unfolding comes before unescaping. Each line break goes together with the one blank or tab
    // after it, which joins the last three lines without a space; only then does the doubled
    // backslash before "four" become a single one.
    EXPECT_EQ(cards[0].first("NOTE")->text(), "one\ntwo; three\\fourfive");
}

TEST(VCardReader, ReadsTheParametersOfEachVersion) {
    const auto cards =
        Cards(Card("2.1", "TEL;HOME;VOICE:1\r\n") +
              Card("3.0", "TEL;TYPE=WORK,FAX:2\r\nitem1.EMAIL;type=INTERNET:a@b\r\n") +
              Card("4.0", "TEL;TYPE=\"cell,voice\";VALUE=uri:tel:3\r\n"));
    ASSERT_EQ(cards.size(), 3u);
    // The three versions write types differently: bare words in 2.1, a TYPE list in 3.0, a quoted
    // list in 4.0. hasType answers for all of them and ignores case, so "home" finds HOME and
    // "CELL" finds cell.
    const vcard::Property* t21 = cards[0].first("TEL");
    EXPECT_TRUE(t21->hasType("home") && t21->hasType("VOICE") && !t21->hasType("WORK"));
    EXPECT_TRUE(cards[1].first("TEL")->hasType("FAX"));
    EXPECT_EQ(cards[1].first("EMAIL")->group, "ITEM1");
    EXPECT_TRUE(cards[2].first("TEL")->hasType("CELL"));
    // A parameter's value keeps the case it was written in, unlike the group name above, which is
    // read as ITEM1.
    EXPECT_EQ(cards[2].first("TEL")->param("VALUE")->values[0], "uri");
}

TEST(VCardReader, DecodesQuotedPrintableAndCharacterSets) {
    const auto cards =
        Cards(Card("2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen\r\n"
                          "NOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0A=\r\nsecond=\r\n line\r\n"
                          "ADR;HOME;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:;;Stra=DFe 1;K=F6ln\r\n"
                          "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\n AAAA\r\n"
                          "LABEL;TYPE=\"a:b\";ENCODING=QUOTED-PRINTABLE:soft=\r\nbreak\r\n"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].first("LABEL")->text(), "softbreak"); // a quoted colon is no value's start
    EXPECT_EQ(cards[0].first("N")->components()[0], "Müller");
    EXPECT_EQ(cards[0].first("N")->components()[1], "Jürgen");
    // The encoded =0D=0A gives the CR LF in the text, while the = at a line's end is a soft break
    // that vanishes with the line end. The blank before "line" is kept, because a soft break,
    // unlike a fold, does not swallow the character after it.
    EXPECT_EQ(cards[0].first("NOTE")->text(), "first line\r\nsecond line");
    // QUOTED-PRINTABLE stands here without ENCODING= and has to be recognised all the same. The
    // decoded byte DF is then read as ISO-8859-1, where it is ß; the street is the third
    // component, after two empty ones.
    EXPECT_EQ(cards[0].first("ADR")->components()[2], "Straße 1");
    EXPECT_TRUE(cards[0].first("PHOTO")->binary);
}

TEST(VCardReader, ReadsEveryCharacterSetAndTheLineEndsPhonesWrite) {
    // The windows-1250 literal is split before the "d" because a hex escape takes every hex digit
    // that follows: written in one piece, \xF3d would be a single escape. The last two cases test
    // line ends instead of character sets: CR CR LF has to count as one end, and a fold after a
    // bare LF is undone like any other, giving "AnnLee".
    const struct {
        const char* name;
        std::string bytes;
        const char* value; // UTF-8
    } cases[] = {
        {"SHIFT_JIS", Card("2.1", "FN;CHARSET=SHIFT_JIS:\x8E\x52\x93\x63\r\n"), "山田"},
        {"ISO-8859-15", Card("2.1", "FN;CHARSET=ISO-8859-15:5 \xA4\r\n"), "5 €"},
        {"WINDOWS-1250",
         Card("2.1", "FN;CHARSET=windows-1250:\xA3\xF3"
                     "d\x9F\r\n"),
         "Łódź"},
        {"quoted-printable KOI8-R",
         Card("2.1", "FN;CHARSET=KOI8-R;ENCODING=QUOTED-PRINTABLE:=F0=C5=D4=D2\r\n"), "Петр"},
        {"CR CR LF", "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nFN:Ann\r\r\nEND:VCARD\r\r\n", "Ann"},
        {"LF", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\n Lee\nEND:VCARD\n", "AnnLee"},
    };
    for (const auto& c : cases) {
        std::vector<vcard::Card> cards;
        vcard::Error err;
        ASSERT_TRUE(vcard::Parse(c.bytes, cards, err)) << c.name << ": " << err.text();
        ASSERT_EQ(cards.size(), 1u) << c.name;
        EXPECT_EQ(cards[0].first("FN")->text(), c.value) << c.name;
    }
}

// Where each property's lines stand, folds and soft breaks included, so a
// card can be written again with the lines it does not change as they were.
TEST(VCardReader, KnowsWhereEachPropertysLinesStand) {
    const std::string bytes = "\xEF\xBB\xBF"
                              "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\n"
                              "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb\r\n"
                              "PHOTO;ENCODING=BASE64:AAAA\n BBBB\n\nEND:VCARD";
    std::vector<vcard::Card> cards;
    vcard::Error err;
    ASSERT_TRUE(vcard::Parse(bytes, cards, err)) << err.text();
    std::vector<std::string> raw;
    // begin and end are offsets into the bytes as given, with end just past the property's last
    // line break. The folded PHOTO thus covers two lines but not the empty line after it, and
    // VERSION does not appear among the properties at all.
    for (const vcard::Property& p : cards[0].props)
        raw.push_back(bytes.substr(p.begin, p.end - p.begin));
    EXPECT_EQ(raw,
              (std::vector<std::string>{"FN:A\r\n", "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb\r\n",
                                        "PHOTO;ENCODING=BASE64:AAAA\n BBBB\n"}));
    // The byte order mark takes three bytes and is counted, so the card begins at offset 3, not 0.
    EXPECT_EQ(bytes.substr(cards[0].begin, 11), "BEGIN:VCARD");
    // The last line has no line break, so the text from endLine to the end of the bytes is just
    // END:VCARD.
    EXPECT_EQ(bytes.substr(cards[0].endLine), "END:VCARD");
}

TEST(VCardReader, RefusesWhatIsNotAWellFormedVCard) {
    // The expected texts are parts of the message, so a case can leave out what it does not care
    // about. The NUL case passes its length of 8, since a string made from the bare literal would
    // stop at the NUL and lose the rest of the line.
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"plain text", "hello\r\n", "not a vCard file"},
        {"empty", "", "not a vCard file"},
        {"a calendar", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "not a vCard file"},
        {"cut short", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n", "line 1: the card has no END"},
        {"no version", "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n", "without a VERSION"},
        {"version 5", Card("5.0", ""), "version 5.0 is not supported"},
        {"a card in a card", "BEGIN:VCARD\r\nVERSION:2.1\r\nBEGIN:VCARD\r\n", "inside a card"},
        {"a line without a colon", Card("3.0", "FN Ann\r\n"), "line 3: not a content line"},
        {"text between cards", Card("3.0", "") + "FN:Ann\r\n", "outside a card"},
        {"invalid UTF-8", Card("3.0", "FN:\xE2\x82\r\n"), "line 3: text that is not valid UTF-8"},
        {"an overlong form", Card("3.0", "FN:\xC0\xAF\r\n"), "not valid UTF-8"},
        {"a line of 1 MB", Card("3.0", "NOTE:" + std::string(1 << 20, 'a') + "\r\n"),
         "a line longer than"},
        {"a folded line of 1 MB",
         Card(
             "3.0", "NOTE:" +
                        [] {
                            // Each physical line is only 61 octets, but the 20000 pieces of 60
                            // join to 1,200,000. The limit therefore has to hold for the unfolded
                            // line and not just for the lines as they stand in the file.
                            std::string s;
                            for (int i = 0; i < 20000; ++i)
                                s += "\r\n " + std::string(60, 'b');
                            return s;
                        }() +
                        "\r\n"),
         "a line longer than"},
        {"bad quoted-printable", Card("2.1", "FN;QUOTED-PRINTABLE:A=ZZ\r\n"), "quoted-printable"},
        {"an unknown charset", Card("2.1", "FN;CHARSET=X-NO-SUCH-SET:A\r\n"),
         "line 3: the character set X-NO-SUCH-SET is not known"},
        {"bytes the charset lacks", Card("2.1", "FN;CHARSET=SHIFT_JIS:\x81\x20\r\n"),
         "line 3: text that is not valid SHIFT_JIS"},
        {"a carriage return inside a line", Card("3.0", "FN:A\rB\r\n"),
         "line 3: a carriage return"},
        {"a NUL byte", Card("3.0", std::string("FN:A\0B\r\n", 8)), "NUL"},
        {"an unclosed quote", Card("4.0", "TEL;TYPE=\"cell:1\r\n"), "unclosed quote"},
    };
    for (const auto& c : cases) {
        std::vector<vcard::Card> cards;
        vcard::Error err;
        EXPECT_FALSE(vcard::Parse(c.bytes, cards, err)) << c.name;
        // A refusal leaves no cards behind, even where a complete card came before the error, as
        // in "text between cards". Callers never get part of a file.
        EXPECT_TRUE(cards.empty()) << c.name;
        EXPECT_NE(err.text().find(c.says), std::string::npos) << c.name << ": " << err.text();
    }
    std::string many;
    for (int i = 0; i < 3; ++i)
        many += Card("3.0", "FN:A\r\n");
    std::vector<vcard::Card> cards;
    vcard::Error err;
    // All three cards are well formed, so only the limit of 2 can refuse them.
    EXPECT_FALSE(vcard::Parse(many, cards, err, {.maxCards = 2}));
    EXPECT_NE(err.text().find("more than 2 cards"), std::string::npos);
}

TEST(VCardReader, RandomBytesNeverCrashTheReader) {
    // The fixed seed gives the same 3000 inputs on each run, so a failure can be repeated.
    std::mt19937 rng(19);
    const std::string good = Card("2.1", "N;QUOTED-PRINTABLE:A=3D;B\r\nTEL;HOME:1\r\n") +
                             Card("4.0", "TEL;TYPE=\"a,b\":2\r\nNOTE:x\\ny\r\n");
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        // Between 1 and 8 bytes are overwritten. The same place may be hit twice, so fewer may
        // differ in the end.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        // Every third round also cuts the bytes to a length from 0 to one less than the whole,
        // which covers empty input and cards without their end.
        if (round % 3 == 0) bytes.resize(rng() % bytes.size());
        std::vector<vcard::Card> cards;
        vcard::Error err;
        // Either outcome is accepted, as a changed byte can still leave a valid card. An accepted
        // card has its values split by components() too, so that damaged text also goes through
        // that code; a refused one must give a reason.
        if (vcard::Parse(bytes, cards, err))
            for (const auto& card : cards)
                for (const auto& p : card.props)
                    (void)p.components();
        else
            EXPECT_FALSE(err.what.empty());
    }
}

TEST(VCardWriter, FoldsAt75OctetsWithoutSplittingACharacter) {
    // Characters of two, three and four bytes standing across the first
    // fold (octet 75) and the second (74 more, after the leading blank).
    std::vector<std::string> lines = {"NOTE:" + std::string(72, 'a') + "éééééé" +
                                      std::string(100, 'b')};
    // NOTE: takes 5 octets. With a pad of 67 the character starts at octet 73, so one of four
    // bytes would reach 76 and cross the fold after 75. With a pad of 70 it starts at 76, just
    // behind the fold. The pads between move it across one octet at a time.
    for (const char* c : {"é", "€", "\xF0\x9F\x98\x80"})
        for (int pad = 67; pad <= 70; ++pad)
            lines.push_back("NOTE:" + std::string(static_cast<std::size_t>(pad), 'a') + c +
                            std::string(static_cast<std::size_t>(pad + 1), 'b') + c + "c");
    for (const std::string& line : lines) {
        const std::string folded = vcard::Fold(line);
        std::string unfolded;
        std::size_t at = 0;
        // Undoes the folding by hand: every part after the first loses its leading blank, which
        // does count towards the 75 octets. The loop relies on Fold ending the last line with CR
        // LF as well, since it steps from one line end to the next.
        while (at < folded.size()) {
            const std::size_t end = folded.find("\r\n", at);
            const std::string part = folded.substr(at, end - at);
            EXPECT_LE(part.size(), 75u) << line;
            EXPECT_TRUE(exchange::IsValidUtf8(part)) << "a character split between lines: " << line;
            unfolded += at == 0 ? part : part.substr(1);
            at = end + 2;
        }
        EXPECT_EQ(unfolded, line);
    }
    // CR LF and a lone LF both become one \n escape, so the CR does not survive on its own.
    EXPECT_EQ(vcard::Escape("a,b;c\\d\r\ne\nf"), "a\\,b\\;c\\\\d\\ne\\nf");
}

namespace {

ContactRecord Contact(std::initializer_list<std::pair<ContactRecord::Field, std::string>> fields) {
    ContactRecord r;
    for (auto& [f, v] : fields)
        r[f] = v;
    return r;
}

// Writes three contacts into f.dir before each test; f.other serves as a second, empty folder to
// import into. The first contact holds commas, semicolons, a backslash, a line break and
// characters outside ASCII, so that escaping and conversion are both put to work. The other two
// have only a last or only a first name.
class ContactExchange : public ::testing::Test {
protected:
    void SetUp() override {
        using F = ContactRecord::Field;
        ContactStore store(ContactFilePathIn(f.dir.path()), f.dir.path());
        for (const ContactRecord& r : {
                 Contact({{F::FirstName, "Ann"},
                          {F::Middle, "Q"},
                          {F::LastName, ansi::fromUtf8("Müller, Jr.")},
                          {F::Address, "12 Elm St; Apt 3"},
                          {F::City, ansi::fromUtf8("Köln")},
                          {F::State, "NRW"},
                          {F::Zip, "50667"},
                          {F::HomePhone, "+49 221 1"},
                          {F::WorkPhone, "+49 221 2"},
                          {F::Fax, "+49 221 3"},
                          {F::Cell, "+49 170 4"},
                          {F::Pager, "555"},
                          {F::HomeEmail, "ann@home.example"},
                          {F::WorkEmail, "ann@work.example"},
                          {F::WebAddress, "https://ann.example/"},
                          {F::BookName, "Main"},
                          {F::Notes, ansi::fromUtf8("Likes tea\r\n€ and \\ things")}}),
                 Contact({{F::LastName, "Acme Corp."}, {F::BookName, "Work"}}),
                 Contact({{F::FirstName, "Bob"}, {F::BookName, "Work"}}),
             })
            ASSERT_TRUE(store.AppendContact(r));
    }
    std::string contactBytes(const fs::path& folder) { return readFile(ContactFilePathIn(folder)); }
    ExchangeFolders f;
    // Must be declared after f, as its initial value is built from f.dir.
    fs::path vcf = f.dir.path() / "out.vcf";
};

} // namespace

TEST_F(ContactExchange, ExportThenImportIntoAnEmptyFolderGivesTheSameRecords) {
    ASSERT_EQ(f.run({"--export-contacts", vcf.string()}), 0) << f.err;
    EXPECT_EQ(f.out, "Exported 3 contacts to " + vcf.string() + "\n");
    ASSERT_EQ(f.run({"--import-contacts", vcf.string()}, f.other), 0) << f.err;
    EXPECT_EQ(f.out, "Imported from " + vcf.string() + ": 3 contacts\n");
    // Comparing whole files also covers the order of the records and every field, not only those a
    // test would think to look up.
    EXPECT_EQ(contactBytes(f.other), contactBytes(f.dir.path()));
}

TEST_F(ContactExchange, TheExportOfAnEmptyBookImportsAsNothing) {
    // No contact is in this book, yet the export succeeds and the import has to take its file with
    // exit code 0. The parser refuses empty input as "not a vCard file", so a file without
    // contacts must not be mistaken for that.
    ASSERT_EQ(f.run({"--export-contacts", vcf.string(), "--book", "Nobody"}), 0) << f.err;
    const std::string before = contactBytes(f.other);
    ASSERT_EQ(f.run({"--import-contacts", vcf.string()}, f.other), 0) << f.err;
    EXPECT_EQ(contactBytes(f.other), before);
}

TEST_F(ContactExchange, AnExportIsAsPrivateAsTheFileItComesFrom) {
    // The second round writes over the export of the first, so its mode has to go from 0600 to
    // 0644. Keeping the mode of the existing file would fail here.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0644)}) {
        fs::permissions(f.dir.data() / "addr.vqd", mode);
        ASSERT_EQ(f.run({"--export-contacts", vcf.string()}), 0) << f.err;
        EXPECT_EQ(fs::status(vcf).permissions(), mode);
    }
}

TEST_F(ContactExchange, TheExportIsVCardThreeWithTypedFields) {
    ASSERT_EQ(f.run({"--export-contacts", vcf.string(), "--book", "Main"}), 0);
    // The store was filled with text in its own code page, while the lines searched for are UTF-8,
    // so the export has to convert as well as escape. Each line is looked up on its own; their
    // order is not checked.
    const std::string v = readFile(vcf);
    for (const char* line :
         {"BEGIN:VCARD\r\nVERSION:3.0\r\n", "N:Müller\\, Jr.;Ann;Q;;\r\n",
          "FN:Ann Q Müller\\, Jr.\r\n", "ADR;TYPE=HOME:;;12 Elm St\\; Apt 3;Köln;NRW;50667;\r\n",
          "TEL;TYPE=HOME,VOICE:+49 221 1\r\n", "TEL;TYPE=FAX:+49 221 3\r\n",
          "TEL;TYPE=CELL:+49 170 4\r\n", "TEL;TYPE=PAGER:555\r\n",
          "EMAIL;TYPE=INTERNET,WORK:ann@work.example\r\n", "URL:https://ann.example/\r\n",
          "NOTE:Likes tea\\n€ and \\\\ things\r\n", "CATEGORIES:Main\r\n"})
        EXPECT_NE(v.find(line), std::string::npos) << line;
    EXPECT_EQ(f.out, "Exported 1 contact to " + vcf.string() + "\n") << "only the book asked for";
}

TEST_F(ContactExchange, ASecondImportOfTheSameFileAddsNothing) {
    ASSERT_EQ(f.run({"--export-contacts", vcf.string()}), 0);
    const std::string before = contactBytes(f.dir.path());
    // The import goes back into the folder the export came from, so all three cards match records
    // already there.
    ASSERT_EQ(f.run({"--import-contacts", vcf.string()}), 0) << f.err;
    EXPECT_EQ(f.out, "Imported from " + vcf.string() + ": nothing new; 3 are already stored\n");
    EXPECT_EQ(contactBytes(f.dir.path()), before);
}

TEST_F(ContactExchange, APhonesCardsComeInWithTheirFieldsAndWhatIsLeftOutIsCounted) {
    const auto file = f.file(
        "phone.vcf",
        Card("2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gr=C3=BCn;Eva;Maria;;\r\n"
                    "TEL;CELL;PREF:+491701\r\nTEL;CELL:+491702\r\nTEL;VOICE:0221 5\r\n"
                    "EMAIL;INTERNET:eva@example.org\r\nBDAY:19800101\r\n"
                    "PHOTO;ENCODING=BASE64;JPEG:/9j/\r\n\r\n") +
            Card("4.0", "FN:Only A Display Name\r\nTEL;VALUE=uri;TYPE=work:tel:+1-555-0100\r\n"
                        "ADR;TYPE=work:;;1 Main St;Springfield;IL;62701;USA\r\n"
                        "CATEGORIES:Friends,Family\r\n") +
            Card("3.0", "ORG:Nobody Inc.\r\n") + Card("3.0", "NOTE:no name at all\r\n"));
    ASSERT_EQ(f.run({"--import-contacts", file.string(), "--book", "Phone"}), 0) << f.err;
    // Traced from the cards: Maria is cut to "M", the second CELL number finds no free field, and
    // the birthday, the photo and the country have none at all. The card with only a note has no
    // name and is skipped, while FN or ORG alone is enough for one.
    EXPECT_EQ(f.out, "Imported from " + file.string() +
                         ": 3 contacts; 1 card without a name will be skipped\n"
                         "Skipped: 1 card without a name\n"
                         "Adjusted: 1 text cut to its field's width\n"
                         "Adjusted: 1 further phone number left out\n"
                         "Adjusted: 1 birthday or anniversary left out\n"
                         "Adjusted: 1 photo left out\n"
                         "Adjusted: 1 country of an address left out\n");
    using F = ContactRecord::Field;
    ContactStore store(ContactFilePathIn(f.dir.path()), f.dir.path());
    // Contacts are numbered from 1 and the fixture has stored three, so the imported ones are 4, 5
    // and 6.
    ASSERT_EQ(store.ContactCount(), 3 + 3);
    const ContactRecord eva = store.ReadContact(4);
    EXPECT_EQ(eva.trimmed(F::LastName), ansi::fromUtf8("Grün"));
    EXPECT_EQ(eva.trimmed(F::Middle), "M");
    EXPECT_EQ(eva.trimmed(F::Cell), "+491701");
    // A number marked VOICE, with neither HOME nor WORK, goes to the home phone.
    EXPECT_EQ(eva.trimmed(F::HomePhone), "0221 5");
    EXPECT_EQ(eva.trimmed(F::HomeEmail), "eva@example.org");
    EXPECT_EQ(eva.bookName(), "Phone");
    const ContactRecord fn = store.ReadContact(5);
    EXPECT_EQ(fn.trimmed(F::LastName), "Only A Display Name");
    // The tel: prefix of a URI value is removed before the number is stored.
    EXPECT_EQ(fn.trimmed(F::WorkPhone), "+1-555-0100");
    EXPECT_EQ(fn.trimmed(F::City), "Springfield");
    EXPECT_EQ(store.ReadContact(6).trimmed(F::LastName), "Nobody Inc.");
}

TEST_F(ContactExchange, WithoutABookEachCardGoesToItsFirstCategoryOrMain) {
    const auto file = f.file("c.vcf", Card("3.0", "N:A;B;;;\r\nCATEGORIES:Golf,Friends\r\n") +
                                          Card("3.0", "N:C;D;;;\r\n"));
    ASSERT_EQ(f.run({"--import-contacts", file.string()}), 0) << f.err;
    ContactStore store(ContactFilePathIn(f.dir.path()), f.dir.path());
    EXPECT_EQ(store.ReadContact(4).bookName(), "Golf");
    EXPECT_EQ(store.ReadContact(5).bookName(), "Main");
}

TEST_F(ContactExchange, ALineTheRecordDoesNotNeedNeverRefusesTheFile) {
    const auto file = f.file("odd.vcf", Card("2.1", "N:Odd;Ann;;;\r\n"
                                                    "X-ODD;CHARSET=X-NO-SUCH-SET:abc\r\n"
                                                    "LABEL;ENCODING=QUOTED-PRINTABLE:=ZZ\r\n"
                                                    "PHOTO;ENCODING=X-UNKNOWN:xx\r\n"
                                                    "TEL;CELL:\r\nEMAIL:\r\n"));
    ASSERT_EQ(f.run({"--import-contacts", file.string()}), 0) << f.err;
    // The unknown character set, the broken quoted-printable and the empty phone and email pass
    // without a word, as the record takes nothing from them. Only the photo is counted, and its
    // unknown encoding does not matter.
    EXPECT_EQ(f.out, "Imported from " + file.string() +
                         ": 1 contact\n"
                         "Adjusted: 1 photo left out\n");
    // Where the record needs the line, the file is refused and the line named.
    const auto bad = f.file("bad.vcf", Card("2.1", "N:Odd;Ann;;;\r\n"
                                                   "NOTE;CHARSET=X-NO-SUCH-SET:abc\r\n"));
    EXPECT_EQ(f.run({"--import-contacts", bad.string()}), 2);
    EXPECT_NE(f.err.find("line 4: the character set X-NO-SUCH-SET is not known"), std::string::npos)
        << f.err;
}

TEST_F(ContactExchange, BadFilesAreRefusedWithExitCodeTwoAndNothingWritten) {
    const std::string before = contactBytes(f.dir.path());
    // The second input starts with a complete card and ends in one cut short. Its good card must
    // not be stored either: the import writes all of a file or nothing.
    for (const std::string& bytes :
         {std::string("not a card\r\n"), Card("3.0", "N:A;B;;;\r\n") + "BEGIN:VCARD\r\n",
          Card("3.0", "N:\xFF;B;;;\r\n"),
          Card("3.0", "NOTE:" + std::string(1 << 20, 'n') + "\r\n")}) {
        const auto file = f.file("bad.vcf", bytes);
        EXPECT_EQ(f.run({"--import-contacts", file.string()}), 2);
        EXPECT_NE(f.err.find("nothing was imported"), std::string::npos) << f.err;
        EXPECT_EQ(contactBytes(f.dir.path()), before);
    }
}
