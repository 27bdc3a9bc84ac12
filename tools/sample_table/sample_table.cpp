/*
 * Builds the sample table by making empty files, appending generated orders through the engine and
 * stamping a fixed date at the end. One Sequence supplies every varying value: it first draws the
 * customers, then each order picks a customer, a job, the hours and the extras from it. The result
 * therefore depends on the order and number of draws, and an added, dropped or moved draw changes
 * the records after it. Errors do not interrupt the engine calls; SampleWriter keeps the first
 * one, and the append loop stops on it.
 */
#include "tools/sample_table/sample_table.h"

#include <array>
#include <string>
#include <vector>

#include "db/day_number.h"
#include "db/indexed_table.h"
#include "db/new_table.h"

namespace vx {

namespace {

// The header's last update: the day the workshop's data of 1994 was put together.
constexpr dos::Date kTableDate{1994, 12, 30, 5};
constexpr uint32_t kFirstOrder = 1001;
// Customer numbers are the index plus 100, so they run from 100 to 147.
constexpr int kCustomers = 48;

// Name, type, length and, for numbers, decimals. AppendOrder addresses the fields by these names,
// so a renamed field must be changed there too, and the texts in the lists below have to fit the
// lengths.
const std::vector<NewField>& SampleFields() {
  static const std::vector<NewField> fields = {
      {"KUNDE", 'N', 5},   {"NAME", 'C', 18},    {"VORNAME", 'C', 12},   {"STRASSE", 'C', 22},
      {"PLZ", 'C', 5},     {"ORT", 'C', 16},     {"TELEFON", 'C', 13},   {"AUFTRAG", 'N', 6},
      {"DATUM", 'D', 8},   {"ARBEIT", 'C', 24},  {"STUNDEN", 'N', 5, 1}, {"BETRAG", 'N', 9, 2},
      {"BEZAHLT", 'L', 1}, {"ABGEHOLT", 'D', 8}, {"NOTIZ", 'M', 10},
  };
  return fields;
}

// Code page 437: \x81 u, \x84 a, \x94 o, \x8E A, \x99 O, \x9A U with dots, \xE1 sharp s.
constexpr std::array kSurnames = {
    "M\x81ller",
    "Schmidt",
    "Schneider",
    "Fischer",
    "Weber",
    "Sch\x84"
    "fer",
    "Meyer",
    "Wagner",
    "Becker",
    "Schulz",
    "Hoffmann",
    "Koch",
    "B\x94hm",
    "Richter",
    "Kr\x81ger",
    "Wolf",
    "J\x84ger",
    "Neumann",
    "Schwarz",
    "Zimmermann",
    "Braun",
    "Hartmann",
    "Lange",
    "Gro\xE1",
    "K\x94hler",
    "Lehmann",
    "\x99zdemir",
    "Walter",
};
constexpr std::array kFirstNames = {
    "Anna",  "J\x81rgen", "Petra", "Klaus",  "Monika", "G\x81nter", "Sabine",    "Uwe",
    "Heike", "Bj\x94rn",  "Karin", "Rainer", "Ute",    "Dieter",    "Br\x84nde", "Horst",
};
// A hex escape takes in every hex digit that follows, so a literal is split where the next letter
// is one of a to f: \xE1 directly followed by e would be read as the single value E1E.
constexpr std::array kStreets = {
    "Hauptstra\xE1"
    "e",
    "Bahnhofstr.",
    "Gartenweg",
    "Lindenallee",
    "Am M\x81hlbach",
    "Kirchplatz",
    "Schillerstr.",
    "Br\x81"
    "ckenstr.",
    "Talweg",
    "\x8E"
    "u\xE1"
    "ere Ringstr.",
};
// The area code goes with the town, so that address and telephone number agree.
struct Town {
  const char* zip;
  const char* name;
  const char* area;
};
// Freiburg stands here twice, with two postal codes, and so is drawn for two places in ten.
constexpr std::array kTowns = {
    Town{"79098", "Freiburg", "0761"},       Town{"79104", "Freiburg", "0761"},
    Town{"79183", "Waldkirch", "07681"},     Town{"79211", "Denzlingen", "07666"},
    Town{"79224", "Umkirch", "07665"},       Town{"79232", "March", "07665"},
    Town{"79271", "St. M\x84rgen", "07669"}, Town{"79280", "Au", "0761"},
    Town{"79312", "Emmendingen", "07641"},   Town{"79199", "Kirchzarten", "07661"},
};
struct Job {
  const char* text;
  int tenthHours;  // typical length, before the day's variation
};
// The variation takes off up to 2 tenths, so each length must stay above 2: the shortest, 4, still
// gives 2 tenths of an hour.
constexpr std::array kJobs = {
    Job{"Fahrrad Inspektion", 15},
    Job{"Schlauch gewechselt", 4},
    Job{"Kette und Ritzel neu", 12},
    Job{"Bremsen eingestellt", 6},
    Job{"Rasenm\x84her Service", 20},
    Job{"Messer geschliffen", 8},
    Job{"Nabendynamo eingebaut", 18},
    Job{"Laufrad zentriert", 7},
    Job{"Schaltung \x81"
        "berholt",
        10},
    Job{"Motors\x84ge gewartet", 16},
    Job{"Licht repariert", 5},
    Job{"Kinderrad montiert", 25},
};
// A semicolon separates the lines of a note and is not stored; PutNote splits there.
constexpr std::array kNotes = {
    "Kunde w\x81nscht R\x81"
    "ckruf vor der Abholung.",
    "Ersatzteil bestellt, Lieferung in KW 12.;Alte Teile hat der Kunde mitgenommen.",
    "Nur bar bezahlen lassen.",
    "Rahmen hat einen Riss am Tretlager - dem Kunden gezeigt, er \x81"
    "berlegt es sich.",
    "Stammkunde: 10 % Nachlass auf Teile.",
    "Ger\x84t stand l\x84nger im Regen; Vergaser gereinigt, Z\x81ndkerze neu.",
};
constexpr double kHourRate = 48.0;

// A fixed sequence, so every run writes the same records.
class Sequence {
 public:
  // Gives 0 to below - 1; below must not be 0. The multiplication wraps at 32 bits by design, and
  // the low eight bits are dropped because they repeat soonest. From 1994 the first state is
  // 1386155323; shifted that is 5414669, and modulo 10 towns it gives 9, Kirchzarten, for the
  // first customer.
  uint32_t Next(uint32_t below) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % below;
  }

 private:
  uint32_t state_ = 1994;
};

struct Customer {
  std::string surname, firstName, street, zip, town, phone;
};

std::vector<Customer> MakeCustomers(Sequence& seq) {
  std::vector<Customer> customers;
  for (int i = 0; i < kCustomers; ++i) {
    // Drawn once and kept, since postal code, name and area code must come from the same town.
    const Town& town = kTowns[seq.Next(kTowns.size())];
    customers.push_back(
        {kSurnames[seq.Next(kSurnames.size())], kFirstNames[seq.Next(kFirstNames.size())],
         std::string(kStreets[seq.Next(kStreets.size())]) + " " + std::to_string(1 + seq.Next(60)),
         town.zip, town.name,
         std::string(town.area) + "/" + std::to_string(20000 + seq.Next(79999))});
  }
  return customers;
}

// Failures are collected instead of ending the program: the demo goes on without its table.
class SampleWriter : public IndexedTable {
 public:
  using IndexedTable::IndexedTable;
  // Returns to the engine, so further errors may follow from the first; only the first code is
  // kept, as it names the cause.
  void Error(uint16_t code, uint16_t /*where*/) override {
    if (failure == 0) failure = code;
  }
  uint16_t failure = 0;
};

// Must run between BlankRecord and Append, because it fills a field of the record being built.
// Without a memo file the field just stays blank.
void PutNote(SampleWriter& table, std::string_view note) {
  MemoFile* memo = table.Memo();
  if (memo == nullptr) return;
  memo->ClearLines();
  // For "a;b" the pieces are 0..1 and 2..3, then start is 4 and the loop ends. When no semicolon
  // is left, min turns the failed search into the end of the text.
  for (std::size_t start = 0; start <= note.size();) {
    const std::size_t end = std::min(note.find(';', start), note.size());
    memo->PutLine(-1, note.substr(start, end - start));
    start = end + 1;
  }
  // The record holds only the number WriteMemo returns, as text; the note itself is in the memo
  // file.
  table.PutRaw("NOTIZ", std::to_string(memo->WriteMemo(0)));
}

void AppendOrder(SampleWriter& table, Sequence& seq, const std::vector<Customer>& customers,
                 uint32_t order, DayNumber day, bool memos) {
  const uint32_t number = seq.Next(kCustomers);
  const Customer& c = customers[number];
  const Job& job = kJobs[seq.Next(kJobs.size())];
  // Between 2 tenths less and 6 more than typical: an inspection of 15 takes 13 to 21.
  const int tenths = job.tenthHours + static_cast<int>(seq.Next(9)) - 2;
  // One order in four has no parts; the others cost 2.50 to 75.00 in steps of 2.50.
  const double parts = seq.Next(4) == 0 ? 0.0 : 2.5 * (1 + seq.Next(30));
  const bool paid = seq.Next(5) != 0;
  // Clears what the previous order left, so ABGEHOLT of an unpaid order and NOTIZ without a note
  // stay empty.
  table.BlankRecord();
  table.PutNumber("KUNDE", 100 + number);
  table.PutRaw("NAME", c.surname);
  table.PutRaw("VORNAME", c.firstName);
  table.PutRaw("STRASSE", c.street);
  table.PutRaw("PLZ", c.zip);
  table.PutRaw("ORT", c.town);
  table.PutRaw("TELEFON", c.phone);
  table.PutNumber("AUFTRAG", order);
  table.PutDate("DATUM", day);
  table.PutRaw("ARBEIT", job.text);
  table.PutNumber("STUNDEN", tenths / 10.0L);
  // 17 tenths of an hour with parts of 25.00 make 1.7 * 48 + 25 = 106.60.
  table.PutNumber("BETRAG", static_cast<long double>(tenths / 10.0 * kHourRate + parts));
  table.PutLogical("BEZAHLT", paid);
  if (paid) table.PutDate("ABGEHOLT", day + 1 + seq.Next(6));
  // With memos off the draw is skipped as well, so a table without notes soon differs from one
  // with notes in its other fields too.
  if (memos && seq.Next(5) == 0) PutNote(table, kNotes[seq.Next(kNotes.size())]);
  table.Append();
}

}  // namespace

uint16_t WriteSampleTable(std::string_view name, const SampleTableOptions& options) {
  if (const uint16_t code =
          CreateTableFiles(name, dbf::kMemoFirstLayout, SampleFields(), kTableDate)) {
    return code;
  }
  // Declared outside the block so that the code outlives the table, which is destroyed before the
  // date is stamped.
  uint16_t failure = 0;
  {
    auto table = Create<SampleWriter>(name);
    if (!table) return dos::kFileNotFound;
    table->Open();
    Sequence seq;
    const std::vector<Customer> customers = MakeCustomers(seq);
    DayNumber day = DateToDay(1, 3, 1994);
    for (uint32_t i = 0; i < options.records && table->failure == 0; ++i) {
      AppendOrder(*table, seq, customers, kFirstOrder + i, day, options.memos);
      // The day moves on after about one order in three and never goes back, so dates rise with
      // the order numbers.
      day += seq.Next(3) == 0 ? 1 : 0;
    }
    table->Close();
    // Read after Close, so that an error while closing is reported too.
    failure = table->failure;
  }
  if (failure != 0) return failure;
  // Comes last, once the table is closed, so the header ends up with the fixed date whatever was
  // written before.
  return StampTableDate(name, kTableDate);
}

}  // namespace vx
