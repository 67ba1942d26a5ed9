// A report made by hand for tests: columns of tables, calculated fields and totals, without a
// library or a data source behind them.

#pragma once

#include <string>

#include "base/job.h"
#include "base/settings.h"
#include "model/report.h"

namespace zdk::test {

struct ReportBuilder {
  Settings settings;
  Job job;
  Report report{settings, job};

  // A column of the table in `slot`, as opening the table makes it; the slot is made on its first
  // column.
  FieldRecord& Column(std::string name, int slot = kMasterSlot,
                      ValueType type = ValueType::Number) {
    FieldRecord& field = report.fields.CreateField();
    field.name = std::move(name);
    field.tableSlot = slot;
    field.isColumn = true;
    field.typeWord = TypeWordOf(type);
    std::optional<RelationSlot>& table = report.tables[slot];
    if (!table) table.emplace();
    if (!table->firstField) table->firstField = &field;
    ++table->fieldCount;
    return field;
  }

  // A calculated field that the report defines, with code as the compiler would leave it.
  FieldRecord& Calculated(std::string name, CompiledCode code, ValueType type = ValueType::Number) {
    FieldRecord& field = report.fields.CreateField();
    field.name = std::move(name);
    field.tableSlot = kUnknownSlot;
    field.typeWord = TypeWordOf(type) | TypeBit::Calculated | TypeBit::FromRecord;
    field.code = std::move(code);
    return field;
  }

  // A total of `source` that the report defines.
  FieldRecord& Total(std::string name, const FieldRecord& source, Level resetLevel,
                     Level accumulationLevel = kEveryRecord) {
    const int sourceIndex = source.index;
    FieldRecord& field = report.fields.CreateField();
    field.name = std::move(name);
    field.tableSlot = kUnknownSlot;
    field.typeWord = TypeWord(TypeBit::Number) | TypeBit::FromRecord;
    field.stateByte = StateBit::Total;
    field.sourceIndex = sourceIndex;
    field.total.kind = TotalKind::Sum;
    field.total.resetLevel = resetLevel;
    field.total.accumulationLevel = accumulationLevel;
    return field;
  }
};

}  // namespace zdk::test
