// A loaded report. It is made for one job, filled by the loader, and dropped when the job ends.

#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/job.h"
#include "base/settings.h"
#include "model/field_list.h"
#include "model/layout_tables.h"
#include "model/print_settings.h"
#include "model/relation.h"

namespace zdk {

// The calculated fields and totals, each after those it depends on.
struct EvaluationLists {
  using List = std::vector<FieldRecord*>;

  List passConstant;
  List record;
  std::array<List, kMaxGroups> group;
  List page;
  List report;

  // Fields of the report that fit in none of the lists, such as those that depend on themselves.
  List unplaced;

  void Clear() { *this = {}; }
};

struct Report;

// What the layers above the model do when fields come and go; the expression layer installs both
// (InstallDependencyHooks). While a report loads, the sources that are still stored ids are left
// alone by the renumbering of DeleteField, so the loader needs no hook of its own.
struct FieldChangeHooks {
  std::function<void(Report&, int deletedIndex)> renumberCode;
  // Returns the first field that could not be placed, or null.
  std::function<FieldRecord*(Report&)> rebuildEvaluationLists;
};

struct Report {
  Report(const Settings& processSettings, Job& itsJob)
      : settings(processSettings),
        job(itsJob),
        formats(processSettings.formats),
        measureSystem(processSettings.measureSystem),
        masterPath(itsJob.paths.master),
        fontFile(itsJob.paths.fontFile),
        printFile(itsJob.paths.output) {}
  Report(const Report&) = delete;

  const Settings& settings;
  Job& job;

  int version = 0;
  int subVersion = 0;
  bool oemText = false;
  bool ansiMemos = false;
  FormatSettings formats;
  MeasureSystem measureSystem;

  // The data.
  std::string dataSource;
  std::string masterPath;  // empty for a report without a master table
  std::string textBlockFile;
  RelationSlots tables;
  FieldList fields;
  FieldChangeHooks hooks;
  EvaluationLists lists;
  SortKeyTable sortKeys;
  GroupTable groups;
  int defaultSlot = kMasterSlot;  // the table that a field of the excluded slot stands for

  // While the report loads, sort keys, groups, line conditions, the label-count field and the
  // criteria name fields by stored id; the loader turns them into indexes at the end.
  bool layoutHoldsFieldIds = false;
  bool countAllMarkedFields = false;  // CountMarkedFields counts columns the report does not use
  bool rebuildLevelFile = false;      // a total that a level record captured was deleted
  bool doubleBuffers = false;         // some needed memo keeps its previous value

  // The selection: the job's filter, held by a field, or else the criteria code.
  FieldRecord* selectionField = nullptr;
  bool selectionUsesLookAhead = false;
  std::string criteria;  // see model/criteria_code.h; empty for none

  // The layout.
  LineTable lines;
  int lastLine = -1;
  std::vector<std::unique_ptr<TextObjectRecord>> texts;  // in the order of their making
  std::deque<LineBoxRecord> boxes;
  std::deque<PictureRecord> pictures;
  std::vector<ReportObject*> pageObjects;  // the placed objects, top to bottom and left to right
  int pitch = 10;
  int gridLinesPerInch = 10;
  bool snapToGrid = false;
  int labelCountField = kNoField;  // a number field: how many labels a record prints
  std::string fontFile;

  // The output.
  PrintSettingsBlock print;
  std::array<std::uint8_t, 2> pageBreakFlags{};
  bool verticalFlag = false;  // the page-orientation record's, which the output settings clear
  PageGeometry geometry;
  int paperSize = 0;  // the report's paper: 3 to 6 a paper kind (see PaperOfKind), else none
  PrinterChoice printer;
  std::string printFile;
  std::int32_t firstPage = 1;
  std::int32_t lastPage = kLastPossiblePage;
  ExportSettings exports;
  std::vector<StoredExportType> exportTypes;

  bool HasMasterTable() const { return tables[kMasterSlot] && !tables[kMasterSlot]->path.empty(); }
  int TableCount() const;

  // Null for a slot that is not in use or is no table.
  const RelationSlot* Table(int slot) const {
    return IsTableSlot(slot) && tables[slot] ? &*tables[slot] : nullptr;
  }

  // The entries up to the first that is not in use.
  std::span<const SortKey> SortKeysInUse() const;
  std::span<const GroupLevel> GroupsInUse() const;
  bool IsSortField(int index) const;
  bool IsGroupField(int index) const;
};

}  // namespace zdk
