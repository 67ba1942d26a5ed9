#include <gtest/gtest.h>

#include <map>

#include "shell/control_table.h"
#include "shell/job_file.h"
#include "tests/shell/fatal_text.h"
#include "tests/support/scratch_directory.h"
#include "zdk/bytes.h"

namespace zdk {
namespace {

using Kind = ControlColumn::Kind;
using test::FatalText;

// A control table in memory: its columns, and rows of values by column name.
struct Table {
  std::vector<ControlColumn> columns;

  explicit Table(std::vector<std::pair<std::string, Kind>> named) {
    // The positions are those of the data source, which need not follow the order of the names.
    int position = static_cast<int>(named.size());
    for (auto& [name, kind] : named) columns.push_back({name, kind, --position});
  }

  ControlRow Row(const std::map<std::string, ControlValue>& values) const {
    ControlRow row(columns.size(), ControlValue{.isNull = true});
    for (const ControlColumn& column : columns) {
      const auto found = values.find(column.name);
      if (found != values.end()) row[column.position] = found->second;
    }
    return row;
  }
};

ControlValue Text(std::string text) { return {.text = std::move(text)}; }
ControlValue Number(double number) { return {.number = number}; }
ControlValue Logical(bool value) { return {.logical = value}; }

// The bytes of the records that a job file should hold, written out by hand.
struct Records {
  std::string bytes;

  Records& Add(int code, std::string_view payload = {}) {
    ByteWriter(bytes).U8(code).U16(payload.size()).Bytes(payload);
    return *this;
  }
  Records& Text(int code, std::string_view text) { return Add(code, std::string(text) + '\0'); }
  Records& Flag(int code, bool on = false) { return Add(code, std::string(1, on)); }
  Records& Short(int code, int value = 0) {
    std::string payload;
    ByteWriter(payload).U16(value);
    return Add(code, payload);
  }
  Records& Long(int code, int value = 0) {
    std::string payload;
    ByteWriter(payload).U32(value);
    return Add(code, payload);
  }
  // The records that a row without window columns has from RI_STATUS on.
  Records& Window() {
    Flag(28).Flag(17).Short(36).Flag(37).Short(38).Short(39).Flag(40).Flag(41);
    return Short(42).Short(43).Short(44);
  }
};

// The payload of the first record with that code.
std::optional<std::string> PayloadOf(std::string_view bytes, int code) {
  ByteReader reader(bytes);
  while (!reader.AtEnd()) {
    const int found = reader.U8();
    const std::string_view payload = reader.Bytes(reader.U16());
    if (found == code) return std::string(payload);
  }
  return std::nullopt;
}

class JobFileTest : public ::testing::Test {
 protected:
  std::string Write(const Table& table, const std::vector<ControlRow>& rows) {
    os::File file = os::File::Create(path);
    JobFileWriter writer(file, table.columns);
    for (const ControlRow& row : rows) writer.WriteJobRecords(row);
    secrets = writer.secrets;
    EXPECT_TRUE(file.Close());
    return *os::ReadWholeFile(path);
  }
  void Store(std::string_view bytes) {
    os::File file = os::File::Create(path);
    ASSERT_TRUE(file.Write(bytes));
    ASSERT_TRUE(file.Close());
  }
  std::vector<Job> ReadJobs() {
    const os::File file = os::File::OpenForReading(path);
    JobFileReader reader(file, settings, secrets);
    std::vector<Job> jobs;
    for (int number = 1;; ++number) {
      Job job;
      if (!reader.ReadJob(number, job)) return jobs;
      jobs.push_back(std::move(job));
    }
  }

  ScratchDirectory scratch;
  std::string path = scratch.File("jobs.vqj");
  Settings settings;
  std::vector<ParameterList> secrets;
};

TEST_F(JobFileTest, WritesEachRowAsAFramedJob) {
  const Table table({{"RI_REPORT", Kind::Text},
                     {"RI_LIBRARY", Kind::Text},
                     {"RI_COPIES", Kind::Number},
                     {"RI_ID", Kind::Number},
                     {"RI_DISPERR", Kind::Logical},
                     {"RI_SORT2", Kind::Text},
                     {"REGION", Kind::Text},
                     {"NOTE", Kind::Text},
                     {"RI_SORT9", Kind::Text},
                     {"RI_ALIAS7", Kind::Text},
                     {"AMOUNT", Kind::Number}});
  const std::string bytes =
      Write(table, {table.Row({{"RI_REPORT", Text("Monthly  ")},
                               {"RI_LIBRARY", Text("sales.lib")},
                               {"RI_COPIES", Number(2.9)},
                               {"RI_ID", Number(7)},
                               {"RI_DISPERR", Logical(true)},
                               {"RI_SORT2", Text("REGION")},
                               {"REGION", Text("WEST")},
                               {"NOTE", Text("   ")},
                               {"RI_SORT9", Text("CITY")},
                               {"RI_ALIAS7", Text("CUST=/data/c.dbf")},
                               {"AMOUNT", Number(5)}}),
                    table.Row({{"RI_REPORT", Text("Yearly")}, {"RI_ID", Number(-3.7)}})});
  Records expected;
  expected.Add(1).Flag(18, true).Long(19).Long(20).Short(21, 2).Short(3, 7);
  expected.Text(5, "sales.lib").Flag(16).Flag(15).Text(6, "Monthly").Window();
  // Beyond the eight sort overrides, RI_SORT9 is a parameter of the user's.
  expected.Text(45, "REGION").Text(22, "REGION").Text(23, "WEST");
  expected.Text(22, "RI_SORT9").Text(23, "CITY").Text(32, "CUST=/data/c.dbf");
  expected.Add(2);
  expected.Add(1).Flag(18).Long(19).Long(20).Short(21).Short(3, -3).Flag(16).Flag(15);
  expected.Text(6, "Yearly").Window().Add(2);
  EXPECT_EQ(bytes, expected.bytes);
}

TEST_F(JobFileTest, ReadsTheJobsBackAsAControlFileWouldGiveThem) {
  const Table table({{"RI_REPORT", Kind::Text},
                     {"RI_LIBRARY", Kind::Text},
                     {"RI_ID", Kind::Number},
                     {"RI_NOESC", Kind::Text},
                     {"RI_BEGPAGE", Kind::Number},
                     {"RI_ENDPAGE", Kind::Number},
                     {"RI_SORT1", Kind::Text},
                     {"RI_GROUP1", Kind::Text},
                     {"RI_ALIAS1", Kind::Text},
                     {"RI_WLEFT", Kind::Number},
                     {"REGION", Kind::Text}});
  Write(table, {table.Row({{"RI_REPORT", Text("Monthly")},
                           {"RI_LIBRARY", Text("/reports/sales.lib")},
                           {"RI_ID", Number(12)},
                           {"RI_NOESC", Text(" y ")},
                           {"RI_BEGPAGE", Number(2)},
                           {"RI_ENDPAGE", Number(5)},
                           {"RI_SORT1", Text("CITY")},
                           {"RI_GROUP1", Text("REGION")},
                           {"RI_ALIAS1", Text("CUST=/data/c.dbf")},
                           {"RI_WLEFT", Number(-1)},
                           {"REGION", Text("WEST")}}),
                table.Row({{"RI_REPORT", Text("Yearly")},
                           {"RI_LIBRARY", Text("/reports/sales.lib")},
                           {"RI_NOESC", Text("YES")}})});
  const std::vector<Job> jobs = ReadJobs();
  ASSERT_EQ(jobs.size(), 2u);
  const Job& first = jobs[0];
  EXPECT_EQ(first.reportName, "Monthly");
  EXPECT_EQ(first.paths.library, "/reports/sales.lib");
  EXPECT_EQ(first.rowId, 12);
  EXPECT_FALSE(first.allowCancel);
  EXPECT_EQ(first.firstPage, 2);
  EXPECT_EQ(first.lastPage, 5);
  EXPECT_EQ(first.sortOverrides[0], "CITY");
  EXPECT_EQ(first.groupOverrides[0], "REGION");
  ASSERT_EQ(first.aliases.size(), 1u);
  EXPECT_EQ(first.aliases[0].alias, "CUST");
  EXPECT_EQ(first.aliases[0].path, "/data/c.dbf");
  EXPECT_EQ(first.window.left, -1);
  EXPECT_EQ(first.window.width, 0);  // a missing column gives 0
  const ParameterList listed = {{"RI_LIBRARY", "/reports/sales.lib"},
                                {"RI_REPORT", "Monthly"},
                                {"RI_ALIAS1", "CUST=/data/c.dbf"},
                                {"REGION", "WEST"}};
  EXPECT_EQ(first.parameters.size(), listed.size());
  for (std::size_t i = 0; i < listed.size() && i < first.parameters.size(); ++i) {
    EXPECT_EQ(first.parameters[i].name, listed[i].name);
    EXPECT_EQ(first.parameters[i].value, listed[i].value);
  }
  // Without a row id the job keeps no RO_RIRECNO.
  EXPECT_EQ(jobs[1].reportName, "Yearly");
  EXPECT_FALSE(jobs[1].rowId);
  EXPECT_TRUE(jobs[1].allowCancel);
}

TEST_F(JobFileTest, AJobCanBeReadAgain) {
  const Table table({{"RI_REPORT", Kind::Text}, {"RI_LIBRARY", Kind::Text}});
  Write(table, {table.Row({{"RI_REPORT", Text("A")}, {"RI_LIBRARY", Text("/l.lib")}}),
                table.Row({{"RI_REPORT", Text("B")}, {"RI_LIBRARY", Text("/l.lib")}})});
  const os::File file = os::File::OpenForReading(path);
  JobFileReader reader(file, settings);
  const auto report = [&](int number) {
    Job job;
    return reader.ReadJob(number, job) ? job.reportName : std::string("none");
  };
  EXPECT_EQ(report(2), "B");
  EXPECT_EQ(report(1), "A");
  EXPECT_EQ(report(1), "A");
  EXPECT_EQ(report(2), "B");
  EXPECT_EQ(report(3), "none");
  EXPECT_EQ(report(3), "none");
}

TEST_F(JobFileTest, ReadsFlagsFromTextsAndLogicals) {
  const Table table({{"RI_TEST", Kind::Text}, {"RI_STATUS", Kind::Logical}});
  const std::pair<ControlValue, bool> cases[] = {
      {Text("Y"), true},  {Text(" t "), true}, {Text("YES"), false},
      {Text("N"), false}, {Text(""), false},   {ControlValue{.isNull = true}, false}};
  for (const auto& [value, on] : cases) {
    const std::string bytes = Write(table, {table.Row({{"RI_TEST", value}})});
    EXPECT_EQ(PayloadOf(bytes, 17), std::string(1, on)) << value.text;
  }
  const std::string bytes = Write(table, {table.Row({{"RI_STATUS", Logical(true)}})});
  EXPECT_EQ(PayloadOf(bytes, 28), std::string(1, '\1'));
}

TEST_F(JobFileTest, AColumnOfTheWrongKindIsRefusedByName) {
  const std::pair<std::string, Kind> cases[] = {{"RI_COPIES", Kind::Text},
                                                {"RI_REPORT", Kind::Number},
                                                {"RI_TEST", Kind::Number},
                                                {"RI_ID", Kind::Date}};
  for (const auto& [name, kind] : cases) {
    const Table table({{name, kind}});
    EXPECT_EQ(FatalText([&] {
                Write(table, {table.Row({{name, Text("5")}})});
              }),
              "The value of " + name + " is not valid.");
  }
}

TEST_F(JobFileTest, PasswordsStayOutOfTheFile) {
  const Table table({{"RI_REPORT", Kind::Text},
                     {"RI_LIBRARY", Kind::Text},
                     {"DB_PASSWORD", Kind::Text},
                     {"UserPwd", Kind::Text}});
  const std::string bytes = Write(table, {table.Row({{"RI_REPORT", Text("A")},
                                                     {"RI_LIBRARY", Text("/l.lib")},
                                                     {"DB_PASSWORD", Text("s3cret")},
                                                     {"UserPwd", Text("hunter2")}})});
  EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
  EXPECT_EQ(bytes.find("hunter2"), std::string::npos);
  EXPECT_EQ(bytes.find("PASSWORD"), std::string::npos);
  const std::vector<Job> jobs = ReadJobs();
  ASSERT_EQ(jobs.size(), 1u);
  const ParameterNode* password = FindParameterNode("db_password", jobs[0].parameters);
  ASSERT_TRUE(password);
  EXPECT_EQ(password->value, "s3cret");
  EXPECT_TRUE(FindParameterNode("USERPWD", jobs[0].parameters));
}

TEST_F(JobFileTest, DamagedFilesAreRefused) {
  const std::string job = Records().Add(1).Text(6, "A").Text(5, "/l.lib").Add(2).bytes;
  const std::string broken = "The jobs of the control table cannot be read back.";
  const std::pair<std::string, std::string> cases[] = {
      {job.substr(0, job.size() - 1), broken},  // the end record cut short
      {job.substr(0, job.size() - 3), broken},  // no end record
      {job.substr(0, 5), broken},               // a payload cut short
      {Records().Add(1).Add(23, "x").bytes, broken},
      {Records().Add(1).Add(21, "\x05").Add(2).bytes, broken},
      {Records().Add(1).Text(6, "A").Text(5, "/l.lib").Text(32, "CUST").Add(2).bytes,
       "RI_ALIAS1 must be of the form alias=table."},
      {Records().Add(1).Text(6, "A").Text(5, "/l.lib").Text(32, "A=/a").Text(32, "B").Add(2).bytes,
       "RI_ALIAS2 must be of the form alias=table."},
      {Records().Add(1).Text(6, "A").Text(32, "C=/" + std::string(260, 'x')).Add(2).bytes,
       "RI_ALIAS1 must be of the form alias=table."},
      {Records().Add(1).Text(6, "A").Add(2).bytes,
       "The job names no report library: give RI_LIBRARY."},
      {Records().Add(1).Text(6, "A").Text(5, "/l.lib").Short(21, 1000).Add(2).bytes,
       "RI_COPIES must be from 0 to 999, not 1000."},
      // A numeric column can hold what no control file could give.
      {Records().Add(1).Text(6, "A").Text(5, "/l.lib").Short(21, -5).Add(2).bytes,
       "RI_COPIES must be from 0 to 999, not -5."},
      {Records().Add(1).Long(19, -3).Long(20, 5).Text(6, "A").Text(5, "/l.lib").Add(2).bytes,
       "The page range from -3 to 5 is not valid."},
      {Records().Add(1).Text(9, std::string(33, 'E')).Text(6, "A").Text(5, "/l.lib").Add(2).bytes,
       "RI_PRINTER does not name a destination: " + std::string(33, 'E') + "."},
  };
  for (const auto& [bytes, text] : cases) {
    Store(bytes);
    EXPECT_EQ(FatalText([&] { ReadJobs(); }), text);
  }
  // Unknown records are passed over, and an empty file holds no job.
  Store(Records().Add(1).Add(99, "xyz").Text(6, "A").Text(5, "/l.lib").Add(2).bytes);
  EXPECT_EQ(ReadJobs().size(), 1u);
  // A page below 0 without the other page is no page at all.
  Store(Records().Add(1).Long(19, -3).Long(20).Text(6, "A").Text(5, "/l.lib").Add(2).bytes);
  const std::vector<Job> jobs = ReadJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].firstPage, 0);
  Store("");
  EXPECT_TRUE(ReadJobs().empty());
}

// A refused job is shown as it asks, and the status file names its row, whichever record it
// stumbles on.
TEST_F(JobFileTest, ARefusedJobIsShownAsItAsksAndKnowsItsRowId) {
  Store(Records()
            .Add(1)
            .Flag(18, true)
            .Short(21, -5)
            .Short(3, 7)
            .Text(6, "A")
            .Text(5, "/l.lib")
            .Add(2)
            .bytes);
  const os::File file = os::File::OpenForReading(path);
  JobFileReader reader(file, settings);
  Job job;
  MessageChannel::Current().displayErrors = false;
  EXPECT_EQ(FatalText([&] { reader.ReadJob(1, job); }), "RI_COPIES must be from 0 to 999, not -5.");
  EXPECT_TRUE(MessageChannel::Current().displayErrors);
  EXPECT_EQ(job.rowId, 7);
  MessageChannel::Current().displayErrors = false;
}

TEST_F(JobFileTest, AFailedWriteIsFatal) {
  Store("");
  os::File readOnly = os::File::OpenForReading(path);
  const Table table({{"RI_REPORT", Kind::Text}});
  JobFileWriter writer(readOnly, table.columns);
  EXPECT_FALSE(writer.WriteJobRecord(JobRecordCode::Begin, {}));
  EXPECT_EQ(FatalText([&] { writer.WriteJobRecords(table.Row({})); }),
            "The work file for the control table's jobs cannot be written.");
}

// A table whose rows each have an RI_ID, and which records the statements it was asked for.
class IdTable final : public ControlTableReader {
 public:
  explicit IdTable(std::vector<std::string>& log) : log_(log) {}

  std::vector<ControlColumn> Columns() const override { return table_.columns; }
  void SelectRows(std::optional<int> rowId) override {
    log_.push_back(rowId ? std::to_string(*rowId) : "all");
    rows_.clear();
    for (const int id : {3, 7, 9}) {
      if (rowId && *rowId != id) continue;
      rows_.push_back(table_.Row({{"RI_ID", Number(id)},
                                  {"RI_REPORT", Text("R" + std::to_string(id))},
                                  {"RI_LIBRARY", Text("/l.lib")}}));
    }
  }
  bool FetchRow(ControlRow& row) override {
    if (rows_.empty()) return false;
    row = rows_.front();
    rows_.erase(rows_.begin());
    return true;
  }
  ~IdTable() override { log_.push_back("closed"); }

 private:
  Table table_{{{"RI_ID", Kind::Number}, {"RI_REPORT", Kind::Text}, {"RI_LIBRARY", Kind::Text}}};
  std::vector<ControlRow> rows_;
  std::vector<std::string>& log_;
};

TEST(ControlTableJobs, SelectedRowsBecomeJobsInTheOrderOfTheirIds) {
  Settings settings;
  std::vector<std::string> log;
  ControlTableJobFile jobs(settings,
                           [&](const CommandLine&) { return std::make_unique<IdTable>(log); });
  CommandLine line;
  line.tableDataSource = "jobs";
  line.rowIds = {9, 3};
  jobs.ConvertControlTable(line);
  EXPECT_EQ(log, (std::vector<std::string>{"9", "3", "closed"}));
  std::vector<std::string> reports;
  Job job;
  for (int number = 1; jobs.ReadJob(number, job); ++number, job = Job()) {
    reports.push_back(job.reportName + "/" + std::to_string(*job.rowId));
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"R9/9", "R3/3"}));

  line.rowIds.clear();
  log.clear();
  jobs.ConvertControlTable(line);
  EXPECT_EQ(log, (std::vector<std::string>{"all", "closed"}));
  Job third;
  EXPECT_TRUE(jobs.ReadJob(3, third));
  EXPECT_EQ(third.reportName, "R9");
  EXPECT_FALSE(jobs.ReadJob(4, third));
}

TEST(ControlTableJobs, NeedsTheDataSourceOfTheTable) {
  Settings settings;
  bool opened = false;
  ControlTableJobFile jobs(settings,
                           [&](const CommandLine&) -> std::unique_ptr<ControlTableReader> {
                             opened = true;
                             return nullptr;
                           });
  EXPECT_EQ(FatalText([&] { jobs.ConvertControlTable(CommandLine()); }),
            "A control table needs its data source: give /CS.");
  EXPECT_FALSE(opened);
  Job job;
  EXPECT_FALSE(jobs.ReadJob(1, job));
}

}  // namespace
}  // namespace zdk
