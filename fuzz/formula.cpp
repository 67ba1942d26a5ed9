// Formulas: any text is compiled over a small report with a field of every type, and what compiles
// is evaluated. A compile error is an answer; a crash, a hang or a bad read is a fault.

#include <map>

#include "expr/compile.h"
#include "expr/interpreter.h"
#include "expr/run_context.h"
#include "expr/udf_library.h"
#include "fuzz/fuzz_support.h"
#include "model/report.h"

namespace {

using namespace zdk;

// Gives the same answers for every input. Memo text comes from blockText, not from the current
// value that SmallReport sets for its memo column.
class QuietRun final : public RunContext {
 public:
  int PageNumber() const override { return 2; }
  int CopyNumber() const override { return 1; }
  std::int64_t RecordCounter() const override { return 7; }
  std::string_view MemoText(const FieldRecord& block) override { return block.blockText; }
  std::string_view CriteriaDescription() override { return "Include all records"; }
  std::optional<std::string_view> JobParameter(std::string_view) const override {
    return std::nullopt;
  }
};

struct SmallReport {
  SmallReport() {
    report.tables[kMasterSlot].emplace();
    report.tables[kMasterSlot]->alias = "ORDERS";
    Column("AMOUNT", ValueType::Number).current.value.number = 12.5;
    Column("NAME", ValueType::Text).current.value.text = "Robot";
    Column("SHIPPED", ValueType::Date).current.value.date = 144000;
    Column("PAID", ValueType::Logical).current.value.logical = true;
    Column("NOTE", ValueType::Memo).current.value.text = "a long text";
  }

  // Returns the new field so that the constructor can set its value. The first column becomes the
  // table's firstField, and each call raises fieldCount, which stands at 5 when the constructor
  // ends.
  FieldRecord& Column(std::string name, ValueType type) {
    FieldRecord& field = report.fields.CreateField();
    field.name = std::move(name);
    field.isColumn = true;
    field.typeWord = TypeWordOf(type);
    field.hasCurrentValue = true;
    RelationSlot& table = *report.tables[kMasterSlot];
    if (table.firstField == nullptr) table.firstField = &field;
    ++table.fieldCount;
    return field;
  }

  // Members are built in the order declared, and later ones take earlier ones: report needs
  // settings and job, scope needs report and functions, and interpreter needs scope, run and
  // functions. The constructor's body adds the columns once all of them exist.
  Settings settings;
  Job job;
  Report report{settings, job};
  UdfLibrary functions;
  FormulaScope scope{report, functions};
  QuietRun run;
  Interpreter interpreter{scope, run, &functions};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zdk::fuzz::EnsureMessageChannel();
  // Built once, after the message channel is ready, and kept for later inputs, so they share one
  // report and one interpreter.
  static SmallReport small;
  try {
    // A fatal message while compiling or evaluating ends only this input; any other exception
    // leaves the function.
    const CompileResult result = CompileExpression(small.scope, zdk::fuzz::TextOf(data, size),
                                                   nullptr, CompileMode::NewText);
    if (!result) return 0;
    FieldValue value;
    small.interpreter.EvaluateExpression(result.code, ValueTypeOf(result.resultType), value);
  } catch (const RunEnded&) {
  }
  return 0;
}
