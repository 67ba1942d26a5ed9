// What the record engine needs of the statement that delivers the report's rows. The statement
// layer implements it; the engine knows nothing of SQL or of the database library.

#pragma once

#include <cstdint>

namespace zdk {

enum class FetchResult { Row, End, Error };

class RowSource {
 public:
  // Runs the statement from the start. False when it cannot run.
  virtual bool Execute() = 0;

  // Runs the same statement again for a new pass, keeping the fields' bindings.
  virtual bool Reexecute() = 0;

  // Whether FetchAt works on this statement.
  virtual bool CanFetchByNumber() const = 0;

  virtual FetchResult FetchNext() = 0;

  // The row with this number, counted from 1.
  virtual FetchResult FetchAt(std::uint32_t recordNumber) = 0;

  // Turns the columns of the row fetched last into the current values of their fields.
  virtual void ConvertFetchedRow() = 0;

 protected:
  ~RowSource() = default;
};

}  // namespace zdk
