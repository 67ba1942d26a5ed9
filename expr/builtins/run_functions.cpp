// The functions that ask the run: page, record and copy numbers, the selection, job parameters,
// the names of the report and its files, and functions of outside libraries.

#include <cstring>

#include "base/messages.h"
#include "base/text.h"
#include "expr/builtins/executor_support.h"
#include "platform/os/module.h"

namespace zdk {
namespace {

constexpr std::string_view kUdfFileName = "ZDK.UDF";

template <double (*Read)(const Evaluation&)>
int NumberOfRun(Evaluation& evaluation) {
  evaluation.stack.PopOmittedArgument();
  evaluation.stack.PushNumber(Read(evaluation));
  return kExecuted;
}

double Page(const Evaluation& evaluation) { return evaluation.run.PageNumber(); }
double Copy(const Evaluation& evaluation) { return evaluation.run.CopyNumber(); }
double Record(const Evaluation& evaluation) {
  return static_cast<double>(evaluation.run.RecordCounter() + 1);
}
double AlwaysOne(const Evaluation&) { return 1; }

// Only ever called alone, with its one omitted marker.
int Query(Evaluation& evaluation) {
  if (evaluation.argumentCount != 1 || !evaluation.stack.PopOmittedArgument()) {
    return kMalformedCall;
  }
  evaluation.stack.PushNoValue();
  return kExecuted;
}

int RunParameter(Evaluation& evaluation) {
  const std::string_view name = TrimTrailing(PopPlainText(evaluation.stack, evaluation.a));
  evaluation.stack.PushText(evaluation.run.JobParameter(name).value_or(std::string_view()));
  return kExecuted;
}

int SqlExpression(Evaluation& evaluation) {
  const std::size_t length = evaluation.stack.PopText(evaluation.a).size();
  evaluation.stack.PushNumber(static_cast<double>(length));
  return kExecuted;
}

int LibraryName(Evaluation& evaluation) {
  evaluation.stack.PopOmittedArgument();
  evaluation.stack.PushText(evaluation.report.job.paths.library);
  return kExecuted;
}

int ReportName(Evaluation& evaluation) {
  evaluation.stack.PopOmittedArgument();
  const std::string& name = evaluation.report.job.reportName;
  evaluation.stack.PushText(name.empty() ? LoadMessageText(Message::Untitled)
                                         : std::string_view(name));
  return kExecuted;
}

int UdfFileName(Evaluation& evaluation) {
  evaluation.stack.PopOmittedArgument();
  TextBuffer& path = evaluation.result;
  path.Assign(evaluation.report.settings.linkDirectory);
  path.Append(kUdfFileName);
  evaluation.stack.PushText(path.View());
  return kExecuted;
}

// An outside function gets one buffer holding the text, may change the text in place, and says
// by a nonzero result that it succeeded.
using OutsideFunction = std::int16_t(char* text);

// The library is found by the rules for modules: a bare name only in the program directory, never
// on a search path. It is loaded for the one call and released after it. Whatever the function
// leaves in the buffer, only what lies before the first zero within the longest text is read, and
// room beyond the buffer takes a small overrun without harm to anything else.
bool CallOutsideFunction(std::string_view library, std::string_view function, char* buffer) {
  if (library.empty() || function.empty()) return false;
  const os::Module module = os::Module::Load(library);
  if (!module) return false;
  OutsideFunction* call = module.Find<OutsideFunction>(std::string(function));
  if (!call) return false;
  bool succeeded = false;
  try {
    succeeded = call(buffer) != 0;
  } catch (...) {
    // An exception of the outside function's own is its failure, not the run's.
  }
  buffer[kMaxTextLength] = '\0';
  return succeeded;
}

int OutsideLibrary(Evaluation& evaluation) {
  ValueStack& stack = evaluation.stack;
  const std::string_view text = TrimWhiteSpaceRight(stack.PopText(evaluation.c));
  const std::string_view function = TrimWhiteSpaceRight(stack.PopText(evaluation.b));
  const std::string_view library = TrimWhiteSpaceRight(stack.PopText(evaluation.a));
  char* buffer = evaluation.CallBuffer();
  std::memset(buffer, 0, kCallBufferSize);
  std::memcpy(buffer, text.data(), text.size());
  if (CallOutsideFunction(library, function, buffer)) {
    stack.PushText({buffer, std::strlen(buffer)});
  } else {
    stack.SetError();
    stack.PushText({});
  }
  return kExecuted;
}

}  // namespace

void AddRunExecutors(ExecutorTable& table) {
  table[SlotOf(BuiltinSlot::PAGENO)] = NumberOfRun<Page>;
  table[SlotOf(BuiltinSlot::COPY)] = NumberOfRun<Copy>;
  table[SlotOf(BuiltinSlot::RECNO)] = NumberOfRun<Record>;
  table[SlotOf(BuiltinSlot::VQUNIN)] = NumberOfRun<AlwaysOne>;
  table[SlotOf(BuiltinSlot::QUERY)] = Query;
  table[SlotOf(BuiltinSlot::RIPARAM)] = RunParameter;
  table[SlotOf(BuiltinSlot::SQLEXP)] = SqlExpression;
  table[SlotOf(BuiltinSlot::LIBNAME)] = LibraryName;
  table[SlotOf(BuiltinSlot::REPNAME)] = ReportName;
  table[SlotOf(BuiltinSlot::UDFNAME)] = UdfFileName;
  table[SlotOf(BuiltinSlot::CDLL)] = OutsideLibrary;
}

}  // namespace zdk
